// The middle common rules of the scoring pass: the two-rook ladder, Black's
// pawns running for promotion, the white king's routes to undefended black
// pawns and the danger of a black pawn that can still move.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/check_info.h"
#include "board/move_list.h"
#include "board/black_attack_reach.h"
#include "board/position_flags.h"
#include "board/position_restore.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/ordering/evaluator/scoring_rule_services.h"
#include "engine/ordering/preevaluation/black_capture_test.h"
#include "engine/ordering/preevaluation/capture_distance_checks.h"
#include "engine/ordering/preevaluation/king_checkers.h"
#include "engine/ordering/preevaluation/passed_pawn_predicates.h"
#include "engine/ordering/preevaluation/pattern_checks.h"
#include "engine/ordering/preevaluation/scoring_pass.h"
#include "engine/ordering/preevaluation/scoring_rule_terms.h"
#include "board/black_pawn_stoppers.h"
#include "engine/ordering/pretests/king_zone_measures.h"
#include "engine/ordering/pretests/promotion_predicates.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"

namespace {

// The white rooks share a file or a rank (their list entries when valid).
bool DoWhiteRooksShareLine(const TChessboard& b)
{
    // The -1 entries stay when fewer than two rooks are found, and the range test at the end then
    // answers false.
    int rooks[2] = {-1, -1};
    // The list is used when it is valid and holds exactly two rooks; otherwise the scan takes the
    // first two from a1 on.
    if (b.m_bPieceSquaresValid && b.m_nWhiteRooks == 2) {
        rooks[0] = b.m_aWhiteRookSquares[0];
        rooks[1] = b.m_aWhiteRookSquares[1];
    } else {
        for (int s = 0, n = 0; s < 64 && n < 2; ++s)
            if (b.m_aBoard[s] == WHITE_ROOK)
                rooks[n++] = s;
    }
    return rooks[0] >= 0 && rooks[0] < 64 && rooks[1] >= 0 && rooks[1] < 64 && AreOnFileOrRank(rooks[0], rooks[1]);
}

void ApplyRookLadderRule(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    if (!(node.m_dwSpecialHeuristics & SH_KEEPKINGWITHINEXTEDGE) || node.m_nWhiteRooks != 2 ||
        node.m_nWhiteQueens != 0 || mv.movedMan != WHITE_ROOK)
        return;
    // The square left is judged on the board before the move and the square reached on the board
    // after it. 255 from either means there is no answer, and the rule drops out.
    const BYTE a = IsSquareOffBlackKingAlongEdge(node, mv.move.from);
    const BYTE b = IsSquareFarFromBlackKingAlongEdge(*mv.pAfter, mv.move.to);
    if (a == 255 || b == 255)
        return;
    // Counts what the move gains or loses: rooks newly on one line give 1, and a rook that becomes
    // far from the king gives 1 more. Rooks joined by the move with a and b both nonzero give 1 +
    // 1 - 1 = 1, which is scored -4. In these rules lower scores favour the move.
    const int z = (DoWhiteRooksShareLine(*mv.pAfter) ? 1 : 0) - (DoWhiteRooksShareLine(node) ? 1 : 0) + (b != 0) -
                  (a != 0);
    if (z >= 1)
        AddCoarseClamped(mv, -4);
    else if (z <= -1)
        AddCoarseClamped(mv, 4);
}

// The racing pawn's square d with its file and rank.
struct TRacer {
    int d, df, dr;
    // Black pawns move down the board, so the next square is one rank lower. The rank must be at
    // least 1, which ApplyBlackRunnerRules checks before it builds the record.
    int Stop() const { return MakeSquare(df, dr - 1); }
};

// Black cannot save the pawn at once after a check: undefended, attacked by
// White, and no black man reaches its defence in one move.
bool IsPawnLostToCheck(const TChessboard& after, const TRacer& p)
{
    return IsBlackInCheck(after) && !IsAttackedByBlack(after, p.d) && IsAttackedByWhite(after, p.d) &&
           !CanBlackAttackSquareInOneMove(after, p.df, p.dr);
}

// The race bonus of a capture towards the file df + side.
int CaptureRaceBonus(TChessboard& after, const TRacer& p, int side)
{
    const int cf = p.df + side, cr = p.dr - 1;
    if (!OnBoard(cf, cr) || !IsWhitePiece(after.m_aBoard[MakeSquare(cf, cr)]))
        return 0;
    // The capture counts when the pawn is free to leave its line, White cannot stop it from the
    // new square, and White does not attack that square.
    if (IsBlackManHeldFrom(after, p.d, MakeSquare(cf, cr)) || !CanNoWhitePieceStopBlackPawn(after, cf, cr) ||
        IsBoxAttackedByWhite(after, cf, cf, cr, p.d))
        return 0;
    // A capture towards the lower file weighs one more than the other side. From b2 taking on a1
    // gives 4 and on c1 gives 3; from the third rank the values are 3 and 2.
    if (side < 0)
        return p.dr <= 1 ? 4 : 3;
    return p.dr <= 1 ? 3 : 2;
}

int SeekRaceBonus(TChessboard& after, const TRacer& p)
{
    if (IsBlackManPinned(after, p.d))
        return 0;
    // The first success decides: lower-file capture, then higher-file capture, then the push. The
    // bonuses are not added together.
    if (const int n = CaptureRaceBonus(after, p, -1))
        return n;
    if (const int n = CaptureRaceBonus(after, p, 1))
        return n;
    // White's control of the next square is judged without the pawn on its present square, since
    // the push vacates it.
    if (after.m_aBoard[p.Stop()] == PIECE_EMPTY &&
        !DoesWhiteControlBoxSquareWithout(after, p.df, p.df, p.dr - 1, p.d) &&
        CanNoWhitePieceStopBlackPawn(after, p.df, p.dr - 1))
        return p.dr <= 1 ? 3 : 2;
    return 0;
}

// Whether the racing pawn on the 2nd rank is held in P'; asks for the pass's
// restart (answering -1) the first time blocking it would stalemate Black.
int HoldRacingPawn(TScoringPass& pass, TChessboard& after, const TRacer& p)
{
    const int stop = p.Stop();
    // A man on the square in front, or a pin, already holds the pawn, so no blocker has to be
    // looked for.
    if (after.m_aBoard[stop] != PIECE_EMPTY || IsBlackManPinned(after, p.d))
        return 1;
    BYTE attackers[kMaxAttackListEntries];
    int w = 0;
    {
        // The pawn is lifted so that white lines through it reach the square in front. The inner
        // scope puts the position back before the king and stalemate tests below, which need the
        // pawn in place.
        TPositionRestore restore(after);
        after.m_aBoard[p.d] = PIECE_EMPTY;
        LowerCountOfLiftedMan(after, p.d, BLACK_PAWN);
        w = after.ListUnpinnedWhiteAttackers(p.df, p.dr - 1, attackers);
    }
    if (w == 0)
        return 0;
    // If the king is the sole man able to reach the square and Black guards it, the king may not
    // go there, so the pawn is not held. The low six bits of an entry are its square.
    if (w == 1 && (attackers[0] & 0x3F) == after.WhiteKingSquare() &&
        after.IsSquareAttackedByBlackWithSquareEmptied(p.df, p.dr - 1, p.d))
        return 0;
    if (!IsStalemateAfterBlockingPawn(after, p.df, p.dr, attackers, w))
        return 1;
    // The first stalemate found sets the warning and asks for a restart, so that earlier moves are
    // scored again with it known. Once the warning is set the answer is 0, which keeps the pass
    // from restarting here again.
    if (!pass.found.bStalemateWarning) {
        pass.found.bStalemateWarning = true;
        pass.bRestartRequested = true;
        return -1;
    }
    return 0;
}

// False when the pass is to start again.
bool ApplySecondRankHold(TScoringPass& pass, TScoringMove& mv, const TRacer& p)
{
    const TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    const int g = HoldRacingPawn(pass, after, p);
    if (g < 0)
        return false;
    // Compares the hold with the state before the move: 1 when the pawn is newly held, 0 when
    // nothing changed, -1 when it was let loose. Letting it loose costs nothing if the move gives
    // a check that wins the pawn.
    const int e = g - (f.bRacingPawnBlocked ? 1 : 0);
    if (!(e < 0 && IsPawnLostToCheck(after, p))) {
        AddCoarseClamped(mv, -e);
        if (BlackOfficers(after) == 0 && (WhiteOfficers(node) >= 2 || f.mostAdvancedWhitePawn != NO_SQUARE))
            AddFineClamped(mv, -6 * e);
    }
    // The bonus below is for a new attack on a pawn that was already held, so a pawn attacked
    // before the move brings nothing more.
    if (!f.bRacingPawnBlocked || f.bRacingPawnAttacked)
        return true;
    // Another black pawn further along the second rank or anywhere on the third behind it ends the
    // rule. For a pawn on c2 (10) the squares from d2 (11) to h3 (23) are searched.
    for (int s = p.d + 1; s < 24; ++s)
        if (IsBlackPawnByte(node.m_aBoard[s]))
            return true;
    const int bk = after.BlackKingSquare();
    // At distance 3 or more the black king cannot stand next to the pawn after one move, and no
    // other black man defends it now or in one move.
    if (IsAttackedByWhite(after, p.d) && bk >= 0 && KingDistance(bk, p.d) >= 3 &&
        !after.IsSquareAttackedByBlackExceptKing(p.df, p.dr) && !CanBlackAttackSquareInOneMove(after, p.df, p.dr))
        AddCoarseClamped(mv, -2);
    return true;
}

void ApplySecondListRunners(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const TChessboard& after = *mv.pAfter;
    const int wk = node.WhiteKingSquare(), wk2 = after.WhiteKingSquare();
    if (wk < 0 || wk2 < 0)
        return;
    const auto manhattan = [](int a, int b) {
        return std::abs(SquareFile(a) - SquareFile(b)) + std::abs(SquareRank(a) - SquareRank(b));
    };
    // Moves that leave the white king where it was add 0 here, as both distances are then equal.
    for (const BYTE u : pass.found.flaggedBlackPawns) {
        const int was = manhattan(wk, u), now = manhattan(wk2, u);
        const int uf = SquareFile(u), ur = SquareRank(u);
        bool bProtected = false;
        // Looks for a black pawn one rank higher on a neighbouring file that is free to recapture
        // on this pawn's square.
        if (ur < 5 && after.m_nBlackPawns != 0)
            for (const int df : {-1, 1}) {
                const int pf = uf + df, pr = ur + 1;
                if (OnBoard(pf, pr) && IsBlackPawnByte(after.m_aBoard[MakeSquare(pf, pr)]) &&
                    !IsBlackManHeldFrom(after, MakeSquare(pf, pr), u)) {
                    bProtected = true;
                    break;
                }
            }
        // Approaching a protected pawn counts half, rounded towards zero. A diagonal step from
        // distance 5 to 3 gives -1, against -2 for an unprotected pawn; a straight step from 5 to
        // 4 gives 0 against -1.
        if (bProtected)
            AddFineClamped(mv, -(was - now) / 2);
        else
            AddFineClamped(mv, now - was);
    }
}

// The racing pawn's bonuses, hold and watch; false when the pass is to start again.
bool ApplyRacingPawnRules(TScoringPass& pass, TScoringMove& mv, const TRacer& p)
{
    TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    int n = SeekRaceBonus(after, p);
    if (n >= 3 && !IsBlackInCheck(after) && p.d < 16) {
        AddFineClamped(mv, 2);
        // When White queens with this move, Black's own promotion is analysed from the position
        // before it, and a success raises the bonus by 3.
        if (mv.move.Promotion() == TYPE_QUEEN && HasSafeSeventhRankPawnPush(node)) {
            if (AnalyseBlackPawnPromotion(node, p.df, static_cast<BYTE>(p.dr)) >= 1)
                n += 3;
            // The analysis used the move's ply slot: the move is played there again.
            TChessboard* again = PrepareChildSlot(node);
            TMove played = mv.move;
            MakeWhiteMove(*again, played);
        }
    }
    if (n > 0 && !IsPawnLostToCheck(after, p)) {
        // A pawn on the third rank or lower changes the coarse score, one further back just the
        // fine score. With n = 2, a pawn on c3 adds 2 coarse and one on c4 adds 4 fine.
        if (p.dr < 3)
            AddCoarseClamped(mv, n);
        else
            AddFineClamped(mv, 2 * n);
    }
    const int wk2 = after.WhiteKingSquare();
    // The white king beside the pawn's next square, with Black not guarding it, is credited with
    // catching the pawn. The credit is withheld if, before the move, a white man stood where the
    // pawn could capture it and slip past.
    if (f.bRacingPawnUnstoppable && wk2 >= 0 && KingDistance(wk2, p.Stop()) == 1 && !IsAttackedByBlack(after, p.Stop())) {
        bool bBeside = false;
        for (const int side : {-1, 1})
            if (OnBoard(p.df + side, p.dr - 1) && IsWhitePiece(node.m_aBoard[MakeSquare(p.df + side, p.dr - 1)]))
                bBeside = true;
        if (!bBeside)
            AddCoarseClamped(mv, -3);
    }
    // The hold is judged before the list of other runners, so a restart leaves without scoring
    // them.
    if (p.d < 16 && !ApplySecondRankHold(pass, mv, p))
        return false;
    ApplySecondListRunners(pass, mv);
    return true;
}

// A check while the racing pawn stands on the 2nd rank.
void ApplyCheckBarringRule(TScoringPass& pass, TScoringMove& mv, const TRacer& p)
{
    TChessboard& after = *mv.pAfter;
    int x = after.m_chBlackKingChecker;
    // 64 stands for a double check. It earns the fine point without the capture test, and one
    // checking square is then fetched for the geometry below.
    if (x == 64) {
        AddFineClamped(mv, -1);
        x = GetBlackKingCheckerSquare(after);
    } else if (x >= 0 && x < 64) {
        // A checker that Black can simply take bars nothing, so the move gets no credit.
        if (CanBlackTakeOnSquareOrEnPassant(after, x))
            return;
        AddFineClamped(mv, -1);
    }
    if (x < 0 || x > 63)
        return;
    const int stop = p.Stop();
    const BYTE type = PieceType(after.m_aBoard[x]);
    const bool bRookLine = (type & TYPE_ROOK) && type != TYPE_KNIGHT &&
                           (SquareRank(x) == SquareRank(stop) || SquareFile(x) == p.df);
    const bool bDiagonal = (type & TYPE_BISHOP) && type != TYPE_KNIGHT && AreOnDiagonal(x, stop);
    // King distance 2 with file and rank differences adding up to 3 is a knight's jump: (1,2)
    // fits, while (2,2) adds up to 4 and (0,2) to 2.
    const bool bKnight = type == TYPE_KNIGHT && KingDistance(x, stop) == 2 &&
                         std::abs(SquareFile(x) - p.df) + std::abs(SquareRank(x) - (p.dr - 1)) == 3;
    if (!bRookLine && !bDiagonal && !bKnight)
        return;
    bool bBars = bKnight || x == stop;
    if (!bBars) {
        // The line from the checker to the square in front of the pawn is walked with the pawn and
        // the black king taken off, so neither of them blocks it. The walk uses the board before
        // the move, and the guard restores it on leaving.
        TChessboard& node = pass.call.node;
        TPositionRestore restore(node);
        node.m_aBoard[p.d] = PIECE_EMPTY;
        const int bk = node.BlackKingSquare();
        if (bk >= 0)
            node.m_aBoard[bk] = PIECE_EMPTY;
        const int step = LineStep(x, stop);
        // A step of 0 means the squares share no line; the loop is then skipped and the check does
        // not bar.
        bBars = step != 0;
        for (int s = x + step; bBars && s != stop; s += step)
            bBars = node.m_aBoard[s] == PIECE_EMPTY;
    }
    if (!bBars)
        return;
    AddCoarseClamped(mv, BlackOfficers(after) == 0 ? -4 : -2);
}

// The rank of the most advanced white pawn after the move; -1 without one.
int LeaderRankAfter(const TScoringPass& pass, const TScoringMove& mv)
{
    const BYTE leader = pass.found.mostAdvancedWhitePawn;
    // NO_SQUARE is above 63, so a missing leader ends here too.
    if (leader > 63)
        return -1;
    return leader == mv.move.from ? SquareRank(mv.move.to) : SquareRank(leader);
}

// The kings' distances to the runner.
void ApplyRunnerDistanceRule(TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    if (pass.call.setUp.rookGuardPattern) {
        const int r = LeaderRankAfter(pass, mv);
        // The rule is left out when the leading white pawn is near its goal compared with the
        // black king's rank. A leader on rank index 5 gives 3, which drops the rule for a king on
        // rank index 5 or more.
        if (r >= 0 && 8 - r < node.m_byBlackKingRank - 1)
            return;
    }
    TBlackKingRouteRecord route;
    int s = RateBlackKingRoutesToPawnsWithRoute(after, f.runningPawns, route) != 0 ? 1 : 0;
    const int bk = node.BlackKingSquare();
    // When the white king captures and the rating after the move is 0, the earlier advantage can
    // still be kept: if the black king cannot reach the vacated square in two moves, or if the
    // kings are at least 3 apart and the white king can escort.
    if (s == 0 && f.bPawnsFarFromBlackKing && mv.capturedMan != PIECE_EMPTY && mv.movedMan == WHITE_KING) {
        const int wk2 = after.WhiteKingSquare();
        if (!CanBlackKingReachSquareInTwo(after, mv.move.from) ||
            (bk >= 0 && KingDistance(wk2, bk) >= 3 && CanWhiteKingEscortCapture(after, f.runningPawns, route)))
            s = 1;
    }
    // The change against the state before the move: 1 when the pawns became far from the black
    // king, -1 when that was lost. The later amounts carry the factor -e, so a gain lowers the
    // score and a loss raises it.
    const int e = s - (f.bPawnsFarFromBlackKing ? 1 : 0);
    if (e == 0)
        return;
    const int runner = f.racingPawn >= 0 ? f.racingPawn : FindLowestBlackPawnOfList(after, f.runningPawns);
    if (runner < 0)
        return;
    // The distances are measured on the board where the advantage does not hold: the one after the
    // move when it was lost, the one before when it was gained.
    const TChessboard& X = s == 0 ? after : static_cast<const TChessboard&>(node);
    const auto weigh = [runner](int from) {
        const int a = std::abs(SquareFile(from) - SquareFile(runner)), b = std::abs(SquareRank(from) - SquareRank(runner));
        // The larger of the two differences counts double: 3 files and 1 rank give 2 * 3 + 1 = 7.
        return 2 * std::max(a, b) + std::min(a, b);
    };
    const int wkx = X.WhiteKingSquare(), bkx = X.BlackKingSquare();
    if (wkx < 0 || bkx < 0)
        return;
    const int ta = weigh(wkx), tk = weigh(bkx);
    // The weight falls as the white king's lead over the black king grows. With 9 for the black
    // king, a white king at 9 gives 8 coarse, at 7 it gives 20 fine since 7 >= 6, and at 5 it
    // gives 4 fine, unless the middle-file or capture case applies first.
    if (ta >= tk)
        AddCoarseClamped(mv, -8 * e);
    else if (f.rookPawnsMiddleFile != 0 && node.m_byWhiteKingRank < node.m_byBlackKingRank)
        AddFineClamped(mv, -e);
    else if (ta >= tk - 3 || (mv.capturedMan != PIECE_EMPTY && bk >= 0 && KingDistance(mv.move.to, bk) == 2))
        AddFineClamped(mv, -20 * e);
    else
        AddFineClamped(mv, -4 * e);
}

// The black-runner rules; false when the pass is to start again.
bool ApplyBlackRunnerRules(TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    const bool bLists = f.runningBlackPawns.Count() != 0 || f.flaggedBlackPawns.Count() != 0;
    // Without a racing pawn there is nothing to hold or to bar, but the kings' distances still
    // matter when either list has entries.
    if (f.racingPawn < 0 || f.racingPawn > 63) {
        if (bLists)
            ApplyRunnerDistanceRule(pass, mv);
        return true;
    }
    const TRacer p{f.racingPawn, SquareFile(f.racingPawn), SquareRank(f.racingPawn)};
    // A pawn below rank index 1 has no square in front of it, and Stop() would leave the board.
    if (p.dr < 1)
        return true;
    TChessboard& after = *mv.pAfter;
    const int raceClass = pass.call.setUp.raceClass;
    // A check gives White a tempo, so the race is scored without one, or despite it in race class
    // 1. Capturing the racing pawn ends the race, and that move goes on to the distance rule.
    if ((!IsBlackInCheck(after) || raceClass == 1) && mv.move.to != p.d) {
        if (!ApplyRacingPawnRules(pass, mv, p))
            return false;
    } else if (IsBlackInCheck(after) && raceClass == 0 && f.bRacingPawnUnstoppable && p.d < 16) {
        ApplyCheckBarringRule(pass, mv, p);
    }
    ApplyRunnerDistanceRule(pass, mv);
    return true;
}

// The king-target changes of one target square.
void VisitKingTarget(const TScoringPass& pass, const TScoringMove& mv, int s, bool bWide, int& c, int& fine,
                     bool& bEntry)
{
    const TScoringPassFindings& f = pass.found;
    const TChessboard& node = pass.call.node;
    const TChessboard& after = *mv.pAfter;
    const int wk = node.WhiteKingSquare(), wk2 = after.WhiteKingSquare(), to = mv.move.to;
    // At distance 2 the count is raised when the squares between are blocked, since the king then
    // has to go round.
    int dn = KingDistance(wk2, s);
    if (dn == 2)
        IncrementIfCommonNeighboursBlocked(node, dn, SquareFile(wk2), SquareRank(wk2), SquareFile(s), SquareRank(s));
    const int dd = dn - KingDistance(wk, s);
    const bool bGuarded = f.guardedChainPawns.Contains(static_cast<BYTE>(s));
    // Taking the noted first step earns 4; another step is weighed by the change in distance, so
    // coming one nearer gives -2 and going one away +2. A guarded pawn counts half when there are
    // at least two targets.
    if (f.kingRouteFirstStep[s] != NO_SQUARE) {
        bEntry = true;
        if (f.kingRouteFirstStep[s] == to)
            c -= bGuarded && bWide ? 2 : 4;
        else
            c += bGuarded && bWide ? dd : 2 * dd;
    }
    // A detour is worth half a direct route. For a guarded pawn among several targets the change
    // in distance moves to the fine score. A target with both entries is scored by both blocks.
    if (f.kingDetourFirstStep[s] != NO_SQUARE) {
        bEntry = true;
        if (f.kingDetourFirstStep[s] == to)
            c -= bGuarded ? 1 : 2;
        else if (bGuarded && bWide)
            fine += 2 * dd;
        else
            c += dd;
    }
}

void ApplyKingTargetRule(TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    if (f.blockedDefence != 1 || mv.movedMan != WHITE_KING)
        return;
    const TChessboard& node = pass.call.node;
    const TChessboard& after = *mv.pAfter;
    const bool bWide = f.freeBlackPawns.Count() + f.stoppedBlackPawns.Count() >= 2;
    int c = 0, fine = 0;
    // A king capture is rated by itself and skips the target lists, so c and fine stay 0 for the
    // test below.
    if (mv.capturedMan != PIECE_EMPTY) {
        AddCoarseClamped(mv, f.guardedChainPawns.Contains(mv.move.to) && bWide ? -1 : -6);
    } else {
        bool bEntry = false;
        for (const BYTE s : f.freeBlackPawns)
            VisitKingTarget(pass, mv, s, bWide, c, fine, bEntry);
        // The stopped pawns are consulted when no free pawn has a route entry, so they cannot
        // dilute a route to a free one.
        if (!bEntry)
            for (const BYTE s : f.stoppedBlackPawns)
                VisitKingTarget(pass, mv, s, bWide, c, fine, bEntry);
        AddCoarseClamped(mv, c);
        AddFineClamped(mv, fine);
    }
    const int wk = node.WhiteKingSquare(), wk2 = after.WhiteKingSquare();
    if (HasBlackFigureAdjacent(after, SquareFile(wk2), SquareRank(wk2)) == 1 &&
        HasBlackFigureAdjacent(node, SquareFile(wk), SquareRank(wk)) != 1) {
        AddCoarseClamped(mv, -1);
        // The sum read as an 11-bit signed value, as the scores' register holds it.
        int sum = (fine + 4 * c) & 0x7FF;
        if (sum >= 0x400)
            sum -= 0x800;
        // When the king newly touches a black figure, a net penalty from the targets is taken back
        // and the credit of 1 remains. With c = 1 and fine = -2 the sum is 2, so both are undone.
        if (sum >= 1) {
            AddCoarseClamped(mv, -c);
            AddFineClamped(mv, -fine);
        }
    }
}

// White, to move after Black promoted on the square, can take the new queen.
bool CanWhiteTakeNewQueen(const TChessboard& b, int q)
{
    const int qf = SquareFile(q), qr = SquareRank(q);
    const int wk = b.WhiteKingSquare();
    // The king's own square is emptied for the test, because a line attacker behind it would
    // otherwise seem not to reach the queen's square.
    const bool bKingTakes = wk >= 0 && KingDistance(wk, q) == 1 && !b.IsSquareAttackedByBlackWithSquareEmptied(qf, qr, wk);
    const int checker = b.m_chWhiteKingChecker;
    // If another man gives check, or two do, capturing the queen with a piece would leave that
    // check standing; just the king's capture can answer both.
    if (checker == NO_CHECKER || checker == q) {
        BYTE attacker = 0;
        return bKingTakes || b.FindUnpinnedWhiteAttackerExceptKing(qf, qr, &attacker);
    }
    return bKingTakes;
}

void ApplyBlackPawnMobilityRule(TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    // A racing pawn on the third rank or lower is left to the runner rules, so its danger is not
    // counted again here.
    if (f.racingPawn >= 0 && f.racingPawn < 24)
        return;
    TChessboard& after = *mv.pAfter;
    const int n = FindDangerousBlackPawn(after);
    if (n < 0 || n > 63 || !IsBlackPawnByte(after.m_aBoard[n]))
        return;
    // Beside an unstoppable racing pawn, another pawn matters when it is strictly further
    // advanced.
    if (f.racingPawn >= 0 && f.bRacingPawnUnstoppable && !(SquareRank(n) < SquareRank(f.racingPawn)))
        return;
    if (after.m_pSearchContext == nullptr)
        return;
    TMove moves[kMaxMovesPerMan];
    const int count = after.GenerateBlackPieceMoves(n, moves);
    for (int i = 0; i < count; ++i) {
        const BYTE promotion = moves[i].Promotion();
        // Underpromotions are passed over; plain moves and queen promotions are tried.
        if (promotion != 0 && promotion != TYPE_QUEEN)
            continue;
        TChessboard* reply = PrepareChildSlot(after);
        TMove move = moves[i];
        const BYTE made = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, move));
        // A reply that cuts off at once weighs most, 8 coarse points. The first reply that scores
        // ends the loop, so the amounts of several replies do not add up.
        if (IsMoveCutOff(made)) {
            AddCoarseClamped(mv, 8);
            return;
        }
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (promotion == TYPE_QUEEN) {
            // After promoting, the question is whether the queen survives; after a plain move,
            // whether White can still stop the pawn from its new square.
            if (!CanWhiteTakeNewQueen(*reply, move.to)) {
                AddCoarseClamped(mv, 3);
                return;
            }
        } else if (!CanWhitePieceStopBlackPawn(*reply, move.to)) {
            AddCoarseClamped(mv, 2);
            return;
        }
    }
}

} // namespace

void ApplyRookLadderScoringRules(TScoringPass& pass, TScoringMove& mv)
{
    ApplyRookLadderRule(pass, mv);
    // The runner rules need a blockedDefence of 0 and the king-target rule a value of 1, so one
    // move is not scored by both. When a restart has been requested the remaining rules are
    // skipped, because the pass will score the move again.
    if (pass.found.blockedDefence == 0 && !ApplyBlackRunnerRules(pass, mv))
        return;
    ApplyKingTargetRule(pass, mv);
    ApplyBlackPawnMobilityRule(pass, mv);
}
