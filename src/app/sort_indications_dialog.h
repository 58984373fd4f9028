// The dialog that edits a problem's sort indications (the white moves the engine is to try
// first, or with "~" last) as one line of text.
#pragma once

#include <wx/dialog.h>

class wxTextCtrl;
class TChessProblem;

class TSortIndicationsDialog : public wxDialog {
public:
    TSortIndicationsDialog(wxWindow* parent, TChessProblem& problem);
    wxTextCtrl* TextField() const;

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void Finish(int result);

    TChessProblem& m_problem;
};

// Shows the dialog modally for the problem; one thread at a time shows it (another
// waits, the UI thread serving its events); the holding thread may open it again from within it.
void ShowSortIndicationsDialog(wxWindow* owner, TChessProblem& problem);
