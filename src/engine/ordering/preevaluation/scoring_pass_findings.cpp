// The scoring pass's findings about pawn races, black pawn targets and the
// promotion watch, worked out once per call from the node.
#include "engine/ordering/preevaluation/scoring_pass_findings.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/pin_lines.h"
#include "engine/ordering/preevaluation/pattern_checks.h"
#include "engine/ordering/preevaluation/preevaluation_setup.h"
#include "engine/ordering/pretests/black_pawn_lists.h"
#include "board/black_pawn_stoppers.h"
#include "engine/ordering/pretests/pre_evaluation_aux_checks.h"
#include "engine/ordering/pretests/white_promotion_predicates.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/search_context.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"

namespace {

// A black pawn diagonally in front of the queen that may take it (left side
// first): one its pin to the black king does not hold.
bool IsQueenExposedToFreeBlackPawn(const TChessboard& b, int queen)
{
    if (queen < 0 || b.m_nBlackPawns == 0 || SquareRank(queen) >= 6)
        return false;
    const int qf = SquareFile(queen), qr = SquareRank(queen);
    for (const int side : {-1, 1}) {
        const int f = qf + side;
        if (f < 0 || f > 7)
            continue;
        const int pawn = MakeSquare(f, qr + 1);
        // Wide pawn test (a marked pawn takes too); a pin along the capture diagonal does not stop the capture, only another pin does.
        if (IsBlackPawnByte(b.m_aBoard[pawn]) && IsFreeOfPinFor(b, pawn, queen, false))
            return true;
    }
    return false;
}

void FindLoneQueenTargets(const TChessboard& b, TScoringPassFindings& found)
{
    const BYTE runaway = FindRunawayBlackPawn(b);
    if (runaway < 64) {
        const int rf = SquareFile(runaway), rr = SquareRank(runaway);
        found.runawayPawn = runaway;
        found.bRunawayPawnUndefended = !b.IsSquareAttackedByBlackExceptKing(rf, rr);
        if (IsQueenExposedToFreeBlackPawn(b, FindWhiteQueenSquare(b))) {
            found.bQueenWinsRunawayPawn = false;
        } else {
            bool bEnoughAttackers = b.BlackKingSquare() < 0 || KingDistance(b.BlackKingSquare(), runaway) > 1;
            if (!bEnoughAttackers) {
                BYTE attackers[kMaxAttackListEntries];
                bEnoughAttackers = b.ListWhiteAttackersMarkPinnedWithXRays(rf, rr, attackers) >= 2;
            }
            found.bQueenWinsRunawayPawn =
                b.IsSquareAttackedByWhite(rf, rr) && found.bRunawayPawnUndefended && bEnoughAttackers;
        }
        found.runawayPawnFront = static_cast<BYTE>(runaway - 8);
    }
    int knight = kNoFindingSquare, bishop = kNoFindingSquare;
    for (int s = 0; s < 64 && knight < 0; ++s) {
        if (b.m_aBoard[s] == BLACK_KNIGHT)
            knight = s;
        else if (b.m_aBoard[s] == BLACK_BISHOP && bishop < 0)
            bishop = s;
    }
    found.minorPieceTarget = knight >= 0 ? knight : bishop;
    if (found.minorPieceTarget >= 0)
        found.bMinorPieceUndefended =
            !b.IsSquareAttackedByBlack(SquareFile(found.minorPieceTarget), SquareRank(found.minorPieceTarget));
}

void FindKingAndMaterialValues(const TChessboard& b, TScoringPassFindings& found)
{
    found.bBlackKingInCorner = b.BlackKingSquare() >= 0 && IsCornerSquare(b.BlackKingSquare());
    found.blackKingEdgeDistance = (b.m_wPositionBits & kEdgeDistanceMask) >> kEdgeDistanceShift;
    found.blackKingEdgeDistanceWork = found.blackKingEdgeDistance;
    found.mostAdvancedWhitePawn = FindMostAdvancedWhitePawn(b);
    found.bKnightPair =
        b.m_nWhiteKnights == 2 && b.m_nWhitePawns == 0 && WhiteOfficers(b) == 2 && BlackOfficers(b) == 0;
}

void CollectRunningPawnLists(const TChessboard& b, TScoringPassFindings& found)
{
    found.runningBlackPawns.Clear();
    found.flaggedBlackPawns.Clear();
    if (WhiteOfficers(b) < 3)
        CollectRunningBlackPawns(b, found.runningBlackPawns, found.runningCaptureFlags, found.flaggedBlackPawns);
    else
        ClassifyBlackPawnsByRace(b, found.runningBlackPawns, found.flaggedBlackPawns);
}

// With the pawn on ranks 1-2 lifted, the unpinned white attackers of the square below it.
void CountAttackersBelowRacingPawn(TChessboard& b, TScoringPassFindings& found)
{
    const int pawn = found.racingPawn;
    if (pawn < 8 || pawn >= 16)
        return;
    BYTE attackers[kMaxAttackListEntries];
    BYTE count = 0;
    {
        const TPieceLiftGuard lift(b, pawn);
        count = b.ListUnpinnedWhiteAttackers(SquareFile(pawn - 8), SquareRank(pawn - 8), attackers);
    }
    found.nAttackersBelowRacingPawn = count;
    if (count > 0)
        found.firstAttackerBelowRacingPawn = static_cast<BYTE>(attackers[0] & 63);
}

// The racing pawn steps on freely: the square below is empty, held by at most
// one white man, its pin (if any) lets it move down its file, and either no
// white man attacks that square or only the white king does and Black guards
// the square with the pawn gone from its own.
bool CanRacingPawnStepOn(const TChessboard& b, int pawn)
{
    const int below = pawn - 8;
    const int bf = SquareFile(below), br = SquareRank(below);
    if (b.m_aBoard[below] != PIECE_EMPTY)
        return false;
    BYTE attackers[kMaxAttackListEntries];
    const int n = b.ListWhiteAttackersMarkPinned(bf, br, attackers);
    if (n >= 2)
        return false;
    const int king = b.BlackKingSquare();
    const bool bPinned = CanManBePinnedToKing(pawn, king) && SquareFile(king) != SquareFile(pawn) &&
                         b.IsPinnedToBlackKing(SquareFile(pawn), SquareRank(pawn));
    if (bPinned)
        return false;
    if (n == 0)
        return true;
    return (attackers[0] & 63) == b.WhiteKingSquare() && b.IsSquareAttackedByBlackWithSquareEmptied(bf, br, pawn);
}

void FindRacingPawnValues(TChessboard& b, TScoringPassFindings& found)
{
    const BYTE pawn = FindDangerousBlackPawn(b);
    if (pawn >= 64)
        return;
    found.racingPawn = pawn;
    found.racingPawnFile = SquareFile(pawn);
    found.racingPawnRank = SquareRank(pawn);
    const int wk = b.WhiteKingSquare();
    if (b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nWhiteBishops == 0 && wk >= 0 &&
        KingDistance(wk, pawn) > SquareRank(pawn) + 1)
        found.bBlackPawnAhead = IsBlackPawnAheadInRace(b, pawn);
    found.bRacingPawnUnstoppable = !CanWhitePieceStopBlackPawn(b, pawn);
    CountAttackersBelowRacingPawn(b, found);
    found.bRacingPawnBlocked = !CanRacingPawnStepOn(b, pawn);
    found.bRacingPawnAttacked = b.IsSquareAttackedByWhite(found.racingPawnFile, found.racingPawnRank);
}

} // namespace

