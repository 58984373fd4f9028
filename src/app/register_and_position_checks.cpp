/*
 * Answers three commands about the problem on display: merging a saved register file into its
 * temporary register, showing a position's id, and testing whether a position is doubtful. Each
 * command takes its problem or position from DisplayedProblem() and returns silently when there is
 * none. The text is built by a separate function and then shown in a message box.
 */
#include "app/register_and_position_checks.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <wx/msgdlg.h>

#include "app/clipboard_commands.h"
#include "app/collection_questions.h"
#include "app/displayed_problem.h"
#include "app/file_utils.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/save_temp_register_dialog.h"
#include "app/settings.h"
#include "app/ui_dispatch.h"
#include "board/letter_case.h"
#include "board/position_id.h"
#include "engine/shell/analysis.h"
#include "engine/shell/editable_settings.h"
#include "problems/chess_problem.h"
#include "problems/text_encoding.h"
#include "registers/temporary/aggregated_register.h"

namespace {

// An icon of 0 leaves wxOK as the whole style, so the box has no icon.
void Inform(const std::wstring& text, long icon = wxICON_INFORMATION)
{
    ShowMessageBoxByLanguage(MainWindowOrNull(), text, TCaption::Information, wxOK | icon);
}

struct TFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Merges the file into the problem's register; the message the command shows.
std::wstring LoadRegisterFile(TChessProblem& problem, const std::wstring& path, long& icon)
{
    const std::wstring failed = SelectTextByLanguage(L"Błąd odczytu pliku ", L"Error reading file ", L"Помилка читання файлу ") + path;
    icon = wxICON_INFORMATION;
    // unique_ptr closes the file on every return below, also when the load throws, and does not
    // call the deleter for a null pointer.
    std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(std::filesystem::path(path).string().c_str(), "rb"));
    if (!file)
        return failed;
    TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister();
    // The bucket count depends on the plies at the start: 14 gives 0x4000 (16384), 15 gives
    // 0x80000 (524288).
    const DWORD buckets = problem.GetStartPosition()->m_shPliesAtStart < 15 ? 0x4000 : 0x80000;
    const std::int64_t size = GetFileSizeOfPath(path);
    // A negative size becomes 0; cast directly, -1 would turn into the largest 64-bit length.
    const std::uint64_t length = size < 0 ? 0 : static_cast<std::uint64_t>(size);
    bool sound = false;
    // A thrown std::string adds its text to the failure message, and anything else thrown gives
    // that message alone, so no exception of the load reaches the command.
    try {
        sound = Settings().logToFileTmpRegLoad ? reg->LoadWithLog(file.get(), buckets, length)
                                               : reg->Load(file.get(), buckets, length);
    } catch (const std::string& error) {
        return failed + L"\n\n" + Utf8ToWide(error);
    } catch (...) {
        return failed;
    }
    std::wstring text;
    // A false result still counts as a file that was read: the text says so, adds the note on
    // invalid positions and changes the icon to a warning.
    if (sound) {
        text = SelectTextByLanguage(L"Plik został wczytany: ", L"File has been read: ", L"Файл прочитано: ") + path;
    } else {
        icon = wxICON_WARNING;
        text = SelectTextByLanguage(L"Plik został wczytany z błędami: ", L"File has been read with errors: ",
                                    L"Файл прочитано з помилками: ") +
               path +
               SelectTextByLanguage(L"\n\nUWAGA: wykryto niepoprawne pozycje - niepoprawne dane?",
                                    L"\n\nNOTE: invalid positions were detected - invalid data?",
                                    L"\n\nУВАГА: виявлено неправильні позиції - неправильні дані?");
    }
    // Added after both a clean and a faulty load, since this option would discard the data just
    // merged once solving starts.
    if (Settings().clearRegisterOnStartSolving)
        text += SelectTextByLanguage(
            L"\n\nUwaga: opcja czyszczenia danych tymczasowych na początku analizy (pierwszego posunięcia) jest włączona",
            L"\n\nNote: Option to clear temporary data on start of analysis (first move) is on",
            L"\n\nПримітка: увімкнено опцію очищення тимчасових даних на початку аналізу (першого ходу)");
    return text;
}

} // namespace

void LoadTemporaryRegisterCommand(bool bChooseFile)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (problem == nullptr)
        return;
    // Tested before the file dialog, so the user isn't asked for a file that would then be
    // refused.
    if (IsProblemPending(problem->m_nNumber, false)) {
        Inform(SelectTextByLanguage(L"Analiza w toku.", L"Analysis is pending.", L"Аналіз триває."), 0); // no icon
        return;
    }
    const std::wstring path =
        bChooseFile ? ShowOpenFileDialog(L"tmpReg") : SavedTempRegisterPath(*problem->GetStartPosition()).wstring();
    // Without a path the command ends with no message.
    if (path.empty())
        return;
    long icon = wxICON_INFORMATION;
    const std::wstring text = LoadRegisterFile(*problem, path, icon);
    Inform(text, icon);
}

std::string PositionIdText(const TChessboard& position, bool bWithFEN, int languageId)
{
    const std::string id = TChessboardId(position.m_aBoard).ToAlphanum6();
    // The id is written twice. The second form appends its letter-case code, so two ids that
    // differ only in case still give different names where file names ignore case.
    std::string text = " Id: " + id +
                       (languageId == 0 ? "\n Id (jako unikalna nazwa pliku): " : "\n Id (as a unique file name): ") +
                       id + "." + EncodeLetterCaseAsAlphanum5(id);
    if (bWithFEN)
        text += "\n FEN code: " + position.GetFENString(true);
    return text;
}

void PositionIdCommand(const TBoardView& board)
{
    // Declared outside the branch because position may point to it until the text is built.
    TChessboard preview;
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    const bool bHovered = board.progressPreviewIndex != -1;
    // An index of -1 means no move is hovered. Otherwise only the squares are copied into preview,
    // and the FEN line is left out for it.
    if (bHovered) {
        std::copy(board.progressPreviewPlacement.begin(), board.progressPreviewPlacement.end(),
                  preview.m_aBoard);
        position = &preview;
    }
    if (position == nullptr)
        return;
    const std::string text = PositionIdText(*position, !bHovered, CurrentLanguageId());
    CopyTextToClipboard(text);
    Inform(Utf8ToWide(text));
}

std::wstring DoubtfulPositionCheckText(TChessboard& position)
{
    // The heuristics are read before the verdict: with Black to move the test may lift one of them
    // from the mask, and the box shows the mask the position was tested with.
    const std::wstring heuristics = Utf8ToWide(SpecialHeuristics2String(position));
    const bool doubtful = IsPositionDoubtful(position);
    return heuristics + (doubtful ? L" Doubtful" : L" No");
}

void DoubtfulPositionCheckCommand()
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (problem == nullptr || displayed == nullptr)
        return;
    // The tests read the search context; the displayed line has the board's own.
    TSearchContext& context = AttachBoardContext(*problem);
    // A position without a search context borrows the board's for the test. The old pointer is put
    // back afterwards, so a null one is null again.
    TSearchContext* const before = displayed->m_pSearchContext;
    if (before == nullptr)
        displayed->m_pSearchContext = &context;
    const std::wstring text = DoubtfulPositionCheckText(*displayed);
    displayed->m_pSearchContext = before;
    ShowMessageBox(MainWindowOrNull(), text, L"IsMateDoubtful", wxOK | wxICON_INFORMATION);
}
