#include "engine/engine_settings.h"

#include <mutex>

#include "registers/temporary/register_environment.h"

namespace engine_settings {

namespace {
const TEngineSettings kDefaults{};

// The host is text, read by request threads while the UI thread may change it.
std::mutex g_hostMutex;
std::string g_tablebaseHost;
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
std::atomic<std::int16_t> LichessLevels{kDefaults.shLichessLevels};
std::atomic<bool> WarningOnLichessDataRepetition{kDefaults.bWarningOnLichessDataRepetition};

std::string TablebaseHost()
{
    std::lock_guard lock(g_hostMutex);
    return g_tablebaseHost;
}

namespace {
void SetTablebaseHost(const std::string& host)
{
    std::lock_guard lock(g_hostMutex);
    g_tablebaseHost = host;
}
} // namespace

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
    LichessLevels = settings.shLichessLevels;
    WarningOnLichessDataRepetition = settings.bWarningOnLichessDataRepetition;
    SetTablebaseHost(settings.strTablebaseHost);

    TRegisterSettings registers;
    registers.nMaxMemRatioForTempReg = settings.byMaxMemRatioForTempReg;
    registers.bCheckTempRegCoherency = settings.bCheckTempRegCoherency;
    registers.bRegisterInfoLog = settings.bRegisterInfoLog;
    registers.bLogToFileTmpRegLoad = settings.bLogToFileTmpRegLoad;
    registers.byUseDataPackedForRandomAccess = settings.byUseDataPackedForRandomAccess;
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
    settings.shLichessLevels = LichessLevels;
    settings.bWarningOnLichessDataRepetition = WarningOnLichessDataRepetition;
    settings.strTablebaseHost = TablebaseHost();

    const TRegisterSettings registers = GetRegisterSettings();
    settings.byMaxMemRatioForTempReg = static_cast<std::uint8_t>(registers.nMaxMemRatioForTempReg);
    settings.bCheckTempRegCoherency = registers.bCheckTempRegCoherency;
    settings.bRegisterInfoLog = registers.bRegisterInfoLog;
    settings.bLogToFileTmpRegLoad = registers.bLogToFileTmpRegLoad;
    settings.byUseDataPackedForRandomAccess = registers.byUseDataPackedForRandomAccess;
    return settings;
}
