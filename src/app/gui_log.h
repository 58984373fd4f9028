// The program's event log "vorirURA.log" and the short count texts of the
// status area.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

#include "registers/temporary/register_environment.h"

struct TChessboard;

// The log file: "vorirURA.log" in the program folder unless set at start-up.
std::filesystem::path GuiLogPath();
void SetGuiLogPath(const std::filesystem::path& path);

// Appends "<local time>, <process id>: <message>\n" to the log, opening and
// closing the file for the line. The message is the format with its one
// "%s" replaced by the argument ("%%" gives "%"); with no argument the format
// is written as it stands. A line that cannot be written is lost silently.
void AppendGuiLogLine(const char* format, const char* argument = nullptr);

// The line as AppendGuiLogLine writes it, for a given time and process id.
std::string FormatGuiLogLine(std::time_t when, long processId, std::string_view format, const char* argument);

// The message of a solve event about a position: its FEN placement, " #",
// the move count (plies left / 2 + 1), " (AllSolutions) " when asked, ": "
// and the caller's format.
std::string FormatSolveEventFormat(std::string_view placement, std::uint16_t pliesLeft, bool allSolutions,
                                   std::string_view format);

// Writes the solve-event line of a position with the caller's format and
// argument, e.g. "Engine has completed: %s".
void LogSolveEvent(const TChessboard& position, const char* format, const char* argument, bool allSolutions);


// Short text of a register entry count: "" for 0, "949", "1.0k", "949k",
// "1.0M", "949M", "0.9G", ...
std::string FormatEntryCount(std::uint32_t count);
