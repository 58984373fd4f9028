// The material and en-prise rules of the scoring pass: the capture value and
// the last-move class turned into a score, and the moves that win, save or
// leave material hanging.
#include "board/man_kinds.h"
#include "engine/ordering/preevaluation/scoring_pass.h"

#include <algorithm>

#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"
#include "board/material_counts.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/nodes/black_move_trials.h"
#include "engine/ordering/preevaluation/scoring_pass_predicates.h"
#include "engine/ordering/preevaluation/scoring_rule_terms.h"
#include "engine/ordering/pretests/men_en_prise.h"
#include "engine/ordering/pretests/scoring_pass_services.h"

namespace {

// Taking Black's last man: the capture is worth one more than the class when
// White keeps enough to mate or a pawn that promotes.
// The moved man is the man as it stood on from: a pawn that promotes is not
// the new piece, which counts among White's men in the position after.
bool DoesLastManCaptureLeaveMatingForce(const TChessboard& node, TChessboard& after, const TScoringMove& mv)
{
    const BYTE moved = mv.movedMan;
    const int heavy = after.m_nWhiteRooks + after.m_nWhiteQueens - (IsRookOrQueen(moved) ? 1 : 0);
    if (heavy > 0)
        return true;
    const int minors = after.m_nWhiteKnights + after.m_nWhiteBishops - (IsRookOrQueen(moved) ? 0 : 1);
    const int otherBishops = node.m_nWhiteBishops - (mv.movedMan == WHITE_BISHOP ? 1 : 0);
    if (minors >= 2 && otherBishops > 0)
        return true;
    return CanWhitePawnPromoteAfterMove(after);
}

void AdjustCaptureValue(const TScoringPass& pass, TScoringMove& mv)
{
    const int cls = mv.lastMoveClass;
    if (cls < 2 || mv.captureValue <= 0)
        return;
    const bool bPromotion = pass.found.bPromotionAvailable;
    if (mv.captureValue <= cls && (!bPromotion || mv.captureValue <= 1))
        mv.captureValue = 1;
    else if (mv.captureValue >= 3 && bPromotion)
        mv.captureValue += 2;
    TChessboard& after = *mv.pAfter;
    if (BlackOfficers(after) == 0 && after.m_nBlackPawns == 0 &&
        DoesLastManCaptureLeaveMatingForce(pass.call.node, after, mv))
        mv.captureValue = cls + 1;
}

void AddMaterialTerm(TScoringMove& mv)
{
    const int d = mv.lastMoveClass - mv.captureValue;
    if (mv.bPawnCaptureBonus)
        AddFineClamped(mv, d);
    else
        AddCoarseClamped(mv, d);
}

// The moved man attacks both the weak guard of a promotion square and a pawn
// that blocks a passer.
void ApplyPromotionGuardFork(const TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    const int guard = f.sqWeakPromotionGuard, to = mv.move.to;
    if (guard == 255 || to == guard || f.pawnsBlockingPassers.Count() == 0 ||
        !DoesPieceAttackSquare(*mv.pAfter, guard, to))
        return;
    for (const BYTE b : f.pawnsBlockingPassers)
        if (b != to && DoesPieceAttackSquare(*mv.pAfter, b, to)) {
            AddFineClamped(mv, -7);
            return;
        }
}

bool IsBlackFigureIn(const TChessboard& node, int square) { return square < 64 && IsBlackOfficer(node.m_aBoard[square]); }

// A promotion that, with Black's only guard of the hanging man drawn off,
// saves the man and keeps the new piece.
void ApplyPromotionRescue(const TScoringPass& pass, TScoringMove& mv, int hanging)
{
    const TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    const int q = f.sqWhiteManEnPrise, to = mv.move.to;
    if (mv.move.Promotion() == 0 || f.valueWhiteManEnPrise < 2 || q >= 64 || BlackOfficers(after) != 1)
        return;
    BYTE attackers[kMaxAttackListEntries];
    if (after.ListUnpinnedBlackAttackers(SquareFile(q), SquareRank(q), attackers) != 1)
        return;
    const int a = attackers[0] & 63;
    if (!IsBlackFigureIn(node, a) || !DoesPieceAttackSquareThrough(after, q, to, a))
        return;
    const BYTE n = after.ListUnpinnedBlackAttackersExceptKing(SquareFile(to), SquareRank(to), attackers);
    const bool bKept = n == 0 || (n == 1 && IsBlackFigureIn(node, attackers[0] & 63) &&
                                  after.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(to), SquareRank(to),
                                                                              attackers[0] & 63));
    if (bKept)
        AddCoarseClamped(mv, -std::min(PieceValue(after.m_aBoard[to]), hanging));
}

