// The Find dialog over the open collection and the moves among the problems it found
// (F3 / Shift+F3), plus the search for positions similar to the displayed one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "problems/problem_search.h"

class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

// What the dialog remembers between openings (not saved); the main window
// keeps it for as long as it lives and hands it to each dialog it opens.
struct TFindMemory {
    TProblemSearchCriteria criteria;
    std::wstring text;
};
// The result of the last search; F3 and Shift+F3 move through it.
TProblemSearchResult& LastSearchResult();
// Forgets the last search's found problems (another collection is opened); the remembered
// criteria stay for the next search.
void ClearFindResults();

class TFindDialog : public wxDialog {
public:
    // The dialog shows the remembered criteria and remembers those read.
    TFindDialog(wxWindow* parent, TFindMemory& memory);

    wxTextCtrl* Field(int id) const;
    wxCheckBox* Check(int id) const;
    wxComboBox* TagBox() const;
    wxComboBox* HeuristicBox() const;
    // The progress line: "Problems found: n...\nf%"; the dialog's events are handled meanwhile,
    // so that Stop works while the search runs.
    void ReportSearchProgress(double fraction, std::size_t found);
    std::wstring ProgressText() const;

private:
    void BuildControls();
    void FillControls();
    // Reads and remembers the criteria; false after the message of the first bad field.
    bool ReadCriteria();
    void RunSearch();
    // The code of the chosen heuristic item, or of a typed identifier; 0 for none.
    std::int64_t SelectedHeuristicCode() const;
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnReset(wxCommandEvent& event);
    void Finish(int result);

    bool m_bSearching = false;
    bool m_bStopRequested = false;
    std::vector<std::int64_t> m_heuristicCodes;
    TFindMemory& m_memory;
};

// Shows the dialog modally; wxID_OK after a search ran, wxID_CANCEL otherwise.
int ShowFindDialog(wxWindow* owner, TFindMemory& memory);
// Moves to the first (the Find command), next (F3) or previous (Shift+F3) found problem, or
// tells why there is none; true when a problem was displayed.
bool FindNextOrReport(bool bFirst, bool bBackwards, bool bSimilarCommand);
// Command 207: searches for positions similar to the displayed one without the dialog.
void FindSimilarPositionsCommand();
