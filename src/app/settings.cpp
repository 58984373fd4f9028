#include "app/settings.h"

#include <wx/defs.h>

#include <limits>

#include "app/file_utils.h"
#include "app/gui_log.h"
#include "app/language_texts.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "engine/engine_settings.h"
#include "platform/program_folder.h"
#include "registers/global/global_register_environment.h"

bool QuickMode = true;
bool WarningOnLichessDataRepetition = false;
std::int16_t SchedulerLevels = 6;
bool CheckTempRegCoherency = true;
bool CustomScheduler = true;
std::int16_t ObserverLevels = 0;
std::int16_t LichessLevels = 1;
std::string TablebaseHost = kDefaultTablebaseHost;
std::uint8_t WarnAboutSecondInstanceOfProgram = 2;
bool PromptHeuristics = false;
std::uint8_t MaxMemRatioForTempReg = 20;
bool ClearRegisterOnStartSolving = true;
std::uint8_t MaxMemRatioForPrecalculatedData = 20;
bool LetAnalyzeTheSameMoveInTwoThreads = true;
bool CommentCompatibilityMode = false;
bool ShowMainVariant = true;
bool UseMainVariantAsSortIndications = false;
bool LogMoves = false;
bool RegisterInfoLog = false;
bool TryRelaxSpecialHeuristicsLog = false;
std::uint8_t MinimizeToTray = 2;
std::uint8_t AskForGlobalRegisterRecompression = 0;
std::uint8_t UseDataPackedForRandomAccess = 2;
bool GlobalRegisterForceDiskAccess = true;
std::wstring PrecalcPath;
bool AskIfSaveAfterDecompressAllToMem = false;
std::uint8_t MultithreadingLevels = 1;
bool LogToFileTmpRegLoad = true;
bool CustomizedVersion = false;
bool EnableManualEngineControl = false;
bool ScalingWarningDismissed = false;

std::uint32_t TempRegisterMemoryLimitMB = 0;
std::uint64_t PrecalcDataMemoryQuota = 0;

namespace {

const char* FlagText(bool flag) { return flag ? "1" : "0"; }

// Longest piece of a rejected value that the log repeats.
constexpr std::size_t kLoggedValueChars = 40;

// Notes in the program's log that a key's value was not taken and why.
void LogRejectedValue(const char* key, const platform::TIntKeyRead& read, std::int32_t minValue,
                      std::int32_t maxValue)
{
    // Shown escaped: a NUL or a line break in the file would cut or split the line.
    std::string value = platform::EscapedForLog(std::string_view(read.text).substr(0, kLoggedValueChars));
    if (read.text.size() > kLoggedValueChars)
        value += "...";
    const std::string message = std::string("options.ini: ") + key + "=" + value +
                                (read.state == platform::TIntKeyState::NotANumber ? " is not a whole number"
                                                                                   : " is out of range") +
                                " (" + std::to_string(minValue) + ".." + std::to_string(maxValue) +
                                "); the default " + std::to_string(read.value) + " is used";
    AppendGuiLogLine("%s", message.c_str());
}

class TOptionsReader {
public:
    explicit TOptionsReader(platform::IniFile ini) : m_ini(std::move(ini)) {}
    // The key's value when it is a whole number within [minValue, maxValue];
    // otherwise the default, noted in the log unless the key is missing.
    std::int32_t Int(const char* key, std::int32_t minValue, std::int32_t maxValue, std::int32_t dflt) const
    {
        const platform::TIntKeyRead read = m_ini.ReadIntInRange(kOptionsSection, key, minValue, maxValue, dflt);
        if (read.state == platform::TIntKeyState::NotANumber || read.state == platform::TIntKeyState::OutOfRange)
            LogRejectedValue(key, read, minValue, maxValue);
        return read.value;
    }
    std::int32_t Int(const TIntSettingRange& range) const { return Int(range.key, range.min, range.max, range.dflt); }
    // Any 32-bit number; 0 is off, every other value on.
    bool Flag(const char* key, bool dflt) const
    {
        return Int(key, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                   dflt ? 1 : 0) != 0;
    }
    std::uint8_t Byte(const TIntSettingRange& range) const { return static_cast<std::uint8_t>(Int(range)); }
    std::int16_t Short(const TIntSettingRange& range) const { return static_cast<std::int16_t>(Int(range)); }
    std::string Text(const char* key, const char* dflt = "") const { return m_ini.ReadString(kOptionsSection, key, dflt); }

private:
    platform::IniFile m_ini;
};

void ShowLoadWarning(const wchar_t* polish, const wchar_t* english)
{
    // The Ukrainian box carries the English text.
    ShowMessageBox(nullptr, SelectTextByLanguage(polish, english, english), WarningCaption(),
                   wxOK | wxICON_INFORMATION);
}

} // namespace

