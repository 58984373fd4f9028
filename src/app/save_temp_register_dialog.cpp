#include "app/save_temp_register_dialog.h"

#include <cwchar>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/language_texts.h"
#include "app/ui_dispatch.h"
#include "board/letter_case.h"
#include "board/position_id.h"
#include "platform/program_folder.h"

std::int32_t SaveTempRegisterLimitMB = 10;
bool SaveTempRegisterCompress = false;

namespace {
enum : int { STR_SIZE = 1700, STR_COMPRESS = 1715 };
}

TSaveTempRegisterDialog::TSaveTempRegisterDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY,
               SelectTextByLanguage(L"Zapis rejestru tymczasowego do pliku", L"Save temporary register data to disk",
                                    L"Запис тимчасового реєстру у файл"))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              SelectTextByLanguage(L"Maksymalny rozmiar pliku:", L"Excpected max.file size:",
                                                   L"Очікуваний макс. розмір файлу:")),
             0, wxALL, 6);
    auto* size = new wxBoxSizer(wxHORIZONTAL);
    size->Add(new wxTextCtrl(this, STR_SIZE, L"32", wxDefaultPosition, wxSize(GetCharWidth() * 8, -1)), 0,
              wxRIGHT, 6);
    size->Add(new wxStaticText(this, wxID_ANY, L"MB"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(size, 0, wxLEFT | wxRIGHT, 6);
    top->Add(new wxCheckBox(this, STR_COMPRESS,
                            SelectTextByLanguage(L"Kompresuj dane", L"Compress data", L"Стиснути дані")),
             0, wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"&OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, SelectTextByLanguage(L"&Anuluj", L"&Cancel", L"&Скасувати")));
    top->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 6);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &TSaveTempRegisterDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TSaveTempRegisterDialog::OnCancel, this, wxID_CANCEL);
}

wxTextCtrl* TSaveTempRegisterDialog::SizeField() const { return static_cast<wxTextCtrl*>(FindWindow(STR_SIZE)); }
wxCheckBox* TSaveTempRegisterDialog::CompressBox() const { return static_cast<wxCheckBox*>(FindWindow(STR_COMPRESS)); }

void TSaveTempRegisterDialog::Finish(int result)
{
    if (IsModal())
        EndModal(result);
    else {
        SetReturnCode(result);
        Hide();
    }
}

void TSaveTempRegisterDialog::OnOk(wxCommandEvent&)
{
    const std::wstring text = SizeField()->GetValue().Left(1022).Trim(true).Trim(false).ToStdWstring();
    const long value = std::wcstol(text.c_str(), nullptr, 10);
    if (value <= 0 || value > INT32_MAX) {
        ShowMessageBoxByLanguage(this, L"Invalid value", TCaption::Information, wxOK | wxICON_INFORMATION);
        return;
    }
    SaveTempRegisterLimitMB = static_cast<std::int32_t>(value);
    SaveTempRegisterCompress = CompressBox()->GetValue();
    Finish(wxID_OK);
}

void TSaveTempRegisterDialog::OnCancel(wxCommandEvent&) { Finish(wxID_CANCEL); }

int ShowSaveTempRegisterDialog(wxWindow* owner)
{
    TSaveTempRegisterDialog dialog(owner);
    return dialog.ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

std::filesystem::path SavedTempRegisterPath(const TChessboard& startPosition)
{
    const std::string id = TChessboardId(startPosition.m_aBoard).ToAlphanum6();
    return platform::ProgramFolder() / kSavedTempRegisterFolder /
           (id + "." + EncodeLetterCaseAsAlphanum5(id) + ".tmpReg");
}
