#include "app/regression_run.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <wx/msgdlg.h>

#include "app/displayed_problem.h"
#include "app/precalc_commands.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/navigation.h"
#include "app/position_utilities.h"
#include "app/settings.h"
#include "app/solve_control.h"
#include "app/solve_reports.h"
#include "app/solve_request.h"
#include "app/solve_thread_services.h"
#include "app/ui_dispatch.h"
#include "board/material_counts.h"
#include "board/move_text.h"
#include "board/position_flags.h"
#include "engine/shell/solve.h"
#include "engine/shell/analysis.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/variants.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "platform/change_wait.h"
#include "tablebase/lichess_cache.h"
#include "problems/position_mirror.h"

// The text of the expected move: the man on its from-square of the position before, a capture
// when its target is occupied there (an en-passant defence is written as a plain move).
std::string ExpectedMoveText(const TChessboard* before, const TMove& move, const TChessboard* after)
{
    char text[kMoveTextSize] = {};
    if (before == nullptr) {
        if (after != nullptr)
            MoveToText(move, text, after->m_aBoard[move.to], false);
        return text;
    }
    MoveToText(move, text, before->m_aBoard[move.from], before->m_aBoard[move.to] != PIECE_EMPTY);
    return text;
}

// The text of the move last made on the board: the man on its from-square of
// the position, a capture when its target is taken there or it took en passant.
std::string LastMoveText(const TChessboard* before, const TMove& move, const TChessboard* after)
{
    char text[kMoveTextSize] = {};
    if (before == nullptr) {
        if (after != nullptr)
            MoveToText(move, text, after->m_aBoard[move.to], false);
        return text;
    }
    const BYTE mover = before->m_aBoard[move.from];
    const bool bEnPassant = PieceType(mover) == TYPE_PAWN && SquareFile(move.from) != SquareFile(move.to) &&
                            before->m_aBoard[move.to] == PIECE_EMPTY;
    MoveToText(move, text, mover, (before->m_aBoard[move.to] != PIECE_EMPTY && move.from != move.to) || bEnPassant);
    return text;
}

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kQuickTestSeconds = 64;

void Log(const std::string& text) { (void)AppendToRegressionTestLog(text); }

bool Active() { return SolveShared().regression.IsActive(); }

// Runs on the user-interface thread; false when the application is gone.
template <class F>
bool OnUi(F&& task)
{
    try {
        RunOnUiThread(std::forward<F>(task));
        return true;
    } catch (const std::future_error&) {
        return false;
    }
}

bool IsAnythingSolved()
{
    if (SolveShared().board.IsAnySolveOrShownMoveRunning())
        return true;
    return SolveShared().pending.IsAnyPending();
}

// Between a pass's solve and its end the run looks again every 100 ms.
void WaitUntilNothingIsSolved()
{
    while (IsAnythingSolved())
        std::this_thread::sleep_for(100ms);
}

// The main variant check's wait: a fixed first pause, in which the solve just started on the window's
// thread gets going, then a look every 15 ms.
void SleepWhile(const std::function<bool()>& busy)
{
    std::this_thread::sleep_for(50ms);
    while (busy())
        std::this_thread::sleep_for(15ms);
}

// Starts a solve of what the board shows, as F5 does, on the UI thread; the
// serial of the last solve thread before it, for WaitForSolvesAfter.
std::uint64_t StartSolveOnUi(bool bAll)
{
    std::uint64_t before = 0;
    OnUi([&before, bAll] {
        before = LastSolveThreadSerial();
        StartSolve(bAll);
    });
    return before;
}

// Waits while a solve thread started after the serial runs, the kind's own
// count says busy or the board moves. The thread is waited for even when it
// has not yet reached the point where it counts itself.
void WaitForSolvesAfter(std::uint64_t serial, TCountedSolve kind)
{
    SleepWhile([serial, kind] {
        return IsSolveThreadStartedAfterRunning(serial) || SolveShared().board.Running(kind) != 0 ||
               SolveShared().board.IsMoveShown();
    });
}

TChessProblem* FindProblem(std::int32_t number)
{
    TCriticalSectionLock lock(g_collectionLock);
    const auto it = g_openCollection.m_problems.find(number);
    return it == g_openCollection.m_problems.end() ? nullptr : it->second;
}

