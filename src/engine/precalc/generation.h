// Generation of the precalculated data of a standard position type, level by
// level on worker threads, in the one-byte working form: every level is saved
// (data file plus ".iter"), so that an interrupted generation resumes.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "platform/thread.h"
#include "registers/global/data_checks.h"

class TChessProblem;

// The file name with the suffix appended ("Q.dat" + ".tmp").
inline std::filesystem::path WithSuffix(const std::filesystem::path& name, const char* suffix)
{
    std::filesystem::path result = name;
    result += suffix;
    return result;
}

enum class TGenerationResult { Done, Failed, Cancelled };

// The answer to "The file already exists and contains up to #m": continue
// after m (Yes), run level m again over the stored data (No), or stop.
enum class TStoredDataAnswer { ContinueAfter, Repeat, Cancel };

struct TGenerationOptions {
    int threads = 1; // at most 64
    // The priority each level's threads run at (the problem's thread priority, for a command).
    platform::ThreadPriority threadPriority = platform::ThreadPriority::Normal;
    // Polled while the level runs; true stops the generation (the last saved level stays).
    std::function<bool()> isStopped;
    // Polled with the stop: while true the threads of the level wait, 100 ms at a time.
    std::function<bool()> isPaused;
    // The problem the generation is run for, or null: its scheduler state is
    // polled with the stop (a stop ends the generation as cancelled, any other
    // state but the normal one pauses it), and before every level its two
    // stipulation fields become the level's plies (2L - 1 for level L); they
    // are not put back afterwards.
    TChessProblem* problem = nullptr;
    // Called before every level with its plies (2L - 1), for a caller that
    // shows them in a problem of its own thread instead.
    std::function<void(WORD plies)> levelPlies;
    // Progress: mate length of the level, percent of the indexes, Black to
    // move, and the smallest mate length known to exist (the longest mate of
    // the types it leads to), or kNoMateBound when none is known.
    std::function<void(int moves, double percent, bool bBlack, int expected)> progress;
    // Called on the thread that runs the generation while it waits for a
    // level: after every second that the level's threads are still at work,
    // paused or not. A caller on the window's thread serves the window
    // there; the generation itself never touches a window.
    std::function<void()> idle;
    // Called once the working buffer has passed its memory check (a one-byte
    // buffer is allocated by then), before the save marker is looked at and
    // before the first level (a caller that runs the generation as a
    // problem's solve marks it a one-solution request then).
    std::function<void()> bufferChecked;
    // The 2-bit working form (two bits per index, the values in the value
    // file) also for a type that the one-byte form would take.
    bool bTwoBitForm = false;
    // A saved level found at the start (n of its mates): continue after it,
    // run it again over the saved data, or cancel the generation. Without a
    // callback the generation continues after it.
    std::function<TStoredDataAnswer(int storedMoves)> askAboutSavedLevel;
};

// How a failure is told: in an information box; by the failed level's box,
// which from level 2 on offers to remove the partial files; in an error box
// (a one-byte level that cannot be saved); or by the status text alone, the
// reason in the register log.
enum class TGenerationFailure { Box, LevelFailed, SaveError, StatusOnly };

struct TGenerationOutcome {
    TGenerationResult result = TGenerationResult::Failed;
    // The failure's text; when done, a failed compression. A working buffer
    // too large for the memory fails with no text (the register log says why).
    std::string message;
    TGenerationFailure failure = TGenerationFailure::Box;
    bool bTwoBit = false; // the 2-bit form, whose value file is a partial file too
    WORD longestMate = 0;  // n of the longest mate found
    int levels = 0;        // last level run
    std::filesystem::path dataFile; // the type's data file (saved levels)
};

// The bound of a progress report when no mate length is known to exist.
inline constexpr int kNoMateBound = 0x8000;

// Generates the type's data file in the register data folder. The register
// manager is emptied first (every loaded register goes; no register of the
// manager may be in use). Each level is saved, and the next one works on the
// type's register that the manager loads anew from the saved files (a failed
// load ends the generation with its box: "Error reading register data from
// disk ..."). The types that captures and promotions lead to must
// have their data already: a missing one fails the level that first reads it
// ("No global register found for position type " and its name). A data file
// found at the start must hold a saved level (of the working buffer's size,
// beside its level file); anything else fails the generation, which leaves
// the file alone. A finished type (with its sum files) is usable at once,
// without a restart.
TGenerationOutcome GeneratePrecalcData(const std::string& typeName, const TGenerationOptions& options);

// The index layout of the register being generated: men of one kind and
// colour are indexed as one combination in a type of six men or more (the
// data's flags say so), except that a saved level of an earlier run (its data
// file beside its level file) is continued in the layout its first byte
// names, so that a level written square by square stays readable.
class TGlobalRegister;
void SetUpGenerationLayout(TGlobalRegister& reg, const std::filesystem::path& dataFile);

// The types whose data the generation of the named type reads: those that a
// White move and Black's reply lead to by captures and promotions, without
// the type itself, without the material that decides every value by itself
// (White cannot mate, or only a mate in one or a three-ply test counts, as
// with two knights or a knight against a knight), and without the minor
// promotions that the level search decides without data (a bishop or a
// knight as White's only man against one black man, except a knight against
// a pawn; a bishop against two, one of them a queen or a rook).
std::vector<std::string> RequiredSubtypes(const std::string& typeName);
// Those of them whose data is missing or refused (each is loaded to find out).
std::vector<std::string> MissingSubtypes(const std::string& typeName);

// The largest mate (in moves) among the data of the types one man fewer, or a
// pawn promoted, than the named type; 0 when none has data.
WORD EstimateLongestSubtypeMate(const std::string& typeName);

// At level 509 or 510 of the 2-bit form, a value file of one-byte entries becomes one of two-byte entries
// (the one-byte file kept as its backup) and its header is written anew; true otherwise too. False, with
// the reason, when the widening failed.
bool WidenValueFileAtItsLevel(TGlobalRegister& reg, const std::filesystem::path& dataFile, WORD level,
                              std::string& error);
// The level that follows a saved level, 0 when the data is finished: every
// index decided at level 255 finishes it; a level from 2 on that decided
// nothing new beyond the longest mate of the smaller types (expected, in
// plies: 2 M - 1, or -1 when none is known) finishes the 2-bit form and sends
// the one-byte form to its final level 255, which settles every open index
// as no mate; otherwise the next level, up to the form's last (255 for the
// one-byte form, 32767 for the 2-bit form).
WORD NextGenerationLevel(WORD level, bool bTwoBit, bool bAllDecided, std::uint64_t newCount, int expected);

// The next k-subset of 0 .. n - 1 (k increasing numbers) in lexicographic order; false after the last.
bool NextCombination(int n, int k, int* chosen);

// The key of a standard type name.
std::uint64_t KeyOfTypeName(const std::string& typeName);

// Texts of the generation.
inline constexpr const char* kLevelFileSuffix = ".iter";
inline constexpr const char* kValueFileSuffix = ".details";
inline constexpr const char* kTwoBitTableSuffix = ".BIT_DATA";
