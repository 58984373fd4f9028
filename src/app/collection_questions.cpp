/*
 * Asks the user about saving the current problem, writes the open collection to its file and shows
 * the file dialogs that supply paths. The question about changes leads either to a save or to
 * discarding them, and its result tells the caller whether to go on. The plain save and the save
 * under a new name call each other: without a path the first asks for one through the second,
 * which stores the chosen path in the collection and calls the first to write. The collection's
 * path is shared state, read and changed here under g_collectionLock.
 */
#include "app/collection_questions.h"

#include <cwctype>
#include <filesystem>
#include <utility>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/position_setting.h"
#include "app/position_utilities.h"
#include "app/solve_thread_services.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/collection_writer.h"

namespace {

constexpr const wchar_t* kProgramTitle = L"Tarnwick - Quillmere";

// While this is empty, the toolkit's own dialog is shown.
TFileDialogHandler g_fileDialogHandler;

// A box of the save, owned by the main window: its question or its error; the answer.
int AskAboutSaving(const std::wstring& text, TCaption caption, long style)
{
    return ShowMessageBoxByLanguage(MainWindowOrNull(), text, caption, style);
}

std::wstring WithoutLeadingDot(std::wstring extension)
{
    // Removes one dot at most, so ".cp" and "cp" both give "cp"; the empty test comes first
    // because front() needs a character.
    if (!extension.empty() && extension.front() == L'.')
        extension.erase(0, 1);
    return extension;
}

std::wstring FileDialog(bool bSave, const std::wstring& dotted)
{
    const std::wstring extension = WithoutLeadingDot(dotted);
    // An installed handler replaces the whole dialog: it gets the extension without its dot, and
    // its answer is returned as it stands, with no extension added.
    if (g_fileDialogHandler)
        return g_fileDialogHandler(bSave, extension);
    const wxString filter(FileDialogFilter(extension));
    // The toolkit's dialog keeps the working folder (no change-folder flag), shows no read-only
    // choice and returns the whole path, with no fixed-size buffer to cut it.
    const long style = bSave ? wxFD_SAVE : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    const wxString caption = bSave ? SelectTextByLanguage(L"Zapisz jako", L"Save as", L"Зберегти як")
                                   : SelectTextByLanguage(L"Otwórz", L"Open", L"Відкрити");
    wxFileDialog dialog(MainWindowOrNull(), caption, wxEmptyString, wxEmptyString, filter, style);
    if (bSave && extension != L"*")
        dialog.SetFilterIndex(0);
    // Cancelling gives an empty path, which callers take as giving up the command.
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::wstring path = dialog.GetPath().ToStdWstring();
    // Only a name without any extension is completed: for "cp", "games" becomes "games.cp", while
    // "games.txt" stays as typed.
    if (bSave && extension != L"*" && std::filesystem::path(path).extension().empty())
        path += L"." + extension;
    return path;
}

} // namespace

// Builds the toolkit's label|pattern pair: ".cp" or "cp" gives "CP Files (*.cp)|*.cp".
std::wstring FileDialogFilter(const std::wstring& dotted)
{
    const std::wstring extension = WithoutLeadingDot(dotted);
    std::wstring upper = extension;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    return upper + L" Files (*." + extension + L")|*." + extension;
}

// An empty path leaves the program's title alone; without a main window nothing happens.
void SetMainWindowTitle(const std::wstring& path)
{
    if (wxWindow* window = MainWindowOrNull())
        window->SetLabel(path.empty() ? wxString(kProgramTitle) : wxString(std::wstring(kProgramTitle) + L" - " + path));
}

std::wstring ShowOpenFileDialog(const std::wstring& extension)
{
    return FileDialog(false, extension);
}

std::wstring ShowSaveFileDialog(const std::wstring& extension)
{
    return FileDialog(true, extension);
}

void SetFileDialogHandler(TFileDialogHandler handler)
{
    g_fileDialogHandler = std::move(handler);
}

