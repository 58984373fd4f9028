// What the progress panel and the heuristics dialog show of a search context:
// a plain copy taken where the shell reads it (at a progress report, when the
// dialog fills its fields), so that the shell reads no record of the context.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "problems/heuristic_parameter_state.h"

struct TSearchContext;

struct TSearchProgressSnapshot {
    // The progress panel: a quicker-mate test runs, the relaxation step, the
    // preliminary and custom FindForcedMate modes, the VerifyHeuristics source
    // and the depth of the short-mate try under way.
    bool bQuickerMateTest = false;
    BYTE byRelaxationStep = 0;
    BYTE bFFMPreliminary = 0;
    BYTE bFFMCustom = 0;
    signed char nVerifyHeuristicsSource = -1;
    WORD wShortMateTryDepth = 0;

    // The heuristic parameters the heuristics dialog shows (its king group,
    // band relaxation and black men).
    THeuristicParameterState parameters = THeuristicParameterState::None();
    // The blocking-figure list (count as recorded, squares) and its dynamic application.
    BYTE nBlockingFigures = 0;
    BYTE aBlockingFigureSquares[8] = {};
    BYTE bApplyUnblockDynamically = 0;
    // The single-queen mate's target squares (NO_SQUARE ends them) and its lists.
    BYTE aSingleQueenTargets[4] = {NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE};
    TSquareList65 singleQueenStayList;
    TSquareList65 singleQueenSecondList;
    // The Sea snake's approach, turn-back and pendulum squares.
    BYTE sqSeaSnakeApproach = NO_SQUARE;
    BYTE sqSeaSnakeTurnBack = NO_SQUARE;
    BYTE sqSeaSnakePendulum1 = NO_SQUARE;
    BYTE sqSeaSnakePendulum2 = NO_SQUARE;
    // The FindForcedMate level, its captures option and relaxation count.
    BYTE nFFMLevel = 0;
    BYTE bFFMAddCaptures = 0;
    BYTE nFFMRelaxCount = 0;
};

// The snapshot of a context as it stands now.
TSearchProgressSnapshot TakeSearchProgressSnapshot(const TSearchContext& context);
