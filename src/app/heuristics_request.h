// The heuristics request of a solve: the engine asks on the solve thread, the user answers in
// the heuristics dialog on the UI thread, and the answer accepted once serves every further
// request of the same solve run.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "board/chessboard.h"
#include "problems/chess_problem.h"

// Empties the solve run's heuristics settings and the pass choices read from them (a solve thread's start).
void ForgetSolveRunHeuristics();

// The passes the user switched off in the dialog of the current solve run; the end-of-solve
// notes read them from any thread.
struct TSolveRunPassChoices {
    bool bRelaxationOff = false;
    bool bPassWithoutHeuristicsOff = false;
};
TSolveRunPassChoices SolveRunPassChoices();


// The problem's heuristics request (installed by the solve threads): 1 when the settings were
// accepted (in the dialog, or applied from the solve run's settings without one), 2 for Cancel.
// Blocks the calling solve thread until the user has answered; one request at a time.
std::int64_t AskHeuristicsDuringSolve(TChessboard* position, BYTE count, const TMove* moves);

// What shows the dialog: answers the dialog's result. Tests replace it; empty restores the
// real dialog over the main window.
using THeuristicsDialogRunner = std::function<int(TChessboard& position, BYTE count, const TMove* moves)>;
void SetHeuristicsDialogRunner(THeuristicsDialogRunner runner);

// Asks for the heuristics dialog at the start of the next solve (the menu
// command, the start button with Ctrl): the engine's preparation of the first
// moves shows it and lowers the request. A solve too short to prepare its
// first moves (five plies or fewer) leaves the request standing.
void RequestHeuristicsDialogForNextSolve();