TMemoryLimits ComputeMemoryLimits(std::uint64_t totalPhysicalBytes, std::uint8_t tempRegRatio,
                                  std::uint8_t precalcRatio)
{
    const std::uint64_t totalMB = totalPhysicalBytes / 1048576u;
    return {static_cast<std::uint32_t>(totalMB * tempRegRatio / 100u),
            precalcRatio * totalPhysicalBytes / 100u};
}

std::filesystem::path GetOptionsIniPath()
{
    // Earlier versions kept the file beside the program: the first look for
    // it carries such a file over into the settings folder.
    platform::CarryOverSettingsFile(kOptionsFileName);
    return platform::SettingsPath(kOptionsFileName);
}

platform::IniFile OptionsIni() { return platform::IniFile(GetOptionsIniPath()); }

std::int32_t ReadIntSetting(const TIntSettingRange& range) { return ReadIntSetting(range, range.dflt); }

std::int32_t ReadIntSetting(const TIntSettingRange& range, std::int32_t dflt)
{
    return TOptionsReader(OptionsIni()).Int(range.key, range.min, range.max, dflt);
}

void ResetOptionsToDefaults()
{
    LanguageId = 1;
    QuickMode = true;
    WarningOnLichessDataRepetition = false;
    SchedulerLevels = 6;
    CheckTempRegCoherency = true;
    CustomScheduler = true;
    ObserverLevels = 0;
    LichessLevels = 1;
    TablebaseHost = kDefaultTablebaseHost;
    WarnAboutSecondInstanceOfProgram = 2;
    PromptHeuristics = false;
    MaxMemRatioForTempReg = 20;
    ClearRegisterOnStartSolving = true;
    MaxMemRatioForPrecalculatedData = 20;
    LetAnalyzeTheSameMoveInTwoThreads = true;
    CommentCompatibilityMode = false;
    ShowMainVariant = true;
    UseMainVariantAsSortIndications = false;
    LogMoves = false;
    RegisterInfoLog = false;
    TryRelaxSpecialHeuristicsLog = false;
    MinimizeToTray = 2;
    AskForGlobalRegisterRecompression = 0;
    UseDataPackedForRandomAccess = 2;
    GlobalRegisterForceDiskAccess = true;
    PrecalcPath.clear();
    AskIfSaveAfterDecompressAllToMem = false;
    MultithreadingLevels = 1;
    LogToFileTmpRegLoad = true;
    CustomizedVersion = false;
    EnableManualEngineControl = false;
    ScalingWarningDismissed = false;
}