int FindWhiteQueenSquare(const TChessboard& b)
{
    if (b.m_nWhiteQueens == 0)
        return -1;
    if (b.m_bPieceSquaresValid && b.m_byWhiteQueenSquare < 64 && b.m_aBoard[b.m_byWhiteQueenSquare] == WHITE_QUEEN)
        return b.m_byWhiteQueenSquare;
    for (int s = 0; s < 64; ++s)
        if (b.m_aBoard[s] == WHITE_QUEEN)
            return s;
    return -1;
}

void FindPawnRaceAndTargetFindings(TChessboard& node, TPreEvaluationSetUp& setUp, TScoringPassFindings& found)
{
    found = TScoringPassFindings{};
    if (setUp.blockedDefence < 0)
        setUp.blockedDefence = IsBlackDefenceFrozen(node) ? 1 : 0;
    found.blockedDefence = setUp.blockedDefence;
    if (node.m_pSearchContext != nullptr)
        node.m_pSearchContext->m_preEvaluationState.EndEvaluationPass();
    if (setUp.loneQueenClass != 0)
        FindLoneQueenTargets(node, found);
    FindKingAndMaterialValues(node, found);
    CollectRunningPawnLists(node, found);
    FindRacingPawnValues(node, found);
    found.bPromotionAvailable = CanWhiteForcePawnPromotion(node) != 0;
}
