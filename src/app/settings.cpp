#include "app/settings.h"

#include <wx/defs.h>

#include <algorithm>
#include <type_traits>
#include <limits>
#include <optional>
#include <vector>

#include "app/file_utils.h"
#include "app/gui_log.h"
#include "app/language_texts.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "engine/shell/editable_settings.h"
#include "platform/invariant_check.h"
#include "platform/program_folder.h"
#include "registers/global/global_register_environment.h"

namespace {

const char* FlagText(bool flag) { return flag ? "1" : "0"; }

// A flag: any 32-bit number, 0 off.
TSettingKey FlagKey(const char* name, bool TSettings::*field, bool dflt, int saveRank = 0)
{
    TSettingKey key{name, field};
    key.dflt = dflt ? 1 : 0;
    key.saveRank = saveRank;
    return key;
}

template <class T>
TSettingKey NumberKey(const char* name, T TSettings::*field, std::int32_t dflt, int saveRank = 0)
{
    TSettingKey key{name, field};
    key.dflt = dflt;
    key.saveRank = saveRank;
    return key;
}

template <class T>
TSettingKey TextKey(const char* name, T TSettings::*field, const char* dflt, bool trimmed,
                    std::size_t maxChars = SIZE_MAX)
{
    TSettingKey key{name, field};
    key.textDefault = dflt;
    key.trimmed = trimmed;
    key.maxChars = maxChars;
    return key;
}

// A number held as the file's value plus offset.
TSettingKey HeldPlus(std::int32_t offset, TSettingKey key)
{
    key.heldOffset = offset;
    return key;
}

// A number saved no higher than savedMax.
TSettingKey SavedAtMost(std::int32_t savedMax, TSettingKey key)
{
    key.savedMax = savedMax;
    return key;
}

// Every key of section "chess" that is a setting, in the order LoadOptions
// reads them; saveRank gives the order SaveOptions writes the options
// dialog's keys in.
std::vector<TSettingKey> MakeSettingKeys()
{
    using S = TSettings;
    std::vector<TSettingKey> keys = {
        // 0 Polish, 1 English, 2 Ukrainian: the languages the menu offers.
        NumberKey("LanguageId", &S::languageId, 1),
        FlagKey("QuickMode", &S::quickMode, true, 1),
        FlagKey("WarningOnLichessDataRepetition", &S::warningOnLichessDataRepetition, false),
        // The file's value, one less than the levels held (0 to 9, 0 is off).
        HeldPlus(1, NumberKey("SchedulerLevels", &S::schedulerLevels, 5, 2)),
        FlagKey("CheckTempRegCoherency", &S::checkTempRegCoherency, true),
        FlagKey("CustomScheduler", &S::customScheduler, true, 3),
        NumberKey("ObserverLevels", &S::observerLevels, 0, 4),
        // -1 keeps the online tablebase off, even for the cached answers.
        NumberKey("LichessLevels", &S::lichessLevels, 1, 5),
        // Read beside the table's keys so that a test or a mirror can serve the requests; missing
        // or empty, the public service answers as before. Never written by the program.
        TextKey("TablebaseHost", &S::tablebaseHost, kDefaultTablebaseHost, true),
        // 2 and more: a box at start-up; 1: a line in the status text; 0: nothing.
        SavedAtMost(2, NumberKey("WarnAboutSecondInstanceOfProgram", &S::warnAboutSecondInstanceOfProgram, 2, 6)),
        FlagKey("PromptHeuristics", &S::promptHeuristics, false, 7),
        // Percent of the physical memory.
        NumberKey("MaxMemRatioForTempReg", &S::maxMemRatioForTempReg, 20, 8),
        FlagKey("ClearRegisterOnStartSolving", &S::clearRegisterOnStartSolving, true, 9),
        NumberKey("MaxMemRatioForPrecalculatedData", &S::maxMemRatioForPrecalculatedData, 20, 11),
        FlagKey("LetAnalyzeTheSameMoveInTwoThreads", &S::letAnalyzeTheSameMoveInTwoThreads, true, 16),
        FlagKey("CommentCompatibilityMode", &S::commentCompatibilityMode, false, 12),
        FlagKey("ShowMainVariant", &S::showMainVariant, true, 13),
        FlagKey("UseMainVariantAsSortIndications", &S::useMainVariantAsSortIndications, false, 14),
        FlagKey("LogMoves", &S::logMoves, false, 15),
        FlagKey("RegisterInfoLog", &S::registerInfoLog, false, 17),
        FlagKey("TryRelaxSpecialHeuristicsLog", &S::tryRelaxSpecialHeuristicsLog, false, 18),
        // 0 never, 1 at every minimise, any other value only with Ctrl held.
        NumberKey("MinimizeToTray", &S::minimizeToTray, 2, 19),
        NumberKey("AskForGlobalRegisterRecompression", &S::askForGlobalRegisterRecompression, 0),
        NumberKey("UseDataPackedForRandomAccess", &S::useDataPackedForRandomAccess, 2),
        FlagKey("GlobalRegisterForceDiskAccess", &S::globalRegisterForceDiskAccess, true, 10),
        TextKey("PrecalcPath", &S::precalcPath, "", false, kMaxPrecalcPathChars),
        FlagKey("AskIfSaveAfterDecompressAllToMem", &S::askIfSaveAfterDecompressAllToMem, false),
        NumberKey("MultithreadingLevels", &S::multithreadingLevels, 1, 20),
        FlagKey("LogToFileTmpRegLoad", &S::logToFileTmpRegLoad, true),
        FlagKey("CustomizedVersion", &S::customizedVersion, false),
        FlagKey("EnableManualEngineControl", &S::enableManualEngineControl, false, 21),
        FlagKey("ScalingWarningDismissed", &S::scalingWarningDismissed, false),
        // Read beside the table's keys: a host for the notices only where one is named (no request
        // otherwise). Never written by the program.
        TextKey("NoticeHost", &S::noticeHost, "", true),
    };
    return keys;
}

const std::vector<TSettingKey>& SettingKeyTable()
{
    static const std::vector<TSettingKey> keys = MakeSettingKeys();
    return keys;
}

class TOptionsReader {
public:
    // The file is read and parsed once, however many keys are read: a long file costs one pass.
    explicit TOptionsReader(const platform::IniFile& ini) : m_document(ini.ReadDocument()) {}
    // The key's value as the integer reader takes it (its leading decimal digits, signed; 0 for
    // a text that is no number), the default when missing. A value outside what the program
    // offers is taken as read: every reader of a setting bounds what would break its table
    // (the scheduler its levels, the texts their language, falling back to English).
    std::int32_t Int(const char* key, std::int32_t dflt) const
    {
        return platform::ReadIntOf(m_document, kOptionsSection, key, dflt);
    }
    // A text key as the table says: the default when missing or empty, then
    // trimmed and cut when asked.
    std::string Text(const TSettingKey& key) const
    {
        std::string text = platform::ReadStringOf(m_document, kOptionsSection, key.name, key.textDefault);
        if (key.trimmed)
            text = TrimSpaces(text);
        return text;
    }
    // Reads one key of the table into the settings.
    void Read(const TSettingKey& key, TSettings& settings) const
    {
        std::visit(
            [&](auto field) {
                using T = std::remove_reference_t<decltype(settings.*field)>;
                if constexpr (std::is_same_v<T, bool>) {
                    settings.*field = Int(key.name, key.dflt) != 0;
                } else if constexpr (std::is_same_v<T, std::string>) {
                    settings.*field = Text(key);
                    if ((settings.*field).size() > key.maxChars)
                        (settings.*field).resize(key.maxChars);
                } else if constexpr (std::is_same_v<T, std::wstring>) {
                    settings.*field = NarrowToWide(Text(key));
                    if ((settings.*field).size() > key.maxChars)
                        (settings.*field).resize(key.maxChars);
                } else {
                    settings.*field = static_cast<T>(static_cast<std::int64_t>(Int(key.name, key.dflt)) + key.heldOffset);
                }
            },
            key.field);
    }

private:
    std::optional<platform::IniDocument> m_document;
};

void ShowLoadWarning(const wchar_t* polish, const wchar_t* english)
{
    // The Ukrainian box carries the English text.
    ShowMessageBox(nullptr, SelectTextByLanguage(polish, english, english), WarningCaption(),
                   wxOK | wxICON_INFORMATION);
}

// The settings in force (see Settings()).
TSettings& CurrentSettings()
{
    static TSettings settings;
    return settings;
}

// Hands the language over to the copy the language texts read.
void PublishLanguageToTexts() { SetTextsLanguageId(CurrentSettings().languageId); }

} // namespace