void LoadOptions()
{
    const TOptionsReader in(OptionsIni());
    const std::uint64_t totalBytes = GetTotalPhysicalMemory();

    LanguageId = in.Int(settings_range::LanguageId);
    QuickMode = in.Flag("QuickMode", true);
    WarningOnLichessDataRepetition = in.Flag("WarningOnLichessDataRepetition", false);
    SchedulerLevels = static_cast<std::int16_t>(in.Int(settings_range::SchedulerLevels) + 1);
    CheckTempRegCoherency = in.Flag("CheckTempRegCoherency", true);
    CustomScheduler = in.Flag("CustomScheduler", true);
    ObserverLevels = in.Short(settings_range::ObserverLevels);
    LichessLevels = in.Short(settings_range::LichessLevels);
    TablebaseHost = TrimSpaces(in.Text(kTablebaseHostKey, kDefaultTablebaseHost));
    WarnAboutSecondInstanceOfProgram = in.Byte(settings_range::WarnAboutSecondInstanceOfProgram);
    PromptHeuristics = in.Flag("PromptHeuristics", false);
    MaxMemRatioForTempReg = in.Byte(settings_range::MaxMemRatioForTempReg);
    TempRegisterMemoryLimitMB = ComputeMemoryLimits(totalBytes, MaxMemRatioForTempReg, 0).tempRegisterMB;
    ClearRegisterOnStartSolving = in.Flag("ClearRegisterOnStartSolving", true);
    MaxMemRatioForPrecalculatedData = in.Byte(settings_range::MaxMemRatioForPrecalculatedData);
    PrecalcDataMemoryQuota = ComputeMemoryLimits(totalBytes, 0, MaxMemRatioForPrecalculatedData).precalcBytes;
    LetAnalyzeTheSameMoveInTwoThreads = in.Flag("LetAnalyzeTheSameMoveInTwoThreads", true);
    CommentCompatibilityMode = in.Flag("CommentCompatibilityMode", false);
    ShowMainVariant = in.Flag("ShowMainVariant", true);
    UseMainVariantAsSortIndications = in.Flag("UseMainVariantAsSortIndications", false);
    LogMoves = in.Flag("LogMoves", false);
    RegisterInfoLog = in.Flag("RegisterInfoLog", false);
    TryRelaxSpecialHeuristicsLog = in.Flag("TryRelaxSpecialHeuristicsLog", false);
    MinimizeToTray = in.Byte(settings_range::MinimizeToTray);
    AskForGlobalRegisterRecompression = in.Byte(settings_range::AskForGlobalRegisterRecompression);
    UseDataPackedForRandomAccess = in.Byte(settings_range::UseDataPackedForRandomAccess);
    GlobalRegisterForceDiskAccess = in.Flag("GlobalRegisterForceDiskAccess", true);
    PrecalcPath = NarrowToWide(in.Text("PrecalcPath"));
    if (PrecalcPath.size() > kMaxPrecalcPathChars)
        PrecalcPath.resize(kMaxPrecalcPathChars);
    if (AskForGlobalRegisterRecompression > UseDataPackedForRandomAccess) {
        ShowLoadWarning(L"Wartość parametru AskForGlobalRegisterRecompression nie powinna być większa niż "
                        L"UseDataPackedForRandomAccess.",
                        L"Value of parameter AskForGlobalRegisterRecompression should not be greater than "
                        L"UseDataPackedForRandomAccess.");
        AskForGlobalRegisterRecompression = UseDataPackedForRandomAccess;
    }
    AskIfSaveAfterDecompressAllToMem = in.Flag("AskIfSaveAfterDecompressAllToMem", false);
    if (LogMoves)
        ShowLoadWarning(L"Program został otwarty z opcją zapisu pełnego loga analizy - opcja jest niezalecana "
                        L"(wydłuża czas analizy i produkowane są b.duże pliki)",
                        L"Program has been opened with the option to write log of full analysis - this option is "
                        L"not recommended (it makes solving last much longer and produces large log files)");
    MultithreadingLevels = in.Byte(settings_range::MultithreadingLevels);
    LogToFileTmpRegLoad = in.Flag("LogToFileTmpRegLoad", true);
    CustomizedVersion = in.Flag("CustomizedVersion", false);
    EnableManualEngineControl = in.Flag("EnableManualEngineControl", false);
    ScalingWarningDismissed = in.Flag("ScalingWarningDismissed", false);
    PublishSettingsToEngine();
}

