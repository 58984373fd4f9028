/*
 * Saves a problem's temporary register to disk at the user's command. SaveTemporaryRegisterCommand
 * turns away a search that is not paused, runs the modal dialog, settles the path and asks before
 * overwriting. WriteTemporaryRegisterFile then fills the file, from a compressed buffer or
 * straight from the register, and reports the outcome in a box. The compressed way can give up at
 * any point before it writes, and the plain way then takes over.
 */
#include "app/save_temp_register_dialog.h"

#include <algorithm>
#include <cwchar>
#include <optional>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/collection_questions.h"
#include "app/dialog_units.h"
#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/ui_dispatch.h"
#include "board/letter_case.h"
#include "board/position_id.h"
#include "platform/file_replace.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/lz4_codec.h"

namespace {
// SizeField and CompressBox find their controls by these ids and cast without a check, so each id
// must stay on a control of the same class.
enum : int { STR_SIZE = 1700, STR_COMPRESS = 1715 };
}

TSaveTempRegisterDialog::TSaveTempRegisterDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY,
               SelectTextByLanguage(L"Zapis rejestru tymczasowego do pliku", L"Save temporary register data to disk",
                                    L"Запис тимчасового реєстру у файл"))
{
    // The controls where the dialog's template places them (dialog units), the dialog 130 x 80.
    PlaceAtDialogUnits(this,
                       new wxStaticText(this, wxID_ANY,
                                        SelectTextByLanguage(L"Maksymalny rozmiar pliku:", L"Excpected max.file size:",
                                                             L"Очікуваний макс. розмір файлу:")),
                       wxRect(15, 5, 100, 12));
    // The 32 shown here is what OK stores when the user changes nothing; the 10 in
    // TTempRegisterSaveChoice stands only until then.
    PlaceAtDialogUnits(this, new wxTextCtrl(this, STR_SIZE, L"32"), wxRect(35, 20, 30, 12));
    PlaceAtDialogUnits(this, new wxStaticText(this, wxID_ANY, L"MB"), wxRect(70, 21, 40, 12));
    PlaceAtDialogUnits(this,
                       new wxCheckBox(this, STR_COMPRESS,
                                      SelectTextByLanguage(L"Kompresuj dane", L"Compress data", L"Стиснути дані")),
                       wxRect(30, 40, 90, 12));
    auto* ok = new wxButton(this, wxID_OK, L"&OK");
    ok->SetDefault();
    PlaceAtDialogUnits(this, ok, wxRect(20, 60, 35, 15));
    PlaceAtDialogUnits(this,
                       new wxButton(this, wxID_CANCEL, SelectTextByLanguage(L"&Anuluj", L"&Cancel", L"&Скасувати")),
                       wxRect(60, 60, 50, 15));
    SizeToDialogUnits(this, wxSize(130, 80));
    PlaceOverOwnerAtDialogUnits(this, parent, wxPoint(50, 50));
    // Neither handler skips its event, so the dialog's own button handling does not run and Finish
    // alone closes it. That lets OnOk keep the dialog open on an invalid size.
    Bind(wxEVT_BUTTON, &TSaveTempRegisterDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TSaveTempRegisterDialog::OnCancel, this, wxID_CANCEL);
}

wxTextCtrl* TSaveTempRegisterDialog::SizeField() const { return static_cast<wxTextCtrl*>(FindWindow(STR_SIZE)); }
wxCheckBox* TSaveTempRegisterDialog::CompressBox() const { return static_cast<wxCheckBox*>(FindWindow(STR_COMPRESS)); }

void TSaveTempRegisterDialog::Finish(int result)
{
    // EndModal may be called only while a modal loop runs. A dialog opened with Show gets its
    // return code set and is hidden instead.
    if (IsModal())
        EndModal(result);
    else {
        SetReturnCode(result);
        Hide();
    }
}

void TSaveTempRegisterDialog::OnOk(wxCommandEvent&)
{
    // The cut to 1022 characters comes before the trimming, so leading blanks count towards it.
    const std::wstring text = SizeField()->GetValue().Left(1022).Trim(true).Trim(false).ToStdWstring();
    // A number beyond what the 32-bit limit holds reads as its largest value (the conversion
    // saturates), never as a number cut to other digits.
    const long value = std::min<long>(std::wcstol(text.c_str(), nullptr, 10), INT32_MAX);
    // The conversion takes the leading digits and ignores the rest: "12abc" gives 12 and "1.5"
    // gives 1. An empty field or plain letters give 0 and are refused here together with negative
    // numbers.
    if (value <= 0) {
        ShowPlainInformationBox(this, SelectTextByLanguage(L"Nieprawidłowa wartość", L"Invalid value",
                                                           L"Неприпустиме значення"));
        return;
    }
    m_choice.limitMB = static_cast<std::int32_t>(value);
    m_choice.bCompress = CompressBox()->GetValue();
    Finish(wxID_OK);
}

