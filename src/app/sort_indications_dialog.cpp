#include "app/sort_indications_dialog.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include "platform/ini_file.h"
#include "app/dialog_units.h"
#include "app/ui_dispatch.h"
#include "problems/chess_problem.h"
#include "problems/sort_indications.h"
#include "problems/text_encoding.h"

namespace {
enum : int { SI_TEXT = 1007 };

// One thread at a time shows the dialog; the thread that holds the claim may open it again from
// within its own modal loop (a dialog it shows asks for it), so it never waits on itself.
class TSortIndicationsClaim {
public:
    bool TryTake()
    {
        const std::lock_guard lock(m_mutex);
        if (m_depth != 0 && m_holder != std::this_thread::get_id())
            return false;
        m_holder = std::this_thread::get_id();
        ++m_depth;
        return true;
    }
    void Release()
    {
        const std::lock_guard lock(m_mutex);
        if (--m_depth == 0)
            m_holder = std::thread::id();
    }

private:
    std::mutex m_mutex;
    std::thread::id m_holder;
    int m_depth = 0;
};

TSortIndicationsClaim SortIndicationsDialogActive;

// Waits for the claim, looking again every 100 ms; the UI thread keeps serving its events
// meanwhile, so a holder that needs it can finish. Not reached while both callers open the
// dialog on the UI thread, whose own claim it may take again.
void TakeSortIndicationsClaim()
{
    while (!SortIndicationsDialogActive.TryTake()) {
        if (wxThread::IsMain() && wxEventLoopBase::GetActive() != nullptr)
            wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

TSortIndicationsDialog::TSortIndicationsDialog(wxWindow* parent, TChessProblem& problem)
    : wxDialog(parent, wxID_ANY, L"Sort indications"), m_problem(problem)
{
    // The controls where the dialog's template places them (dialog units), the dialog 210 x 110.
    PlaceAtDialogUnits(this,
                       new wxTextCtrl(this, SI_TEXT, Utf8ToWide(SortIndicationsToText(problem.m_sortIndications),
                                                                TUtf8Errors::Replace)),
                       wxRect(15, 10, 170, 12));
    TextField()->SetMaxLength(1022);
    const struct {
        const wchar_t* text;
        int top;
    } lines[] = {{L"Syntax: [ ~ ] [n.] [F] sqrFrom [| - | : | > ] sqrTo [ + ]", 30},
                 {L"Moves should be separated with a comma or semicolon.", 50},
                 {L"  ~ means a suggestion to sort this move as the worst", 60},
                 {L"  n is an optional move number", 70}};
    for (const auto& line : lines)
        PlaceAtDialogUnits(this, new wxStaticText(this, wxID_ANY, line.text), wxRect(5, line.top, 200, 12));
    auto* ok = new wxButton(this, wxID_OK, L"&OK");
    ok->SetDefault();
    PlaceAtDialogUnits(this, ok, wxRect(70, 90, 25, 15));
    PlaceAtDialogUnits(this, new wxButton(this, wxID_CANCEL, L"&Cancel"), wxRect(100, 90, 30, 15));
    SizeToDialogUnits(this, wxSize(210, 110));
    PlaceOverOwnerAtDialogUnits(this, parent, wxPoint(50, 50));
    Bind(wxEVT_BUTTON, &TSortIndicationsDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TSortIndicationsDialog::OnCancel, this, wxID_CANCEL);
}

wxTextCtrl* TSortIndicationsDialog::TextField() const { return static_cast<wxTextCtrl*>(FindWindow(SI_TEXT)); }

void TSortIndicationsDialog::Finish(int result)
{
    if (IsModal())
        EndModal(result);
    else {
        SetReturnCode(result);
        Hide();
    }
}

void TSortIndicationsDialog::OnOk(wxCommandEvent&)
{
    const std::string text = std::string(platform::TrimBlanks(WideToUtf8(TextField()->GetValue().ToStdWstring())));
    try {
        ParseSortIndicationsText(m_problem.m_sortIndications, text); // keeps the old ones on failure
    } catch (const std::string& message) {
        ShowMessageBoxByLanguage(this, Utf8ToWide(message, TUtf8Errors::Replace), TCaption::Information,
                                 wxOK | wxICON_INFORMATION);
        return;
    } catch (const std::wstring& message) {
        ShowMessageBoxByLanguage(this, message, TCaption::Information, wxOK | wxICON_INFORMATION);
        return;
    }
    Finish(wxID_OK);
}

void TSortIndicationsDialog::OnCancel(wxCommandEvent&) { Finish(wxID_CANCEL); }

void ShowSortIndicationsDialog(wxWindow* owner, TChessProblem& problem)
{
    TakeSortIndicationsClaim();
    {
        TSortIndicationsDialog dialog(owner, problem);
        dialog.ShowModal();
    }
    SortIndicationsDialogActive.Release();
}
