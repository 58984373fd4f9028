// The settings of "options.ini" below the shell, handed over at once. The values
// themselves live with the layers that read them: platform/program_settings.h and
// the registers' own settings.
#pragma once

#include <cstdint>
#include <string>

#include "platform/program_settings.h"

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
