// The description editor as a user meets it: a real click on a long
// description opens the editor over the whole text line the header drew, and
// keys typed there change the description.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/displayed_problem.h"
#include "app/inline_editors.h"
#include "app/main_frame.h"
#include "problems/chess_problem.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"

namespace {
using namespace std::chrono_literals;

constexpr int kDescriptionEditorId = 500;

class DescriptionEditorTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    DescriptionEditorTest() : TOnPrivateDisplay("tq_description_editor") {}
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseDescriptionEditor(true);
        CloseShell(10s);
    }
    wxUIActionSimulator m_simulator;
};

// The columns of the header strip, between the stipulation box and the
// next-problem arrow, where the drawn image holds dark (text) pixels: the
// leftmost and the rightmost, or (-1, -1) when there are none.
std::pair<int, int> DarkColumnsOfHeaderText(const wxImage& image, const TMainWindowLayout& layout)
{
    int first = -1;
    int last = -1;
    for (int x = layout.stipulation.GetRight() + 1; x < layout.nextProblem.GetLeft(); ++x)
        for (int y = 1; y < 29; ++y)
            if (image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100 && image.GetBlue(x, y) < 100) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

constexpr const char* kLongDescription =
    "UTF-8\n\n1 #2\n{\n\tDescription: A description long enough to run along the whole header from the "
    "stipulation box up to the arrow of the next problem and further still, well past what one line holds\n"
    "\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n";

} // namespace

// The header draws the text of a long description wider than its click area;
// the editor a click opens covers every column the text was drawn in.
TEST_F(DescriptionEditorTest, TheEditorOpenedOnALongDescriptionCoversItsWholeDrawnLine)
{
    OpenShellOn(kLongDescription, "long.cp");
    ASSERT_FALSE(HasFatalFailure());
    const wxImage image = Render();
    const TMainWindowLayout layout = m_frame->Layout();
    const auto [first, last] = DarkColumnsOfHeaderText(image, layout);
    ASSERT_GE(first, 0) << "no text drawn in the header";
    ASSERT_GT(last, layout.description.GetRight()) << "the text must reach past the click area for this test";

    m_frame->Raise();
    const wxPoint inside(layout.description.x + layout.description.width / 2,
                         layout.description.y + layout.description.height / 2);
    m_simulator.MouseMove(m_frame->ClientToScreen(inside));
    Pump([] { return false; }, 100ms);
    m_simulator.MouseClick();
    ASSERT_TRUE(Pump([] { return IsDescriptionEditorOpen(); }, 2s));
    auto* edit = dynamic_cast<wxTextCtrl*>(m_frame->FindWindow(kDescriptionEditorId));
    ASSERT_NE(edit, nullptr);
    const wxRect rect = edit->GetRect();
    EXPECT_LE(rect.GetLeft(), first) << "editor " << rect.x << ".." << rect.GetRight() << ", text " << first << ".."
                                     << last;
    EXPECT_GE(rect.GetRight(), last) << "editor " << rect.x << ".." << rect.GetRight() << ", text " << first << ".."
                                     << last;

    // Keys typed into it change the description as they are typed.
    ASSERT_TRUE(Pump([edit] { return edit->HasFocus(); }, 2s));
    m_simulator.Char(WXK_END);
    m_simulator.Text("Z");
    Pump([] { return false; }, 300ms);
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->m_description.back(), L'Z');
}
