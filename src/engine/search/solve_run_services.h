// What the nodes and the drivers read and change in the problem's solving
// record besides its records: the found-key block of an all-solutions solve,
// the scheduler state, whether scheduler levels are switched off, and the
// process-wide progress callback.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/chessboard.h"

class TChessProblem;
class TFoundKeyMoveBlock;
struct TSearchContext;

// The process-wide search progress callback (SetSearchProgressCallback,
// engine_entry.h): (position, null) reports a position a thread works on;
// (null, key) says the thread whose ply stack starts at key has ended.
using TProgressCallback = void (*)(const TChessboard* position, const char* text);
// Installed by the shell while solve threads may be reading it.
extern std::atomic<TProgressCallback> g_pfnProgressCallback;

// The problem's found-key-move block (a counted move list the engine entry
// takes from its pool for an all-solutions solve), or null.
const TFoundKeyMoveBlock* GetStopMoveList(const TChessProblem* problem);

// The problem's scheduler-state change (TSchedulerState::TrySet); false when
// the state could not be changed now (the caller retries or gives up).
bool TrySetSchedulerState(TChessProblem* problem, BYTE state, std::int16_t owner);
// Puts back the problem's scheduler state and owner that TrySetSchedulerState
// replaced; false when it could not be done now.
bool RestoreSchedulerState(TChessProblem* problem, BYTE savedState, std::int16_t savedOwner);

// Whether the problem's scheduler-off byte or the context's no-scheduler byte
// is set (the white-move pre-evaluation sets them; either keeps scheduler
// levels closed). Null pointers count as not set.
bool IsSchedulerSwitchedOff(const TChessProblem* problem, const TSearchContext* context);
