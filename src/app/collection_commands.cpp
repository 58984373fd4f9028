#include "app/collection_commands.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <wx/msgdlg.h>
#include <wx/window.h>

#include "app/change_history.h"
#include "app/default_collection.h"
#include "app/displayed_problem.h"
#include "app/find_dialog.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/navigation.h"
#include "app/position_setting.h"
#include "app/position_utilities.h"
#include "app/precalc_commands.h"
#include "app/settings.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "board/chessboard.h"
#include "engine/shell/solve.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/collection_writer.h"
#include "problems/text_encoding.h"

namespace {

std::wstring PendingThreadsQuestion()
{
    return SelectTextByLanguage(
        L"Wszystkie trwające wątki poszukiwania mata zostaną zatrzymane.\nCzy chcesz kontynuować?",
        L"All pending threads of mate search will be stopped.\nDo you want to continue?",
        L"Усі потоки пошуку мату, що тривають, буде зупинено.\nБажаєте продовжити?");
}

int Ask(const std::wstring& text, TCaption caption, long style)
{
    return ShowMessageBoxByLanguage(MainWindowOrNull(), text, caption, style);
}

// Every problem of the open collection destroyed, the display forgotten.
void EmptyOpenCollection()
{
    ClearDisplayedProblem();
    ForgetBoardContexts();
    TCriticalSectionLock lock(g_collectionLock);
    g_openCollection.DeleteAllProblems();
}

// The first problem shown after a load, its state remembered as the saved one.
void ShowFirstProblemOfCollection()
{
    TChessProblem* first = nullptr;
    {
        TCriticalSectionLock lock(g_collectionLock);
        for (const auto& [number, problem] : g_openCollection.m_problems)
            if (problem) {
                first = problem;
                break;
            }
    }
    SetCurrentProblem(first);
    if (!first)
        return;
    // Not named for the open, the mode is left as navigation leaves it: the new first problem opens for play.
    SetPositionSettingMode(false);
    // No visit is recorded: the new collection's history starts empty and holds only navigation's visits.
    RememberCurrentProblemState(false);
    TChessboard* shown = first->GetCurrentPosition() ? first->GetCurrentPosition() : first->GetStartPosition();
    try {
        if (first->GetType() == 4) {
            shown->ValidatePosition(true);
        } else if (shown == first->GetStartPosition()) {
            // Only the start: a position after the stored game's moves keeps the plies those moves left it.
            // Also the problem's progress counters start again and its material bytes are counted, which
            // the heuristics read when a search of the collection prepares this problem's first moves.
            SetDepthAndValidateStart(*shown, static_cast<WORD>(first->m_shPlies), true, nullptr);
        }
    } catch (...) {
        // An invalid position is shown as it is; the solve reports it.
    }
    SetDisplayedPosition(shown, false);
    if (Settings().showMainVariant && GetDisplayHooks().displayMainVariant)
        GetDisplayHooks().displayMainVariant(true);
}

// An empty collection opened: problem 1 with the two kings (e1, e8), shown
// in the position-setting mode, and no file, so that the next save asks
// for a name rather than write into the file opened.
void ShowTemplateProblemWithoutFile()
{
    TChessProblem* problem = NewTwoKingsProblem(1);
    {
        TCriticalSectionLock lock(g_collectionLock);
        g_openCollection.m_problems[1] = problem;
        g_openCollection.SetProblemFilePath(L"");
    }
    // The title is left as the open made it: the path of an empty file opened, the program's name alone after a failed load.
    SetCurrentProblem(problem);
    RememberCurrentProblemState(false);
    SetDisplayedPosition(problem->GetStartPosition(), false);
    SetPositionSettingMode(true);
}

// How the tag names of another file are decoded: UTF-8 when its first line
// begins (after blanks and tabs) with "UTF-8"; otherwise in the system's code
// page, which is UTF-8 here, and in Windows-1250 for the older Polish files
// that are not valid UTF-8, as the collection reader takes a file without the
// header (read as 1250, a valid UTF-8 name would turn each accented letter
// into two others).
bool IsUtf8TagSource(const std::vector<std::string>& lines)
{
    if (lines.empty())
        return true;
    const std::size_t start = lines.front().find_first_not_of(" \t");
    if (start != std::string::npos && lines.front().compare(start, 5, "UTF-8") == 0)
        return true;
    for (const std::string& line : lines)
        if (!IsValidUtf8(line))
            return false;
    return true;
}

// The lines of a tag source as a reader with a buffer of 65,536 bytes takes
// them: at most 65,534 characters a read, so a longer line comes in pieces,
// each a line of its own; a piece's trailing line feed (after a carriage
// return, as text mode reads it) is removed.
std::vector<std::string> ReadTagSourceLines(std::istream& in)
{
    constexpr std::size_t kMaxRead = 65534;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!in.eof())
            line += '\n';
        for (std::size_t at = 0; at < line.size(); at += kMaxRead) {
            std::string piece = line.substr(at, kMaxRead);
            if (!piece.empty() && piece.back() == '\n')
                piece.pop_back();
            lines.push_back(std::move(piece));
        }
    }
    return lines;
}

