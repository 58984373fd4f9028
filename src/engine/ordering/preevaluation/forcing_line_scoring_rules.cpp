// The last common rules of the scoring pass: the moves the forcing searches of
// the set-up found, the follow-up of a queen promotion, the pawn races, the
// no-move probe of blocked pawn endings, and the key formed from the scores.
#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/evaluator/scoring_rule_services.h"
#include "engine/ordering/shared/ordering_survey_services.h"
#include "engine/ordering/preevaluation/black_pawn_census.h"
#include "engine/ordering/preevaluation/capture_distance_checks.h"
#include "engine/ordering/preevaluation/no_move_probe.h"
#include "engine/ordering/preevaluation/passed_pawn_predicates.h"
#include "engine/ordering/preevaluation/pawn_catching_search.h"
#include "engine/ordering/preevaluation/scoring_pass.h"
#include "engine/ordering/preevaluation/scoring_rule_terms.h"

namespace {

// An empty list gives false, so callers need not test the count first.
bool IsInMoves(const TMove* moves, int count, const TMove& move)
{
    for (int i = 0; i < count; ++i)
        if (IsSameMove(moves[i], move))
            return true;
    return false;
}

// Negative terms favour a move here and in the rules below. The three lists are tested separately,
// so a move found in more than one collects each term.
void ApplyForcingMoveLists(TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    if (IsInMoves(f.promotionLineMoves, f.nPromotionLines, mv.move))
        AddCoarseClamped(mv, -5);
    // The term grows weaker as captureValue rises and stronger with lastMoveClass: values of 5 and
    // 3 give 5 - 3 - 9 = -7.
    if (IsInMoves(f.queenWinningMoves, f.nQueenWinningMoves, mv.move))
        AddCoarseClamped(mv, mv.captureValue - mv.lastMoveClass - 9);
    if (IsInMoves(f.pawnWinningMoves, f.nPawnWinningMoves, mv.move))
        AddCoarseClamped(mv, -2);
}

// Rewards a move after which every black reply loses within a given depth. If White's previous
// move promoted to a queen, the depth comes from the findings and the term is -4; otherwise the
// depth is 1 and the term depends on Black's remaining officers.
void ApplyPromotionFollowUp(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    if (IsOneColourPlay(node) || pass.found.bCanWinFigure || mv.move.Promotion() == TYPE_QUEEN)
        return;
    TChessboard& after = *mv.pAfter;
    // The node's own last move is Black's, so White's previous move is read from the parent.
    const bool bPreviousQueenPromotion =
        node.m_pParent != nullptr && node.m_pParent->m_LastMove.Promotion() == TYPE_QUEEN;
    if (bPreviousQueenPromotion) {
        if (DoesEveryBlackReplyLoseWithin(after, pass.found.promotionFollowUpDepth))
            AddCoarseClamped(mv, -4);
        // Leaves whether or not the deeper test succeeded, so the depth 1 test below is not added
        // to it.
        return;
    }
    if (DoesEveryBlackReplyLoseWithin(after, 1))
        AddCoarseClamped(mv, BlackOfficers(after) == 1 ? -4 : -2);
}

// A pawn of the list on a rank below the rank.
bool HasListedPawnBelowRank(const TSquareList24& list, int rank)
{
    // The comparison is strict: a pawn on the given rank does not count, and an empty list gives
    // false.
    for (const BYTE s : list)
        if (SquareRank(s) < rank)
            return true;
    return false;
}

// The census terms of a pawn race.
void ApplyPawnRaceCensus(TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    const TBlackPawnCensus& was = f.pawnCensus;
    // With the last black pawn gone there is nothing left to survey, so the fixed term replaces
    // the whole census.
    if (after.m_nBlackPawns == 0) {
        AddCoarseClamped(mv, -4);
        return;
    }
    const bool bList = f.flaggedBlackPawns.Count() != 0 && node.m_nWhiteQueens != 0;
    TBlackPawnCensus now;
    // The same survey was taken for the node; the terms below compare its counts before the move
    // (was) with those after it (now).
    int r = SurveyBlackPawns(after, now, bList ? &f.runningPawns : nullptr);
    int o1 = now.attacked, o2 = now.winnable, o3 = now.nearestFree, o4 = now.nearestUnprotected;
    const int o5 = now.attackedLow, o6 = now.winnableLow, o7 = now.lostLow;
    const int whiteKing = after.WhiteKingSquare();
    if (PieceType(mv.movedMan) == TYPE_KING && whiteKing >= 0) {
        for (int i = 0; i < f.pawnsToStop.Count(); ++i) {
            const int s = f.pawnsToStop[i];
            // Only pawns exactly one king step away are considered. Distance 0 would mean that the
            // king has just captured on that square.
            if (f.figureCatchesPawn[s] == 0 || KingDistance(s, whiteKing) != 1)
                continue;
            if (CanWhiteManCatchBlackPawn(after, s, FindFirstWhiteFigure(node), 2)) {
                // A pawn the white figure can still catch is taken out of the counts, and the
                // nearest distances are not allowed to fall below the node's. The break limits
                // this to one pawn.
                --o1, --o2, --r;
                o3 = std::max<int>(o3, was.nearestFree);
                o4 = std::max<int>(o4, was.nearestUnprotected);
                break;
            }
        }
    }
    // k is -1 when the move takes a black pawn and 0 otherwise.
    const int k = after.m_nBlackPawns - node.m_nBlackPawns;
    const int rP = f.pawnCensusAttacks;
    // The node's count is capped at 3 - k, so capturing a pawn lifts the cap by one: a count of 5
    // becomes 3 on a quiet move and 4 on a pawn capture. The winnable count below is capped in the
    // same way at 2 - k. The counts after the move are capped at 3 and 2.
    const int q = k + rP >= 4 ? 3 - k : rP;
    const int c = std::min(r, 3);
    const int a = k + was.winnable >= 3 ? 2 - k : was.winnable;
    o2 = std::min(o2, 2);
    (void)o1;

    const int to = mv.move.to;
    const int tr = SquareRank(to);
    const bool bCapture = mv.capturedMan != PIECE_EMPTY;
    int t = 0, e = 0;
    if (bCapture && to < 40 &&
        (f.runningBlackPawns.Contains(static_cast<BYTE>(to)) || f.flaggedBlackPawns.Contains(static_cast<BYTE>(to)) ||
         to < 16)) {
        // Taking a listed black pawn gives -4 here. If the move gives no check and the square
        // below the pawn was empty and not attacked by White, it falls to -5 when another running
        // pawn stands lower, and to -6 when none does.
        t = 4 * k;
        if (after.m_chBlackKingChecker == NO_CHECKER && IsFileBelowSquareEmpty(node, to) &&
            !IsFileBelowSquareAttackedByWhite(node, to))
            t -= HasListedPawnBelowRank(f.runningPawns, tr) ? 1 : 2;
    } else if (node.WhiteKingSquare() == to - 8 && (HasListedPawnBelowRank(f.runningBlackPawns, tr) ||
                                                    HasListedPawnBelowRank(f.flaggedBlackPawns, tr))) {
        // The white king stands right below the captured man while a listed pawn is further down,
        // so the capture earns only a fine term and no coarse one.
        e = 6 * k;
    } else {
        t = 3 * k;
    }

    // Counts from before the move raise the fine score and counts from after it lower it, so a
    // move is paid for what it gains. A quiet move with a = 1, q = 1, o2 = 2 and c = 2 gives 5 + 3
    // - 10 - 6 = -8.
    int u = e + 8 * k + 5 * a + 3 * q - 5 * o2 - 3 * c;
    const int nodeKing = node.WhiteKingSquare();
    const int capturedAt = bCapture && nodeKing >= 0 ? KingDistance(to, nodeKing) : -1;
    // When the captured man stood as far from the king as the nearest pawn of the survey, it may
    // have been that pawn. The distance then changes because of the capture, and the change is not
    // scored.
    if (capturedAt != was.nearestFree)
        u += 2 * (o3 - was.nearestFree);
    if (capturedAt != was.nearestUnprotected)
        u += o4 - was.nearestUnprotected;
    // The low-rank counts are used only when no rook pawn file is set; otherwise the caller
    // applies the rook file rule after this one.
    if (f.rookPawnsMiddleFile == 0) {
        u += 2 * was.winnableLow + 8 * was.lostLow + was.attackedLow - 2 * o6 - 8 * o7 - o5;
        if (IsBlackPawnByte(mv.capturedMan) && to < 24 && f.runningPawns.Contains(static_cast<BYTE>(to)))
            u -= 11;
    }

    int w = 0;
    if (WhiteOfficers(node) == 1 && after.m_nBlackPawns >= 2 && CanStopTwoBlackPawns(after, f.pawnsToStop))
        w = 1;
    // If two pawns could be stopped before the move, taking a black pawn counts as keeping that,
    // even when the test on the new position fails.
    if (f.bTwoPawnsStoppable && w == 0 && IsBlackPawnByte(mv.capturedMan))
        w = 1;
    // The stoppable pair cancels out if it holds both before and after the move. Losing it costs
    // 4, and gaining it earns 4.
    AddCoarseClamped(mv, 4 * (f.bTwoPawnsStoppable ? 1 : 0) + t - 4 * w);
    AddFineClamped(mv, u);
}

// The white king's and rooks' moves around a rook pawn file in a pawn race.
struct TRookFileView {
    int f;                  // the file
    int wkr, wkf, bkr, bkf; // the kings of the node
    int wkr2, wkf2;         // the white king after the move
    int bkf2;               // the black king's file after the move
    int wk, wk2, bk;        // squares
    bool bQuiet;
    bool bKingMove, bRookMove;
    // Whether a white rook stands on the first-rank square of file f, before and after the move.
    bool bHomeInNode, bHomeAfter;
};

// Squares are numbered file by file along each rank from 0, so the file number is also that file's
// first-rank square.
bool IsRookHome(const TChessboard& b, int f) { return b.m_aBoard[f] == WHITE_ROOK; }

// For quiet moves with the white king on rank index 2. The cases turn on whether he started on the
// file, where the black king stands relative to it and whether the rook is on its home square.
void ApplyRookFileRankTwo(const TRookFileView& v, TScoringMove& mv, const TChessboard& after)
{
    const int to = mv.move.to, tf = SquareFile(to), tr = SquareRank(to);
    const int f = v.f;
    if (v.wkr2 != 1) {
        if (f != v.wkf) {
            // The king steps onto the file next to the black king's. With the white king on rank 2
            // and the black king on rank 4 the term is -12; at any other rank distance it is -5.
            if (v.wkf2 == f && std::abs(v.bkf - f) == 1 && !v.bHomeAfter)
                AddCoarseClamped(mv, v.wkr2 == v.bkr - 2 ? -12 : -5);
            return;
        }
        if (f == v.bkf) {
            // A rook arriving on its home square earns its reward only when Black has no pawn that
            // can advance; otherwise the move costs 1.
            if (v.bkr == 4 && v.bRookMove && to == f)
                AddCoarseClamped(mv, CanSomeBlackPawnAdvance(after) ? 1 : -5);
            else if (v.bkr == 5 && v.bHomeAfter && v.bKingMove && to == f + 24)
                AddCoarseClamped(mv, -5);
            return;
        }
        if ((v.bkr == 4 || v.bkr == 5) && v.bKingMove && std::abs(v.bkf - f) == 1 && v.bHomeAfter && tf == v.bkf &&
            tr < 3)
            AddCoarseClamped(mv, -5);
        return;
    }
    // The king has dropped to rank index 1. That costs 5 while the black king is on rank 4 or
    // lower.
    if (1 >= v.bkr - 3)
        AddCoarseClamped(mv, 5);
}

// For quiet moves with the white king on rank index 3 and already on the file.
void ApplyRookFileRankThree(const TRookFileView& v, TScoringMove& mv)
{
    const int to = mv.move.to, tf = SquareFile(to);
    const int f = v.f;
    if (!v.bHomeAfter) {
        if (v.bkr == 5 && std::abs(v.bkf - f) == 1 && v.wkf2 == f)
            AddCoarseClamped(mv, -5);
        return;
    }
    if (v.bkr == 5 && std::abs(v.bkf - f) < 2 && v.bkf == v.wkf2) {
        int c = -5;
        // Keeping the king on rank 3 leaves the full -5. Leaving that rank weakens it to -3, and a
        // step straight down, such as 27 to 19, turns it into a penalty of +1.
        if (v.wkr2 != 3) {
            c += 2;
            if (v.wk == v.wk2 + 8)
                c += 4;
        }
        AddCoarseClamped(mv, c);
    } else if ((v.bkr == 6 || v.bkr == 7) && v.bKingMove &&
               ((f != v.bkf && std::abs(v.bkf - f) == 1 && v.bkf == tf) || (f == v.bkf && v.bk == to + 16))) {
        AddCoarseClamped(mv, -5);
    }
}

// Called only for a file other than 0. The king's rank in the node first selects one set of
// special cases; the terms after that are tested for each move and add to it.
void ApplyRookFileRule(TScoringPass& pass, TScoringMove& mv)
{
    const int f = pass.found.rookPawnsMiddleFile;
    const TChessboard& node = pass.call.node;
    const TChessboard& after = *mv.pAfter;
    TRookFileView v{};
    v.f = f;
    v.wkr = node.m_byWhiteKingRank, v.wkf = node.m_byWhiteKingFile;
    v.bkr = node.m_byBlackKingRank, v.bkf = node.m_byBlackKingFile;
    v.wkr2 = after.m_byWhiteKingRank, v.wkf2 = after.m_byWhiteKingFile, v.bkf2 = after.m_byBlackKingFile;
    v.wk = node.WhiteKingSquare(), v.wk2 = after.WhiteKingSquare(), v.bk = node.BlackKingSquare();
    v.bQuiet = mv.capturedMan == PIECE_EMPTY;
    v.bKingMove = mv.movedMan == WHITE_KING;
    v.bRookMove = mv.movedMan == WHITE_ROOK;
    v.bHomeInNode = IsRookHome(node, f);
    v.bHomeAfter = IsRookHome(after, f);
    const int from = mv.move.from, to = mv.move.to;

    // Captures skip these three cases and go straight to the general terms.
    if (v.wkr == 2 && v.bQuiet)
        ApplyRookFileRankTwo(v, mv, after);
    else if (v.wkr == 3 && v.bQuiet && v.wkf == f)
        ApplyRookFileRankThree(v, mv);
    else if (v.wkr == 4 && v.bQuiet && v.bkr == 7) {
        if (!v.bHomeInNode || f != v.wkf) {
            if (v.wkr2 == 3 && v.wkf2 != f)
                AddCoarseClamped(mv, -5);
        } else if (v.bKingMove && ((f == v.bkf && v.bk == to + 16) ||
                                   (std::abs(v.bkf - f) == 1 && v.bkf == SquareFile(to)))) {
            AddCoarseClamped(mv, -5);
        }
    }

    // A king retreat of one rank on one of the two files costs 1 and bypasses the bonuses of the
    // next branch.
    if (std::abs(f - v.bkf) < 2 && (v.wkf2 == f || v.wkf2 == v.bkf2) && v.wkr2 >= 2 && v.wkr2 == v.wkr - 1) {
        AddCoarseClamped(mv, 1);
    } else if (!(v.bkr >= v.wkr + 3 && (v.wkr >= 4 || f != v.wkf))) {
        if (!v.bHomeInNode || f == v.bkf2)
            AddCoarseClamped(mv, -2);
        if (v.wkf2 == f) {
            if (v.wkf2 == v.bkf2)
                AddCoarseClamped(mv, -2);
            if (f == v.bkf && v.wkr2 == v.bkr - 2 && v.bRookMove && from != f && to != f)
                AddCoarseClamped(mv, 3);
        }
    }

    // Moving the rook off its home square while the black king is on that file costs 2.
    if (f == v.bkf && v.bHomeInNode && v.bQuiet && v.bRookMove && from == f)
        AddCoarseClamped(mv, 2);
    // The opposite case: the rook arrives on its home square while both kings share a file.
    if (v.bkf == v.wkf && v.bRookMove && to == f && (v.bkr - 3 < v.wkr || (v.wkr < 4 && f == v.wkf)))
        AddCoarseClamped(mv, -3);

    // A fine term for king distance. A quiet move pays 4 for each file between the white king and
    // the rook file, so file 1 against file 4 costs 12. A capture pays 1 or 2 for each file
    // between the two kings.
    if (v.bkr < v.wkr2 + 4 || (v.wkr2 < 4 && v.wkf2 == f)) {
        const int tf = SquareFile(to), tr = SquareRank(to);
        if (!v.bQuiet)
            AddFineClamped(mv, (to >= 16 && HasWhitePawnOnFileBelowRank(after, tf, tr) ? 1 : 2) * std::abs(v.wkf2 - v.bkf));
        else
            AddFineClamped(mv, 4 * std::abs(v.wkf2 - f));
    }
}

// The white king takes a black pawn that stands between two others.
void ApplySweepingRookKingCapture(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const TChessboard& after = *mv.pAfter;
    const int to = mv.move.to;
    // The limits on the target keep the squares one rank above and below it on the board for the
    // reads that follow.
    if (!(node.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) || node.m_nWhiteRooks == 0 ||
        mv.movedMan != WHITE_KING || !IsBlackPawnByte(mv.capturedMan) || to < 8 || to > 55)
        return;
    if (!IsBlackPawnByte(node.m_aBoard[to - 8]) || !IsBlackPawnByte(node.m_aBoard[to + 8]))
        return;
    // The penalty applies only when Black guards neither of the two remaining pawns after the
    // capture.
    if (!after.IsSquareAttackedByBlack(SquareFile(to - 8), SquareRank(to - 8)) &&
        !after.IsSquareAttackedByBlack(SquareFile(to + 8), SquareRank(to + 8)))
        AddCoarseClamped(mv, 3);
}

// A king step to a new file beside two black pawns.
void ApplyKingStepBesidePawns(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const int from = mv.move.from, to = mv.move.to;
    const int ff = SquareFile(from), tf = SquareFile(to), tr = SquareRank(to);
    if (mv.movedMan != WHITE_KING || mv.capturedMan != PIECE_EMPTY || tr < 2 || tf == ff)
        return;
    // g is the next file in the direction of the step: from file 3 to file 4 it is 5. A step
    // towards the edge may leave no such file.
    const int g = 2 * tf - ff;
    if (g < 0 || g > 7)
        return;
    // One pawn stands ahead of the king and one rank lower, the other beside him on the file he
    // left. The first must have the square in front of it controlled by White, and the second must
    // have been unguarded before the step.
    if (IsBlackPawnByte(after.m_aBoard[MakeSquare(g, tr - 1)]) && IsBlackPawnByte(after.m_aBoard[MakeSquare(ff, tr)]) &&
        !node.IsSquareAttackedByBlack(ff, tr) && DoesWhiteControlBoxSquare(after, g, g, tr - 2))
        AddCoarseClamped(mv, 1);
}

// The probe runs only after cheaper tests have passed: the rook guard pattern, a king move or a
// pawn move that does not promote, and a leading white pawn far enough ahead of the black king.
void ApplyNoMoveProbeRule(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    if (!pass.call.setUp.rookGuardPattern)
        return;
    const int to = mv.move.to;
    const bool bKing = mv.movedMan == WHITE_KING;
    if (!bKing && !(mv.movedMan == WHITE_PAWN && to < 56))
        return;
    const BYTE leader = pass.found.mostAdvancedWhitePawn;
    if (leader == NO_SQUARE)
        return;
    // If the leading pawn is the man that moves, its new rank counts.
    const int r = leader == mv.move.from ? SquareRank(to) : SquareRank(leader);
    const int bkr = node.m_byBlackKingRank;
    // The pawn's remaining steps must be fewer than the black king's rank less one. A pawn on rank
    // 4 has three steps left, so the black king must be on rank 5 or higher.
    if (!(7 - r < bkr - 1))
        return;
    const WORD v = ProbeNoMovePrecalc(*mv.pAfter);
    if (v == 0)
        return;
    LowerKeyBy(mv, NoMoveProbeBonus(v));
    // A king that lands in front of his own passed pawn on its file gives back part of the probe's
    // bonus.
    if (bKing && HasPassedWhitePawnBelowOnFile(*mv.pAfter, to))
        AddCoarseClamped(mv, bkr <= 6 ? 2 : 1);
}

} // namespace

