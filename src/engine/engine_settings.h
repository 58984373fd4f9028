// The settings of "options.ini" that engine code reads. The shell owns the
// file and copies the values here whenever it loads or changes them (start-up,
// the options dialog, the language menu); until then every value is that of a
// missing file. Problems copy what they need when they are created or solved,
// so a change reaches the next solve. Solve threads read while the UI thread
// writes, hence the atomics.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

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
// Negative: the online tablebase is not asked (unless a problem asks for it).
extern std::atomic<std::int16_t> LichessLevels;
extern std::atomic<bool> WarningOnLichessDataRepetition;

// The online tablebase's server, "host[:port]"; empty: never asked.
std::string TablebaseHost();

} // namespace engine_settings

// The public tablebase service, the shell's default of the setting.
inline constexpr const char* kDefaultTablebaseHost = "tablebase.lichess.ovh";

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
    std::int16_t shLichessLevels = 1;
    bool bWarningOnLichessDataRepetition = false;
    // None until the shell hands over its setting: nothing asks the network before.
    std::string strTablebaseHost;
    std::uint8_t byUseDataPackedForRandomAccess = 2;
};

// Stores every value (the register settings included).
void SetEngineSettings(const TEngineSettings& settings);
// The values in effect.
TEngineSettings GetEngineSettings();
