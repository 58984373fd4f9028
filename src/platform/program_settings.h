// The settings of "options.ini" that the layers below the shell read. The shell owns
// the file and hands the values over through SetEngineSettings
// (engine/engine_settings.h) whenever it loads or changes them (start-up, the options
// dialog, the language menu); until then every value is that of a missing file.
// They sit in the lowest layer because every layer from the board up reads some of
// them (the language above all). Problems copy what they need when they are created
// or solved, so a change reaches the next solve. Solve threads read while the UI
// thread writes, hence the atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace engine_settings {

// The value of each setting while "options.ini" gives none: the one home of
// these defaults (TEngineSettings starts from them too).
namespace defaults {
inline constexpr std::int32_t LanguageId = 1;
inline constexpr bool QuickMode = true;
inline constexpr bool LogMoves = false;
inline constexpr std::int16_t SchedulerLevels = 6;
inline constexpr bool CustomScheduler = true;
inline constexpr bool UseMainVariantAsSortIndications = false;
inline constexpr std::uint8_t MultithreadingLevels = 1;
inline constexpr bool CommentCompatibilityMode = false;
inline constexpr bool ClearRegisterOnStartSolving = true;
inline constexpr std::uint8_t MaxMemRatioForPrecalculatedData = 20;
inline constexpr bool LetAnalyzeTheSameMoveInTwoThreads = true;
inline constexpr std::int16_t LichessLevels = 1;
inline constexpr bool WarningOnLichessDataRepetition = false;
inline constexpr bool PromptHeuristics = false;
} // namespace defaults

// 0 Polish, 1 English, 2 Ukrainian; any other value reads as English.
extern std::atomic<std::int32_t> LanguageId;
extern std::atomic<bool> QuickMode;
// Solves write the per-thread analysis log ("MovesLogger_problem<n>_thread<t>.log").
extern std::atomic<bool> LogMoves;
// The file's value plus one.
extern std::atomic<std::int16_t> SchedulerLevels;
extern std::atomic<bool> CustomScheduler;
extern std::atomic<bool> UseMainVariantAsSortIndications;
extern std::atomic<std::uint8_t> MultithreadingLevels;
extern std::atomic<bool> CommentCompatibilityMode;
extern std::atomic<bool> ClearRegisterOnStartSolving;
// Percent of physical memory; 0 switches the precalculated data off in the search.
extern std::atomic<std::uint8_t> MaxMemRatioForPrecalculatedData;
// First-move workers may take a move another worker is already on.
extern std::atomic<bool> LetAnalyzeTheSameMoveInTwoThreads;
// Negative: the online tablebase is not asked (unless a problem asks for it).
extern std::atomic<std::int16_t> LichessLevels;
extern std::atomic<bool> WarningOnLichessDataRepetition;
// Every solve asks the user for its heuristics before its first moves are searched.
extern std::atomic<bool> PromptHeuristics;
// The next solve asks once (a start that chooses the heuristics first); the solve lowers it.
// Not a key of "options.ini".
extern std::atomic<bool> AskHeuristicsAtStart;

// The online tablebase's server, "host[:port]"; empty: never asked.
std::string TablebaseHost();
void SetTablebaseHost(const std::string& host);

} // namespace engine_settings
