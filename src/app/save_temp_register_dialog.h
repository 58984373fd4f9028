// The dialog that asks how a problem's temporary register is to be written to disk (the
// largest file size and whether to compress), and the file name the register is saved under.
#pragma once

#include <cstdint>
#include <filesystem>

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;
struct TChessboard;
class TChessProblem;

// What the dialog leaves for the save command: the size limit in MB (above 0) and the flag.
struct TTempRegisterSaveChoice {
    std::int32_t limitMB = 10;
    bool bCompress = false;
};

inline constexpr const char* kSavedTempRegisterFolder = "SavedTmpRegisterData";

class TSaveTempRegisterDialog : public wxDialog {
public:
    explicit TSaveTempRegisterDialog(wxWindow* parent);
    wxTextCtrl* SizeField() const;
    wxCheckBox* CompressBox() const;
    // The choice OK stored (the defaults until then).
    const TTempRegisterSaveChoice& Choice() const { return m_choice; }

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void Finish(int result);

    TTempRegisterSaveChoice m_choice;
};

// wxID_OK with the limit and the flag stored in the choice, wxID_CANCEL when the user cancelled.
int ShowSaveTempRegisterDialog(wxWindow* owner, TTempRegisterSaveChoice& choice);

// The default file of a problem's register: the base folder's SavedTmpRegisterData, the id of
// the start position, ".", the letter-case code of that id, and ".tmpReg".
std::filesystem::path SavedTempRegisterPath(const TChessboard& startPosition);

// Writes the problem's temporary register to the file, deepest mates first from the stipulation
// down, at most limitMB megabytes (with compress: that many times five gathered in memory, at
// most 1 GiB, then written as an LZ4 container). The file is written beside its final name and
// renamed over it only when complete, so a failed write keeps the old file. Shows the outcome
// ("File created: ..." or "Error opening file ..." / "Error writing to file ...") and answers
// whether the file was written.
bool WriteTemporaryRegisterFile(TChessProblem& problem, const std::filesystem::path& file, std::int32_t limitMB,
                                bool bCompress);

// Commands 178 (the default file of the displayed problem) and 193 (a file the user chooses):
// refused while the problem is being solved and not paused; asks for the size and the
// compression, and before overwriting an existing file.
void SaveTemporaryRegisterCommand(bool bChooseFile);