// A file of no bytes at all: not a collection, whatever its name.
bool IsEmptyFile(const std::wstring& path)
{
    std::error_code ec;
    return std::filesystem::file_size(std::filesystem::path(path), ec) == 0 && !ec;
}

// Loads the other collection of an append or a remove; false after telling why.
bool LoadOtherCollection(const std::wstring& path, std::map<std::int32_t, TChessProblem*>& problems)
{
    try {
        LoadProblemFile(path, problems);
        return true;
    } catch (...) {
        const std::wstring error = CurrentExceptionText();
        for (auto& [number, problem] : problems)
            delete problem;
        problems.clear();
        Ask(error, TCaption::LoadError, wxOK | wxICON_WARNING);
        return false;
    }
}

// The first problem of the open collection (number order) with these start squares.
std::map<std::int32_t, TChessProblem*>::iterator FindSamePosition(const TChessProblem& other)
{
    auto& problems = g_openCollection.m_problems;
    for (auto it = problems.begin(); it != problems.end(); ++it)
        if (it->second && HaveSameStartSquares(*it->second, other))
            return it;
    return problems.end();
}

int LengthInMoves(const TChessProblem& problem)
{
    return (problem.m_shPlies + 1) / 2;
}

std::wstring SaveChangesQuestionTail()
{
    return SelectTextByLanguage(L"\n\nCzy chcesz zapisać zmiany? (wybierz 'Nie', aby je odrzucić)",
                                L"\n\nDo you want to save changes? (select 'No' to reject them)",
                                L"\n\nБажаєте зберегти зміни? (виберіть 'Ні', щоб їх відхилити)");
}

enum class TOtherFileCommand { Append, Remove };

// The append asks only while a solve is pending, and its Yes stops the solves without waiting
// for their threads: it destroys no problem that a solve or a regression run uses (a No destroys
// only the problems it appended), and its save writes a problem under solve from the copy of
// the start position the window shows.
bool StopPendingSolvesForAppend()
{
    if (RefuseWhilePrecalcWorkRuns())
        return false;
    if (!IsAnySolvePending())
        return true;
    if (Ask(PendingThreadsQuestion(), TCaption::Question, wxYES_NO | wxICON_QUESTION) != wxYES)
        return false;
    StopAllSolves();
    return true;
}

// Steps common to append and remove: stop the solves, ask about the current
// problem's changes, choose the file. The path, or empty to abandon.
std::wstring PrepareOtherFileCommand(const std::optional<std::wstring>& path, TOtherFileCommand command)
{
    // The remove also asks about a regression run and waits for the stopped solves and the run's
    // thread: it destroys problems of the open collection, which they may still use.
    const bool bStopped = command == TOtherFileCommand::Remove ? StopSolvesBeforeCollectionChange(true)
                                                               : StopPendingSolvesForAppend();
    if (!bStopped)
        return {};
    if (AskSaveChangesOfProblem(false) != 0)
        return {};
    std::wstring chosen = path ? *path : ShowOpenFileDialog(L"cp");
    if (chosen.empty())
        return {};
    DisplayedProblem().redoLists.clear();
    DisplayedProblem().navigationHistory.clear();
    DisplayedProblem().navigationIndex = -1;
    return chosen;
}

} // namespace

std::wstring GetDefaultProblemFilePath()
{
    return DefaultCollectionPath().wstring();
}

std::wstring GetSampleProblemsFilePath()
{
    return platform::ShippedFilePath("sample_problems.cp").wstring();
}

namespace {

// What a change of the collection waits for after its stop: a solve pending, a solve thread not yet
// ended (the ended ones are joined here), the regression test or its thread still at work.
bool SolvesOrRegressionStillAtWork()
{
    return IsAnySolvePending() || !WaitForSolveThreads(std::chrono::milliseconds(0)) ||
           SolveShared().regression.IsActiveOrThreadBusy();
}

} // namespace