std::span<const TSettingKey> SettingKeys() { return SettingKeyTable(); }

const TSettingKey& SettingKey(std::string_view name)
{
    for (const TSettingKey& key : SettingKeyTable())
        if (name == key.name)
            return key;
    TQ_CHECK(false && "a key of the settings table");
    return SettingKeyTable().front();
}

const TSettings& Settings() { return CurrentSettings(); }
TSettings& EditSettings() { return CurrentSettings(); }

void SetLanguageId(std::int32_t languageId)
{
    CurrentSettings().languageId = languageId;
    PublishLanguageToTexts();
}

TMemoryLimits ComputeMemoryLimits(std::uint64_t totalPhysicalBytes, std::uint8_t tempRegRatio,
                                  std::uint8_t precalcRatio)
{
    const std::uint64_t totalMB = totalPhysicalBytes / 1048576u;
    return {static_cast<std::uint32_t>(totalMB * tempRegRatio / 100u),
            precalcRatio * totalPhysicalBytes / 100u};
}

bool HidesToTrayOnMinimise(std::uint8_t minimizeToTray, bool bCtrlHeld)
{
    return minimizeToTray == 1 || (minimizeToTray != 0 && bCtrlHeld);
}

std::filesystem::path GetOptionsIniPath()
{
    // Earlier versions kept the file beside the program: the first look for
    // it carries such a file over into the settings folder.
    platform::CarryOverSettingsFile(kOptionsFileName);
    return platform::SettingsPath(kOptionsFileName);
}