void TSaveTempRegisterDialog::OnCancel(wxCommandEvent&) { Finish(wxID_CANCEL); }

int ShowSaveTempRegisterDialog(wxWindow* owner, TTempRegisterSaveChoice& choice)
{
    TSaveTempRegisterDialog dialog(owner);
    if (dialog.ShowModal() != wxID_OK)
        return wxID_CANCEL;
    choice = dialog.Choice();
    return wxID_OK;
}

std::filesystem::path SavedTempRegisterPath(const TChessboard& startPosition)
{
    // The id comes from the board array alone, so problems with the same starting board share one
    // default file. The letter-case code keeps ids apart that differ only in case, which a file
    // system that ignores case would take for one name.
    const std::string id = TChessboardId(startPosition.m_aBoard).ToAlphanum6();
    return platform::DataFolder() / kSavedTempRegisterFolder /
           (id + "." + EncodeLetterCaseAsAlphanum5(id) + ".tmpReg");
}

namespace {

constexpr std::uint64_t kMaxCompressBuffer = std::uint64_t{1} << 30;

// The register gathered in memory and compressed; empty when memory or the compressor failed
// (the caller then writes it plain). complete/stopLevel as the register's save reports them.
std::optional<TLZ4Buffer> CompressedRegister(TAggregatedTemporaryChessboardRegister& reg, std::int32_t limitMB,
                                             WORD deepest, bool& complete, WORD& stopLevel)
{
    // Widened to 64 bits before multiplying, so a large limit does not overflow. A limit of 32
    // gives 32 * 5 = 160 MiB; from 205 on the product (1025 MiB) passes the cap and 1 GiB is used.
    const std::uint64_t budget = std::min<std::uint64_t>(std::uint64_t(limitMB) * 5 * (1u << 20), kMaxCompressBuffer);
    std::vector<BYTE> buffer;
    try {
        // The whole budget is allocated at once, before anything is gathered, so a shortage of
        // memory shows here and not halfway through the save.
        buffer.resize(budget);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    std::uint64_t written = 0;
    complete = reg.SaveToBuffer(buffer.data(), budget, written, deepest, stopLevel);
    TLZ4Buffer packed;
    // An optional that holds an empty buffer differs from nullopt: the caller counts it as success
    // and leaves the file empty, with no plain save.
    if (written == 0 || reg.GetCount() == 0)
        return packed; // nothing but markers to write: an empty file
    // An empty result counts as a failure too, because the caller would otherwise read it as a
    // register with nothing to write.
    if (!CompressToLZ4Container(buffer.data(), written, packed) || packed.empty())
        return std::nullopt;
    return packed;
}

} // namespace

bool WriteTemporaryRegisterFile(TChessProblem& problem, const std::filesystem::path& file, std::int32_t limitMB,
                                bool bCompress)
{
    TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister();
    const std::wstring name = file.wstring();
    // Answers false without a box and before the file is touched. The dialog lets through only
    // limits of 1 and more, so the limit test matters for direct calls.
    if (reg == nullptr || limitMB <= 0)
        return false;
    // The deepest mates are the hardest to find again: they go first, so that a file cut by
    // its size limit keeps them.
    const WORD deepest = static_cast<WORD>((problem.m_shPlies + 1) / 2 * 2 - 1);
    // Both stand outside the lambda, which fills them by reference, because the closing message
    // needs them after the file is done.
    bool complete = true;
    WORD stopLevel = 0;
    const platform::ReplaceOutcome outcome = platform::ReplaceFileWithWriter(file, [&](std::FILE* out) {
        if (bCompress) {
            // On nullopt control drops to the plain save below; nothing has gone to out yet, so
            // that save starts at the beginning of the file.
            if (const auto packed = CompressedRegister(*reg, limitMB, deepest, complete, stopLevel))
                return packed->empty() || std::fwrite(packed->data(), 1, packed->size(), out) == packed->size();
        }
        std::uint64_t written = 0;
        // Sets complete and stopLevel afresh, replacing what a failed compression left in them.
        // The result tells only whether everything fitted, so write errors are taken from the
        // stream's error flag, which stays set once a write has failed.
        complete = reg->SaveToFile(out, std::uint64_t(limitMB) << 20, written, deepest, stopLevel);
        return std::ferror(out) == 0;
    });
    if (outcome == platform::ReplaceOutcome::CannotCreate) {
        ShowPlainInformationBox(MainWindowOrNull(), SelectTextByLanguage(L"Błąd otwarcia pliku ", L"Error opening file ", L"Помилка відкриття файлу ") + name);
        return false;
    }
    // The file is written under a temporary name and renamed over its own name last: a failed
    // flush, sync, close or rename leaves the file unwritten (an old one stays), a write error.
    if (outcome == platform::ReplaceOutcome::CannotWrite) {
        ShowPlainInformationBox(MainWindowOrNull(), SelectTextByLanguage(L"Błąd zapisu do pliku ", L"Error writing to file ", L"Помилка запису у файл ") + name);
        return false;
    }
    std::wstring text = SelectTextByLanguage(L"Utworzono plik: ", L"File created: ", L"Створено файл: ") + name;
    // Plies are turned into moves for the text: with 7 plies it starts from (7 + 1) / 2 = 4, and a
    // stopLevel of 3 ends it at 3 / 2 + 1 = 2, so it reads from #4 to #2.
    if (!complete)
        text += SelectTextByLanguage(L"\n\nPozycje, które zmieściły się w wymaganym rozmiarze, zaczynają się od #",
                                     L"\n\nPositions that fitted in the required size start from #",
                                     L"\n\nПозиції, що вмістилися у потрібний розмір, починаються від #") +
                std::to_wstring((problem.m_shPlies + 1) / 2) + SelectTextByLanguage(L" do #", L" to #", L" до #") +
                std::to_wstring(stopLevel / 2 + 1) + L".";
    ShowPlainInformationBox(MainWindowOrNull(), text);
    return true;
}

void SaveTemporaryRegisterCommand(bool bChooseFile)
{
    // Loaded once, so the check, the file name and the save all concern the same problem even if
    // another one is displayed meanwhile.
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (problem == nullptr)
        return;
    // A running search changes the register while it would be written; a paused one does not.
    if (IsProblemPending(problem->m_nNumber, false) && problem->ReadRun().m_schedulerState.State() != SCHEDULER_PAUSE) {
        ShowPlainInformationBox(MainWindowOrNull(), SelectTextByLanguage(
            L"Analiza w toku. Zatrzymaj ją lub wstrzymaj przed zapisem danych tymczasowych",
            L"Analysis pending. Stop it or pause it before trying to save temporary data",
            L"Аналіз триває. Зупиніть або призупиніть його перед збереженням тимчасових даних"));
        return;
    }
    TTempRegisterSaveChoice choice;
    if (ShowSaveTempRegisterDialog(MainWindowOrNull(), choice) != wxID_OK)
        return;
    std::filesystem::path file = SavedTempRegisterPath(*problem->GetStartPosition());
    if (bChooseFile) {
        // An empty name means that no file was chosen, and the command ends with nothing written.
        const std::wstring chosen = ShowSaveFileDialog(L"tmpReg");
        if (chosen.empty())
            return;
        file = chosen;
    } else {
        // The folder is made when missing: the user's data folder starts empty, and without it
        // the default file could never be opened.
        std::error_code ec;
        // The error is not looked at here: if the folder cannot be made, creating the file in it
        // fails and WriteTemporaryRegisterFile reports that.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    std::error_code ec;
    // With an error code passed, exists does not throw; a path that cannot be examined counts as
    // missing, so the question is left out and the write itself shows whether the path works.
    if (std::filesystem::exists(file, ec) &&
        ShowMessageBoxByLanguage(MainWindowOrNull(),
                                 SelectTextByLanguage(L"Plik już istnieje. Czy chcesz go nadpisać?",
                                                      L"The file already exists. Do you want to overwrite it?",
                                                      L"Файл вже існує. Бажаєте його перезаписати?"),
                                 TCaption::Question, wxOK | wxCANCEL) != wxOK)
        return;
    WriteTemporaryRegisterFile(*problem, file, choice.limitMB, choice.bCompress);
}
