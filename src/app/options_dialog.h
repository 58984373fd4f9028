// The dialog in which the user edits the program's settings (the keys of "options.ini" and
// the thread count, which has no key).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wx/dialog.h>

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxWindow;

class TOptionsDialog : public wxDialog {
public:
    explicit TOptionsDialog(wxWindow* parent);

    // Reads every field in a fixed order and takes the values over into the settings; on the
    // first bad field shows its message, puts back what it had taken over and answers false.
    // threadSettingsChanged is set when the thread count or the levels changed.
    bool ValidateOptionsDialog(bool& threadSettingsChanged);

    wxCheckBox* Check(int id) const;
    wxRadioButton* Radio(int id) const;
    wxTextCtrl* Field(int id) const;

private:
    void BuildControls();
    // The help texts of the controls; the number fields make theirs anew as they lose the focus.
    void AttachTooltips();
    // A label and the controls of its row.
    struct TOptionsRow {
        wxStaticText* label;
        std::vector<wxWindow*> controls;
    };
    // Places the rows and the push buttons where the dialog's template does.
    void PlaceAsTheTemplate(const std::vector<TOptionsRow>& rows, const std::vector<wxButton*>& buttons);
    void FillControls();
    void OnOk(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void Finish(int result);
};

// A number field as the options read it: at most 14 characters, blanks trimmed, a decimal
// integer with an optional sign from the start (the rest ignored); empty is bad, and so is
// a text reading 0 that does not begin with the digit 0.
std::optional<long> ReadOptionsTextNumber(const std::wstring& text);
// A field of decimal digits only (blanks around allowed).
std::optional<unsigned long> ReadUnsignedDialogField(const std::wstring& text);

// The memory a ratio of the physical memory stands for, "123 MB" or "4.0 GB" from 1000 MB up;
// -1 describes the current limit (of the precalculated data, of the temporary registers).
std::wstring FormatPrecalcDataMemory(long ratio);
std::wstring FormatTempRegisterMemory(long ratio);

// The temporary registers of the open collection's problems take the ratio as their new limit.
void LimitOpenRegisters(std::uint8_t ratio);

// Shows the options dialog modally over the owner.
void ShowOptionsDialog(wxWindow* owner);