platform::IniFile OptionsIni() { return platform::IniFile(GetOptionsIniPath()); }

std::int32_t ReadIntSetting(const TIntSettingRange& range)
{
    return TOptionsReader(OptionsIni()).Int(range.key, range.dflt);
}

std::int32_t ReadIntSetting(const TSettingKey& key) { return ReadIntSetting(key, key.dflt); }

std::int32_t ReadIntSetting(const TSettingKey& key, std::int32_t dflt)
{
    return TOptionsReader(OptionsIni()).Int(key.name, dflt);
}

std::string ReadTextSetting(const TSettingKey& key) { return TOptionsReader(OptionsIni()).Text(key); }

void WriteSetting(const TSettingKey& key, const TSettings& settings)
{
    const platform::IniFile ini = OptionsIni();
    std::visit(
        [&](auto field) {
            using T = std::remove_cvref_t<decltype(settings.*field)>;
            if constexpr (std::is_same_v<T, bool>) {
                ini.WriteString(kOptionsSection, key.name, FlagText(settings.*field));
            } else if constexpr (std::is_same_v<T, std::string>) {
                ini.WriteString(kOptionsSection, key.name, settings.*field);
            } else if constexpr (std::is_same_v<T, std::wstring>) {
                ini.WriteString(kOptionsSection, key.name, WideToNarrow(settings.*field));
            } else {
                const std::int32_t value = static_cast<std::int32_t>(settings.*field) - key.heldOffset;
                ini.WriteInt(kOptionsSection, key.name, std::min(value, key.savedMax));
            }
        },
        key.field);
}

void ResetOptionsToDefaults()
{
    // What start-up derived from the machine's memory stays.
    TSettings& settings = CurrentSettings();
    const TSettings derived = settings;
    settings = TSettings{};
    settings.tempRegisterMemoryLimitMB = derived.tempRegisterMemoryLimitMB;
    settings.precalcDataMemoryQuota = derived.precalcDataMemoryQuota;
    PublishLanguageToTexts();
}

