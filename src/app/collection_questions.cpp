#include "app/collection_questions.h"

#include <cwctype>
#include <filesystem>
#include <system_error>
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

TFileDialogHandler g_fileDialogHandler;

// A box of the save, owned by the main window: its question or its error; the answer.
int AskAboutSaving(const std::wstring& text, TCaption caption, long style)
{
    return ShowMessageBoxByLanguage(MainWindowOrNull(), text, caption, style);
}

// A save onto a file that another program changed since the collection was
// read or last saved replaces that program's version (the backup keeps it
// only until the next save): the user says so first.
bool MayOverwriteChangedFile(const std::wstring& path)
{
    bool bChanged = false;
    {
        TCriticalSectionLock lock(g_collectionLock);
        bChanged = g_openCollection.IsChangedOutside();
    }
    if (!bChanged)
        return true;
    return AskAboutSaving(
               SelectTextByLanguage(
                   L"Plik " + path + L" został zmieniony przez inny program od czasu jego otwarcia lub "
                   L"ostatniego zapisu.\n\nCzy chcesz zastąpić tamtą wersję otwartym zbiorem?\n(wybierz 'Nie', "
                   L"aby niczego nie zapisywać; zmiany możesz zapisać do innego pliku: Plik... Zapisz jako)",
                   L"The file " + path + L" has been changed by another program since it was opened or last "
                   L"saved.\n\nDo you want to replace that version with the open collection?\n(select 'No' to "
                   L"write nothing; you can save the changes to another file: File... Save As)",
                   L"Файл " + path + L" було змінено іншою програмою після його відкриття або останнього "
                   L"збереження.\n\nЗамінити ту версію відкритою збіркою?\n(виберіть 'Ні', щоб нічого не "
                   L"записувати; зміни можна зберегти в інший файл: Файл... Зберегти як)"),
               TCaption::Question, wxYES_NO | wxICON_QUESTION) == wxYES;
}

// A file whose mode lets no one write it is kept from changes on purpose; a save
// could still replace it (the folder allows that), so the user says so first,
// as editors ask. The new file keeps the old one's mode.
bool MayReplaceWriteProtectedFile(const std::wstring& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(fs::path(path), ec);
    if (ec || !fs::is_regular_file(status))
        return true;
    constexpr fs::perms kAnyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & kAnyWrite) != fs::perms::none)
        return true;
    return AskAboutSaving(SelectTextByLanguage(L"Plik " + path + L" jest chroniony przed zapisem.\nCzy mimo to chcesz go zastąpić?",
                                               L"The file " + path + L" is write-protected.\nDo you want to replace it anyway?",
                                               L"Файл " + path + L" захищено від запису.\nВсе одно замінити його?"),
                          TCaption::Question, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxYES;
}

std::wstring WithoutLeadingDot(std::wstring extension)
{
    if (!extension.empty() && extension.front() == L'.')
        extension.erase(0, 1);
    return extension;
}

std::wstring FileDialog(bool bSave, const std::wstring& dotted)
{
    const std::wstring extension = WithoutLeadingDot(dotted);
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
    if (dialog.ShowModal() != wxID_OK)
        return {};
    std::wstring path = dialog.GetPath().ToStdWstring();
    if (bSave && extension != L"*" && std::filesystem::path(path).extension().empty())
        path += L"." + extension;
    return path;
}

} // namespace

std::wstring FileDialogFilter(const std::wstring& dotted)
{
    const std::wstring extension = WithoutLeadingDot(dotted);
    std::wstring upper = extension;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(std::towupper(c));
    return upper + L" Files (*." + extension + L")|*." + extension;
}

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

std::uint8_t AskSaveChangesOfProblem(bool bNoDiscard)
{
    if (!IsCurrentProblemModified())
        return 0;
    bool save = IsProblemComboOpen();
    if (!save && !SolveShared().regression.IsActive()) {
        const int answer = AskAboutSaving(SelectTextByLanguage(L"W bieżącym problemie są zmiany.\nCzy chcesz je zapisać?",
                                                               L"There are changes in the current problem.\nDo you want to save them?",
                                                               L"У поточній задачі є зміни.\nБажаєте їх зберегти?"),
                                          TCaption::Question,
                                          (bNoDiscard ? (wxOK | wxCANCEL) : (wxYES_NO | wxCANCEL)) | wxICON_QUESTION);
        if (answer == wxCANCEL)
            return 1;
        save = answer == wxYES || answer == wxOK;
    }
    if (save) {
        const TSaveOutcome outcome = SaveProblemFileWithOutcome();
        if (outcome == TSaveOutcome::Saved)
            return 0;
        // A save the user declined at a question of its own is no write error: nothing to report.
        if (outcome == TSaveOutcome::Declined)
            return 1;
        AskAboutSaving(SelectTextByLanguage(L"Błąd zapisu do pliku", L"Error saving to file", L"Помилка збереження у файл"),
            TCaption::Error, wxOK | wxICON_WARNING);
        return 1;
    }
    ClearCurrentRedoMoves();
    const bool removed = DiscardCurrentProblemChanges();
    RepaintMainWindow(false);
    return removed ? 255 : 0;
}

