// The dialog that asks how a problem's temporary register is to be written to disk (the
// largest file size and whether to compress), and the file name the register is saved under.
#pragma once

#include <cstdint>
#include <filesystem>

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;
struct TChessboard;

// What the dialog leaves for the save command: the size limit in MB (above 0) and the flag.
extern std::int32_t SaveTempRegisterLimitMB;
extern bool SaveTempRegisterCompress;

inline constexpr const char* kSavedTempRegisterFolder = "SavedTmpRegisterData";

class TSaveTempRegisterDialog : public wxDialog {
public:
    explicit TSaveTempRegisterDialog(wxWindow* parent);
    wxTextCtrl* SizeField() const;
    wxCheckBox* CompressBox() const;

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void Finish(int result);
};

// wxID_OK with the limit and the flag stored, wxID_CANCEL when the user cancelled.
int ShowSaveTempRegisterDialog(wxWindow* owner);

// The default file of a problem's register: the base folder's SavedTmpRegisterData, the id of
// the start position, ".", the letter-case code of that id, and ".tmpReg".
std::filesystem::path SavedTempRegisterPath(const TChessboard& startPosition);