std::vector<std::int32_t> ProblemNumbers()
{
    std::vector<std::int32_t> numbers;
    TCriticalSectionLock lock(g_collectionLock);
    for (const auto& [number, problem] : g_openCollection.m_problems)
        numbers.push_back(number);
    return numbers;
}

TMove MirroredMove(TMove move)
{
    move.from = static_cast<BYTE>(MakeSquare(7 - SquareFile(move.from), SquareRank(move.from)));
    move.to = static_cast<BYTE>(MakeSquare(7 - SquareFile(move.to), SquareRank(move.to)));
    return move;
}

// Compares the last move on the board with move j of the main variant.
void CompareLastMove(const std::vector<TVariantMove>& variant, std::size_t j, const char* what)
{
    // A main variant shorter than the moves the check reaches has no move j: nothing to compare, nothing written.
    if (j >= variant.size())
        return;
    std::string expected;
    std::string found;
    bool bSame = false;
    OnUi([&] {
        const TChessboard* shown = DisplayedProblem().displayedPosition.load();
        if (shown == nullptr)
            return;
        const TChessboard* parent = shown->m_pParent;
        const TMove& last = shown->m_LastMove;
        bSame = IsSameMove(last, variant[j].m_move);
        expected = ExpectedMoveText(parent, variant[j].m_move, shown);
        found = LastMoveText(parent, last, shown);
    });
    if (!bSame && Active())
        Log(std::string("Failed: ") + what + "\n\nexpected " + expected + "\nfound " + found + "\n");
}

// The stored main variant played by the defence search and the later-position
// solve; the whole-problem solve was started after the solve thread serial.
void CheckMainVariant(TChessProblem& problem, const TProblemVariant& main, std::uint64_t solveStart)
{
    if (!(problem.m_wOptions & (PO_GUICHECKBESTDEFENCE | PO_GUICHECK)))
        return;
    const std::vector<TVariantMove>& v = main.GetMoves();
    const std::size_t n = v.size();
    const WORD limit = static_cast<WORD>(2 * std::max<WORD>(problem.m_shGuiCheckCount, 1) - 1);
    const bool bAll = (problem.m_wOptions & PO_ALLSOLUTIONS) != 0;
    for (WORD j = 0; j <= limit;) {
        ++j;
        if (n < 2 || !Active())
            continue;
        WaitForSolvesAfter(solveStart, TCountedSolve::WholeProblem);
        bool bMoved = false;
        OnUi([&] {
            bMoved = DisplayedProblem().displayedPosition.load() != nullptr &&
                     DisplayedProblem().displayedPosition.load()->m_pParent != nullptr;
        });
        if (!bMoved || !Active())
            continue;
        WaitForSolvesAfter(StartSolveOnUi(bAll), TCountedSolve::DefenceSearch);
        CompareLastMove(v, j, "Error in best defence:");
        // With the best-defence check alone j rises by one a cycle: every second cycle the board shows White to
        // move, the solve started is the later-position one (waited for as the thread started), and its move is
        // compared with move j as a best-defence line.
        if (!(problem.m_wOptions & PO_GUICHECK))
            continue;
        if (j > limit)
            continue;
        ++j;
        if (n < 3 || !Active())
            continue;
        WaitForSolvesAfter(StartSolveOnUi(bAll), TCountedSolve::FromPosition);
        CompareLastMove(v, j, "Error in auxMate:");
    }
}

void BackToStartPosition()
{
    OnUi([] {
        ReturnToStartPosition();
        ClearCurrentRedoMoves();
    });
}

// The problem on the board at its start position, its redo list empty.
void BringToStartPosition(std::int32_t number)
{
    OnUi([number] { NavigateToProblem(number, true, true, true); });
    BackToStartPosition();
}

bool IsPassSkipped(const TChessProblem& problem, int pass)
{
    return (pass == 0 && (problem.m_wOptions & PO_MIRRORONLY)) || (pass == 1 && (problem.m_wOptions & PO_NOMIRROR));
}

void MirrorExpectedKeys(TChessProblem& problem)
{
    for (TMove& key : problem.m_answer.moves)
        key = MirroredMove(key);
}

