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

// Woken by each end of a counted solve, a shown move, a pending mark or a solve thread, not by a timer.
void WaitUntilNothingIsSolved() { WaitWhileSolving(IsAnythingSolved); }

void SleepWhile(const std::function<bool()>& busy)
{
    // The check's own fixed first pause, in which the solve just started on the UI thread gets going.
    std::this_thread::sleep_for(50ms);
    // Then woken by the ends of what busy looks at, as WaitUntilNothingIsSolved.
    WaitWhileSolving(busy);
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

// Every field of a problem that a pass may change, and their values before it.
struct TProblemFields {
    explicit TProblemFields(const TChessProblem& p)
        : options(p.m_wOptions), description(p.m_description), answer(p.m_answer), variants(p.m_variants),
          mirrored(p.m_bMirrored), mirrorPass(SolveShared().regression.IsMirrorPass())
    {
    }
    void GiveBack(TChessProblem& p) const
    {
        p.m_wOptions = options;
        p.m_description = description;
        p.m_answer = answer;
        p.m_variants = variants;
        p.m_bMirrored = mirrored;
        SolveShared().regression.SetMirrorPass(mirrorPass);
    }
    WORD options;
    std::wstring description;
    TMoveList answer;
    TVariantMap variants;
    BYTE mirrored;
    bool mirrorPass;
};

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

void RunRegressionPass(TChessProblem& problem, int pass, const TProblemFields& kept)
{
    const std::int32_t number = problem.m_nNumber;
    OnUi([number] { NavigateToProblem(number, true, true, true); });
    BackToStartPosition();
    if ((pass == 0 && (problem.m_wOptions & PO_MIRRORONLY)) || (pass == 1 && (problem.m_wOptions & PO_NOMIRROR)))
        return;
    if (pass == 1)
        OnUi([&] {
            MirrorFiles(*problem.GetStartPosition());
            for (TMove& key : problem.m_answer.moves)
                key = MirroredMove(key);
            problem.m_bMirrored = 1;
            problem.m_description = L"Mirror: " + kept.description;
            SetDisplayedPosition(problem.GetStartPosition(), true);
        });
    SolveShared().regression.SetMirrorPass(pass == 1);
    const bool bAll = (problem.m_wOptions & PO_ALLSOLUTIONS) != 0;
    const std::uint64_t solveStart = StartSolveOnUi(bAll);
    // The stored variants are looked up, mirrored and copied on the window's thread, where the variant
    // commands and the list write and read them; the check then plays the copy.
    std::optional<TProblemVariant> main;
    OnUi([&] {
        TProblemVariant* stored = problem.FindMainVariant();
        if (stored == nullptr || !Active())
            return;
        if (pass == 1)
            stored->MirrorFiles();
        main = *stored;
    });
    if (main && Active())
        CheckMainVariant(problem, *main, solveStart);
    WaitUntilNothingIsSolved();
    BackToStartPosition();
    if (pass == 1)
        OnUi([&] {
            MirrorFiles(*problem.GetStartPosition());
            kept.GiveBack(problem);
            SetDisplayedPosition(problem.GetStartPosition(), true);
        });
    OnUi([&] {
        if (TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister())
            reg->Clear(0, false);
    });
    TGlobalRegisterManager::Instance().Reset(true);
}

} // namespace

bool IsTablebaseAnswerMissing(const TChessboard& start)
{
    TChessboard probe = start;
    DecideRequirementRegisterPermission(probe);
    if (HasStatus(probe, kStatusGlobalRegister) || CountMenOnBoard(start) > 7)
        return false;
    // Woken by the end of the last request (at most 10 ms a step).
    while (PendingLichessRequests().load() != 0)
        platform::WaitForChange(&PendingLichessRequests(), 10, [] { return PendingLichessRequests().load() != 0; });
    LoadLichessAnswersFile(start, false);
    const std::optional<TLichessAnswer> answer = FindLichessAnswer(start);
    return !answer || answer->moveCount == kLichessInvalidMoveCount;
}

namespace {

// Written on the window's thread, where the option commands and the menus read and write the word.
void SolveForOneSolution(TChessProblem& problem)
{
    OnUi([&problem] { problem.m_wOptions &= static_cast<WORD>(~PO_ALLSOLUTIONS); });
}

// The requirement clauses; false when the problem is skipped.
bool CheckRequirements(TChessProblem& problem)
{
    if (!HasRequiredPrecalcData(problem)) {
        Log("Requires clause not satisfied\n");
        return false;
    }
    if ((problem.m_wOptions & PO_ALLSOLUTIONS) && !HasAllSolutionsRequiredPrecalcData(problem)) {
        Log("AllSolutionsRequires clause not satisfied\n");
        SolveForOneSolution(problem);
    }
    if (!(problem.m_wOptions & (PO_REQUIRESSYZYGY | PO_ALLSOLUTIONSREQUIRESSYZYGY)))
        return true;
    // The problem stands on the board at its start position before its answer is looked up.
    const std::int32_t number = problem.m_nNumber;
    OnUi([number] { NavigateToProblem(number, true, true, true); });
    BackToStartPosition();
    const bool bTablebaseWanted = Settings().lichessLevels > 0 || problem.m_shLichessLevelsOption > 0;
    if (bTablebaseWanted &&
        (problem.GetStartPosition() == nullptr || IsTablebaseAnswerMissing(*problem.GetStartPosition()))) {
        if (problem.m_wOptions & PO_REQUIRESSYZYGY) {
            Log("RequiresSyzygy not satisfied\n");
            return false;
        }
        Log("AllSolutionsRequiresSyzygy not satisfied\n");
        SolveForOneSolution(problem);
    }
    return true;
}

void TestProblem(std::int32_t number, bool bMirrorPasses)
{
    TChessProblem* problem = FindProblem(number);
    if (problem == nullptr)
        return;
    // Copied on the window's thread: an inline edit there may write the description (and the list
    // commands the variants) while this thread runs, and a wide text read during its write may be freed.
    std::optional<TProblemFields> copy;
    OnUi([&] { copy.emplace(*problem); });
    if (!copy)
        return;
    const TProblemFields& kept = *copy;
    if (CheckRequirements(*problem))
        for (int pass = 0; pass <= (bMirrorPasses ? 1 : 0) && Active(); ++pass)
            RunRegressionPass(*problem, pass, kept);
    WaitUntilNothingIsSolved();
    OnUi([&] { kept.GiveBack(*problem); });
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
