// Verification of a type's precalculated data: every White-to-move position's
// value is recomputed from the data two plies later and compared with the
// stored one; faults are logged and, with the user's consent, corrected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "board/chessboard.h"
#include "registers/global/global_register.h"

// The value of a White-to-move position (0 no mate, 2n - 1 mate in n) from the
// values of the positions after White's move and Black's reply: the best White
// move against Black's most stubborn reply. With bEnPassantOnly only White's
// en-passant captures count. Throws TRegisterNotFound when a reply reaches a
// type without data that its material does not decide.
WORD ComputeMateFromSuccessors(TChessboard& position, const TGlobalRegister& reg, bool bEnPassantOnly = false);

// The placement (FEN, pieces only) of the position without data, and the
// text "Register not found or loaded for position <placement> !".
struct TRegisterNotFound {
    std::string placement;
    std::string text;
};

// Whether faults are written back to the data file. Undecided asks at the
// first fault of a position stored as no mate (the answer holds for the rest
// of the run) and writes as on does until then.
enum class TFixMode { Off, On, Undecided };

struct TVerificationOptions {
    int threads = 1;
    TFixMode fixMode = TFixMode::Off;
    // "Error encountered. Try fix?": true for yes.
    std::function<bool()> askTryFix;
    std::function<bool()> isStopped;
    // Polled with the stop: while true every thread waits.
    std::function<bool()> isPaused;
    // Status text: processed percent and the three counts, every 500000 indexes
    // (the text of the end is the outcome's StatusText, which the caller sets).
    std::function<void(const std::string&)> status;
    // Partially generated data: a position stored as no mate is sound when its
    // recomputed mate is at least the largest stored one, which showMaxMate
    // (n in moves) tells the user before the pass.
    bool bPartial = false;
    std::function<void(WORD)> showMaxMate;
    // Rechecks only the indexes listed by the type's first-pass log and those
    // stored as no mate; the faults go to the second-pass log.
    bool bSecondPass = false;
    // Asked once the type's register has loaded, when the first-pass log is
    // not empty: true selects the second pass (as bSecondPass does).
    std::function<bool(const std::filesystem::path& firstLog)> askSecondPass;
    // Reports that end the run before its pass or change how it goes.
    std::function<void(const std::string&)> inform;
    // Told once, on the calling thread, when the questions are answered and the register has
    // loaded and the parallel pass begins (never for a run that ends before it).
    std::function<void()> passBegins;
};

struct TVerificationOutcome {
    bool bCancelled = false;
    // Ended before the pass: inform said why.
    bool bNotRun = false;
    std::string message; // the reason a check failed
    // A reply reached a type without data: its placement, which message names
    // (the caller puts it on the clipboard and tells the user).
    std::string missingRegisterPlacement;
    std::size_t faults = 0;
    std::size_t fixable = 0;
    std::size_t fixed = 0;
    // Fixes were written into the raw file, which therefore has no sum: the
    // type's data stays refused until a later whole pass finds no fault.
    bool bSumWithheld = false;
    std::filesystem::path log; // "PrecalcFailures<type>.txt" in the base folder
    // "Complete (f fault(s) found, x fixable, y fixed)", or "Cancelled" when
    // stopped, failed or ended before the pass; in the user's language.
    std::string StatusText() const;
};

// Told after a pass that wrote fixes, followed by the data file's path.
inline constexpr const char* kFixedDataWithheldText =
    "Fixes were written, but they are recomputed from data that may be damaged too: the data stays unused "
    "until a verification of every position finds no fault in it (answer No to applying second-pass fixes). "
    "Verify the type again: ";
// Told after a second or a partial pass that found no fault in a file without a sum, followed by its path:
// such a pass looks at some indexes only, and does not vouch for the file.
inline constexpr const char* kPartialPassLeavesDataUnusedText =
    "This pass checked only some positions: the data stays unused until a verification of every position finds "
    "no fault in it (answer No to applying second-pass fixes). Verify the type again: ";

// The type has no data at all.
inline constexpr const char* kNoInformationText = "No information about positions of this type";

// The progress of a pass is reported once the processed count is this many
// indexes or more above the count of the last report (0 before the first).
inline constexpr std::uint64_t kVerificationProgressStep = 500000;
bool IsVerificationProgressDue(std::uint64_t processed, std::uint64_t lastReport);

// "PrecalcFailures<type>.txt" (first pass) or "PrecalcFailures<type>_pass2.txt"
// in the base folder.
std::filesystem::path FailureLogPath(const std::string& typeName, bool bSecondPass);

// Verifies the type's data. The raw file is loaded into memory when it is
// there; otherwise the type is checked in the form it loads in, through its
// storage (a packed random-access buffer, or the file read at every look-up),
// and a fault can then be corrected in memory only (fixing says that the raw
// file cannot be opened for update). The pass runs on the type's register,
// which the register manager keeps loaded afterwards with every correction
// made in memory, also those that fixing off leaves out of the file (unless
// the raw file still does not match its sum file).
TVerificationOutcome VerifyPrecalcData(const std::string& typeName, const TVerificationOptions& options);

// The fault count of the last verification that came to its pass (of any caller: a command or a files
// scan), 0 before the first; a run that ends before its pass leaves it. Any thread.
std::uint64_t LastVerificationFaultCount();
