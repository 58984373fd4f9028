// The driver of the automatic choice of the special heuristics: the reset of
// the search context for a fresh choice, the shared values, the branch
// between the few-men choice by material and the full rule sequence, and the
// result word. The rules themselves live with their groups.
#include "engine/heuristics/selection/automatic_choice.h"

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/selection/queen_check_side_search.h"
#include "engine/heuristics/selection/choice_by_material.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/heuristics/selection/heuristics_catalogue.h"

namespace {

// The context as a fresh choice needs it. Parameters that no rule writes keep
// these values; the unblock list, the key field and figure, the extended-edge
// distances and the FindForcedMate levels keep the values they had.
void ResetContextForChoice(TChessboard& position)
{
    TSearchContext& X = *position.m_pSearchContext;
    X.m_placement.SetRoot(&position);
    X.ResetPlyArrays();
    X.m_placement.LeaveSideStack();

    X.m_heuristicParams.SetEdgeStrict(1);
    X.m_heuristicParams.SetEdgeAlmostStrict(0);
    X.m_heuristicParams.SetExtendedEdgeStrict(0);
    X.m_heuristicParams.SetSurroundedStrict(0);
    X.m_heuristicParams.SetNearCornerLimit(0);
    X.m_heuristicParams.SetBandCaptureCount(0);
    X.m_heuristicParams.SetBandAdvancedPawnTrigger(0);
    X.m_heuristicParams.SetEdgeCornerIncluded(0);
    X.m_heuristicParams.SetLostFiguresMode(0);
    X.m_heuristicParams.SetSaveQueenRookGeneral(1);
    X.m_heuristicParams.SetMainDiagonalSquare(0xFF);
    X.m_forcedMateState.SetVerifyHeuristicsSource(-1);

    X.m_unblockState.SetUnblockAppliedDynamically(1);
    X.m_unblockState.SetUnblockDynamicActive(0);
    X.m_unblockState.SetUnblockRelaxedAway(0);
    X.m_unblockState.SetUnblockRestorePending(0);
    X.m_choiceState.SetKeyFigureSwapPending(0);
    X.m_unblockState.SetUnblockPawnsAllowed(0);
    X.m_unblockState.SetUnblockListAtRoot(0);

    X.m_choiceState.ResetRelaxationStep();
    X.m_choiceState.SetQueenCheckTwiceUndecided(0);
    X.m_choiceState.SetEdgeStrictWithFlights(0);
    X.m_choiceState.SetPromotedQueenWhiteStrong(0);
    X.m_choiceState.SetEdgeRelaxedByMaterial(0);
    X.m_unblockState.SetUnblockPartialDrop(0);
    X.m_unblockState.SetUnblockDropCount(0);
    X.m_solveFlags.ClearKingOnEdgeFirst();

    // A former detection's moves and target sets would steer this choice's
    // Sea snake (the descriptor reads the target sets): they go with it.
    X.m_seaSnakeState.ResetSeaSnakeChoice();
    if (TChessProblem* Q = position.m_pProblem) {
        Q->SeaSnakeFirstMoves().clear();
        Q->SeaSnakeSecondMoves().clear();
        Q->SeaSnakeTargetSets().clear();
    }

    X.m_singleQueenState.ForgetPattern();

    X.m_choiceState.SetBlackPawnsHeldByBishop(0);
    X.m_materialGainTest.Clear();
}

void ApplyProblemOptions(TChessboard& position)
{
    ApplyHeuristicOptions(position.m_pProblem, &position);
    position.m_dwHeurParams = ComputeHeurParams(position);
}

// Few men: the heuristics come from the material rules.
WORD ChooseForFewMen(TChessboard& position, TChoiceRun& run)
{
    const WORD loneBishop = run.result & kStatusShortQuickerMate;
    WORD result = ChooseHeuristicsByMaterial(position, 1, run.bRegisterAtStart, &run.cache);
    result = static_cast<WORD>(result | loneBishop);
    if (run.bSingleQueenSquares)
        position.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_AREKINGSNEAR);
    if (position.m_nBlackQueens != 0 && (position.m_dwSpecialHeuristics & SH_DONTLETBLACKQUEENCHECKTWICE) &&
        TestDontLetBlackQueenCheckTwice(position) == 0)
        position.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_DONTLETBLACKQUEENCHECKTWICE);
    ApplyProblemOptions(position);
    return result;
}

} // namespace

