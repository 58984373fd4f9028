// What the solve threads and the commands tell the user about a solve: the
// status text, the found-so-far lines the engine's callbacks build, the texts
// of key moves with their check and mate marks, threats and solve times, and
// the reports of a solve whose problem is no longer displayed.
//
// Everything here may run on any thread; nothing touches a window. Boxes are
// handed to the user-interface thread; only ShowResultBoxAndWait waits for its box.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/move_text.h"
#include "engine/shell/analysis.h"
#include "platform/critical_section.h"
#include "problems/solve_run.h"

class TChessProblem;


// One reported key or refutation of a problem; without text the problem's
// line and move set are emptied.
void FoundSoFarCallback(const TMove& move, const char* text, std::int32_t problemNumber);
// The engine's solutions-found callback: every key the problem has found so
// far is passed to FoundSoFarCallback with its plain text (no check or mate
// mark: the keys' marks are the report's); a call without text (the end of a
// solve) empties the problem's found-so-far line.
void SolutionsSoFarCallback(TChessProblem* problem, TSolutionsNotice notice);
// The found-so-far line of a problem (empty when none).
std::wstring FoundSoFarText(std::int32_t problemNumber);

// Mate kind of a position after a white move: 0 no mate (or the move is
// refused), 1 mate, 2 model mate, 3 ideal mate.
BYTE GetMateKindAfterWhiteMove(const TChessboard& position, const TMove& move);
// The key moves written against the position, each with its mark ("x" mate,
// "++" double check, "+" check, "=" stalemate) and its mate-quality suffix.
// The mate kinds, when given, must be as many as the moves (std::out_of_range).
// The caller passes the position its solve searched, not the displayed one:
// by the end of a solve the window may show another problem, whose men would
// name the keys wrongly.
std::wstring KeyMovesToText(const TChessboard& position, const std::vector<TMove>& moves,
                            const std::vector<BYTE>* mateKinds);

// Appends "threat: " and the threats of each length with its " (#n)".
void AppendThreatText(std::wstring& text, const TThreatMap& threats, bool bSeparator);

// "Initial position type check...": the status while a solve prepares its
// root (the first moves and the choice of heuristics), in the UI language.
std::wstring InitialPositionCheckText();

// " (s.fff sec.)": whole seconds and a fraction of 3, 2, 1 or no digits as
// the solve took under 1 s, 1 min, 10 min or longer; a zero fraction is left out.
std::wstring FormatSolveTime(std::uint64_t elapsedMs);

// What the solved-problem record answers with the keys: its date (YYYYMMDD), its time (HHMMSS)
// and the version of the program that stored it, in that order.
struct TSolvedRecordStamp {
    std::int32_t date = 0;
    std::int32_t time = 0;
    std::int32_t version = 0;
};
// The version this program writes into the records it stores.
inline constexpr std::int32_t kOwnRecordVersion = 979;
// The keys as the record gave them, then " (yyyy-mm-dd, hh:mm)" with the version when another
// program stored them (nothing when the record has no date), then the threats.
std::wstring SolutionFromDatabaseText(const TChessboard& position, const std::vector<TMove>& moves,
                                      const TSolvedRecordStamp& stamp, const std::wstring& threats);
// A solve answered from the record: the log line (not for a stopped solve without a key) and
// the status text.
void ReportSolutionFromDatabase(const std::vector<TMove>& moves, const TSolvedRecordStamp& stamp,
                                const std::wstring& threats, bool bStopped, const TChessboard& position,
                                bool allSolutions);

// A box of a solve thread, shown by the user-interface thread with the given
// style; the calling thread returns once the user has closed it.
void ShowBoxAndWait(const std::wstring& text, const std::wstring& caption, long style);
// An information box of a solve's result, shown as ShowBoxAndWait shows it.
void ShowResultBoxAndWait(const std::wstring& text, const std::wstring& caption);

// End-of-solve report of a problem that is no longer displayed (a box). Its
// text is written on the window's thread, which the calling thread waits for.
void ReportSolveResult(TChessProblem& problem, const std::vector<TMove>& moves, const TChessboard* position);
// A solve of a problem that is no longer displayed ended with an error (a box).
void ReportSolveErrorW(TChessProblem& problem, const std::wstring& error);
// The same with the error in 8-bit characters.
void ReportSolveError(TChessProblem& problem, const char* error);
