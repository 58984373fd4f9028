#include "app/solve_reports.h"

#include <cstdio>
#include <memory>

#include <wx/msgdlg.h>

#include "app/main_window_owner.h"
#include "app/gui_log.h"
#include "app/language_texts.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "engine/shell/solve.h"
#include "engine/shell/positions.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/variants.h"

namespace {

std::map<std::int32_t, std::set<TMove, TMoveIdentityLess>> g_foundSoFarMoves;

// Shows the box on the user-interface thread; a solve thread waits until the
// box is closed, or until the solves are stopped. The user-interface thread
// itself never waits for a box of a solve thread.
void ShowReportBox(const std::wstring& body, const std::wstring& caption, long style)
{
    if (IsUiThread()) {
        ShowMessageBox(MainWindowOrNull(), body, caption, style);
        return;
    }
    TSolveGeneration& solves = SolveShared().generation;
    const std::uint32_t generation = solves.Current();
    auto wait = std::make_shared<TReportBoxWait>(solves);
    // The box counts as closed once the posted call is gone, run or dropped
    // unrun by an application that ends.
    std::shared_ptr<void> closer(nullptr, [wait](void*) { wait->Close(); });
    PostToUiThread([closer, body, caption, style] { ShowMessageBox(MainWindowOrNull(), body, caption, style); });
    closer.reset();
    // A stop of every solve ends the wait too: the window's close and a collection change then wait for the
    // solve threads before they free the problems those use, and a stopped thread goes on without the user's
    // click (its box is still shown).
    wait->Wait([&] { return !solves.IsCurrent(generation); });
}

} // namespace

void ShowBoxAndWait(const std::wstring& text, const std::wstring& caption, long style)
{
    RunOnUiThread([&] { ShowMessageBox(MainWindowOrNull(), text, caption, style); });
}

void ShowResultBoxAndWait(const std::wstring& text, const std::wstring& caption)
{
    ShowBoxAndWait(text, caption, wxOK | wxICON_INFORMATION);
}

namespace {

// The problem of the open collection with that number, or null.
TChessProblem* FindOpenProblem(std::int32_t number)
{
    TCriticalSectionLock lock(g_collectionLock);
    const auto it = g_openCollection.m_problems.find(number);
    return it == g_openCollection.m_problems.end() ? nullptr : it->second;
}

// The white move played on the position's next ply as the reports judge it:
// without cut-offs (or without register steps on the last ply); null when refused.
TChessboard* PlayWhiteMoveForReport(const TChessboard& position, const TMove& move)
{
    TChessboard* after = PrepareChildSlot(position);
    TMove made = move;
    const BYTE result = position.m_shPliesLeft == 1 ? MakeWhiteMoveNoRegister(*after, made)
                                                     : MakeWhiteMoveUnpruned(*after, made);
    return result == WHITE_MOVE_REFUSED ? nullptr : after;
}

} // namespace

void FoundSoFarCallback(const TMove& move, const char* text, std::int32_t problemNumber)
{
    TCriticalSectionLock lock(SolveShared().foundSoFar.Lock());
    std::wstring& line = SolveShared().foundSoFar.TextToWrite(problemNumber);
    auto& found = g_foundSoFarMoves[problemNumber];
    if (text == nullptr) {
        line.clear();
        found.clear();
        return;
    }
    if (!found.insert(move).second)
        return;
    if (line.empty()) {
        const TChessProblem* problem = FindOpenProblem(problemNumber);
        line = problem && problem->ReadRun().Mode().m_bDefenceAnalysis
                   ? SelectTextByLanguage(L"Znalezione dotychczas obalenia: ", L"Refutations found so far: ",
                                          L"Наразі знайдено спростування: ")
                   : SelectTextByLanguage(L"Znalezione dotychczas rozwiązania: ", L"Solutions found so far: ",
                                          L"Наразі знайдені рішення: ");
    } else {
        line += L", ";
    }
    line += CStrToWide(text);
}

void SolutionsSoFarCallback(TChessProblem* problem, TSolutionsNotice notice)
{
    if (problem != nullptr && notice == TSolutionsNotice::WithoutText) {
        FoundSoFarCallback(TMove{}, nullptr, problem->m_nNumber);
        return;
    }
    if (!problem || !problem->m_pStartPosition)
        return;
    for (const TMove& move : FoundKeyMoves(*problem))
        FoundSoFarCallback(move, MoveTextFrom(*problem->m_pStartPosition, move).c_str(), problem->m_nNumber);
}

std::wstring FoundSoFarText(std::int32_t problemNumber)
{
    TCriticalSectionLock lock(SolveShared().foundSoFar.Lock());
    return SolveShared().foundSoFar.TextOf(problemNumber);
}

BYTE GetMateKindAfterWhiteMove(const TChessboard& position, const TMove& move)
{
    if (!position.m_pSearchContext)
        return 0;
    const TChessboard* after = PlayWhiteMoveForReport(position, move);
    return after ? GetCheckmateKind(*after, true) : 0;
}

std::wstring KeyMovesToText(const TChessboard& position, const std::vector<TMove>& moves,
                            const std::vector<BYTE>* mateKinds)
{
    std::wstring text;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (i > 0)
            text += L", ";
        // Written against the solved position: the displayed one may be another problem's by now.
        text += NarrowToWide(MoveTextFrom(position, moves[i]));
        if (position.m_pSearchContext)
            if (TChessboard* after = PlayWhiteMoveForReport(position, moves[i]))
                text += NarrowToWide(MoveMarkAfter(*after));
        if (mateKinds) {
            const BYTE kind = mateKinds->at(i);
            if (kind != 0)
                text += GetMateQualityText(kind);
        }
    }
    return text;
}

