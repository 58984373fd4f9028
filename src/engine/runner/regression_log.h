// The regression log: "RegressionTest.log" in the program's folder, one
// result line per solve of a regression run, so that the results of two
// versions of the program can be compared; the previous run's log is kept as
// "RegressionTest.log.BAK".
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board/chessboard.h"

class TChessProblem;

std::filesystem::path RegressionTestLogPath();

// Appends the text to the log (opened, written and closed for each line).
// False when the text did not reach the file whole.
bool AppendToRegressionTestLog(const std::string& text);

// Moves the log to "RegressionTest.log.BAK", trying again after 0, 100 and
// 200 ms. The rename replaces an older backup only when it succeeds, so a
// failed rotation keeps both files and the new lines go to the old log.
// True when there was no log or it was moved.
bool BackupRegressionTestLog();

// Same length and every found move in the expected list (from, to and
// promotion compared); two empty lists agree.
bool CompareSolutionLists(const std::vector<TMove>& found, const std::vector<TMove>& expected);

// What one solve of a regression run reports.
struct TRegressionSolve {
    const std::vector<TMove>& keys; // the key moves found
    std::int64_t elapsedMs;
    bool bMirrored;                 // the mirrored run's solve
};

// The result line of a solve: the expected order of White's first moves, or
// the expected key moves (or the stored main variant's first move), else
// the keys found.
std::string BuildRegressionResultLine(TChessProblem& problem, const TRegressionSolve& solve);

// Writes the result line of a solve; a line that cannot be written is lost
// and the run goes on: no box holds the solve thread for it.
void WriteRegressionResultLine(TChessProblem& problem, const TRegressionSolve& solve);
