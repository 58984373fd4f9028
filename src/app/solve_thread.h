// The thread that solves a whole problem from its start position and turns
// the engine's answer into the status text, the log line, the boxes and the
// key move shown on the board.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/heuristics_request.h"
#include "app/run_states.h"
#include "app/solve_reports.h"
#include "app/solve_request.h"
#include "board/chessboard.h"

class TChessProblem;

// The thread body; the problem is pending when it starts and leaves the
// pending sets on every way out. It keeps the start's promise to show the
// start position once it does (its last copy keeps it on the other ways out).
void SolveProblemThread(TSolveRequest request, TStartPositionPromise startShown);

// What a solve of the start position gave: the keys found, the time taken, whether
// the time limit stopped it and, when the solved-problem record answered with a
// dated entry, that entry's stamp.
struct TEngineSolveOutcome {
    std::vector<TMove> solutions;
    std::uint64_t elapsedMs = 0;
    bool bStoppedOnTime = false;
    std::optional<TSolvedRecordStamp> fromRecord;
};

// Runs the engine on the problem's start position; the engine-idle flag is
// lowered meanwhile. Throws what the engine throws. With bAnswerFromRecord the
// solved-problem record answers when it can.
TEngineSolveOutcome RunEngineSolve(TChessProblem& problem, bool bAnswerFromRecord = false);

// The notes of the "no solution" box: the passes the user switched off and the
// small chance of a miss in quick mode (bExactMode 0) beyond one ply; empty when none.
std::wstring NoSolutionNotes(const TSolveRunPassChoices& choices, bool bExactMode, std::int16_t pliesLeft);

