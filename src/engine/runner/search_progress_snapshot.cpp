#include "engine/runner/search_progress_snapshot.h"

#include "engine/search/search_context.h"

TSearchProgressSnapshot TakeSearchProgressSnapshot(const TSearchContext& context)
{
    TSearchProgressSnapshot s;
    s.bQuickerMateTest = context.m_quickerMateState.m_nQuickerMateNesting != 0;
    s.byRelaxationStep = context.m_choiceState.m_nRelaxationStep;
    const TForcedMateState& ffm = context.m_forcedMateState;
    s.bFFMPreliminary = ffm.m_bFFMPreliminary;
    s.bFFMCustom = ffm.m_bFFMCustom;
    s.nVerifyHeuristicsSource = ffm.m_nVerifyHeuristicsSource;
    s.wShortMateTryDepth = context.m_preEvaluationState.m_wShortMateTryDepth;

    const THeuristicParameterState& params = context.m_heuristicParams;
    s.bEdgeStrict = params.m_bEdgeStrict;
    s.bEdgeAlmostStrict = params.m_bEdgeAlmostStrict;
    s.bEdgeInclCorner = params.m_bEdgeInclCorner;
    s.bExtEdgeStrict = params.m_bExtEdgeStrict;
    s.cNearCornerLimit = params.m_cNearCornerLimit;
    s.bSurroundedStrict = params.m_bSurroundedStrict;
    s.bExtEdgeA = params.m_bExtEdgeA;
    s.ucExtEdgeC = params.m_ucExtEdgeC;
    s.usExtEdgeD = params.m_usExtEdgeD;
    s.bExtEdgeOnly = params.m_bExtEdgeOnly;
    s.bExtEdgeSkipDeferCheck = params.m_bExtEdgeSkipDeferCheck;
    s.bDynamicRelaxation = params.m_bDynamicRelaxation;
    s.ucDontLoseAnyFiguresMode = params.m_ucDontLoseAnyFiguresMode;
    s.sqMainDiagonal = params.m_sqMainDiagonal;
    s.bStrictPromoted = params.m_bStrictPromoted;
    s.sqKeyFigure = params.m_sqKeyFigure;

    const TUnblockState& unblock = context.m_unblockState;
    s.nBlockingFigures = unblock.m_nBlockingFigures;
    for (int i = 0; i < 8; ++i)
        s.aBlockingFigureSquares[i] = unblock.m_aBlockingFigureSquares[i];
    s.bApplyUnblockDynamically = unblock.m_bApplyUnblockDynamically;

    const TSingleQueenMateState& queen = context.m_singleQueenState;
    for (int i = 0; i < 4; ++i)
        s.aSingleQueenTargets[i] = queen.m_aSingleQueenTargets[i];
    s.singleQueenStayList = queen.m_aSingleQueenStayList;
    s.singleQueenSecondList = queen.m_aSingleQueenSecondList;

    const TSeaSnakeDescriptor& snake = context.m_seaSnakeState.m_seaSnake;
    s.sqSeaSnakeApproach = snake.m_ucApproachSquare;
    s.sqSeaSnakeTurnBack = snake.m_ucTurnBackSquare;
    s.sqSeaSnakePendulum1 = snake.m_ucPendulumSquare1;
    s.sqSeaSnakePendulum2 = snake.m_ucPendulumSquare2;

    s.nFFMLevel = ffm.m_nFFMLevel;
    s.bFFMAddCaptures = ffm.m_bFFMAddCaptures;
    s.nFFMRelaxCount = ffm.m_nFFMRelaxCount;
    return s;
}