TSaveOutcome SaveProblemFileWithOutcome()
{
    try {
        TChessProblem* current = DisplayedProblem().currentProblem.load();
        if (current) {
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
                return TSaveOutcome::Saved;
        }
        std::wstring path;
        {
            TCriticalSectionLock lock(g_collectionLock);
            path = g_openCollection.m_path;
        }
        if (path.empty())
            return SaveProblemFileAsWithOutcome();
        // Declined, nothing is written: the save did not happen, so a command
        // that asked for it (leaving the problem, closing the program) stops
        // and the changes stay for a save elsewhere.
        if (!MayOverwriteChangedFile(path) || !MayReplaceWriteProtectedFile(path))
            return TSaveOutcome::Declined;
        // A problem being solved is written from the copy of its start position the window shows: the solve
        // thread writes the start position itself meanwhile.
        SaveProblemFile(path, [](const TChessProblem* problem) -> const TChessboard* { return ShownStartPosition(problem); });
        RememberCurrentProblemState(false);
        CloseEditorsAfterSave();
        RepaintMainWindow(false);
        return TSaveOutcome::Saved;
    } catch (...) {
        AskAboutSaving(SelectTextByLanguage(L"Błąd zapisu do pliku", L"Error writing to file", L"Помилка запису у файл"),
                       TCaption::Error, wxOK | wxICON_WARNING);
        return TSaveOutcome::Failed;
    }
}

bool SaveProblemFileCommand()
{
    return SaveProblemFileWithOutcome() == TSaveOutcome::Saved;
}

namespace {

// Save as onto a file other than the collection's own replaces it, which the
// dialog does not ask about: the user says so first.
bool MayReplaceOtherFile(const std::wstring& path, const std::wstring& ownPath)
{
    std::error_code ec;
    const std::filesystem::path chosen(path);
    if (!std::filesystem::exists(chosen, ec))
        return true;
    // The collection's own file, changed by another program meanwhile, is
    // asked about as a save would ask.
    if (!ownPath.empty() && std::filesystem::equivalent(chosen, std::filesystem::path(ownPath), ec))
        return MayOverwriteChangedFile(ownPath);
    return AskAboutSaving(SelectTextByLanguage(L"Plik " + path + L" już istnieje.\nCzy chcesz go zastąpić?",
                                               L"File " + path + L" already exists.\nDo you want to replace it?",
                                               L"Файл " + path + L" вже існує.\nЗамінити його?"),
                          TCaption::Question, wxYES_NO | wxICON_QUESTION) == wxYES;
}

} // namespace

TSaveOutcome SaveProblemFileAsWithOutcome()
{
    const std::wstring path = ShowSaveFileDialog(L"cp");
    if (path.empty())
        return TSaveOutcome::Failed;
    std::wstring previous;
    {
        TCriticalSectionLock lock(g_collectionLock);
        previous = g_openCollection.m_path;
    }
    if (!MayReplaceOtherFile(path, previous))
        return TSaveOutcome::Declined;
    {
        TCriticalSectionLock lock(g_collectionLock);
        g_openCollection.SetProblemFilePath(path);
    }
    const TSaveOutcome outcome = SaveProblemFileWithOutcome();
    if (outcome != TSaveOutcome::Saved) {
        // The collection keeps the name and the file it had: the title still names that file, and a
        // later save that went to the unsaved name would leave the file the title shows unwritten.
        TCriticalSectionLock lock(g_collectionLock);
        if (previous.empty()) {
            g_openCollection.CloseChangeNotification();
            g_openCollection.m_path.clear();
        } else {
            g_openCollection.SetProblemFilePath(previous);
        }
        return outcome;
    }
    SetMainWindowTitle(path);
    RepaintMainWindow(false);
    return TSaveOutcome::Saved;
}

bool SaveProblemFileAsCommand()
{
    return SaveProblemFileAsWithOutcome() == TSaveOutcome::Saved;
}
