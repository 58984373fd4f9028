// The loose-figure, endgame, rook and queen, pawn-guard and king-route rules
// of the scoring pass.
#include "engine/ordering/preevaluation/scoring_pass.h"

#include <algorithm>
#include <cstdlib>

#include "board/capture_safety.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/ordering/preevaluation/scoring_pass_predicates.h"
#include "engine/ordering/preevaluation/scoring_rule_terms.h"
#include "engine/ordering/pretests/king_near_pair.h"

namespace {

// A quiet move that brings White's attack onto the black figure standing
// loose away from its king (or uncovers the king behind it).
void ApplyLooseFigureRule(const TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    if (!f.bLooseBlackFigure || mv.lastMoveClass != 0 || mv.captureValue != 0)
        return;
    TChessboard& after = *mv.pAfter;
    const int w = f.bLooseFigureAttacked ? 1 : 7;
    const int sq = f.sqLooseBlackFigure, bk = after.BlackKingSquare();
    if (sq >= 64 || bk < 0)
        return;
    // The checker field reads 0 only for a checker on a1; no check (255)
    // takes the first branch like any other square.
    if (after.m_chBlackKingChecker != 0) {
        bool bAttacked = false;
        {
            const TPieceLiftGuard lift(after, bk);
            bAttacked = after.IsSquareAttackedByWhite(SquareFile(sq), SquareRank(sq));
        }
        if (bAttacked && !after.IsSquareAttackedByBlack(SquareFile(sq), SquareRank(sq)))
            AddCoarseClamped(mv, -w);
    } else if (f.looseFigureKingDistance >= 3 && after.m_aBoard[sq] == f.looseFigurePiece) {
        bool bKingHit = false;
        {
            const TPieceLiftGuard lift(after, sq);
            bKingHit = after.IsSquareAttackedByWhite(SquareFile(bk), SquareRank(bk));
        }
        if (bKingHit)
            AddCoarseClamped(mv, -w);
    }
}

// The first move of a short mate the set-up's tries found goes well forward.
void ApplyShortMateMoveRule(const TScoringPass& pass, TScoringMove& mv)
{
    if (pass.call.bShortMateFound && IsSameMove(mv.move, pass.call.shortMateMove))
        AddCoarseClamped(mv, -7);
}

// Two knights against the bare king: keep the king from the inner squares.
void ApplyKnightPairRule(const TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    if (!f.bKnightPair)
        return;
    if (f.blackKingEdgeDistanceWork == 0)
        AddCoarseClamped(mv, HasBlackKingFreeInnerSquare(*mv.pAfter) ? 2 : -2);
    else if (f.blackKingEdgeDistanceWork == 1)
        AddCoarseClamped(mv, HasBlackKingFreeCentreSquare(*mv.pAfter) ? 2 : -2);
}

// A rook or queen takes the black rook or queen checking White next to its king.
void ApplyCheckerCaptureRule(const TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const TScoringPassFindings& f = pass.found;
    const int bk = node.BlackKingSquare();
    if (node.m_chWhiteKingChecker == NO_CHECKER || node.m_chWhiteKingChecker == DOUBLE_CHECK ||
        (PieceType(f.checkingPiece) & TYPE_ROOK) == 0 || f.checkerFile > 7 || f.checkerRank > 7 || bk < 0)
        return;
    const int checker = MakeSquare(f.checkerFile, f.checkerRank);
    if (mv.move.to != checker || KingDistance(checker, bk) > 1)
        return;
    // The test square takes its file from the move's from file and its rank
    // from the move's to file.
    if (node.IsSquareAttackedByWhite(SquareFile(mv.move.from), SquareFile(mv.move.to)))
        AddFineClamped(mv, std::min(kEdgeDistance[f.checkerFile], kEdgeDistance[f.checkerRank]) -
                        std::min(kEdgeDistance[SquareFile(bk)], kEdgeDistance[SquareRank(bk)]));
    else
        AddCoarseClamped(mv, -PieceValue(f.checkingPiece));
}

bool IsLineBetweenEmpty(const TChessboard& node, int a, int b)
{
    const int df = Sign(SquareFile(b) - SquareFile(a)), dr = Sign(SquareRank(b) - SquareRank(a));
    for (int s = a + 8 * dr + df; s != b; s += 8 * dr + df)
        if (node.m_aBoard[s] != PIECE_EMPTY)
            return false;
    return true;
}

// Under SH_CAPTUREKNIGHT: taking or lining up on the undefended knight.
// Answers whether the move counts as approaching the knight.
bool ApplyCaptureKnightRule(const TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const TScoringPassFindings& f = pass.found;
    if ((node.m_dwSpecialHeuristics & SH_CAPTUREKNIGHT) == 0 || node.m_nBlackKnights == 0 ||
        f.bTargetKnightDefended || f.sqTargetKnight >= 64)
        return false;
    const int to = mv.move.to, knight = f.sqTargetKnight;
    bool bApproach = false;
    if (to == knight) {
        AddCoarseClamped(mv, -3);
        bApproach = true;
    } else if ((SquareFile(to) == f.targetKnightFile || SquareRank(to) == f.targetKnightRank) &&
               IsLineBetweenEmpty(node, to, knight)) {
        AddCoarseClamped(mv, mv.pAfter->m_chBlackKingChecker != NO_CHECKER ? -2 : -1);
        bApproach = true;
    }
    if (to == f.sqRookAttackSquare)
        AddCoarseClamped(mv, -1);
    return bApproach;
}

// A rook or queen move towards the black king, doubled for a rook when no
// black pawn races or when its check leaves the king at most one flight.
void ApplyApproachRule(const TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const int bk = node.BlackKingSquare();
    if (pass.call.setUp.rookGuardPattern || pass.call.setUp.raceClass != 0 || bk < 0)
        return;
    const int bkf = SquareFile(bk), bkr = SquareRank(bk);
    const int ff = SquareFile(mv.move.from), fr = SquareRank(mv.move.from);
    const int tf = SquareFile(mv.move.to), tr = SquareRank(mv.move.to);
    int d = (std::abs(bkr - fr) - std::abs(bkr - tr)) + (std::abs(bkf - ff) - std::abs(bkf - tf));
    if (PieceType(mv.movedMan) == TYPE_ROOK) {
        const TChessboard& after = *mv.pAfter;
        const bool bTightCheck =
            after.m_chBlackKingChecker == mv.move.to && CountBlackKingFlightSquaresLifted(after) <= 1;
        if (pass.found.racingPawn < 0 || bTightCheck)
            d += Sign(d) * std::min(std::abs(d), 4);
    }
    AddFineClamped(mv, -d);
}

// With a pawn promoting in time, a man left hanging is better placed near the
// black king where White does not cover it, or in front of a runaway pawn.
void ApplyHangingPieceRule(const TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    const TScoringPassFindings& f = pass.found;
    if (!f.bPromotionInTime || mv.captureValue != 0 || f.valueWhiteManEnPrise == 0)
        return;
    const int to = mv.move.to, bk = node.BlackKingSquare();
    const int tf = SquareFile(to), tr = SquareRank(to);
    if (bk >= 0 && KingDistance(to, bk) <= 2 && !mv.pAfter->IsSquareAttackedByWhite(tf, tr))
        AddFineClamped(mv, 1);
    else if (IsInFrontOfUncatchableWhitePawn(node, tf, tr))
        AddFineClamped(mv, 1);
}

void ApplyRookAndQueenRules(const TScoringPass& pass, TScoringMove& mv)
{
    const BYTE t = PieceType(mv.movedMan);
    if (t != TYPE_ROOK && t != TYPE_QUEEN)
        return;
    bool bFreeToApproach = !pass.found.bPromotionInTime;
    ApplyCheckerCaptureRule(pass, mv);
    if (ApplyCaptureKnightRule(pass, mv))
        bFreeToApproach = false;
    if (bFreeToApproach)
        ApplyApproachRule(pass, mv);
    ApplyHangingPieceRule(pass, mv);
}

// Low material with the black king free: the leading pawn is worth guarding.
void ApplyLeadingPawnGuardRule(const TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const TScoringPassFindings& f = pass.found;
    const BYTE lead = f.mostAdvancedWhitePawn;
    if ((node.m_wStatus & kStatusLowMaterial) == 0 || lead >= 64)
        return;
    TChessboard& after = *mv.pAfter;
    const int q = mv.move.from == lead ? mv.move.to : lead;
    if (CanWhitePawnCaptureOnSquare(after, SquareFile(q), SquareRank(q)))
        return;
    if (!CanBlackWinManWithin(after, q, after.m_shPliesLeft >= 3 ? 3 : 1))
        return;
    AddCoarseClamped(mv, f.bOtherPawnCanMove ? 1 : 2);
    mv.bLeadingPawnGuarded = !f.bOtherPawnCanMove && mv.move.from == lead;
}

// The king-near pair: the white king's route to the black king shortened.
void ApplyKingRouteRule(const TScoringPass& pass, TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const DWORD mask = SH_AREKINGSNEAR | SH_ONECOLORPLAYPOSSIBLE;
    if ((node.m_dwSpecialHeuristics & mask) != mask || (OneColourMode(node) != 0 && pass.bColourCapture))
        return;
    BYTE step = NO_SQUARE, length = NO_SQUARE;
    const auto [s0, r1] = EvaluateKingNearPair(*mv.pAfter, step, length);
    const int before = static_cast<signed char>(pass.found.kingRouteLength);
    const int r0 = before < 0 ? 12 : before;
    if (static_cast<signed char>(s0) >= 0)
        AddFineClamped(mv, 8 * (static_cast<signed char>(r1) - r0));
    else if (before >= 1)
        AddFineClamped(mv, 8 * (12 - r0));
}

} // namespace

void ApplyEndgameScoringRules(TScoringPass& pass, TScoringMove& mv)
{
    ApplyLooseFigureRule(pass, mv);
    ApplyShortMateMoveRule(pass, mv);
    ApplyKnightPairRule(pass, mv);
    ApplyRookAndQueenRules(pass, mv);
    ApplyLeadingPawnGuardRule(pass, mv);
    ApplyKingRouteRule(pass, mv);
}