// The rules add to the scores of one move, whose position after the move must already be set up.
// The forcing lists, the promotion follow-up and the probe are tried for every move; the rules
// between them need race class 1.
void ApplyForcingLineScoringRules(TScoringPass& pass, TScoringMove& mv)
{
    ApplyForcingMoveLists(pass, mv);
    ApplyPromotionFollowUp(pass, mv);
    if (pass.call.setUp.raceClass == 1) {
        ApplyPawnRaceCensus(pass, mv);
        if (pass.found.rookPawnsMiddleFile != 0)
            ApplyRookFileRule(pass, mv);
        if (CanBlackWinWhiteFigure(*mv.pAfter))
            AddCoarseClamped(mv, 5);
        ApplySweepingRookKingCapture(pass, mv);
        ApplyKingStepBesidePawns(pass, mv);
    }
    ApplyNoMoveProbeRule(pass, mv);
}

// Must follow the scoring rules, since it turns their fine and coarse sums into the key. A key
// that an earlier rule has already fixed is left as it is.
void WriteScoringMoveKey(TScoringPass& pass, TScoringMove& mv)
{
    if (mv.bKeyWritten)
        return;
    pass.call.moves[mv.index].key = ComposeScoringKey(pass.call, mv.index, mv.fine, mv.coarse);
}
