// The settings of "options.ini" below the shell, handed over at once. The values
// themselves live with the layers that read them: platform/program_settings.h and
// the registers' own settings.
#pragma once

#include <cstdint>
#include <string>

#include "platform/program_settings.h"
#include "registers/temporary/register_environment.h"

// The public tablebase service, the shell's default of the setting.
inline constexpr const char* kDefaultTablebaseHost = "tablebase.lichess.ovh";

// All engine settings at once, as the shell hands them over. The register
// settings among them go on to the registers' own interface
// (registers/temporary/register_environment.h). The defaults are those of
// the layers that keep the values.
struct TEngineSettings {
    std::int32_t nLanguageId = engine_settings::defaults::LanguageId;
    bool bQuickMode = engine_settings::defaults::QuickMode;
    bool bLogMoves = engine_settings::defaults::LogMoves;
    std::int16_t shSchedulerLevels = engine_settings::defaults::SchedulerLevels;
    bool bCustomScheduler = engine_settings::defaults::CustomScheduler;
    bool bUseMainVariantAsSortIndications = engine_settings::defaults::UseMainVariantAsSortIndications;
    std::uint8_t byMultithreadingLevels = engine_settings::defaults::MultithreadingLevels;
    bool bCommentCompatibilityMode = engine_settings::defaults::CommentCompatibilityMode;
    bool bClearRegisterOnStartSolving = engine_settings::defaults::ClearRegisterOnStartSolving;
    std::uint8_t byMaxMemRatioForPrecalculatedData = engine_settings::defaults::MaxMemRatioForPrecalculatedData;
    bool bLetAnalyzeTheSameMoveInTwoThreads = engine_settings::defaults::LetAnalyzeTheSameMoveInTwoThreads;
    std::uint8_t byMaxMemRatioForTempReg = static_cast<std::uint8_t>(kDefaultRegisterSettings.nMaxMemRatioForTempReg);
    bool bCheckTempRegCoherency = kDefaultRegisterSettings.bCheckTempRegCoherency;
    bool bRegisterInfoLog = kDefaultRegisterSettings.bRegisterInfoLog;
    bool bLogToFileTmpRegLoad = kDefaultRegisterSettings.bLogToFileTmpRegLoad;
    std::int16_t shLichessLevels = engine_settings::defaults::LichessLevels;
    bool bWarningOnLichessDataRepetition = engine_settings::defaults::WarningOnLichessDataRepetition;
    bool bPromptHeuristics = engine_settings::defaults::PromptHeuristics;
    // None until the shell hands over its setting: nothing asks the network before.
    std::string strTablebaseHost;
    std::uint8_t byUseDataPackedForRandomAccess = kDefaultRegisterSettings.byUseDataPackedForRandomAccess;
};

// Stores every value (the register settings included).
void SetEngineSettings(const TEngineSettings& settings);
// The values in effect.
TEngineSettings GetEngineSettings();
