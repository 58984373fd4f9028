// Hand-over points between the search nodes and the solve runner: the
// multithreading levels, the scheduler levels, the progress callback, the
// scheduler-state changes and the zugzwang steering helpers.
#pragma once

#include <atomic>
#include <set>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "engine/search/node_hooks.h"

class TChessProblem;
class TSchedulerLevel;
struct TMoveIdentityLess;

// Puts back the problem's scheduler state and owner that TrySetSchedulerState
// (engine/search/node_hooks.h) replaced; false when it could not be done now.
bool RestoreSchedulerState(TChessProblem* problem, BYTE savedState, std::int16_t savedOwner);
