// The per-piece rules of the scoring pass: one rule set for bishops and
// queens, knights, pawns and the king (rooks have none), run after the
// capture, material and endgame rules and before the common rules.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/position_flags.h"
#include "board/position_restore.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/ordering/evaluator/scoring_rule_services.h"
#include "engine/ordering/preevaluation/black_capture_test.h"
#include "engine/ordering/preevaluation/board_routines.h"
#include "engine/ordering/preevaluation/capture_distance_checks.h"
#include "engine/ordering/preevaluation/passed_pawn_predicates.h"
#include "engine/ordering/preevaluation/scoring_pass.h"
#include "engine/ordering/preevaluation/scoring_rule_terms.h"
#include "engine/ordering/preevaluation/setup_piece_checks.h"
#include "engine/ordering/pretests/bishop_reach.h"
#include "engine/ordering/pretests/king_zone_measures.h"
#include "engine/ordering/pretests/pre_evaluation_aux_checks.h"

namespace {

// Adds file and rank steps, so a diagonal king step changes it by 2 where KingDistance changes by
// 1; the king approach rule weighs the two together.
int Manhattan(int a, int b) { return std::abs(SquareFile(a) - SquareFile(b)) + std::abs(SquareRank(a) - SquareRank(b)); }

bool IsEmptyList(const TSquareList24& list) { return list.Count() == 0; }

bool BothRunningListsEmpty(const TScoringPassFindings& f)
{
    return IsEmptyList(f.runningBlackPawns) && IsEmptyList(f.flaggedBlackPawns);
}

// A black pawn of the node beside-above the square may take on it: it stands
// there and is not held by a pin (a capture along the pin line stays allowed).
bool CanBlackPawnTakeOn(const TChessboard& node, int to)
{
    const int tf = SquareFile(to), tr = SquareRank(to);
    // A black pawn that takes on this square stands one rank higher, and no pawn stands on the top
    // rank. The guard also keeps tr + 1 inside the board for MakeSquare.
    if (node.m_nBlackPawns == 0 || tr >= 6)
        return false;
    for (const int df : {-1, 1}) {
        const int f = tf + df;
        // Without this test an edge file would give a neighbour square that lies off the board.
        if (f < 0 || f > 7)
            continue;
        const int s = MakeSquare(f, tr + 1);
        if (IsBlackPawnByte(node.m_aBoard[s]) && !IsBlackManHeldFrom(node, s, to))
            return true;
    }
    return false;
}

// The knight the set-up chose as the target. True when the bishop and queen rules end.
bool ApplyKnightTargetRule(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    // False hands the move on to the edge-king and centre rules. The black king must be at least
    // two steps from the edge for the knight hunt to count.
    if (!(node.m_dwSpecialHeuristics & SH_CAPTUREKNIGHT) || node.m_nBlackKnights == 0 ||
        BlackKingEdgeDistance(node) < 2)
        return false;
    const TScoringPassFindings& f = pass.found;
    const int k = f.sqTargetKnight, kf = f.targetKnightFile, kr = f.targetKnightRank;
    if (k < 0 || k > 63)
        return false;
    const int from = mv.move.from, to = mv.move.to;
    const int ff = SquareFile(from), fr = SquareRank(from), tf = SquareFile(to), tr = SquareRank(to);
    // Negative amounts favour a move throughout these rules, so taking the target is rewarded.
    if (to == k) {
        AddCoarseClamped(mv, -2);
        return true;
    }
    // A bishop or queen three squares straight from a knight covers the four squares the knight
    // could jump to on that side: from d2 against a knight on d5 it eyes b4, c3, e3 and f4. The
    // reward grows with the distance from the edge; table values 3 and 1 give -((4 >> 1) + 1) =
    // -3.
    if ((tf == kf && std::abs(tr - kr) == 3) || (tr == kr && std::abs(tf - kf) == 3)) {
        AddFineClamped(mv, -(((kEdgeDistance[tf] + kEdgeDistance[tr]) >> 1) + 1));
        // The amount is below zero here, so it is a further reward, held back when a black pawn
        // could simply take the piece.
        if (mv.captureValue < mv.lastMoveClass && !CanBlackPawnTakeOn(node, to))
            AddCoarseClamped(mv, mv.captureValue - mv.lastMoveClass);
    }
    // Leaving such a square costs what arriving there earns, so a move between two of them nets
    // only the difference of the edge terms.
    if ((ff == kf && std::abs(fr - kr) == 3) || (fr == kr && std::abs(ff - kf) == 3))
        AddFineClamped(mv, ((kEdgeDistance[ff] + kEdgeDistance[fr]) >> 1) + 1);
    // True even when no score changed: once a target knight is set, the later bishop and queen
    // rules stay out.
    return true;
}

// A line piece on a diagonal through an edge king. True when it applied.
bool ApplyEdgeKingDiagonalRule(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const int bk = node.BlackKingSquare();
    if (bk < 0 || BlackKingEdgeDistance(node) != 0)
        return false;
    const int bkf = SquareFile(bk), bkr = SquareRank(bk);
    const int from = mv.move.from, to = mv.move.to;
    // Only a piece that already stands on one of the king's diagonals is concerned. The test is
    // pure geometry and ignores men in between.
    if (std::abs(SquareFile(from) - bkf) != std::abs(SquareRank(from) - bkr))
        return false;
    // Staying on a diagonal costs 1, leaving costs 3, or 5 with the king in the corner. With the
    // king on h8, Bd4-e5 gets +1 and Bd4-c5 gets +5.
    if (std::abs(SquareFile(to) - bkf) == std::abs(SquareRank(to) - bkr))
        AddCoarseClamped(mv, 1);
    else
        AddCoarseClamped(mv, pass.found.bBlackKingInCorner ? 5 : 3);
    return true;
}

BYTE CachedBishopMobility(TScoringPass& pass, int from)
{
    // Held by reference so that the count is stored for the next move from the same square; 255
    // marks an entry not yet counted. This works because the node stays the same for all its
    // moves, while the count after a move is made afresh.
    BYTE& cached = pass.found.mobilityCache[from];
    if (cached == 255)
        cached = CountWhiteBishopMobility(pass.call.node, from);
    return cached;
}

// Towards the centre and open diagonals; the bishop's reach of the king's zone.
void ApplyCentreAndMobilityRule(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const int from = mv.move.from, to = mv.move.to;
    const int ff = SquareFile(from), fr = SquareRank(from), tf = SquareFile(to), tr = SquareRank(to);
    const int mobility = CountWhiteBishopMobility(after, to) - CachedBishopMobility(pass, from);
    // Change in distance from the centre, less half the mobility gained: from distance 3 to 1 with
    // mobility 7 to 11 gives -2 - 2 = -4. The shift rounds a loss downwards, so losing 3 squares
    // adds 2.
    int d = std::max(kCentreDistance[tr], kCentreDistance[tf]) - std::max(kCentreDistance[fr], kCentreDistance[ff]) -
            (mobility >> 1);
    if (pass.found.blockedDefence == 1)
        d /= 2;
    const bool bBishop = PieceType(mv.movedMan) == TYPE_BISHOP;
    // A queen is measured with the same bishop count but gets half the amount, rounded towards
    // zero, and takes no part in the king zone test below.
    AddFineClamped(mv, bBishop ? d : d / 2);
    if (!bBishop)
        return;
    const int bk = node.BlackKingSquare();
    if (bk < 0)
        return;
    const auto reaches = [bk](const TChessboard& b, int square) {
        return CanBishopReachZoneAroundSquare(b, square, bk) || HasBishopFreeInnerStep(b, square);
    };
    // Rewarded only when the reach is new with this move and Black cannot take the bishop on its
    // new square.
    if (!reaches(node, from) && reaches(after, to) && !CanBlackTakeOnSquareOrEnPassant(after, to))
        AddCoarseClamped(mv, -1);
}

void ApplyBishopOrQueenRules(TScoringPass& pass, TScoringMove& mv)
{
    // The order sets priority: a target knight silences the edge-king rule, and either of them
    // silences the centre rule.
    if (ApplyKnightTargetRule(pass, mv) || ApplyEdgeKingDiagonalRule(pass, mv))
        return;
    ApplyCentreAndMobilityRule(pass, mv);
}

void ApplyKnightRules(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    const int bk = node.BlackKingSquare();
    const int from = mv.move.from, to = mv.move.to;
    const bool bHeavy = node.m_nWhiteRooks + node.m_nWhiteQueens != 0;
    // Positive when the knight comes nearer to the black king; without a black king the term is 0.
    int v = bk >= 0 ? KingDistance(bk, from) - KingDistance(bk, to) : 0;
    // A capture of a running pawn keeps the plain step count, so its distance from the king hardly
    // weighs. Other moves are scaled: from distance 4 to 2 without heavy pieces gives 14, scored
    // as -14.
    if (!(mv.capturedMan != PIECE_EMPTY && f.runningBlackPawns.Contains(static_cast<BYTE>(to))))
        v *= bHeavy ? 8 : 7;
    // With black heavy pieces left, or pawns running and no white heavy piece to help, only the
    // direction counts, as 1 point either way.
    if (after.m_nBlackRooks + after.m_nBlackQueens != 0 || (!BothRunningListsEmpty(f) && !bHeavy))
        AddFineClamped(mv, -Sign(v));
    else
        AddFineClamped(mv, -v);
    if (bHeavy)
        return;
    const int racing = f.racingPawn;
    // The rating before the move less the rating after it, tripled, so a better rating lowers the
    // score: 2 before and 5 after gives -9.
    if (racing >= 0 || !BothRunningListsEmpty(f))
        AddFineClamped(mv, 3 * (f.knightRating[from] -
                         RateKnightAgainstRunningPawns(after, to, racing, f.runningBlackPawns, f.flaggedBlackPawns)));
    // A knight four or more steps from the racing pawn is also judged coarsely by the steps it
    // gains or loses: from 5 to 3 gives -2.
    if (f.bBlackPawnAhead && racing >= 0 && KingDistance(racing, from) >= 4)
        AddCoarseClamped(mv, KingDistance(racing, to) - KingDistance(racing, from));
}

// A pawn that is not on the 7th rank: its race to promotion.
void ApplyPawnRaceRules(TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    const int from = mv.move.from, to = mv.move.to;
    const int fr = SquareRank(from), tf = SquareFile(to), tr = SquareRank(to);
    const int u = IsWhitePawnUnstoppable(after, fr, tf, tr) ? 1 : 0;
    // With n plies left White has (n + 1) / 2 moves. A pawn on rank index 3 needs 4 steps to the
    // last rank, so 6 plies (3 moves) end the rule here and 7 plies let it go on.
    if ((node.m_shPliesLeft + 1) / 2 < 7 - fr)
        return;
    const bool bOppositeBishops = (node.m_wStatus & kStatusOppositeBishops) != 0;
    if (u == 1) {
        int w = bOppositeBishops || f.bBlackPawnAhead ? -2 : -5;
        int n = 6 - tr;
        const int s = 7 - fr;
        const int bkf = node.m_byBlackKingFile, bkr = node.m_byBlackKingRank;
        // The black king's distance to the promotion square on the pawn's file after the move,
        // compared with s, the steps counted from before the move.
        const int kd = std::max(std::abs(bkf - tf), std::abs(bkr - 7));
        // The black king is too far away, so the fine part improves, a little less when the margin
        // is a single step. A pawn going from rank index 4 to 5 has s = 3: n is 1 for kd = 3, 0
        // for kd = 4 and -1 for kd = 5.
        if (s < kd) {
            n = 4 - tr + (kd - s <= 1 ? 1 : 0);
            if (kd == s + 1 && from == f.mostAdvancedWhitePawn && !HasOtherOutsidePassedPawnOnRank(node, from))
                w -= 1;
        }
        if (!f.bBlackPawnAhead && !HasOutsidePassedPawnAboveRank(node, from) &&
            HasRunningBlackPawnOnPawnFile(node, from, to))
            w -= 1;
        // With a figure to be won, the pawn's gain is folded into the fine score alone: w = -5 and
        // n = 2 give (-20 + 2) / 4 = -4 fine instead of -5 coarse and +2 fine.
        if (f.bCanWinFigure && to < 40) {
            AddFineClamped(mv, (4 * w + n) / 4);
        } else {
            AddCoarseClamped(mv, w);
            AddFineClamped(mv, n);
        }
    } else {
        AddCoarseClamped(mv, bOppositeBishops || tr <= 3 ? -1 : -2);
    }
    // A single step from the start rank costs a little, and one point more when the pawn is
    // unstoppable; the double step escapes this.
    if (fr == 1 && tf == SquareFile(from) && tr == 2)
        AddFineClamped(mv, 1 + u);
    if (pass.call.setUp.raceClass == 1) {
        const int wk = node.WhiteKingSquare(), bk = node.BlackKingSquare();
        // 8 stands for a missing king and exceeds any real distance on the board, so that side
        // counts as farthest away.
        const int dw = wk >= 0 ? KingDistance(wk, to) : 8, db = bk >= 0 ? KingDistance(bk, to) : 8;
        if (dw < db || (dw == 1 && db == 1))
            AddFineClamped(mv, -6);
    }
}

void ApplyPawnRules(TScoringPass& pass, TScoringMove& mv)
{
    // The pawn rules stand aside when Black wins at once, and for the leading
    // pawn when the endgame rules' leading-pawn rule has just given it coarse + 2.
    if (mv.lastMoveClass != 0 || mv.bLeadingPawnGuarded)
        return;
    TChessboard& node = pass.call.node;
    // Ranks count from 0, so this is a pawn about to promote; it never enters the race rules.
    if (SquareRank(mv.move.from) == 6) {
        AddCoarseClamped(mv, -3);
        // A queen adds to the -3 that every promotion gets, for -8 in all, or -9 when each black
        // reply is found to lose. That test runs only with more than 5 plies left.
        if (mv.move.Promotion() == TYPE_QUEEN) {
            AddCoarseClamped(mv, -5);
            if (node.m_shPliesLeft > 5 && DoesEveryBlackReplyLoseWithin(*mv.pAfter, 5))
                AddCoarseClamped(mv, -1);
        }
        return;
    }
    ApplyPawnRaceRules(pass, mv);
}

// The king marches with a lone rook against black pawns.
void ApplyRookMarchRule(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const TScoringPassFindings& f = pass.found;
    const int bkr = node.m_byBlackKingRank, bkf = node.m_byBlackKingFile;
    // The march counts only while the black king stands on a higher rank than the white king.
    if (bkr <= node.m_byWhiteKingRank)
        return;
    const int to = mv.move.to, tf = SquareFile(to), tr = SquareRank(to);
    const int lo = std::min(f.rookPatternFiles[0], f.rookPatternFiles[1]);
    const int hi = std::max(f.rookPatternFiles[0], f.rookPatternFiles[1]);
    // The terms add up: a capture on a pattern file gets -4, then -2 for lying between the files,
    // and another -2 if the black king is within one file, -8 in all.
    if (mv.capturedMan != PIECE_EMPTY && (tf == f.rookPatternFiles[0] || tf == f.rookPatternFiles[1]))
        AddCoarseClamped(mv, -4);
    if (lo <= tf && tf <= hi)
        AddCoarseClamped(mv, -2);
    else
        AddCoarseClamped(mv, bkr > tr + 2 ? 1 : 3);
    if (std::abs(bkf - tf) <= 1)
        AddCoarseClamped(mv, -2);
}

// Whether a re-check square counts for the escape from a rook's check: the
// rook could check from it and White does not hold it strongly enough.
bool DoesRecheckSquareCount(TScoringPass& pass, TChessboard& after, int rook, int a, int kingTo)
{
    const int rf = SquareFile(rook), rr = SquareRank(rook), af = SquareFile(a), ar = SquareRank(a);
    const int kf = SquareFile(kingTo), kr = SquareRank(kingTo);
    if (IsBlackPiece(after.m_aBoard[a]))
        return false;
    // The rook's path from R to A, then the line from A to the king, empty.
    const auto clear = [&after](int f1, int r1, int f2, int r2) {
        // Neither end square is tested. The walk ends only if both squares share a line, which
        // holds here because the caller builds A from the file of one man and the rank of the
        // other.
        const int df = Sign(f2 - f1), dr = Sign(r2 - r1);
        for (int f = f1 + df, r = r1 + dr; f != f2 || r != r2; f += df, r += dr)
            if (after.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
                return false;
        return true;
    };
    if (a != rook && !clear(rf, rr, af, ar))
        return false;
    if (a != kingTo && !clear(af, ar, kf, kr))
        return false;
    BYTE white[kMaxAttackListEntries], black[kMaxAttackListEntries];
    const int na = after.ListWhiteAttackersMarkPinnedWithXRays(af, ar, white);
    const int nb = after.ListBlackAttackersMarkPinnedWithXRays(af, ar, black);
    // The low six bits of an entry hold the square; the mask drops the marks above them.
    const bool bOnlyKing = na == 1 && (white[0] & 0x3F) == kingTo;
    // The square counts when White does not attack it, when Black has at least two attackers more,
    // or one more while the king is White's sole attacker. One against two counts only for a lone
    // king; two against three does not.
    if (na == 0 || na < nb - 1 || (na < nb && bOnlyKing))
        return true;
    const TChessboard& node = pass.call.node;
    // Here Black has nothing but king and rooks, so taking the checking rook might leave Black
    // without a move.
    if (na == 1 && IsBlackKingOnEdge(node) && KingDistance(kingTo, a) == 1 &&
        after.m_nBlackPawns + after.m_nBlackQueens + after.m_nBlackBishops + after.m_nBlackKnights == 0) {
        // The white king takes a rook that checks from A: is the black king then without a move?
        TPositionRestore restore(after);
        TChessboard& trial = restore.Position();
        // The board bytes and the king's file and rank fields record the same thing, so they have
        // to change together.
        trial.m_aBoard[kingTo] = PIECE_EMPTY;
        trial.m_aBoard[rook] = PIECE_EMPTY;
        trial.m_aBoard[a] = WHITE_KING;
        trial.m_byWhiteKingFile = static_cast<BYTE>(af);
        trial.m_byWhiteKingRank = static_cast<BYTE>(ar);
        // No king move left means the capture is no good answer to the check, so the square counts
        // for Black after all.
        return trial.CanBlackKingMove(trial.m_byBlackKingFile, trial.m_byBlackKingRank) == 0;
    }
    return false;
}

// The king steps out of a black rook's check.
void ApplyRookCheckEscapeRule(TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const int checker = node.m_chWhiteKingChecker;
    // The rule is limited to a rook's check with no black queen, bishop or knight on the board.
    if (checker < 0 || checker > 63 || node.m_aBoard[checker] != BLACK_ROOK ||
        node.m_nBlackQueens + node.m_nBlackBishops + node.m_nBlackKnights != 0)
        return;
    const int to = mv.move.to;
    if (to == checker) {
        AddFineClamped(mv, -1);
        return;
    }
    if (after.m_chBlackKingChecker != NO_CHECKER) {
        AddCoarseClamped(mv, -1);
        return;
    }
    const int rf = SquareFile(checker), rr = SquareRank(checker);
    // The two squares from which the rook could check again, at the other corners of the rectangle
    // it forms with the king. A rook on e8 and a king stepping to d2 give e2 and d8.
    const int a = MakeSquare(rf, SquareRank(to)), b = MakeSquare(SquareFile(to), rr);
    const int counted = (DoesRecheckSquareCount(pass, after, checker, a, to) ? 1 : 0) +
                        (DoesRecheckSquareCount(pass, after, checker, b, to) ? 1 : 0);
    // One counting square leaves the score alone; none is a good escape, two a slightly poor one.
    if (counted == 0)
        AddFineClamped(mv, -3);
    else if (counted == 2)
        AddFineClamped(mv, 1);
}

// Whether a king capture counts as an approach to the black king.
bool IsApproachingCapture(TScoringPass& pass, const TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    const int to = mv.move.to;
    if (mv.capturedMan == PIECE_EMPTY || mv.bPawnCaptureBonus || mv.lastMoveClass != 0)
        return false;
    BYTE attacker = 0;
    // When White is not in check and an unpinned figure or pawn could take instead, the king's
    // capture is not treated as an approach.
    if (node.m_chWhiteKingChecker == NO_CHECKER &&
        node.FindUnpinnedWhiteAttackerExceptKing(SquareFile(to), SquareRank(to), &attacker))
        return false;
    // For a low capture value with pawns running, the lowest pawn left on the list must not be
    // below the capture square, or the king would be drawn away from it.
    if (mv.captureValue < 3 && f.runningPawns.Count() != 0) {
        const int lowest = FindLowestBlackPawnOfList(after, f.runningPawns);
        if (lowest < 0 || SquareRank(lowest) < SquareRank(to))
            return false;
    }
    return true;
}

// The white king's approach to the black king.
void ApplyKingApproachRule(TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    const int racing = f.racingPawn;
    if (f.blockedDefence == 1 || pass.call.setUp.rookGuardPattern)
        return;
    // The test of racing comes first because it is the index into figureCatchesPawn.
    if (racing >= 0 && f.bRacingPawnUnstoppable && f.figureCatchesPawn[racing] == 0)
        return;
    const int x = CompareOptionalCounts(mv.approachSteps, f.kingApproachSteps);
    // In restricted mode only the comparison of approach steps counts and the distances below are
    // skipped. With race class 1 and two or more flagged pawns, a king move that does not land on
    // one of them loses the coarse part.
    if (f.bRestrictMoves) {
        const bool bHeld = pass.call.setUp.raceClass == 1 && racing >= 0 && f.flaggedBlackPawns.Count() >= 2 &&
                           !f.flaggedBlackPawns.Contains(mv.move.to);
        if (!bHeld)
            AddCoarseClamped(mv, x);
        AddFineClamped(mv, 2 * x);
        return;
    }
    const int bk = node.BlackKingSquare(), to = mv.move.to;
    if (bk < 0)
        return;
    const int D0 = f.kingDistance, M0 = f.kingManhattanDistance;
    int D = KingDistance(bk, to), M = Manhattan(bk, to);
    if (IsApproachingCapture(pass, mv)) {
        // The capture is scored as if it were a full diagonal step nearer, whatever the real
        // geometry: one less in king distance, two less in Manhattan distance.
        D = D0 - 1;
        M = M0 - 2;
    }
    const bool bRacingFree = racing < 0 || f.figureCatchesPawn[racing] == 0;
    const int whiteFigures = WhiteOfficers(node);
    const bool bFewFigures = whiteFigures == 1 || (whiteFigures == 2 && node.m_nWhiteRooks + node.m_nWhiteQueens == 0) ||
                             ((node.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) && BlackOfficers(node) != 0 &&
                              CountAdvancedBlackPawns(node, true) >= 3);
    int c = 0, fine = 0;
    // The first matching case decides. This one and the next share a formula, in which a diagonal
    // approach step gives -1 - 1 = -2 and a straight one -1; here it goes to the fine score, below
    // to the coarse one.
    if (f.checkingPiece >= 0x88 ||
        (bRacingFree && (f.bOpenKingVsMinors || pass.call.setUp.raceClass == 1 ||
                         (bFewFigures && f.flaggedBlackPawns.Count() != 0)))) {
        fine = D - (M0 - M) / 2 - D0;
    } else if (f.bPromotionInTime || (BlackOfficers(node) >= 2 && node.m_nWhiteQueens != 0 && node.m_nWhitePawns != 0)) {
        c = D - (M0 - M) / 2 - D0;
    } else if (node.m_wStatus & kStatusWhiteMaterialClass) {
        // A diagonal step nearer gives -5 - 5 = -10, a straight one -5 - 2 = -7, since the
        // division drops the half.
        fine = 5 * (D - D0) + (5 * M - 5 * M0) / 2;
    } else {
        // The default weighs king distance double: a diagonal step nearer gives -2 - 2 = -4, a
        // straight one -3.
        c = M + 2 * (D - D0) - M0;
    }
    // Both parts in fine units, one coarse point counting as four. The sum serves only the tests
    // below; the parts are added separately.
    int v = static_cast<signed char>(fine + 4 * c);
    bool bDropped = false;
    // With much depth left, the approach step comparison overrides the distance formula when the
    // two point in opposite directions.
    if (node.m_shPliesLeft >= 17 && v != 0 && x != 0 && Sign(v) != Sign(x)) {
        c = x;
        fine = 0;
        v = 4 * x;
    }
    // A strong approach is dropped when black pawns crowd the king and its real route is at least
    // two steps longer than the straight distance: d = 3 with r = 5 drops it, r = 4 does not.
    if (node.m_shPliesLeft >= 23 && v < -8 && CountBlackPawnsNearSquare(after, after.WhiteKingSquare()) >= 3) {
        const int r = GetWhiteKingRouteLength(after);
        const int d = KingDistance(after.WhiteKingSquare(), after.BlackKingSquare());
        bDropped = d < r && r != d + 1;
    }
    if (!bDropped) {
        AddCoarseClamped(mv, c);
        AddFineClamped(mv, fine);
    }
    // Applied even when the approach was dropped: one point in favour if more black men surround
    // the new square than the old one, one against if fewer.
    const int wk2 = after.WhiteKingSquare();
    AddFineClamped(mv, -Sign(CountBlackMenAroundSquare(node, SquareFile(wk2), SquareRank(wk2)) - f.nBlackMenAroundWhiteKing));
}

// In a pawn ending, the king's distance to the loose pawns.
void ApplyLoosePawnDistanceRule(TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    const int tf = SquareFile(mv.move.to), tr = SquareRank(mv.move.to);
    // The key packs two measures, the upper one scored coarsely and the low four bits finely.
    // Going from 0x45 to 0x32 gives -1 coarse and -3 fine.
    const int r = NearestSquareDistanceKey(tf, tr, f.looseBlackPawns);
    const int oldHigh = f.nearestLooseBlackPawnCode >> 4;
    AddCoarseClamped(mv, (r >> 4) - oldHigh);
    AddFineClamped(mv, (r & 15) - (f.nearestLooseBlackPawnCode & 15));
    // When the king gets nearer from exactly one step ahead of the black king, the distance to
    // White's own loose pawns is left out.
    if ((r >> 4) < oldHigh && oldHigh == (f.blackKingCodeToLoosePawn >> 4) - 1)
        return;
    AddFineClamped(mv, Sign(FarthestSquareDistanceKey(tf, tr, f.looseWhitePawns) - f.farthestLooseWhitePawnCode));
}

void ApplyKingRules(TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    // The rook and pawn pattern replaces the other king rules. Otherwise the check escape score is
    // added first, and then either the approach or the loose pawn rule, never both.
    if (f.bRookPawnPattern) {
        ApplyRookMarchRule(pass, mv);
        return;
    }
    ApplyRookCheckEscapeRule(pass, mv);
    if (!f.bPawnEnding || f.looseBlackPawns.Count() == 0)
        ApplyKingApproachRule(pass, mv);
    else
        ApplyLoosePawnDistanceRule(pass, mv);
}

} // namespace

// The choice goes by the man that moved, so a promoting pawn is scored by the pawn rules and not
// as the new piece.
void ApplyPerPieceScoringRules(TScoringPass& pass, TScoringMove& mv)
{
    const BYTE man = mv.movedMan;
    if (man == WHITE_BISHOP || man == WHITE_QUEEN)
        ApplyBishopOrQueenRules(pass, mv);
    else if (man == WHITE_KNIGHT)
        ApplyKnightRules(pass, mv);
    else if (man == WHITE_PAWN)
        ApplyPawnRules(pass, mv);
    else if (man == WHITE_KING)
        ApplyKingRules(pass, mv);
}