void AppendThreatText(std::wstring& text, const TThreatMap& threats, bool bSeparator)
{
    for (const auto& [plies, records] : threats) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (text.empty()) {
                if (bSeparator)
                    text += L"; ";
                text += SelectTextByLanguage(L"grozi ", L"threat: ", L"загроза: ");
            }
            if (i > 0)
                text += L", ";
            text += CStrToWide(records[i].text.c_str());
        }
        text += L" (#" + std::to_wstring(plies / 2 + 1) + L")";
    }
}

std::wstring InitialPositionCheckText()
{
    return SelectTextByLanguage(L"Sprawdzanie typu pozycji początkowej...", L"Initial position type check...",
                                L"Перевірка типу початкової позиції...");
}

std::wstring FormatSolveTime(std::uint64_t elapsedMs)
{
    const std::uint64_t seconds = elapsedMs / 1000;
    const int digits = seconds == 0 ? 3 : seconds < 60 ? 2 : seconds < 600 ? 1 : 0;
    std::wstring text = L" (" + std::to_wstring(seconds);
    if (digits > 0) {
        int divisor = 1;
        for (int i = digits; i < 3; ++i)
            divisor *= 10;
        const auto fraction = static_cast<std::int32_t>((elapsedMs % 1000) / static_cast<std::uint64_t>(divisor));
        if (fraction != 0)
            text += L"." + NarrowToWide(IntToStringZeroPadded(fraction, static_cast<std::uint16_t>(digits)));
    }
    return text + L" sec.)";
}

std::wstring SolutionFromDatabaseText(const TChessboard& position, const std::vector<TMove>& moves,
                                      const TSolvedRecordStamp& stamp, const std::wstring& threats)
{
    std::wstring text = KeyMovesToText(position, moves, nullptr);
    if (stamp.date != 0) {
        auto two = [](std::int32_t value) { return NarrowToWide(ZeroPadToTwoChars(std::to_string(value))); };
        text += L" (" + std::to_wstring(stamp.date / 10000) + L"-" + two(stamp.date / 100 % 100) + L"-" +
                two(stamp.date % 100) + L", " + two(stamp.time / 10000) + L":" + two(stamp.time / 100 % 100);
        if (stamp.version != kOwnRecordVersion)
            text += SelectTextByLanguage(L", wersja: ", L", version: ", L", версія: ") + std::to_wstring(stamp.version);
        text += L")";
    }
    return text + threats;
}

void ReportSolutionFromDatabase(const std::vector<TMove>& moves, const TSolvedRecordStamp& stamp,
                                const std::wstring& threats, bool bStopped, const TChessboard& position,
                                bool allSolutions)
{
    const std::wstring text = SolutionFromDatabaseText(position, moves, stamp, threats);
    if (!(bStopped && moves.empty()))
        LogSolveEvent(position, bStopped ? "Engine stopped: %s" : "Engine has completed: %s",
                      WideToNarrow(text).c_str(), allSolutions);
    SetStatusText(text);
}

namespace {

// The body of the box that reports a finished solve of a problem not shown:
// the keys as moves from the position they were played from, or none found.
std::wstring SolveResultText(const TChessProblem& problem, const std::vector<TMove>& moves,
                             const TChessboard* position, const std::wstring& number)
{
    if (moves.empty())
        return SelectTextByLanguage(L"Nie znaleziono rozwiązania problemu ", L"No solution found of the problem ",
                                    L"Не знайдено розв'язку задачі ") +
               number + L". " + problem.m_description;
    const TChessboard* from = position && position->m_pParent ? position->m_pParent : problem.m_pStartPosition;
    std::wstring text = std::to_wstring(moves.size()) + L" solution(s) found of the problem " + number + L". " +
                        problem.m_description + L": ";
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (i > 0)
            text += L", ";
        if (from)
            text += CStrToWideViaString(MoveTextFrom(*from, moves[i]).c_str());
    }
    return text;
}

} // namespace

void ReportSolveResult(TChessProblem& problem, const std::vector<TMove>& moves, const TChessboard* position)
{
    const std::wstring number = std::to_wstring(problem.m_nNumber);
    const std::wstring caption = SelectTextByLanguage(L"Wątek rozwiązujący problem ", L"Thread solving problem ",
                                                      L"Потік, що розв'язує задачу ") +
                                 number +
                                 SelectTextByLanguage(L" zakończył działanie sukcesem.", L" completed successfully.",
                                                      L" успішно завершив роботу.");
    // A mend of a race: a solve reports here once its problem has left the
    // pending set, and a new start of the problem may then replace its start
    // position on the window's thread (where an inline edit also writes its
    // description). The text and the log line are made on that thread.
    const std::wstring body = RunOnUiThread([&] {
        std::wstring text = SolveResultText(problem, moves, position, number);
        if (problem.m_pStartPosition)
            LogSolveEvent(*problem.m_pStartPosition, "Engine has completed: %s\n", WideToNarrow(text).c_str(), true);
        return text;
    });
    ShowReportBox(body, caption, wxOK | wxICON_INFORMATION);
}

void ReportSolveErrorW(TChessProblem& problem, const std::wstring& error)
{
    const std::wstring number = std::to_wstring(problem.m_nNumber);
    const std::wstring caption = L"Thread solving problem " + number + L" completed with error.";
    const std::wstring body = L"Thread solving problem " + number + L". \"" + problem.m_description +
                              L"\" completed with error:\n\n" + error;
    ShowReportBox(body, caption, wxOK | wxICON_WARNING);
}

void ReportSolveError(TChessProblem& problem, const char* error)
{
    ReportSolveErrorW(problem, CStrToWide(error));
}