// Returns 0 when the caller may go on, 1 when the user cancelled or the save reported failure, and
// 255 when discarding the changes returned true. The callers that test for non-zero therefore stop
// on 255 as well.
std::uint8_t AskSaveChangesOfProblem(bool bNoDiscard)
{
    if (!IsCurrentProblemModified())
        return 0;
    // An open problem combo means saving without a question. With the combo closed and a
    // regression run active, no question is asked either, and the changes are discarded.
    bool save = IsProblemComboOpen();
    if (!save && !SolveShared().regression.IsActive()) {
        const int answer = AskAboutSaving(SelectTextByLanguage(L"W bieżącym problemie są zmiany.\nCzy chcesz je zapisać?",
                                                               L"There are changes in the current problem.\nDo you want to save them?",
                                                               L"У поточній задачі є зміни.\nБажаєте їх зберегти?"),
                                          TCaption::Question,
                                          (bNoDiscard ? (wxOK | wxCANCEL) : (wxYES_NO | wxCANCEL)) | wxICON_QUESTION);
        if (answer == wxCANCEL)
            return 1;
        // The box has either Yes/No/Cancel or OK/Cancel, so both positive answers count; only No
        // goes on to the discard below.
        save = answer == wxYES || answer == wxOK;
    }
    if (save) {
        if (SaveProblemFileCommand())
            return 0;
        AskAboutSaving(SelectTextByLanguage(L"Błąd zapisu do pliku", L"Error saving to file", L"Помилка збереження у файл"),
            TCaption::Error, wxOK | wxICON_WARNING);
        return 1;
    }
    ClearCurrentRedoMoves();
    const bool removed = DiscardCurrentProblemChanges();
    RepaintMainWindow(false);
    return removed ? 255 : 0;
}

bool SaveProblemFileCommand()
{
    try {
        TChessProblem* current = DisplayedProblem().currentProblem.load();
        if (current) {
            // An empty line means that no other problem has this position, and the question is
            // skipped.
            const std::wstring line = FindOtherProblemWithSamePosition(*current);
            if (!line.empty() &&
                AskAboutSaving(SelectTextByLanguage(L"Ta sama pozycja istnieje już w tym pliku jako następujący problem:\n",
                                                    L"The same position already exists in this file as the following problem:\n",
                                                    L"Та сама позиція вже є в цьому файлі як така задача:\n") +
                        line +
                        SelectTextByLanguage(L"\n\nCzy mimo to chcesz zapisać zmiany?",
                                             L"\n\nDo you want to save changes anyway?",
                                             L"\n\nВсе одно бажаєте зберегти зміни?"),
                    TCaption::Question, wxYES_NO | wxICON_QUESTION) != wxYES)
                return true;
        }
        std::wstring path;
        {
            // The path is copied so that the lock is not held while a dialog is open or the file
            // is written.
            TCriticalSectionLock lock(g_collectionLock);
            path = g_openCollection.m_path;
        }
        // The nested call comes back here with the chosen, non-empty path set, so the two
        // functions do not call each other endlessly.
        if (path.empty())
            return SaveProblemFileAsCommand();
        // A problem being solved is written from the copy of its start position the window shows: the solve
        // thread writes the start position itself meanwhile.
        SaveProblemFile(path, [](const TChessProblem* problem) -> const TChessboard* { return ShownStartPosition(problem); });
        // Reached only if the write did not throw, so after a failed write the problem's state is
        // not remembered as saved.
        RememberCurrentProblemState(false);
        CloseEditorsAfterSave();
        RepaintMainWindow(false);
        return true;
    } catch (...) {
        AskAboutSaving(SelectTextByLanguage(L"Błąd zapisu do pliku", L"Error writing to file", L"Помилка запису у файл"),
                       TCaption::Error, wxOK | wxICON_WARNING);
        return false;
    }
}

bool SaveProblemFileAsCommand()
{
    const std::wstring path = ShowSaveFileDialog(L"cp");
    if (path.empty())
        return false;
    std::wstring previous;
    {
        // The new path must be in the collection before the save, which reads it from there. The
        // block releases the lock first, since the save takes it again and may show boxes.
        TCriticalSectionLock lock(g_collectionLock);
        previous = g_openCollection.m_path;
        g_openCollection.SetProblemFilePath(path);
    }
    if (!SaveProblemFileCommand()) {
        // The collection keeps the name and the file it had: the title still names that file, and a
        // later save that went to the unsaved name would leave the file the title shows unwritten.
        TCriticalSectionLock lock(g_collectionLock);
        // Without an earlier file the path becomes empty again, so the next save asks for a name.
        if (previous.empty()) {
            g_openCollection.CloseChangeNotification();
            g_openCollection.m_path.clear();
        } else {
            g_openCollection.SetProblemFilePath(previous);
        }
        return false;
    }
    // The title changes only now, so a failed save leaves the earlier one in place.
    SetMainWindowTitle(path);
    RepaintMainWindow(false);
    return true;
}
