#include "engine/runner/search_progress_snapshot.h"

#include "engine/search/search_context.h"

TSearchProgressSnapshot TakeSearchProgressSnapshot(const TSearchContext& context)
{
    TSearchProgressSnapshot s;
    s.bQuickerMateTest = context.m_quickerMateState.QuickerMateNesting() != 0;
    s.byRelaxationStep = context.m_choiceState.m_nRelaxationStep;
    const TForcedMateState& ffm = context.m_forcedMateState;
    s.bFFMPreliminary = ffm.m_bFFMPreliminary;
    s.bFFMCustom = ffm.m_bFFMCustom;
    s.nVerifyHeuristicsSource = ffm.m_nVerifyHeuristicsSource;
    s.wShortMateTryDepth = context.m_preEvaluationState.m_wShortMateTryDepth;

    s.parameters = context.m_heuristicParams;

    const TUnblockState& unblock = context.m_unblockState;
    s.nBlockingFigures = unblock.BlockingFigureCount();
    for (int i = 0; i < 8; ++i)
        s.aBlockingFigureSquares[i] = unblock.BlockingFigureSquares()[i];
    s.bApplyUnblockDynamically = unblock.UnblockAppliedDynamically();

    const TSingleQueenMateState& queen = context.m_singleQueenState;
    for (int i = 0; i < 4; ++i)
        s.aSingleQueenTargets[i] = queen.m_aSingleQueenTargets[i];
    s.singleQueenStayList = queen.m_aSingleQueenStayList;
    s.singleQueenSecondList = queen.m_aSingleQueenSecondList;

    const TSeaSnakeDescriptor& snake = context.m_seaSnakeState.SeaSnake();
    s.sqSeaSnakeApproach = snake.m_ucApproachSquare;
    s.sqSeaSnakeTurnBack = snake.m_ucTurnBackSquare;
    s.sqSeaSnakePendulum1 = snake.m_ucPendulumSquare1;
    s.sqSeaSnakePendulum2 = snake.m_ucPendulumSquare2;

    s.nFFMLevel = ffm.m_nFFMLevel;
    s.bFFMAddCaptures = ffm.m_bFFMAddCaptures;
    s.nFFMRelaxCount = ffm.m_nFFMRelaxCount;
    return s;
}
