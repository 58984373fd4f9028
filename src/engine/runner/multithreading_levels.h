// Hand-over points between the search nodes and the solve runner: the
// multithreading levels, the scheduler levels, the progress callback, the
// scheduler-state changes and the zugzwang steering helpers.
#pragma once

#include <set>

#include "board/chessboard.h"
#include "board/square_lists.h"

class TChessProblem;
class TSchedulerLevel;
struct TMoveIdentityLess;

// STAND-IN: the global progress callback; none is installed until the runner
// and the shell install theirs.
using TProgressCallback = void (*)(const TChessboard* position, const char* text);
extern TProgressCallback g_pfnProgressCallback;

// STAND-IN: no scheduler level is ever built (the node then searches its
// moves in its own thread) until the runner builds the scheduler.
TSchedulerLevel* CreateSchedulerLevel(TChessboard& node, TSchedulerLevel* parent, BYTE hint, bool bCustom);
void DestroySchedulerLevel(TSchedulerLevel* level);

// STAND-IN: the problem's stop-move list (a counted move list shared with the
// runner); none until the runner provides it.
const BYTE* GetStopMoveList(const TChessProblem* problem);

// The problem's scheduler-state changes (TSchedulerState::TrySet and Restore);
// false when the state could not be changed now (the caller retries or gives up).
bool TrySetSchedulerState(TChessProblem* problem, BYTE state, std::int16_t owner);
bool RestoreSchedulerState(TChessProblem* problem, BYTE savedState, std::int16_t savedOwner);

// STAND-IN: adds the White moves that bring the position closer to a stored
// one; adds none until the zugzwang preparation of the runner is built.
void AddMovesTowardStoredPosition(const TChessboard& position, const TChessboard& stored, const TSquareList24& squares,
                                  std::set<TMove, TMoveIdentityLess>& moves);
