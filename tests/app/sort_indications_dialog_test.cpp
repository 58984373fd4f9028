/*
 * Exercises the sort-indications dialog against real TChessProblem objects, with button events
 * made in code instead of clicks. The first two tests build the dialog without showing it and
 * check what OK and Cancel do to the problem's indications, and where the controls stand. The last
 * test runs two dialogs modally, one inside the other, and steers them with callbacks queued by
 * CallAfter. Indications are compared as text through SortIndicationsToText.
 */
#include "app/sort_indications_dialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "app/ui_dispatch.h"
#include "problems/chess_problem.h"
#include "problems/sort_indications.h"
#include "support/control_fit.h"
#include "wx_test_app.h"

using SortIndicationsDialogTest = TRecordedBoxesTest;

TEST_F(SortIndicationsDialogTest, EditsTheProblemsIndicationsAndKeepsThemOnABadText)
{
    if (ToolkitMissing())
        return;
    TChessProblem problem;
    ParseSortIndicationsText(problem.m_sortIndications, "1.Ng1-f3+; ~2.e4");
    // The reference is the parsed list written back as text, not the typed string, so the
    // comparisons below don't depend on how the writer spells a move.
    const std::string before = SortIndicationsToText(problem.m_sortIndications);
    // ProcessWindowEvent runs the handler before it returns, so the return code and the
    // indications can be checked on the next line with no event loop.
    auto press = [](TSortIndicationsDialog& dialog, int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        dialog.ProcessWindowEvent(event);
    };
    {
        TSortIndicationsDialog dialog(nullptr, problem);
        EXPECT_EQ(dialog.TextField()->GetValue(), wxString::FromUTF8(before));
        press(dialog, wxID_OK); // unchanged text stores the same indications
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_EQ(SortIndicationsToText(problem.m_sortIndications), before);
    }
    {
        TSortIndicationsDialog dialog(nullptr, problem);
        // The tilde stands after the move number here, while the accepted text above has it
        // before: ~2.e4.
        dialog.TextField()->SetValue(L"2.~e4");
        press(dialog, wxID_OK);
        // A wxDialog's return code is 0 until the dialog is ended, so 0 tells a refused OK from
        // wxID_OK.
        EXPECT_EQ(dialog.GetReturnCode(), 0); // still open
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].ends_with(L"SortIndication: 2.~e4")) << messages[0]; // the parser's own text
        press(dialog, wxID_CANCEL);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_CANCEL);
        EXPECT_EQ(SortIndicationsToText(problem.m_sortIndications), before);
    }
    {
        TSortIndicationsDialog dialog(nullptr, problem);
        dialog.TextField()->SetValue(L"  ");
        press(dialog, wxID_OK); // an empty field clears them
        EXPECT_TRUE(problem.m_sortIndications.empty());
    }
}

namespace {
// Returns the first dialog of this type in a modal loop, leaving out `other`; with null nothing is
// left out. The IsModal test skips dialogs that exist but aren't being run.
TSortIndicationsDialog* ShownSortIndicationsDialog(const TSortIndicationsDialog* other)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<TSortIndicationsDialog*>(window); dialog != nullptr && dialog != other &&
                                                                           dialog->IsModal())
            return dialog;
    return nullptr;
}
} // namespace

// The field and the buttons stand where the template places them, in dialog
// units of the dialog's font; the client area is 210 x 110.
TEST_F(SortIndicationsDialogTest, ControlsStandAtTheirTemplatePositions)
{
    if (ToolkitMissing())
        return;
    TChessProblem problem;
    TSortIndicationsDialog dialog(nullptr, problem);
    EXPECT_EQ(dialog.TextField()->GetPosition(), dialog.ConvertDialogToPixels(wxPoint(15, 10)));
    // Only the width is compared; the 0 height merely fills the wxSize.
    EXPECT_EQ(dialog.TextField()->GetSize().x, dialog.ConvertDialogToPixels(wxSize(170, 0)).x);
    EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetPosition(), dialog.ConvertDialogToPixels(wxPoint(70, 90)));
    EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetPosition(), dialog.ConvertDialogToPixels(wxPoint(100, 90)));
    const wxSize templateSize = dialog.ConvertDialogToPixels(wxSize(210, 110));
    EXPECT_GE(dialog.GetClientSize().x, templateSize.x);
    EXPECT_GE(dialog.GetClientSize().y, templateSize.y);
    // Nothing is cut: each control as large as its text needs, inside the client area.
    EXPECT_TRUE(support::ClippedControls(&dialog).empty());
}

TEST_F(SortIndicationsDialogTest, OpensAgainFromWithinTheShownDialogWithoutWaitingOnItself)
{
    if (ToolkitMissing())
        return;
    TChessProblem outer;
    TChessProblem inner;
    // Starts as e4, so d4 at the end can only come from the inner dialog's edit.
    ParseSortIndicationsText(inner.m_sortIndications, "e4");
    bool bInnerShown = false;
    // While the Ctrl+W dialog is up, another problem's solve asks for the dialog on the UI thread.
    wxTheApp->CallAfter([&] {
        // Queued before the outer dialog opens, this runs inside that dialog's modal loop, which
        // is why the dialog can be found here.
        TSortIndicationsDialog* first = ShownSortIndicationsDialog(nullptr);
        ASSERT_NE(first, nullptr);
        // Must be queued before the inner dialog is opened: that call blocks until the dialog
        // closes, and only its own loop can run this callback to close it.
        wxTheApp->CallAfter([&, first] {
            TSortIndicationsDialog* second = ShownSortIndicationsDialog(first);
            bInnerShown = second != nullptr;
            if (second != nullptr) {
                second->TextField()->SetValue(L"d4");
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                second->ProcessWindowEvent(ok);
            }
        });
        ShowSortIndicationsDialog(first, inner);
        // Reached once the inner dialog has closed; cancelling the outer one lets the blocked call
        // at the end of the test return.
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        first->ProcessWindowEvent(cancel);
    });
    ShowSortIndicationsDialog(nullptr, outer);
    EXPECT_TRUE(bInnerShown);
    EXPECT_EQ(SortIndicationsToText(inner.m_sortIndications), SortIndicationsToText([] {
                  TChessProblem expected;
                  ParseSortIndicationsText(expected.m_sortIndications, "d4");
                  return expected.m_sortIndications;
              }()));
}
