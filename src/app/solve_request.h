// What every solve thread shares: the request it runs for and the start of
// the next solve it names, the counts of solves from a position with White
// to move and of defence searches, leaving the pending sets, the
// exact-mode flag it sets, the ways a solve ends without a result (cancelled,
// an error) and the pause of the key-move animation. The solve threads
// include it; it includes none of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class TChessProblem;

// The options a solve runs with, taken on the user-interface thread when the
// solve is asked for: the options dialog writes the settings on that thread
// while solves run, so a solve thread never reads them itself.
struct TRequestedSolveOptions {
    bool bQuickMode = true;
    bool bCustomScheduler = false;
    std::uint8_t multithreadingLevels = 0;
    std::int16_t schedulerLevels = 0;
};
// The options in force now (user-interface thread).
TRequestedSolveOptions CurrentSolveOptions();

struct TSolveRequest {
    TChessProblem* problem = nullptr;
    std::uint64_t solveId = 0;
    std::uint32_t generation = 0; // the solve generation at the start
    bool bAnswerFromRecord = false; // answer from the solved-problem record when it has one
    // What starts the next solve when the show-whole-main-variant play goes
    // on after this one (solve control's F5); empty where no play goes on.
    std::function<void()> startNextSolve{};
    TRequestedSolveOptions options{}; // as they stood when the solve was asked for
};

// The show-whole-main-variant play goes on: the request's next solve starts
// on the user-interface thread (nothing when the request names none).
void PostNextSolve(const TSolveRequest& request);


// The problem leaves both pending sets, whoever shows it.
void LeavePending(std::int32_t number);
// The end of a solve abandoned by the stop of every solve: it reports nothing,
// its problem leaves the pending sets and the displayed problem is no longer
// busy with it (left raised, the moves made would stay unlisted).
void LeaveAbandonedSolve(std::int32_t number);

// The exact-mode flag of a solve (m_bFullSearch): 1 when the solve's option
// QuickMode is off or the problem is marked for safe mode; the searches then use the
// thorough repetition rule and pre-evaluation, and the closing pass may run.
void SetExactModeFlag(TChessProblem& problem, const TRequestedSolveOptions& options);

// Cancel in the heuristics dialog ended the solve before it searched: nothing
// was found or refuted, so nothing is reported as a result; the problem leaves
// the pending sets and the displayed one says it was cancelled.
void ReportCancelledSolve(TChessProblem& problem);

// A solve thread ended with an error: the problem leaves the pending sets;
// the displayed problem shows the warning box and the thread waits until it
// is closed; another problem reports it.
void ReportSolveThreadError(TChessProblem& problem, const std::wstring& error);
// The text of the exception being handled (call it in a catch block).
std::wstring SolveErrorText();

// Pause of the key-move animation: 800 ms, 100 ms during a regression test.
int KeyMoveAnimationPauseMs();
