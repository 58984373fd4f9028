// The program's settings: process-wide values loaded from "options.ini"
// (section "chess") at start-up and saved by the options dialog. Each solve
// copies what it needs into its problem, so a change applies to the next solve.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/ini_file.h"

inline constexpr const char* kOptionsSection = "chess";
inline constexpr const char* kOptionsFileName = "options.ini";

// Flags hold 0 or 1; SchedulerLevels is kept as the file's value plus one.
// LanguageId lives with the language texts (app/language_texts.h).
extern bool QuickMode;
extern bool WarningOnLichessDataRepetition;
extern std::int16_t SchedulerLevels;
extern bool CheckTempRegCoherency;
extern bool CustomScheduler;
extern std::int16_t ObserverLevels;
extern std::int16_t LichessLevels;
extern std::uint8_t WarnAboutSecondInstanceOfProgram;
extern bool PromptHeuristics;
extern std::uint8_t MaxMemRatioForTempReg;
extern bool ClearRegisterOnStartSolving;
extern std::uint8_t MaxMemRatioForPrecalculatedData;
extern bool LetAnalyzeTheSameMoveInTwoThreads;
extern bool CommentCompatibilityMode;
extern bool ShowMainVariant;
extern bool UseMainVariantAsSortIndications;
extern bool LogMoves;
extern bool RegisterInfoLog;
extern bool TryRelaxSpecialHeuristicsLog;
extern std::uint8_t MinimizeToTray;
extern std::uint8_t AskForGlobalRegisterRecompression;
extern std::uint8_t UseDataPackedForRandomAccess;
extern bool GlobalRegisterForceDiskAccess;
extern std::wstring PrecalcPath;
extern bool AskIfSaveAfterDecompressAllToMem;
extern std::uint8_t MultithreadingLevels;
extern bool LogToFileTmpRegLoad;
extern bool CustomizedVersion;
extern bool EnableManualEngineControl;
extern bool ScalingWarningDismissed;

// Host of the vendor's notices, "host[:port]"; empty (the default) means no
// request. Read from the file by the notice service (app/notice_service.h),
// which runs before LoadOptions.
extern std::string NoticeHost;

// Server of the online endgame tablebase, "host[:port]" (key "TablebaseHost",
// the public service when missing or empty; LichessLevels -1 turns it off).
inline constexpr const char* kTablebaseHostKey = "TablebaseHost";
extern std::string TablebaseHost;

// Derived by LoadOptions from the machine's physical memory.
extern std::uint32_t TempRegisterMemoryLimitMB;
extern std::uint64_t PrecalcDataMemoryQuota;

// The limits that the ratios give for a machine with this much memory.
struct TMemoryLimits {
    std::uint32_t tempRegisterMB;
    std::uint64_t precalcBytes;
};
TMemoryLimits ComputeMemoryLimits(std::uint64_t totalPhysicalBytes, std::uint8_t tempRegRatio,
                                  std::uint8_t precalcRatio);

// Longest PrecalcPath kept (the reader's buffer of 255 characters).
inline constexpr std::size_t kMaxPrecalcPathChars = 254;

// "options.ini" in the settings folder (platform/program_folder.h); an old one
// beside the program is carried over into a new settings folder.
std::filesystem::path GetOptionsIniPath();
platform::IniFile OptionsIni();

// The values an integer key may hold and the one it takes when the file gives
// none or one outside them (a value that is not a whole decimal number is
// outside them too, and so is noted in the program's log).
struct TIntSettingRange {
    const char* key;
    std::int32_t min;
    std::int32_t max;
    std::int32_t dflt;
};
namespace settings_range {
// 0 Polish, 1 English, 2 Ukrainian: the languages the menu offers.
inline constexpr TIntSettingRange LanguageId{"LanguageId", 0, 2, 1};
// The file's value, one less than the levels held (0 to 9, 0 is off).
inline constexpr TIntSettingRange SchedulerLevels{"SchedulerLevels", -1, 8, 5};
inline constexpr TIntSettingRange ObserverLevels{"ObserverLevels", -32768, 32767, 0};
// -1 keeps the online tablebase off, even for the cached answers.
inline constexpr TIntSettingRange LichessLevels{"LichessLevels", -1, 255, 1};
// 2 and more: a box at start-up; 1: a line in the status text; 0: nothing.
inline constexpr TIntSettingRange WarnAboutSecondInstanceOfProgram{"WarnAboutSecondInstanceOfProgram", 0, 255, 2};
// Percent of the physical memory.
inline constexpr TIntSettingRange MaxMemRatioForTempReg{"MaxMemRatioForTempReg", 0, 100, 20};
inline constexpr TIntSettingRange MaxMemRatioForPrecalculatedData{"MaxMemRatioForPrecalculatedData", 0, 100, 20};
// 0 never, 1 at every minimise, any other value only with Ctrl held.
inline constexpr TIntSettingRange MinimizeToTray{"MinimizeToTray", 0, 255, 2};
inline constexpr TIntSettingRange AskForGlobalRegisterRecompression{"AskForGlobalRegisterRecompression", 0, 255, 0};
inline constexpr TIntSettingRange UseDataPackedForRandomAccess{"UseDataPackedForRandomAccess", 0, 255, 2};
// The levels the options dialog accepts.
inline constexpr TIntSettingRange MultithreadingLevels{"MultithreadingLevels", 1, 64, 1};
} // namespace settings_range

// Reads one integer key within its range, as LoadOptions does (for the
// readers that run before it, such as the second-instance note).
std::int32_t ReadIntSetting(const TIntSettingRange& range);
// The same with another default (the second-instance note is Polish when the
// file names no language).
std::int32_t ReadIntSetting(const TIntSettingRange& range, std::int32_t dflt);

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
