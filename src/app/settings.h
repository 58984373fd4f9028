// The program's settings: one TSettings value loaded from "options.ini"
// (section "chess") at start-up and saved by the options dialog. Each solve
// copies what it needs into its problem, so a change applies to the next solve.
#pragma once

#include <climits>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "engine/shell/editable_settings.h"
#include "platform/ini_file.h"

inline constexpr const char* kOptionsSection = "chess";
inline constexpr const char* kOptionsFileName = "options.ini";

// Every value of section "chess" that the program reads as a setting, and
// what start-up derives from them. Flags hold 0 or 1; schedulerLevels is kept
// as the file's value plus one.
struct TSettings {
    // 0 Polish, 1 English, 2 Ukrainian. The language texts keep a copy that
    // every thread reads (app/language_texts.h); SetLanguageId changes both.
    std::int32_t languageId = 1;
    bool quickMode = true;
    bool warningOnLichessDataRepetition = false;
    std::int16_t schedulerLevels = 6;
    bool checkTempRegCoherency = true;
    bool customScheduler = true;
    std::int16_t observerLevels = 0;
    std::int16_t lichessLevels = 1;
    // Server of the online endgame tablebase, "host[:port]" (the public
    // service when missing or empty; lichessLevels -1 turns it off).
    std::string tablebaseHost = kDefaultTablebaseHost;
    // Host of the vendor's notices, "host[:port]"; empty (the default) means
    // no request. The notice service reads it afresh for each fetch
    // (app/notice_service.h), which may run before LoadOptions.
    std::string noticeHost;
    std::uint8_t warnAboutSecondInstanceOfProgram = 2;
    bool promptHeuristics = false;
    std::uint8_t maxMemRatioForTempReg = 20;
    bool clearRegisterOnStartSolving = true;
    std::uint8_t maxMemRatioForPrecalculatedData = 20;
    bool letAnalyzeTheSameMoveInTwoThreads = true;
    bool commentCompatibilityMode = false;
    bool showMainVariant = true;
    bool useMainVariantAsSortIndications = false;
    bool logMoves = false;
    bool registerInfoLog = false;
    bool tryRelaxSpecialHeuristicsLog = false;
    std::uint8_t minimizeToTray = 2;
    std::uint8_t askForGlobalRegisterRecompression = 0;
    std::uint8_t useDataPackedForRandomAccess = 2;
    bool globalRegisterForceDiskAccess = true;
    std::wstring precalcPath;
    bool askIfSaveAfterDecompressAllToMem = false;
    std::uint8_t multithreadingLevels = 1;
    bool logToFileTmpRegLoad = true;
    bool customizedVersion = false;
    bool enableManualEngineControl = false;
    bool scalingWarningDismissed = false;

    // Derived by LoadOptions from the machine's physical memory.
    std::uint32_t tempRegisterMemoryLimitMB = 0;
    std::uint64_t precalcDataMemoryQuota = 0;
};

// One key of the table that drives the load and the save. A number is read as
// the integer reader takes it (dflt when missing), held plus heldOffset and kept
// in its field's type; a flag takes any 32-bit number, 0 off and every other
// value on; a text is read as it stands, trimmed when asked and cut to
// maxChars. A saved key is written by SaveOptions in the order of saveRank,
// a number no higher than savedMax.
struct TSettingKey {
    using TField = std::variant<bool TSettings::*, std::int16_t TSettings::*, std::uint8_t TSettings::*,
                                std::int32_t TSettings::*, std::string TSettings::*, std::wstring TSettings::*>;
    const char* name;
    TField field;
    std::int32_t dflt = 0;
    std::int32_t heldOffset = 0;
    int saveRank = 0; // 0: never saved
    std::int32_t savedMax = INT32_MAX;
    const char* textDefault = "";
    bool trimmed = false;
    std::size_t maxChars = SIZE_MAX;
};

// The keys in the order they are read.
std::span<const TSettingKey> SettingKeys();
// The table's entry for a key name; TQ_CHECK that there is one.
const TSettingKey& SettingKey(std::string_view name);

// The settings in force. Read by any thread; changed on the user-interface
// thread only (a solve copies what it needs at its start).
const TSettings& Settings();
TSettings& EditSettings();
// Sets the interface language in the settings and in the copy the language
// texts read.
void SetLanguageId(std::int32_t languageId);

// The limits that the ratios give for a machine with this much memory.
struct TMemoryLimits {
    std::uint32_t tempRegisterMB;
    std::uint64_t precalcBytes;
};
TMemoryLimits ComputeMemoryLimits(std::uint64_t totalPhysicalBytes, std::uint8_t tempRegRatio,
                                  std::uint8_t precalcRatio);

// Longest precalcPath kept (the reader's buffer of 255 characters).
inline constexpr std::size_t kMaxPrecalcPathChars = 254;

// Whether a minimise hides the window to the notification area, by the
// MinimizeToTray setting: 0 never, 1 always, any other value with Ctrl held.
bool HidesToTrayOnMinimise(std::uint8_t minimizeToTray, bool bCtrlHeld);

// "options.ini" in the settings folder (platform/program_folder.h); an old one
// beside the program is carried over into a new settings folder.
std::filesystem::path GetOptionsIniPath();
platform::IniFile OptionsIni();

// An integer key outside the table (a key kept by another part of the
// program, such as the notice service's last message) and its default.
struct TIntSettingRange {
    const char* key;
    std::int32_t dflt;
};

// Reads one integer key as LoadOptions does (for the
// readers that run before it, such as the second-instance note).
std::int32_t ReadIntSetting(const TIntSettingRange& range);
std::int32_t ReadIntSetting(const TSettingKey& key);
// The same with another default (the second-instance note is Polish when the
// file names no language).
std::int32_t ReadIntSetting(const TSettingKey& key, std::int32_t dflt);
// Reads one text key as LoadOptions does (trimmed and cut as the table says).
std::string ReadTextSetting(const TSettingKey& key);
// Writes one key of the table with its value in the settings given, as
// SaveOptions does; other lines of the file stay as they are.
void WriteSetting(const TSettingKey& key, const TSettings& settings);

// Sets every setting to its default (as for a missing file).
void ResetOptionsToDefaults();
// Reads every key at start-up; warns in a box about a recompression setting
// above the storage mode (and then lowers it) and about the full analysis log.
void LoadOptions();
// Writes the keys that the options dialog edits; other keys stay as they are.
// Also hands the settings over to the engine, as the dialog has changed them.
void SaveOptions();
// Hands every setting that the engine reads over to it (engine/engine_settings.h,
// which also feeds the registers); LoadOptions and SaveOptions call it, and so
// does whoever changes a setting outside them.
void PublishSettingsToEngine();
// Hands only the language id over, after the language menu has changed it.
void PublishLanguageToEngine();
