/*
 * Writes the edits held in a settings value into the records of a search context and then empties
 * the value. ApplyHeuristicsDialogSettings hands the same settings to one helper per group of
 * records, and a helper calls a setter only for an edit that is present. Presence is what counts,
 * not the value: an edit of 0 or false is written, while an unset one leaves the context alone.
 * Where a group has both a clear and a set, the clear runs first.
 */
#include "engine/heuristics/selection/heuristics_dialog_settings.h"

#include "engine/search/search_context.h"

namespace {

using TSettings = THeuristicsDialogSettings;

void ApplyKingAndBand(THeuristicParameterState& params, const TSettings& s)
{
    if (s.edgeInclCorner)
        params.SetEdgeCornerIncluded(*s.edgeInclCorner);
    if (s.nearCornerLimit)
        params.SetNearCornerLimit(*s.nearCornerLimit);
    if (s.edgeStrictness)
        params.SetEdgeStrictness((*s.edgeStrictness)[0], (*s.edgeStrictness)[1]);
    if (s.extEdgeStrict)
        params.SetExtendedEdgeStrict(*s.extEdgeStrict);
    if (s.surroundedStrict)
        params.SetSurroundedStrict(*s.surroundedStrict);
    if (s.bandSwitches) {
        // The four switches go over by position: extended edge only, no deferred check, dynamic,
        // advanced pawn.
        const auto& b = *s.bandSwitches;
        params.SetBandRelaxationSwitches(b[0], b[1], b[2], b[3]);
    }
    if (s.bandCaptures)
        params.SetBandCaptureCount(*s.bandCaptures);
    if (s.bandDeferMoves)
        params.SetBandDeferMoves(*s.bandDeferMoves);
}

void ApplyBlackMenAndKeyFigure(THeuristicParameterState& params, const TSettings& s)
{
    if (s.lostFiguresMode)
        params.SetLostFiguresMode(*s.lostFiguresMode);
    if (s.promotedStrict)
        params.SetPromotedStrict(*s.promotedStrict);
    if (s.mainDiagonalSquare)
        params.SetMainDiagonalSquare(*s.mainDiagonalSquare);
    // Cleared before the new figure is set, so that with both edits present the new figure
    // remains; the other way round it would be wiped.
    if (s.clearKeyFigure)
        params.ClearKeyFigure();
    if (s.keyFigure)
        params.SetKeyFigure(s.keyFigure->square, s.keyFigure->pinned, s.keyFigure->isRook);
}

void ApplyBlockingList(TUnblockState& unblock, const TSettings& s)
{
    if (s.unblockDynamic)
        unblock.SetUnblockAppliedDynamically(*s.unblockDynamic);
    if (s.blockingList) {
        const TSettings::TBlockingList& list = *s.blockingList;
        // Emptied first, so that a shorter new list does not keep entries of a longer old one.
        unblock.ClearBlockingFigureList();
        // listed must not exceed 8, the size of squares, because the index is not checked.
        for (int i = 0; i < list.listed; ++i)
            unblock.ListBlockingFigureAtRootSquare(i, list.squares[static_cast<std::size_t>(i)]);
        // The count is separate from the number of squares written: an unfinished list with listed
        // 3 and count 0 records three squares but still counts none.
        unblock.SetBlockingFigureCount(list.count);
    }
    if (s.unblockPawnsAllowed)
        unblock.SetUnblockPawnsAllowed(*s.unblockPawnsAllowed);
    // A plain flag can only ask for the mark; false means no edit, not that the mark is removed.
    if (s.markUnblockListAtRoot)
        unblock.MarkUnblockListAtRoot();
}

void ApplySeaSnake(TSeaSnakeState& snake, const TSettings& s)
{
    // A present false passes this test and is written as false.
    if (s.seaSnakeRequested)
        snake.SetSeaSnakeRequested(*s.seaSnakeRequested);
    if (s.seaSnakeSquares) {
        const auto& q = *s.seaSnakeSquares;
        snake.SetSeaSnakeSquares(q[0], q[1], q[2], q[3]);
    }
    if (s.seaSnakeFromRoot)
        snake.MarkSeaSnakeFromRoot();
}

void ApplyPassOptions(TSearchContext& x, const TSettings& s)
{
    if (s.relaxHeuristics)
        x.m_solveFlags.SetRelaxHeuristics(*s.relaxHeuristics);
    // "Enable heur.fallback" also switches the black node's king-move special case.
    if (s.heuristicsFallback)
        x.m_solveFlags.ChooseHeuristicsFallback(*s.heuristicsFallback);
    if (s.allowSecondPass)
        x.m_solveFlags.SetAllowSecondPass(*s.allowSecondPass);
}

void ApplyVerification(TForcedMateState& ffm, TSettings::TVerify verify)
{
    // There is no default case, so an enumerator added later does nothing here until it gets its
    // own case.
    switch (verify) {
    case TSettings::TVerify::Always: ffm.VerifyHeuristicsAlways(); break;
    case TSettings::TVerify::Never: ffm.VerifyHeuristicsNever(); break;
    case TSettings::TVerify::Partially: ffm.VerifyHeuristicsPartially(false); break;
    case TSettings::TVerify::PartiallyWithEdgePass: ffm.VerifyHeuristicsPartially(true); break;
    }
}

void ApplyForcedMate(TForcedMateState& ffm, const TSettings& s)
{
    if (s.ffmLevel)
        ffm.SetForcedMateLevel(*s.ffmLevel);
    if (s.ffmFirstLevel)
        ffm.SetForcedMateFirstLevel(*s.ffmFirstLevel);
    if (s.ffmRelaxations)
        ffm.SetForcedMateRelaxations(*s.ffmRelaxations);
    if (s.ffmAddCaptures)
        ffm.SetForcedMateKingZoneCaptures(*s.ffmAddCaptures);
    if (s.verify)
        ApplyVerification(ffm, *s.verify);
    if (s.preliminaryMask)
        ffm.SaveMaskForPreliminaryForcedMate(*s.preliminaryMask);
}

} // namespace

void ApplyHeuristicsDialogSettings(TChessboard& position, THeuristicsDialogSettings& settings)
{
    if (TSearchContext* context = position.m_pSearchContext) {
        TSearchContext& x = *context;
        ApplyKingAndBand(x.m_heuristicParams, settings);
        ApplyBlackMenAndKeyFigure(x.m_heuristicParams, settings);
        ApplyBlockingList(x.m_unblockState, settings);
        ApplySeaSnake(x.m_seaSnakeState, settings);
        ApplyPassOptions(x, settings);
        ApplyForcedMate(x.m_forcedMateState, settings);
        if (settings.relaxationStep)
            x.m_choiceState.RestoreRelaxationStep(*settings.relaxationStep);
    }
    // Assigning a default value resets the optionals and the plain flags alike. A clearKeyFigure
    // left set would wipe the key figure again at the next call.
    settings = THeuristicsDialogSettings{};
}