// The stored main variant as the mirror pass found it, to be given back at the pass's end.
struct TMirroredMainVariant {
    std::wstring name;
    TProblemVariant before;
    bool bWhole = true; // false: the mirror cut it at a castling move
};

// The mirror pass's problem, on the window's thread: the start position, the expected keys and the
// main variant mirrored, the description "Mirror: " and the one kept at the pass's start. The main
// variant is mirrored here, before the solve starts, rather than once it runs: the solve reads it,
// for its sort indications at its start and as the expected key at its end, and a solve that ended
// before the mirror, or read it during the mirror, would check a mirrored key against the
// unmirrored move.
std::optional<TMirroredMainVariant> MirrorProblem(TChessProblem& problem, const std::wstring& keptDescription)
{
    MirrorFiles(*problem.GetStartPosition());
    MirrorExpectedKeys(problem);
    std::optional<TMirroredMainVariant> mirrored;
    if (TProblemVariant* stored = problem.FindMainVariant(); stored != nullptr && Active()) {
        mirrored.emplace(TMirroredMainVariant{stored->GetName(), *stored});
        mirrored->bWhole = stored->MirrorFiles();
    }
    problem.m_bMirrored = 1;
    problem.m_description = L"Mirror: " + keptDescription;
    SetDisplayedPosition(problem.GetStartPosition(), true);
    return mirrored;
}

// The main variant the check plays, copied on the window's thread, where the variant commands and
// the list write and read the stored variants.
std::optional<TProblemVariant> TakeMainVariant(TChessProblem& problem)
{
    std::optional<TProblemVariant> main;
    OnUi([&] {
        if (const TProblemVariant* stored = problem.FindMainVariant(); stored != nullptr && Active())
            main = *stored;
    });
    return main;
}

// The main variant mirrored back. One that the mirror cut at a castling move gets back the copy
// kept before the mirror instead, since mirroring the rest back would lose the moves from the castling on.
void MirrorMainVariantBack(TChessProblem& problem, const TMirroredMainVariant& mirrored)
{
    const auto it = problem.m_variants.find(mirrored.name);
    if (it == problem.m_variants.end())
        return;
    if (mirrored.bWhole)
        (void)it->second.MirrorFiles();
    else
        it->second = mirrored.before;
}

// The mirror pass's changes given back, on the window's thread, the description as it was kept at
// the pass's start.
void UnmirrorProblem(TChessProblem& problem, const std::wstring& keptDescription,
                     const std::optional<TMirroredMainVariant>& mirrored)
{
    if (mirrored)
        MirrorMainVariantBack(problem, *mirrored);
    MirrorFiles(*problem.GetStartPosition());
    MirrorExpectedKeys(problem);
    problem.m_description = keptDescription;
    problem.m_bMirrored = 0;
    SetDisplayedPosition(problem.GetStartPosition(), true);
}

// After a pass that solved: the problem's temporary register emptied, the unused global registers freed.
void FreePassRegisters(TChessProblem& problem)
{
    OnUi([&] {
        if (TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister())
            reg->Clear(0, false);
    });
    TGlobalRegisterManager::Instance().Reset(true);
}

// The option word, the check count and the requirement lists are read here: besides the
// collection's load, which waits for the run to end, only the run itself writes them, on the
// window's thread before it reads them again.
void RunRegressionPass(TChessProblem& problem, int pass)
{
    BringToStartPosition(problem.m_nNumber);
    // Kept on the window's thread, where an inline edit writes the description.
    std::wstring keptDescription;
    OnUi([&] { keptDescription = problem.m_description; });
    if (IsPassSkipped(problem, pass))
        return;
    std::optional<TMirroredMainVariant> mirrored;
    if (pass == 1)
        OnUi([&] { mirrored = MirrorProblem(problem, keptDescription); });
    SolveShared().regression.SetMirrorPass(pass == 1);
    const std::uint64_t solveStart = StartSolveOnUi((problem.m_wOptions & PO_ALLSOLUTIONS) != 0);
    const std::optional<TProblemVariant> main = TakeMainVariant(problem);
    if (main && Active())
        CheckMainVariant(problem, *main, solveStart);
    WaitUntilNothingIsSolved();
    BackToStartPosition();
    if (pass == 1)
        OnUi([&] { UnmirrorProblem(problem, keptDescription, mirrored); });
    FreePassRegisters(problem);
}

} // namespace

