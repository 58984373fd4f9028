// The engine's progress reports turned into the progress panel's figures:
// throttled to one update every 500 ms, only for the displayed problem, and
// handed to the user-interface thread for painting.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

struct TChessboard;

// The progress callback of solves started from the window (engine threads).
// A null position tells that the worker whose ply stack's address is `text`
// ended: its thread number is given back.
void ShellProgressCallback(const TChessboard* position, const char* text);

// The heuristics the panel shows for a reported position: its own mask, or,
// inside a quicker-mate test (its context's nesting mark set), the mask of the
// nearest ancestor an even number of plies up whose context has no such mark
// (the topmost one reached when every ancestor has it).
std::uint32_t GetShownHeuristicsMask(const TChessboard& position);
// Makes ShellProgressCallback the engine's progress callback.
void InstallShellProgressCallback();
// Leaves the engine without a progress callback (a run that is no solve of the window's).
void ClearShellProgressCallback();
// The next progress report repaints at once (the viewed thread changed).
void RepaintOnNextProgressReport();
// The numbers the panel has given the problem's reporting threads, in order.
std::vector<std::int16_t> ThreadNumbersInUse(std::int32_t problemNumber);
// How many analysed lines were cut short by a failed allocation since the start.
std::uint64_t AnalysedLineAllocationFailures();
// Tests: the allocation of the analysed line's entry at this index fails (SIZE_MAX: none).
void FailAnalysedLineEntryForTesting(std::size_t index);
// Forgets the thread numbering of a problem (a new solve begins).
void ForgetThreadNumbers(std::int32_t problemNumber);
