/*
 * Copies one settings object into the places where the values are kept, and collects them again
 * from there. SetEngineSettings assigns most values to the variables of the engine_settings
 * namespace, passes the tablebase host through its own setter, and bundles five values into a
 * TRegisterSettings for the registers. GetEngineSettings walks the same three routes backwards, so
 * a new setting has to be added to both functions, or it is either not stored or read back as its
 * default.
 */
#include "engine/engine_settings.h"

#include "registers/temporary/register_environment.h"

void SetEngineSettings(const TEngineSettings& settings)
{
    using namespace engine_settings;
    LanguageId = settings.nLanguageId;
    QuickMode = settings.bQuickMode;
    LogMoves = settings.bLogMoves;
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
    PromptHeuristics = settings.bPromptHeuristics;
    SetTablebaseHost(settings.strTablebaseHost);

    // Built afresh and handed over whole, so a field of TRegisterSettings that is not copied here
    // reaches the registers with its initial value, not with the one in effect.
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
    settings.bLogMoves = LogMoves;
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
    settings.bPromptHeuristics = PromptHeuristics;
    settings.strTablebaseHost = TablebaseHost();

    const TRegisterSettings registers = GetRegisterSettings();
    // The registers keep this ratio in a type of their own. A value stored by SetEngineSettings
    // came from 8 bits and survives the cast, while one above 255 would lose its high bits, 300
    // reading as 44.
    settings.byMaxMemRatioForTempReg = static_cast<std::uint8_t>(registers.nMaxMemRatioForTempReg);
    settings.bCheckTempRegCoherency = registers.bCheckTempRegCoherency;
    settings.bRegisterInfoLog = registers.bRegisterInfoLog;
    settings.bLogToFileTmpRegLoad = registers.bLogToFileTmpRegLoad;
    settings.byUseDataPackedForRandomAccess = registers.byUseDataPackedForRandomAccess;
    return settings;
}