bool IsTablebaseAnswerMissing(const TChessboard& start)
{
    TChessboard probe = start;
    DecideRequirementRegisterPermission(probe);
    if (HasStatus(probe, kStatusGlobalRegister) || CountMenOnBoard(start) > 7)
        return false;
    // Ends, as a spin on the count would, when the client's last request in progress ends, woken by
    // the client's notify of the count instead of holding a core meanwhile (at most 10 ms a step).
    while (PendingLichessRequests().load() != 0)
        platform::WaitForChange(&PendingLichessRequests(), 10, [] { return PendingLichessRequests().load() != 0; });
    LoadLichessAnswersFile(start, false);
    const std::optional<TLichessAnswer> answer = FindLichessAnswer(start);
    return !answer || answer->moveCount == kLichessInvalidMoveCount;
}

namespace {

// On the window's thread, as the run's other changes of the problem.
void SolveForOneSolution(TChessProblem& problem)
{
    OnUi([&problem] { problem.m_wOptions &= static_cast<WORD>(~PO_ALLSOLUTIONS); });
}

// What the tablebase requirement reads of the window's state, copied on the window's thread: the
// paste, the hand tool's edits and an undo write the start position there whenever the problem is
// not being solved, as between the run's solves, and the options dialog writes the setting.
struct TTablebaseRequirementView {
    bool bWanted = false; // the setting or the problem's own levels ask the online tablebase
    std::optional<TChessboard> start;
};

TTablebaseRequirementView ViewTablebaseRequirement(const TChessProblem& problem)
{
    TTablebaseRequirementView view;
    OnUi([&] {
        view.bWanted = Settings().lichessLevels > 0 || problem.m_shLichessLevelsOption > 0;
        if (view.bWanted && problem.GetStartPosition() != nullptr)
            view.start.emplace(*problem.GetStartPosition());
    });
    return view;
}

// The requirement clauses; false when the problem is skipped. bAllSolutionsCleared: an unmet
// all-solutions requirement cleared the problem's all-solutions option.
bool CheckRequirements(TChessProblem& problem, bool& bAllSolutionsCleared)
{
    if (!HasRequiredPrecalcData(problem)) {
        Log("Requires clause not satisfied\n");
        return false;
    }
    if ((problem.m_wOptions & PO_ALLSOLUTIONS) && !HasAllSolutionsRequiredPrecalcData(problem)) {
        Log("AllSolutionsRequires clause not satisfied\n");
        SolveForOneSolution(problem);
        bAllSolutionsCleared = true;
    }
    if (!(problem.m_wOptions & (PO_REQUIRESSYZYGY | PO_ALLSOLUTIONSREQUIRESSYZYGY)))
        return true;
    // The problem stands on the board at its start position before its answer is looked up.
    BringToStartPosition(problem.m_nNumber);
    const TTablebaseRequirementView view = ViewTablebaseRequirement(problem);
    if (view.bWanted && (!view.start || IsTablebaseAnswerMissing(*view.start))) {
        if (problem.m_wOptions & PO_REQUIRESSYZYGY) {
            Log("RequiresSyzygy not satisfied\n");
            return false;
        }
        Log("AllSolutionsRequiresSyzygy not satisfied\n");
        SolveForOneSolution(problem);
        bAllSolutionsCleared = true;
    }
    return true;
}

// The problem's all-solutions option that an unmet requirement cleared is set again once its passes
// end: the run changes a problem only for its own solves, and a save after the run writes the
// problem as it was read.
void GiveBackAllSolutions(TChessProblem& problem)
{
    WaitUntilNothingIsSolved();
    OnUi([&problem] { problem.m_wOptions |= PO_ALLSOLUTIONS; });
}

void TestProblem(std::int32_t number, bool bMirrorPasses)
{
    TChessProblem* problem = FindProblem(number);
    if (problem == nullptr)
        return;
    bool bAllSolutionsCleared = false;
    if (CheckRequirements(*problem, bAllSolutionsCleared))
        for (int pass = 0; pass <= (bMirrorPasses ? 1 : 0) && Active(); ++pass)
            RunRegressionPass(*problem, pass);
    if (bAllSolutionsCleared)
        GiveBackAllSolutions(*problem);
}

} // namespace

