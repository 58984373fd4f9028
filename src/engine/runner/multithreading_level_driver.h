// What do a white node's moves answer when worker threads search them? A
// multithreading level deals the node's moves to workers, each on its own copy
// of the node with a clone of its context, and folds their answers into one.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/search/level_hand_off.h"
#include "engine/search/search_results.h"
#include "engine/search/node_hooks.h"

struct TMultithreadingLevelThread;
struct TMultithreadingLevelThreadFFM;
struct TFFMVariant;

// Most workers one level starts.
constexpr int kMaxLevelWorkers = 64;

// How many workers a level of count moves starts: no more than the moves,
// the context's thread cap (at least 1) and 64; a saved thread count between
// 2 and that number takes its place.
int CountLevelWorkers(int count, int threadCap, unsigned savedThreadCount);

// Deals the moves to n columns of the table in turn: move i goes to column
// i mod n, place i div n; column j starts at j * Z, where Z (returned) is
// count / n rounded up. table holds n * Z moves, columnCounts n bytes.
int DealMovesToColumns(const TMove* moves, int count, int n, TMove* table, BYTE* columnCounts);

// One worker's answer folded into the level's: the smaller as signed bytes,
// so that 252 < 253 < 254 < 255 < 0.
TSearchResult FoldLevelResult(TSearchResult level, TSearchResult worker);

// The thread procedure of every worker: waits for the go signal, searches
// its column with the node of the slot's kind and publishes the result.
unsigned FindMateMultithreadingLevelThreadProc(TMultithreadingLevelThread* slot);

// One driver for every kind of node: it deals the node's moves, starts one
// worker per column on threadProc with a slot of type Slot into which
// WriteSlotVariant(slot, variant) has written the search's variant, and folds
// the workers' answers. The caller has made the entry tests (no moves, a stop
// already addressed to the node). Answers not started (no worker started), or
// answered with 0, 1 or a folded open answer, and with 251 (interrupted) once
// it has handed a stop down to its workers: a given-up answer is never a
// verdict, so the driver gives none where a plain node would answer 0, and the
// forced-mate nodes pass the 251 on (FoldHandOffAnswer, FoldLevelResult) among
// the answers their callers already take as undecided. A forced-mate level
// whose slots cannot be had throws std::bad_alloc (no thread exists yet); an
// ordinary one answers not started.
// Built for the ordinary slots (variant: the log flag) and for the
// forced-mate slots (variant: the node member's six values).
template <class Slot, class Variant>
TLevelHandOff RunMultithreadingLevel(TChessboard& node, BYTE count, TMove* moves, unsigned (*threadProc)(Slot*), const Variant& variant);

void WriteSlotVariant(TMultithreadingLevelThread& slot, const bool& bLog);
void WriteSlotVariant(TMultithreadingLevelThreadFFM& slot, const TFFMVariant& variant);

// Level workers whose threads have started and not yet returned, in the
// whole process: zero whenever no level runs.
int CountRunningLevelWorkers();
// The most level workers that ran at once since the last call (nested levels
// show as more than one level's workers).
int TakePeakRunningLevelWorkers();

// Test seam: the level worker of this index (0 based) cannot be started, as
// when the system refuses a thread; -1 (the default) lets every worker start.
void SetLevelWorkerStartFailureForTesting(int workerIndex);
// Test seam: set, the next levels cannot have their slots, as when memory
// runs out; false (the default) lets them.
void SetLevelSlotAllocationFailureForTesting(bool bFail);
// Test seam: set, the searches of the level workers throw as when memory
// runs out; false (the default) lets them search.
void SetLevelWorkerSearchFailureForTesting(bool bFail);

