// The relaxation's log file and the program log lines of its time rule.
#pragma once

#include <string>

#include "board/chessboard.h"

// The file the relaxation writes its BEFORE and AFTER lines to while the
// setting TryRelaxSpecialHeuristicsLog is on.
inline constexpr const char* kRelaxationLogFile = "TryRelaxSpecialHeuristics.log";

// One line of the relaxation log, without its newline: time, "BEFORE" or
// "AFTER ", the branch id and the mask text, as "%s %s th=%s %s".
std::string FormatRelaxationLogLine(const std::string& time, bool bBefore, int branchId, const std::string& mask);

// The AFTER line of a relaxation call for the position.
void LogRelaxSpecialHeuristicsAfter(const TChessboard& position);

// Writes the AFTER line of a relaxation call on every way out of it.
class TRelaxationLogScope {
public:
    explicit TRelaxationLogScope(const TChessboard& position);
    ~TRelaxationLogScope();
    TRelaxationLogScope(const TRelaxationLogScope&) = delete;
    TRelaxationLogScope& operator=(const TRelaxationLogScope&) = delete;

private:
    const TChessboard& m_position;
};

// The program log the time rule writes to; the shell installs it. Without
// it the lines are not kept.
using TProgramLogAppend = void (*)(const std::string& line);
void SetRelaxationProgramLog(TProgramLogAppend append);
void AppendRelaxationProgramLog(const std::string& line);

// Dry run of the relaxation on copies: (steps, steps taken by the time rule).
void LogRelaxSpecialHeuristics(const TChessboard& board, bool bBefore);