TRegressionCounts CountRegressionResults(const std::string& logText)
{
    TRegressionCounts counts;
    std::istringstream lines(logText);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Failed: ", 0) == 0) {
            ++counts.failed;
            continue;
        }
        if (line.empty() || line[0] != '[')
            continue;
        if (line.find("] Test #") != std::string::npos) {
            if (line.find(" failed") != std::string::npos)
                ++counts.failed;
            else if (line.find(" ok (") != std::string::npos)
                ++counts.ok;
        } else if (line.find("] Prob.#") != std::string::npos) {
            ++counts.unchecked;
        }
    }
    return counts;
}


void RegressionTestRun(bool bMirrorPasses, bool bQuick)
{
    const bool busyBefore = SolveShared().regression.MarkThreadBusy();
    const std::uint32_t limitBefore = SolveTimeLimitSeconds.load();
    if (bQuick)
        SolveTimeLimitSeconds = kQuickTestSeconds;
    try {
        for (std::int32_t number : ProblemNumbers()) {
            if (!Active())
                break;
            TestProblem(number, bMirrorPasses);
        }
    } catch (...) {
        // An exception leaving the thread would end the program: the run ends
        // here instead; what it changed was given back problem by problem, and
        // the user learns why it ended early.
        PostToUiThread([error = SolveErrorText()] {
            ShowMessageBoxByLanguage(MainWindowOrNull(), error, TCaption::Error, wxOK | wxICON_WARNING);
        });
    }
    SolveShared().regression.Stop();
    RequestMenuRefresh();
    RepaintMainWindow(false);
    SolveTimeLimitSeconds = limitBefore;
    SolveShared().regression.RestoreThreadBusy(busyBefore);
}

void StartRegressionTestCommand(bool bQuick)
{
    // A generation or verification of precalculated data marks its problem pending, so the box tells
    // of it as of a solve; a files scan between its verifications and a run whose marks have just ended
    // count too: such a run frees every loaded register, also one that a regression solve holds.
    if (IsAnyProblemPending() || IsPrecalcWorkRunning() || SolveShared().regression.IsActiveOrThreadBusy()) {
        ShowMessageBoxByLanguage(MainWindowOrNull(),
                                 SelectTextByLanguage(L"Trwa rozwiązywanie.", L"Solving is pending.",
                                                      L"Триває розв'язування."),
                                 TCaption::Information, wxOK | wxICON_INFORMATION);
        return;
    }
    const int answer = ShowMessageBoxByLanguage(
        MainWindowOrNull(),
        SelectTextByLanguage(
            L"Testy regresyjne są zwykle czasochłonne (ponadto zwykle wymagają sporo danych przeliczonych/Nalimova na "
            L"dysku)\n\nWyniki testów zostaną zapisane do pliku RegressionTest.log\n\nCzy chcesz również rozwiązać "
            L"wszystkie pozycje lustrzane (poza pozycjami z możliwością roszady) ?",
            L"Regression tests are usually a time-consuming operation (moreover it usually requires quite many "
            L"precalculated/Nalimov data on disk)\n\nTest results will be written to file RegressionTest.log\n\nDo you "
            L"want also to solve all mirror positions (except for positions with castling possibilities) ?",
            L"Регресійні тести зазвичай тривалі (до того ж зазвичай потребують чимало попередньо обчислених даних "
            L"на диску)\n\nРезультати тестів буде записано у файл RegressionTest.log\n\nБажаєте також розв'язати "
            L"всі дзеркальні позиції?"),
        TCaption::Question, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxCANCEL)
        return;
    // The old log is kept as the backup, the rename replacing an older backup; no delete comes first,
    // so with no log to move the older backup, the last results on disk, is not lost. A failed
    // rotation keeps both files.
    (void)BackupRegressionTestLog();
    SolveShared().regression.Begin();
    const bool bMirror = answer == wxYES;
    StartSolveThread([bMirror, bQuick] { RegressionTestRun(bMirror, bQuick); });
}
