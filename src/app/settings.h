// The program's settings: process-wide values loaded from "options.ini"
// (section "chess") at start-up and saved by the options dialog. Each solve
// copies what it needs into its problem, so a change applies to the next solve.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/ini_file.h"

inline constexpr const char* kOptionsSection = "chess";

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

// "options.ini" in the program folder.
std::filesystem::path GetOptionsIniPath();
platform::IniFile OptionsIni();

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
