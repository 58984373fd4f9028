#include "engine/engine_settings.h"

#include "registers/temporary/register_environment.h"

namespace engine_settings {

namespace {
constexpr TEngineSettings kDefaults{};
} // namespace

std::atomic<std::int32_t> LanguageId{kDefaults.nLanguageId};
std::atomic<bool> QuickMode{kDefaults.bQuickMode};
std::atomic<std::int16_t> SchedulerLevels{kDefaults.shSchedulerLevels};
std::atomic<bool> CustomScheduler{kDefaults.bCustomScheduler};
std::atomic<bool> UseMainVariantAsSortIndications{kDefaults.bUseMainVariantAsSortIndications};
std::atomic<std::uint8_t> MultithreadingLevels{kDefaults.byMultithreadingLevels};
std::atomic<bool> CommentCompatibilityMode{kDefaults.bCommentCompatibilityMode};
std::atomic<bool> ClearRegisterOnStartSolving{kDefaults.bClearRegisterOnStartSolving};
std::atomic<std::uint8_t> MaxMemRatioForPrecalculatedData{kDefaults.byMaxMemRatioForPrecalculatedData};
std::atomic<bool> LetAnalyzeTheSameMoveInTwoThreads{kDefaults.bLetAnalyzeTheSameMoveInTwoThreads};

} // namespace engine_settings

void SetEngineSettings(const TEngineSettings& settings)
{
    using namespace engine_settings;
    LanguageId = settings.nLanguageId;
    QuickMode = settings.bQuickMode;
    SchedulerLevels = settings.shSchedulerLevels;
    CustomScheduler = settings.bCustomScheduler;
    UseMainVariantAsSortIndications = settings.bUseMainVariantAsSortIndications;
    MultithreadingLevels = settings.byMultithreadingLevels;
    CommentCompatibilityMode = settings.bCommentCompatibilityMode;
    ClearRegisterOnStartSolving = settings.bClearRegisterOnStartSolving;
    MaxMemRatioForPrecalculatedData = settings.byMaxMemRatioForPrecalculatedData;
    LetAnalyzeTheSameMoveInTwoThreads = settings.bLetAnalyzeTheSameMoveInTwoThreads;

    TRegisterSettings registers;
    registers.nMaxMemRatioForTempReg = settings.byMaxMemRatioForTempReg;
    registers.bCheckTempRegCoherency = settings.bCheckTempRegCoherency;
    registers.bRegisterInfoLog = settings.bRegisterInfoLog;
    registers.bLogToFileTmpRegLoad = settings.bLogToFileTmpRegLoad;
    SetRegisterSettings(registers);
}

TEngineSettings GetEngineSettings()
{
    using namespace engine_settings;
    TEngineSettings settings;
    settings.nLanguageId = LanguageId;
    settings.bQuickMode = QuickMode;
    settings.shSchedulerLevels = SchedulerLevels;
    settings.bCustomScheduler = CustomScheduler;
    settings.bUseMainVariantAsSortIndications = UseMainVariantAsSortIndications;
    settings.byMultithreadingLevels = MultithreadingLevels;
    settings.bCommentCompatibilityMode = CommentCompatibilityMode;
    settings.bClearRegisterOnStartSolving = ClearRegisterOnStartSolving;
    settings.byMaxMemRatioForPrecalculatedData = MaxMemRatioForPrecalculatedData;
    settings.bLetAnalyzeTheSameMoveInTwoThreads = LetAnalyzeTheSameMoveInTwoThreads;

    const TRegisterSettings registers = GetRegisterSettings();
    settings.byMaxMemRatioForTempReg = static_cast<std::uint8_t>(registers.nMaxMemRatioForTempReg);
    settings.bCheckTempRegCoherency = registers.bCheckTempRegCoherency;
    settings.bRegisterInfoLog = registers.bRegisterInfoLog;
    settings.bLogToFileTmpRegLoad = registers.bLogToFileTmpRegLoad;
    return settings;
}
