// Solve settings: operations on the position and its problem defined in solve_settings.cpp.
#pragma once

#include <cstddef>

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"
#include "problems/chess_problem.h"

// Sets the depth of a start position and checks it: throws ChessException
// for an invalid position or a checked king of the side not to move; resets
// the owning problem's progress counters and fills its material census.
void SetDepthAndValidateStart(TChessboard& board, WORD plies, bool bClearHeuristics, const TChessboard* reference);

// The number of threads the thread pool may grow to for solves: what the
// scheduler workers' cap and the first-move and level workers may need.
std::size_t ThreadPoolMaximumForSolves();
// Settles solve mode, thread count and levels for an attempt (and lets the
// thread pool grow to ThreadPoolMaximumForSolves); answers the start
// position, which it may have replaced (through the replacement below).
TChessboard* PrepareSolveSettings(TChessProblem& problem, BYTE forcedThreads);

// Makes the problem's start position the record for the thread count
// (TChessProblem::SetThreadCount) when the solve needs another one. The
// program that shows problems reads their start positions on its window's
// thread, also while they are solved: it installs a replacement that is made
// there while the solve's thread waits. Without one (batch use, tests) the
// calling thread replaces the record. One for the process; null removes it.
using TStartPositionReplacement = void (*)(TChessProblem& problem, BYTE threads);
void SetStartPositionReplacement(TStartPositionReplacement replace);
