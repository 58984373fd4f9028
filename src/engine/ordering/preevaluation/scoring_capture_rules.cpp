// The capture rules of the scoring pass: the capture value and the scores of
// a move that takes a black man, before the material term weighs them.
#include "board/attacks.h"
#include "board/man_kinds.h"
#include "engine/ordering/preevaluation/scoring_pass.h"

#include "board/black_attack_reach.h"
#include "board/black_king_region.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/ordering/preevaluation/black_capture_test.h"
#include "engine/ordering/preevaluation/pattern_checks.h"
#include "engine/ordering/preevaluation/scoring_pass_predicates.h"
#include "engine/ordering/preevaluation/scoring_rule_terms.h"
#include "engine/ordering/pretests/scoring_pass_services.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

constexpr int kLongLinePlies = 17;

// Keeps the trial position of the move across a test on the node that plays
// its own trial moves in the same ply slot.
class TTrialPositionKeeper {
public:
    explicit TTrialPositionKeeper(TChessboard& trial) : m_trial(trial), m_saved(trial) {}
    ~TTrialPositionKeeper() { m_trial = m_saved; }
    TTrialPositionKeeper(const TTrialPositionKeeper&) = delete;
    TTrialPositionKeeper& operator=(const TTrialPositionKeeper&) = delete;

private:
    TChessboard& m_trial;
    TChessboard m_saved;
};

bool TakesBonusMark(const TScoringPass& pass, const TScoringMove& mv)
{
    const TChessboard& node = pass.call.node;
    const TScoringPassFindings& f = pass.found;
    const int to = mv.move.to;
    if (node.m_nWhiteQueens == 0 || SquareRank(to) > 3)
        return false;
    if (f.bPromotionInTime || f.bPromotionChance)
        return true;
    const BYTE pin = pass.call.setUp.keyFigurePin;
    return pass.call.setUp.loneQueenClass != 0 && (pin >= 64 || to != pin + 8) && f.blackKingSpan == 1 &&
           GetBlackKingRegionSpan(*mv.pAfter) >= 2 && f.kingApproachSteps <= 5;
}

// A black pawn blocking a passer: taken without the bonus, the capture is
// worth little unless it wins a figure for a lone queen.
int ScoreBlockerPawnCapture(const TScoringPass& pass, TScoringMove& mv, int base)
{
    const TScoringPassFindings& f = pass.found;
    const bool bLoneQueen = pass.call.setUp.loneQueenClass != 0;
    if (!f.pawnsBlockingPassers.Contains(mv.move.to) || mv.bPawnCaptureBonus)
        return base;
    if (bLoneQueen && f.minorPieceTarget >= 0 && f.bCanWinFigure)
        return base - 2;
    mv.coarse = -2;
    const int tf = SquareFile(mv.move.to);
    if ((tf == 0 || tf == 7) && !f.bPromotionInTime && !f.bCanWinFigure && bLoneQueen &&
        (mv.bishopShelterSteps == 255 || f.minorPieceTarget == 0))
        mv.coarse = -3;
    return base;
}

// A white pawn takes: a black pawn no white piece could stop is worth more.
void RateRunnerTakenByPawn(TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    const int ff = SquareFile(mv.move.from), tf = SquareFile(mv.move.to), tr = SquareRank(mv.move.to);
    bool bRunner = false;
    {
        const TTrialPositionKeeper keep(*mv.pAfter);
        bRunner = CanNoWhitePieceStopBlackPawn(node, tf, tr - 1) || CanNoWhitePieceStopBlackPawn(node, ff, tr - 1);
    }
    if (!bRunner)
        return;
    if (tr > 2) {
        mv.captureValue += 1;
        return;
    }
    mv.captureValue += 2;
    if (!IsBlackPawnByte(node.m_aBoard[MakeSquare(ff, tr)]) && pass.found.bPawnEndingPromotion)
        AddCoarseClamped(mv, -4);
}

// A figure or the king takes: likewise, unless White would do better to win
// Black's lone figure; deep down the board more when Black can come back.
void RateRunnerTakenByFigure(TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    const int to = mv.move.to, tf = SquareFile(to), tr = SquareRank(to);
    bool bRunner = false;
    {
        const TTrialPositionKeeper keep(*mv.pAfter);
        bRunner = CanNoWhitePieceStopBlackPawn(node, tf, tr) && !CanWinLoneBlackFigureInstead(node, mv.move);
    }
    if (bRunner) {
        mv.captureValue += 1;
        if (tr <= 2) {
            mv.captureValue += 1;
            TChessboard& after = *mv.pAfter;
            if (pass.call.setUp.nWhitePieces != 0 && mv.lastMoveClass == 0 && !after.IsSquareAttackedByBlack(tf, tr) &&
                CanBlackAttackSquareInOneMove(after, tf, tr))
                mv.captureValue += 2;
        }
    }
    if (OneColourMode(node) != 0)
        AddFineClamped(mv, -10);
}