bool IsPawnPromotionForcedAgainstEveryBlackMove(TChessboard& position)
{
    // White in check cannot pass: Black would be asked for moves with White's
    // king en prise.
    if (position.m_nWhitePawns == 0 || (position.IsWhiteToMove() && position.m_chWhiteKingChecker != NO_CHECKER))
        return false;
    TChessboard* black = position.IsWhiteToMove() ? MakeWhitePassOnChildCopy(position) : &position;
    return black != nullptr && CanWhiteForcePawnPromotion(*black) != 0;
}

TChoiceValues ComputeChoiceValues(const TChessboard& p)
{
    TChoiceValues v;
    v.wq = p.m_nWhiteQueens;
    v.wr = p.m_nWhiteRooks;
    v.wb = p.m_nWhiteBishops;
    v.wn = p.m_nWhiteKnights;
    v.wp = p.m_nWhitePawns;
    v.bq = p.m_nBlackQueens;
    v.br = p.m_nBlackRooks;
    v.bb = p.m_nBlackBishops;
    v.bn = p.m_nBlackKnights;
    v.bp = p.m_nBlackPawns;
    v.queens = v.wq;
    v.heavy = v.wq + v.wr;
    v.officers = v.wq + v.wr + v.wb + v.wn;
    v.blackOfficers = v.bq + v.br + v.bb + v.bn;
    BYTE men = 0, pawns = 0, whiteMen = 0, whitePawns = 0;
    CountMenByKind(p, men, pawns, whiteMen, whitePawns);
    v.men = men;
    v.pawns = pawns;
    v.whiteMen = whiteMen;
    v.whitePawns = whitePawns;
    v.blackMen = men - whiteMen;
    v.flights = CountBlackKingFlightSquaresLifted(p);
    v.whiteMaterial = static_cast<WORD>(WhiteMaterialScore(p));
    v.blackMaterial = static_cast<WORD>(BlackMaterialScore(p));
    v.edgeDistance = BlackKingEdgeDistance(p);
    v.bCorner = IsCornerSquare(p.BlackKingSquare());
    v.kingDistance = KingsDistance(p);
    return v;
}

WORD ChooseSpecialHeuristics(TChessboard& board, const std::map<std::int32_t, std::vector<TMove>>& firstMoves)
{
    if (board.m_pSearchContext == nullptr)
        return 0;
    TChoiceRun run(firstMoves);
    run.bRegisterAtStart = HasStatus(board, kStatusGlobalRegister);
    ResetContextForChoice(board);
    board.m_pSearchContext->m_choiceState.SetRootPromotionForced(IsPawnPromotionForcedAgainstEveryBlackMove(board) ? 1 : 0);
    run.values = ComputeChoiceValues(board);

    ApplyOpeningRules(board, run);
    if (run.values.men + run.values.pawns < 8)
        return ChooseForFewMen(board, run);

    ApplyFullSequenceOpeningRules(board, run);
    ApplyMaterialGuardRules(board, run);
    ApplyEdgeRules(board, run);
    ApplyClosingRulesToFirstMoveRule(board, run);
    if (firstMoves.empty()) {
        ApplyProblemOptions(board);
        return run.result;
    }
    ApplyRestOfClosingRules(board, run);
    board.m_dwHeurParams = ComputeHeurParams(board);
    if (run.bRegisterAtStart)
        run.result = static_cast<WORD>(run.result | kStatusGlobalRegister);
    return run.result;
}