bool StopSolvesBeforeCollectionChange(bool bAskFirst)
{
    // A generation or verification runs on (or serves) the window's thread over a problem of this
    // collection, below this command: replacing the collection would free that problem under it.
    if (RefuseWhilePrecalcWorkRuns())
        return false;
    // Also a solve thread whose problem has left the pending set but which has not ended yet: it
    // still reads its problem, which the change destroys.
    const bool busy = IsAnySolvePending() || SolveShared().regression.IsActiveOrThreadBusy() ||
                      RunningSolveThreadCount() != 0;
    if (!busy)
        return true;
    if (bAskFirst && Ask(PendingThreadsQuestion(), TCaption::Question, wxYES_NO | wxICON_QUESTION) != wxYES)
        return false;
    SolveShared().regression.Stop();
    StopAllSolves();
    // The problems the solve threads use are destroyed next: wait for them. Each pass serves the window's
    // messages (the threads' last reports and calls to this thread come through them) and sleeps 100 ms.
    while (SolvesOrRegressionStillAtWork()) {
        PumpWindowMessages(MainWindowOrNull());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

namespace {

std::wstring ErrorOpeningFileText()
{
    return SelectTextByLanguage(L"Błąd otwierania pliku", L"Error opening file", L"Помилка відкриття файлу");
}

// Reads the chosen file into the open collection, emptied before, and takes its path. An empty
// file holds no collection yet: it only gives the path, and the template problem follows.
void LoadIntoOpenCollection(const std::wstring& path)
{
    if (IsEmptyFile(path)) {
        TCriticalSectionLock lock(g_collectionLock);
        g_openCollection.SetProblemFilePath(path);
        return;
    }
    // Read outside the lock, then moved in, as the start-up loads.
    TProblemFile loaded;
    LoadCollectionInto(loaded, path);
    TCriticalSectionLock lock(g_collectionLock);
    g_openCollection = std::move(loaded);
}

} // namespace

void OpenProblemFileCommand(const std::optional<std::wstring>& path, bool bNewFile)
{
    if (!StopSolvesBeforeCollectionChange(true))
        return;
    if (AskSaveChangesOfProblem(false) != 0)
        return;
    const std::wstring chosen = path ? *path : (bNewFile ? ShowSaveFileDialog(L"cp") : ShowOpenFileDialog(L"cp"));
    if (chosen.empty())
        return;
    DisplayedProblem().redoLists.clear();
    DisplayedProblem().navigationHistory.clear();
    DisplayedProblem().navigationIndex = -1;
    std::wstring error;
    try {
        // The file at the path is opened whatever the template's write did: a file the user kept is
        // read as it stands, and one that could not be made fails the load with its open error.
        if (bNewFile)
            (void)CreateNewProblemFile(chosen, [](const std::wstring& question) {
                return Ask(question, TCaption::Question, wxYES_NO | wxICON_QUESTION) == wxYES;
            });
        SetMainWindowTitle(L"");
        SetStatusText(SelectTextByLanguage(L"Otwieranie pliku...", L"Opening file...", L"Відкриття файлу..."));
        RepaintMainWindow(false);
        PumpWindowMessages(MainWindowOrNull());
        EmptyOpenCollection();
        ClearFindResults();
        LoadIntoOpenCollection(chosen);
        ShowFirstProblemOfCollection();
        SetMainWindowTitle(chosen);
        SetStatusText(GetFileSummaryText());
        RepaintMainWindow(false);
    } catch (...) {
        error = CurrentExceptionText();
    }
    if (!error.empty()) {
        // The old collection is gone and the new one did not load: what it read so far goes too,
        // and the template problem below stands in, without a file, so that no save goes into
        // the file that failed.
        Ask(error, TCaption::LoadError, wxOK | wxICON_WARNING);
        SetStatusText(ErrorOpeningFileText());
        EmptyOpenCollection();
    }
    if (DisplayedProblem().currentProblem.load() == nullptr)
        ShowTemplateProblemWithoutFile();
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

void NewProblemFileCommand()
{
    OpenProblemFileCommand(std::nullopt, true);
}

void RemoveProblemsOfOtherFile(const std::optional<std::wstring>& path)
{
    const std::wstring chosen = PrepareOtherFileCommand(path, TOtherFileCommand::Remove);
    if (chosen.empty())
        return;
    std::map<std::int32_t, TChessProblem*> other;
    if (!LoadOtherCollection(chosen, other))
        return;
    std::map<std::int32_t, TChessProblem*> removed;
    bool currentMatched = false;
    TChessProblem* current = DisplayedProblem().currentProblem.load();
    {
        TCriticalSectionLock lock(g_collectionLock);
        for (const auto& [number, problem] : other) {
            if (!problem)
                continue;
            const auto found = FindSamePosition(*problem);
            if (found == g_openCollection.m_problems.end())
                continue;
            if (found->second == current) {
                currentMatched = true;
                continue;
            }
            removed[found->first] = found->second;
            g_openCollection.m_problems.erase(found);
        }
    }
    std::wstring text = SelectTextByLanguage(L"Usunięte problemy: ", L"Removed problems: ", L"Видалені задачі: ") +
                        std::to_wstring(removed.size());
    if (currentMatched)
        text += SelectTextByLanguage(L"\nUwaga: bieżącego problemu nie można usunąć.",
                                     L"\nWarning: the current problem cannot be removed.",
                                     L"\nУвага: поточну задачу не можна видалити.");
    bool keep = false;
    if (!removed.empty()) {
        keep = Ask(text + SaveChangesQuestionTail(), TCaption::Question, wxYES_NO | wxICON_QUESTION) == wxYES;
    } else {
        Ask(text, TCaption::Information, wxOK | wxICON_INFORMATION);
    }
    if (keep) {
        SaveProblemFileCommand();
        for (auto& [number, problem] : removed)
            delete problem;
    } else {
        TCriticalSectionLock lock(g_collectionLock);
        for (auto& [number, problem] : removed)
            g_openCollection.m_problems[number] = problem;
    }
    EnsureCurrentProblemExists();
    for (auto& [number, problem] : other)
        delete problem;
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

void AppendProblemsOfOtherFile(const std::optional<std::wstring>& path)
{
    const std::wstring chosen = PrepareOtherFileCommand(path, TOtherFileCommand::Append);
    if (chosen.empty())
        return;
    std::map<std::int32_t, TChessProblem*> other;
    if (!LoadOtherCollection(chosen, other))
        return;
    std::vector<std::int32_t> appended;
    std::map<std::int32_t, int> differing; // open problem's number -> other's length
    {
        TCriticalSectionLock lock(g_collectionLock);
        for (auto& [number, problem] : other) {
            if (!problem)
                continue;
            const auto found = FindSamePosition(*problem);
            if (found != g_openCollection.m_problems.end()) {
                if (LengthInMoves(*found->second) != LengthInMoves(*problem))
                    differing[found->first] = LengthInMoves(*problem);
                continue;
            }
            const std::int32_t last =
                g_openCollection.m_problems.empty() ? -1 : g_openCollection.m_problems.rbegin()->first;
            problem->m_nNumber = last + 1;
            g_openCollection.m_problems[last + 1] = problem;
            appended.push_back(last + 1);
            problem = nullptr; // the open collection owns it now
        }
    }
    std::wstring text = SelectTextByLanguage(L"Dołączone problemy: ", L"Appended problems: ", L"Додані задачі: ") +
                        std::to_wstring(appended.size());
    if (!differing.empty()) {
        text += SelectTextByLanguage(L"\nPonadto niektóre problemy różnią się tylko warunkiem (#n): \n",
                                     L"\nMoreover some problems differ only by stipulation (#n): \n",
                                     L"\nКрім того, деякі задачі відрізняються лише умовою (#n): \n");
        bool first = true;
        TCriticalSectionLock lock(g_collectionLock);
        for (const auto& [number, length] : differing) {
            if (!first)
                text += L", ";
            first = false;
            text += std::to_wstring(number) + L" #" +
                    std::to_wstring(LengthInMoves(*g_openCollection.m_problems[number])) + L" vs. #" +
                    std::to_wstring(length);
        }
    }
    if (!appended.empty()) {
        if (Ask(text + SaveChangesQuestionTail(), TCaption::Question, wxYES_NO | wxICON_QUESTION) == wxYES) {
            SaveProblemFileCommand();
        } else {
            TCriticalSectionLock lock(g_collectionLock);
            for (std::int32_t number : appended) {
                delete g_openCollection.m_problems[number];
                g_openCollection.m_problems.erase(number);
            }
        }
    } else {
        Ask(text, TCaption::Information, wxOK | wxICON_INFORMATION);
    }
    for (auto& [number, problem] : other)
        delete problem;
    EnsureCurrentProblemExists();
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

void JoinTagSetOfOtherFile(const std::optional<std::wstring>& path)
{
    const std::wstring chosen = path ? *path : ShowOpenFileDialog(L"cp");
    if (chosen.empty())
        return;
    std::ifstream in{std::filesystem::path(chosen)};
    if (!in) {
        Ask(SelectTextByLanguage(L"Błąd odczytu pliku.", L"Error reading file.", L"Помилка читання файлу."),
            TCaption::Information, wxOK | wxICON_INFORMATION);
        return;
    }
    const std::vector<std::string> lines = ReadTagSourceLines(in);
    const bool bUtf8 = IsUtf8TagSource(lines);
    bool inSection = false;
    for (const std::string& line : lines) {
        if (inSection && line.rfind("//#", 0) == 0) {
            AddToCollectionTagList(CollectionTextToWide(line.substr(3), bUtf8));
            continue;
        }
        inSection = line == "//#TAGS";
    }
}