void ApplyBlackPawnCaptureRules(TScoringPass& pass, TScoringMove& mv)
{
    mv.bPawnCaptureBonus = TakesBonusMark(pass, mv);
    const int base = ScoreBlockerPawnCapture(pass, mv, mv.queenPromotionMark);
    mv.fine = ClampScore(base + (mv.bPawnCaptureBonus ? 1 : 0));
    if (mv.movedMan == WHITE_PAWN)
        RateRunnerTakenByPawn(pass, mv);
    else
        RateRunnerTakenByFigure(pass, mv);
}

// The lone queen took the minor-piece target: good unless the man now on the
// square, or the queen, is left for Black to take.
void ApplyMinorPieceTargetRule(TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const int to = mv.move.to;
    if (pass.call.setUp.loneQueenClass == 0 || to != pass.found.minorPieceTarget)
        return;
    const BYTE man = after.m_aBoard[to];
    if (IsOfficer(man) && CanBlackTakeOnSquareOrEnPassant(after, to))
        return;
    if (man == WHITE_QUEEN) {
        AddFineClamped(mv, -2);
        return;
    }
    int queen = -1;
    for (int s = 0; s < 64 && queen < 0; ++s)
        if (node.m_aBoard[s] == WHITE_QUEEN)
            queen = s;
    if (queen >= 0 && !CanBlackTakeOnSquareOrEnPassant(after, queen))
        AddFineClamped(mv, -2);
}

void ApplyBlackFigureCaptureRules(TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    const int to = mv.move.to, bk = node.BlackKingSquare();
    if (to == f.sqWeakPromotionGuard &&
        ((bk >= 0 && KingDistance(to, bk) >= 2) || IsSquareAttackedByOtherWhiteMan(node, to, mv.move.from)))
        mv.coarse = -3;
    if (!f.bPromotionInTime && (CanWhiteForcePawnPromotion(after) != 0 || DoesEveryBlackReplyConcedeGain(after)))
        AddCoarseClamped(mv, -2);
    mv.fine = mv.queenPromotionMark;
    ApplyMinorPieceTargetRule(pass, mv);
    if (f.bSafePromotion && mv.move.Promotion() == 0 && DoesEveryBlackReplyAllowSeventhRankPromotion(after))
        AddCoarseClamped(mv, -2);
    if (BlackOfficers(node) == 1)
        AddFineClamped(mv, -2);
}

void ApplyCommonCaptureRules(TScoringPass& pass, TScoringMove& mv)
{
    TChessboard& node = pass.call.node;
    TChessboard& after = *mv.pAfter;
    const TScoringPassFindings& f = pass.found;
    const int to = mv.move.to;
    if (f.bPromotionAvailable) {
        if (BlackOfficers(after) == 0 && IsOfficer(mv.capturedMan) && CanWhiteForcePawnPromotion(after) != 0)
            AddCoarseClamped(mv, -6);
    } else if (pass.call.setUp.loneQueenClass != 0 && !f.bPromotionInTime && node.m_shPliesLeft >= kLongLinePlies &&
               DoesEveryBlackReplyConcedeGain(after)) {
        AddFineClamped(mv, -6);
    }
    if (f.nLockedInWhiteFigures > 0 && ListLockedInWhitePieces(after, nullptr) < f.nLockedInWhiteFigures) {
        const BYTE t = PieceType(after.m_aBoard[to]);
        if (t == TYPE_PAWN || t == TYPE_KING || !CanBlackTakeOnSquareOrEnPassant(after, to))
            AddCoarseClamped(mv, -3);
    }
    if (!f.pawnsBlockingPassers.Contains(static_cast<BYTE>(to)) && DoesCaptureFreePawnRoad(after))
        AddCoarseClamped(mv, -3);
}

} // namespace

void ApplyCaptureScoringRules(TScoringPass& pass, TScoringMove& mv)
{
    if (PieceType(mv.capturedMan) == TYPE_PAWN)
        ApplyBlackPawnCaptureRules(pass, mv);
    else
        ApplyBlackFigureCaptureRules(pass, mv);
    ApplyCommonCaptureRules(pass, mv);
}
