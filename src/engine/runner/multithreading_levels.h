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

// The process-wide search progress callback (SetSearchProgressCallback,
// engine_entry.h): (position, null) reports a position a thread works on;
// (null, key) says the thread whose ply stack starts at key has ended.
using TProgressCallback = void (*)(const TChessboard* position, const char* text);
extern TProgressCallback g_pfnProgressCallback;

// The problem's found-key-move block (a counted move list the engine entry
// takes from its pool for an all-solutions solve), or null.
const BYTE* GetStopMoveList(const TChessProblem* problem);

// The problem's scheduler-state changes (TSchedulerState::TrySet and Restore);
// false when the state could not be changed now (the caller retries or gives up).
bool TrySetSchedulerState(TChessProblem* problem, BYTE state, std::int16_t owner);
bool RestoreSchedulerState(TChessProblem* problem, BYTE savedState, std::int16_t savedOwner);

