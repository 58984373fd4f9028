// The settings of "options.ini" that engine code reads. The shell owns the
// file and copies the values here whenever it loads or changes them (start-up,
// the options dialog, the language menu); until then every value is that of a
// missing file. Problems copy what they need when they are created or solved,
// so a change reaches the next solve. Solve threads read while the UI thread
// writes, hence the atomics.
#pragma once

#include <atomic>
#include <cstdint>

namespace engine_settings {

// 0 Polish, 1 English, 2 Ukrainian; any other value reads as English.
extern std::atomic<std::int32_t> LanguageId;
extern std::atomic<bool> QuickMode;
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

} // namespace engine_settings

// All engine settings at once, as the shell hands them over. The register
// settings among them go on to the registers' own interface
// (registers/temporary/register_environment.h).
struct TEngineSettings {
    std::int32_t nLanguageId = 1;
    bool bQuickMode = true;
    std::int16_t shSchedulerLevels = 6;
    bool bCustomScheduler = true;
    bool bUseMainVariantAsSortIndications = false;
    std::uint8_t byMultithreadingLevels = 1;
    bool bCommentCompatibilityMode = false;
    bool bClearRegisterOnStartSolving = true;
    std::uint8_t byMaxMemRatioForPrecalculatedData = 20;
    bool bLetAnalyzeTheSameMoveInTwoThreads = true;
    std::uint8_t byMaxMemRatioForTempReg = 20;
    bool bCheckTempRegCoherency = true;
    bool bRegisterInfoLog = false;
    bool bLogToFileTmpRegLoad = true;
};

// Stores every value (the register settings included).
void SetEngineSettings(const TEngineSettings& settings);
// The values in effect.
TEngineSettings GetEngineSettings();
