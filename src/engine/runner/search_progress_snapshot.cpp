/*
 * Fills a default-built snapshot by reading the context's state records one after another and
 * returns it by value. It only reads the context, and the figure and target squares are copied
 * element by element into the snapshot's own arrays.
 */
#include "engine/runner/search_progress_snapshot.h"

#include "engine/search/search_context.h"

TSearchProgressSnapshot TakeSearchProgressSnapshot(const TSearchContext& context)
{
    TSearchProgressSnapshot s;
    // The nesting count is reduced to a flag: 1 and 2 both give true, only 0 gives false.
    s.bQuickerMateTest = context.m_quickerMateState.QuickerMateNesting() != 0;
    s.byRelaxationStep = context.m_choiceState.RelaxationStep();
    const TForcedMateState& ffm = context.m_forcedMateState;
    s.bFFMPreliminary = ffm.PreliminaryForcedMate();
    s.bFFMCustom = ffm.ForcedMateCustomMode();
    s.nVerifyHeuristicsSource = ffm.VerifyHeuristicsSource();
    s.wShortMateTryDepth = context.m_preEvaluationState.ShortMateTryDepth();

    s.parameters = context.m_heuristicParams;

    const TUnblockState& unblock = context.m_unblockState;
    s.nBlockingFigures = unblock.BlockingFigureCount();
    // Copies all eight slots whatever the count says, so a reader must take nBlockingFigures into
    // account.
    for (int i = 0; i < 8; ++i)
        s.aBlockingFigureSquares[i] = unblock.BlockingFigureSquares()[i];
    s.bApplyUnblockDynamically = unblock.UnblockAppliedDynamically();

    const TSingleQueenMateState& queen = context.m_singleQueenState;
    // Slots after a NO_SQUARE terminator are copied too; readers stop at the first one.
    for (int i = 0; i < 4; ++i)
        s.aSingleQueenTargets[i] = queen.Target(i);
    s.singleQueenStayList = queen.StayList();
    s.singleQueenSecondList = queen.SecondList();

    const TSeaSnakeDescriptor& snake = context.m_seaSnakeState.SeaSnake();
    s.sqSeaSnakeApproach = snake.m_ucApproachSquare;
    s.sqSeaSnakeTurnBack = snake.m_ucTurnBackSquare;
    s.sqSeaSnakePendulum1 = snake.m_ucPendulumSquare1;
    s.sqSeaSnakePendulum2 = snake.m_ucPendulumSquare2;

    s.nFFMLevel = ffm.ForcedMateLevel();
    s.bFFMAddCaptures = ffm.ForcedMateKingZoneCaptures();
    s.nFFMRelaxCount = ffm.ForcedMateRelaxations();
    return s;
}