void PublishSettingsToEngine()
{
    TEngineSettings engine;
    engine.nLanguageId = LanguageId.load();
    engine.bQuickMode = QuickMode;
    engine.bLogMoves = LogMoves;
    engine.shSchedulerLevels = SchedulerLevels;
    engine.bCustomScheduler = CustomScheduler;
    engine.bUseMainVariantAsSortIndications = UseMainVariantAsSortIndications;
    engine.byMultithreadingLevels = MultithreadingLevels;
    engine.bCommentCompatibilityMode = CommentCompatibilityMode;
    engine.bClearRegisterOnStartSolving = ClearRegisterOnStartSolving;
    engine.byMaxMemRatioForPrecalculatedData = MaxMemRatioForPrecalculatedData;
    engine.bLetAnalyzeTheSameMoveInTwoThreads = LetAnalyzeTheSameMoveInTwoThreads;
    engine.byMaxMemRatioForTempReg = MaxMemRatioForTempReg;
    engine.bCheckTempRegCoherency = CheckTempRegCoherency;
    engine.bRegisterInfoLog = RegisterInfoLog;
    engine.bLogToFileTmpRegLoad = LogToFileTmpRegLoad;
    engine.shLichessLevels = LichessLevels;
    engine.bWarningOnLichessDataRepetition = WarningOnLichessDataRepetition;
    engine.bPromptHeuristics = PromptHeuristics;
    engine.bTryRelaxSpecialHeuristicsLog = TryRelaxSpecialHeuristicsLog;
    engine.strTablebaseHost = TablebaseHost;
    engine.byUseDataPackedForRandomAccess = UseDataPackedForRandomAccess;
    SetEngineSettings(engine);

    TGlobalRegisterSettings precalc = GetGlobalRegisterSettings();
    precalc.bForceDiskAccess = GlobalRegisterForceDiskAccess;
    precalc.nMemoryQuota = PrecalcDataMemoryQuota;
    precalc.precalcPath = std::filesystem::path(PrecalcPath);
    precalc.byUseDataPackedForRandomAccess = UseDataPackedForRandomAccess;
    precalc.byAskForRecompression = AskForGlobalRegisterRecompression;
    precalc.bAskIfSaveAfterDecompressAll = AskIfSaveAfterDecompressAllToMem;
    precalc.bCustomizedVersion = CustomizedVersion;
    SetGlobalRegisterSettings(precalc);
}

void PublishLanguageToEngine() { engine_settings::LanguageId = LanguageId.load(); }

void SaveOptions()
{
    const platform::IniFile ini = OptionsIni();
    auto flag = [&](const char* key, bool value) { ini.WriteString(kOptionsSection, key, FlagText(value)); };
    auto number = [&](const char* key, std::int32_t value) { ini.WriteInt(kOptionsSection, key, value); };

    flag("QuickMode", QuickMode);
    number("SchedulerLevels", SchedulerLevels - 1);
    flag("CustomScheduler", CustomScheduler);
    number("ObserverLevels", ObserverLevels);
    number("LichessLevels", LichessLevels);
    number("WarnAboutSecondInstanceOfProgram",
           WarnAboutSecondInstanceOfProgram >= 2 ? 2 : WarnAboutSecondInstanceOfProgram);
    flag("PromptHeuristics", PromptHeuristics);
    number("MaxMemRatioForTempReg", MaxMemRatioForTempReg);
    flag("ClearRegisterOnStartSolving", ClearRegisterOnStartSolving);
    flag("GlobalRegisterForceDiskAccess", GlobalRegisterForceDiskAccess);
    number("MaxMemRatioForPrecalculatedData", MaxMemRatioForPrecalculatedData);
    flag("CommentCompatibilityMode", CommentCompatibilityMode);
    flag("ShowMainVariant", ShowMainVariant);
    flag("UseMainVariantAsSortIndications", UseMainVariantAsSortIndications);
    flag("LogMoves", LogMoves);
    flag("LetAnalyzeTheSameMoveInTwoThreads", LetAnalyzeTheSameMoveInTwoThreads);
    flag("RegisterInfoLog", RegisterInfoLog);
    flag("TryRelaxSpecialHeuristicsLog", TryRelaxSpecialHeuristicsLog);
    number("MinimizeToTray", MinimizeToTray);
    number("MultithreadingLevels", MultithreadingLevels);
    flag("EnableManualEngineControl", EnableManualEngineControl);
    PublishSettingsToEngine();
}