void LoadOptions()
{
    const TOptionsReader in(OptionsIni());
    TSettings& settings = CurrentSettings();
    for (const TSettingKey& key : SettingKeyTable())
        in.Read(key, settings);
    PublishLanguageToTexts();

    const std::uint64_t totalBytes = GetTotalPhysicalMemory();
    settings.tempRegisterMemoryLimitMB =
        ComputeMemoryLimits(totalBytes, settings.maxMemRatioForTempReg, 0).tempRegisterMB;
    settings.precalcDataMemoryQuota =
        ComputeMemoryLimits(totalBytes, 0, settings.maxMemRatioForPrecalculatedData).precalcBytes;
    // The third value of the memory, the cap on running scheduler workers (the MB times 20 / 100),
    // the engine derives itself from the same figure at its first use (SchedulerWorkerCap), so
    // that solves run without these settings (the benchmarks, the engine's tests) have it too.
    if (settings.askForGlobalRegisterRecompression > settings.useDataPackedForRandomAccess) {
        ShowLoadWarning(L"Wartość parametru AskForGlobalRegisterRecompression nie powinna być większa niż "
                        L"UseDataPackedForRandomAccess.",
                        L"Value of parameter AskForGlobalRegisterRecompression should not be greater than "
                        L"UseDataPackedForRandomAccess.");
        settings.askForGlobalRegisterRecompression = settings.useDataPackedForRandomAccess;
    }
    if (settings.logMoves)
        ShowLoadWarning(L"Program został otwarty z opcją zapisu pełnego loga analizy - opcja jest niezalecana "
                        L"(wydłuża czas analizy i produkowane są b.duże pliki)",
                        L"Program has been opened with the option to write log of full analysis - this option is "
                        L"not recommended (it makes solving last much longer and produces large log files)");
    PublishSettingsToEngine();
}

void PublishSettingsToEngine()
{
    const TSettings& settings = CurrentSettings();
    TEngineSettings engine;
    engine.nLanguageId = CurrentLanguageId();
    engine.bQuickMode = settings.quickMode;
    engine.bLogMoves = settings.logMoves;
    engine.shSchedulerLevels = settings.schedulerLevels;
    engine.bCustomScheduler = settings.customScheduler;
    engine.bUseMainVariantAsSortIndications = settings.useMainVariantAsSortIndications;
    engine.byMultithreadingLevels = settings.multithreadingLevels;
    engine.bCommentCompatibilityMode = settings.commentCompatibilityMode;
    engine.bClearRegisterOnStartSolving = settings.clearRegisterOnStartSolving;
    engine.byMaxMemRatioForPrecalculatedData = settings.maxMemRatioForPrecalculatedData;
    engine.bLetAnalyzeTheSameMoveInTwoThreads = settings.letAnalyzeTheSameMoveInTwoThreads;
    engine.byMaxMemRatioForTempReg = settings.maxMemRatioForTempReg;
    engine.bCheckTempRegCoherency = settings.checkTempRegCoherency;
    engine.bRegisterInfoLog = settings.registerInfoLog;
    engine.bLogToFileTmpRegLoad = settings.logToFileTmpRegLoad;
    engine.shLichessLevels = settings.lichessLevels;
    engine.bWarningOnLichessDataRepetition = settings.warningOnLichessDataRepetition;
    engine.bPromptHeuristics = settings.promptHeuristics;
    engine.bTryRelaxSpecialHeuristicsLog = settings.tryRelaxSpecialHeuristicsLog;
    engine.strTablebaseHost = settings.tablebaseHost;
    engine.byUseDataPackedForRandomAccess = settings.useDataPackedForRandomAccess;
    SetEngineSettings(engine);

    TGlobalRegisterSettings precalc = GetGlobalRegisterSettings();
    precalc.bForceDiskAccess = settings.globalRegisterForceDiskAccess;
    precalc.nMemoryQuota = settings.precalcDataMemoryQuota;
    precalc.precalcPath = std::filesystem::path(settings.precalcPath);
    precalc.byUseDataPackedForRandomAccess = settings.useDataPackedForRandomAccess;
    precalc.byAskForRecompression = settings.askForGlobalRegisterRecompression;
    precalc.bAskIfSaveAfterDecompressAll = settings.askIfSaveAfterDecompressAllToMem;
    precalc.bCustomizedVersion = settings.customizedVersion;
    SetGlobalRegisterSettings(precalc);
}

void PublishLanguageToEngine() { engine_settings::LanguageId = CurrentLanguageId(); }

void SaveOptions()
{
    std::vector<const TSettingKey*> saved;
    for (const TSettingKey& key : SettingKeyTable())
        if (key.saveRank != 0)
            saved.push_back(&key);
    std::sort(saved.begin(), saved.end(),
              [](const TSettingKey* a, const TSettingKey* b) { return a->saveRank < b->saveRank; });
    for (const TSettingKey* key : saved)
        WriteSetting(*key, CurrentSettings());
    PublishSettingsToEngine();
}