void ApplyQuietEnPriseRules(const TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& after = *mv.pAfter;
    const BYTE s = FindWhitePieceEnPrise(after);
    const int v = s < 64 && s != mv.move.to ? PieceValue(after.m_aBoard[s]) : 0;
    AddCoarseClamped(mv, v - pass.found.valueWhiteManEnPrise);
    ApplyPromotionRescue(pass, mv, v);
}

// The best black figure a check wins once the king has moved: not one Black
// can save or must keep blocking, nor one the moved man already hit while the
// king can step off the edge or take.
int FindFigureWonByCheck(const TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    BYTE squares[kMaxBlackPiecesEnPrise];
    BYTE count = 0;
    {
        const int bk = after.BlackKingSquare();
        const TPieceLiftGuard lift(after, bk);
        count = ListBlackPiecesEnPrise(after, squares, nullptr);
    }
    int best = 0;
    const int from = mv.move.from;
    for (BYTE i = 0; i < count; ++i) {
        const int s = squares[i];
        if (CanBlackRescueManOnSquare(after, s) || IsUnblockFigureSquare(after, s))
            continue;
        const int x = PieceValue(node.m_aBoard[s]);
        if (x <= best)
            continue;
        // A quiet move: no black man on its to square, so an en passant capture counts as quiet here, as for the capture value.
        const bool bAlreadyHit = mv.capturedMan == PIECE_EMPTY && DoesPieceAttackSquare(node, s, from) &&
                                 !node.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(s), SquareRank(s), from) &&
                                 CanBlackKingStepOffEdgeOrCapture(after);
        if (!bAlreadyHit)
            best = x;
    }
    return best;
}

void ApplyCheckingEnPriseRules(const TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    const int q = f.sqWhiteManEnPrise, bk = after.BlackKingSquare();
    if (f.valueWhiteManEnPrise != 0 && q < 64 && bk >= 0 &&
        (KingDistance(q, bk) >= 2 || after.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(q), SquareRank(q), bk)))
        AddCoarseClamped(mv, -f.valueWhiteManEnPrise);
    if (mv.lastMoveClass <= 1 && bk >= 0)
        AddCoarseClamped(mv, -FindFigureWonByCheck(pass, mv));
    if (f.bStalemateWarning)
        AddCoarseClamped(mv, -3);
}

void ApplyBlockerCaptureRule(const TScoringPass& pass, TScoringMove& mv)
{
    const TScoringPassFindings& f = pass.found;
    if (!f.bQueenHunt || f.pawnsBlockingPassers.Count() == 0 || f.bBlockerCapturable)
        return;
    const int r = ClassifyWhiteCapturesOnListedSquares(*mv.pAfter, f.pawnsBlockingPassers);
    AddCoarseClamped(mv, -r);
    AddFineClamped(mv, -r);
}

} // namespace

void ApplyMaterialScoringRules(TScoringPass& pass, TScoringMove& mv)
{
    AdjustCaptureValue(pass, mv);
    AddMaterialTerm(mv);
    ApplyPromotionGuardFork(pass, mv);
    if (mv.pAfter->m_chBlackKingChecker == NO_CHECKER)
        ApplyQuietEnPriseRules(pass, mv);
    else
        ApplyCheckingEnPriseRules(pass, mv);
    ApplyBlockerCaptureRule(pass, mv);
}
