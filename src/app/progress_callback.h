// The engine's progress reports turned into the progress panel's figures:
// throttled to one update every 500 ms, only for the displayed problem, and
// handed to the user-interface thread for painting.
#pragma once

#include <cstdint>

struct TChessboard;

// The progress callback of solves started from the window (engine threads).
void ShellProgressCallback(const TChessboard* position, const char* text);
// Makes ShellProgressCallback the engine's progress callback.
void InstallShellProgressCallback();
// Forgets the thread numbering of a problem (a new solve begins).
void ForgetThreadNumbers(std::int32_t problemNumber);
