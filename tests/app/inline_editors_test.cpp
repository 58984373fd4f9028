// The description editor as a user meets it: a real click on a long
// description opens the editor over the description's rectangle, and keys
// typed there change the description; the tag box asked to remove a tag from
// a problem that carries none says so and goes; the problem box and the tag
// box close when the focus leaves them or their list closes without a choice.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/displayed_problem.h"
#include "app/inline_editors.h"
#include "app/main_frame.h"
#include "app/navigation.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"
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

// The header may draw a long description wider than its click area; the
// editor a click opens lies over the description's rectangle (narrowed to at
// most 490 pixels, at least 20 high), not over the whole drawn line.
TEST_F(DescriptionEditorTest, TheEditorOpenedOnALongDescriptionLiesOverTheDescriptionRectangle)
{
    OpenShellOn(kLongDescription, "long.cp");
    ASSERT_FALSE(HasFatalFailure());
    const wxImage image = Render();
    const TMainWindowLayout layout = m_frame->Layout();
    const auto [first, last] = DarkColumnsOfHeaderText(image, layout);
    ASSERT_GE(first, 0) << "no text drawn in the header";
    ASSERT_GT(last, layout.description.GetRight()) << "the text must reach past the click area for this test";
    wxRect expected = layout.description;
    while (expected.width > 490)
        expected.Deflate(10, 0);
    while (expected.height < 20)
        expected.Inflate(0, 1);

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
    EXPECT_EQ(rect.GetLeft(), expected.GetLeft()) << "editor " << rect.x << ".." << rect.GetRight();
    EXPECT_EQ(rect.GetRight(), expected.GetRight()) << "editor " << rect.x << ".." << rect.GetRight();
    EXPECT_EQ(rect.GetTop(), expected.GetTop());

    // Keys typed into it change the description as they are typed.
    ASSERT_TRUE(Pump([edit] { return edit->HasFocus(); }, 2s));
    m_simulator.Char(WXK_END);
    m_simulator.Text("Z");
    Pump([] { return false; }, 300ms);
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->m_description.back(), L'Z');
}

namespace {

// The header strip as painted for a description.
wxImage HeaderWith(const std::wstring& description, const std::function<wxImage()>& render)
{
    DisplayedProblem().currentProblem.load()->m_description = description;
    const wxImage image = render();
    return image.GetSubImage(wxRect(0, 0, image.GetWidth(), 30));
}

bool SameImage(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::memcmp(a.GetData(), b.GetData(), static_cast<std::size_t>(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

} // namespace

// A description without links too wide for the header is cut as one with
// links is: the header shows a part of it followed by "...".
TEST_F(DescriptionEditorTest, ATooWideDescriptionWithoutLinksEndsInThreeDots)
{
    OpenShellOn(kLongDescription, "long.cp");
    ASSERT_FALSE(HasFatalFailure());
    const auto render = [this] { return Render(); };
    const std::wstring wide(120, L'W');
    const wxImage shown = HeaderWith(wide, render);
    // Some n W's followed by "..." that fit the header draw the same header; a
    // text that fits is drawn as it is, so one W more draws another header (a
    // text too wide would be cut to the same as one W more).
    int cutWithDots = -1;
    for (int n = 1; n < 120 && cutWithDots < 0; ++n)
        if (SameImage(shown, HeaderWith(std::wstring(n, L'W') + L"...", render)) &&
            !SameImage(shown, HeaderWith(std::wstring(n + 1, L'W') + L"...", render)))
            cutWithDots = n;
    EXPECT_GE(cutWithDots, 6) << "the header shows W's followed by \"...\"";
}

namespace {

constexpr const char* kProblemWithoutTags = "UTF-8\n\n1 #2\n{\n\tDescription: No tags\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n";

// The tag box's own window.
constexpr int kTagBoxId = 503;

// The window on a display of its own, where no other test's window takes the keyboard focus: the
// tag and problem boxes close when the focus leaves them.
class TInlineBoxTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    explicit TInlineBoxTest(const char* name) : TOnPrivateDisplay(name) {}
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(10s);
    }
    wxUIActionSimulator m_simulator;
};

class TagBoxTest : public TInlineBoxTest {
protected:
    TagBoxTest() : TInlineBoxTest("tq_tag_box") {}
};

} // namespace

// Ctrl+Shift+T on a problem that carries no tag: the box that says so stands
// over the tag box, which goes once the box is answered.
TEST_F(TagBoxTest, RemovingATagFromAProblemWithoutTagsSaysSoOverTheTagBoxThenLeavesNone)
{
    OpenShellOn(kProblemWithoutTags, "untagged.cp");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(DisplayedProblem().currentProblem.load()->m_tags.empty());
    TakeKeyboardFocus(m_simulator);
    m_boxes.clear();
    m_boxCaptions.clear();
    m_boxStyles.clear();
    std::vector<bool> tagBoxThere;
    m_answer = [this, &tagBoxThere](const std::wstring&, long) {
        tagBoxThere.push_back(m_frame->FindWindow(kTagBoxId) != nullptr);
        return wxOK;
    };
    // The key again, with the focus taken back, when it did not arrive.
    for (int attempt = 0; attempt < 3 && m_boxes.empty(); ++attempt) {
        m_simulator.Char('T', wxMOD_CONTROL | wxMOD_SHIFT);
        if (!Pump([this] { return !m_boxes.empty(); }, 1500ms))
            m_frame->ReclaimKeyboardFocus();
    }
    Pump([] { return false; }, 200ms);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"No tags are assigned to this problem");
    EXPECT_EQ(m_boxCaptions[0], L"Information");
    EXPECT_TRUE(m_boxStyles[0] & wxICON_INFORMATION);
    EXPECT_EQ(tagBoxThere, std::vector<bool>{true});
    EXPECT_FALSE(IsTagComboOpen());
    EXPECT_EQ(m_frame->FindWindow(kTagBoxId), nullptr) << "no box is left on the screen";
}

namespace {

constexpr int kProblemBoxId = 501;

// Problem 2 carries a tag, which the tag box of problem 1 offers.
constexpr const char* kTwoProblems = "UTF-8\n\n1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n"
                                     "2 #2\n//#TAGS\n//#endgame\n{\n\tFEN: 4k3/8/8/8/8/8/8/Q3K3\n}\n";

struct TBoxCase {
    int command;
    int box;
    bool (*isOpen)();
};
const TBoxCase kBoxes[] = {
    {res::CMD_SELECT_NUMBER, kProblemBoxId, &IsProblemComboOpen},
    {res::CMD_ADD_TAG, kTagBoxId, &IsTagComboOpen},
};

// The two problems, with the keyboard focus in the window.
class ComboFocusTest : public TInlineBoxTest {
protected:
    ComboFocusTest() : TInlineBoxTest("tq_combo_focus") {}
    void SetUp() override
    {
        TInlineBoxTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenShellOn(kTwoProblems, "two.cp");
        if (HasFatalFailure())
            return;
        TakeKeyboardFocus(m_simulator);
    }
    // Runs the box's command and lets the window settle; null when no box came.
    wxComboBox* OpenBox(const TBoxCase& c)
    {
        m_frame->RunCommand(c.command);
        auto* combo = dynamic_cast<wxComboBox*>(m_frame->FindWindow(c.box));
        if (!c.isOpen() || !combo)
            return nullptr;
        Pump([] { return false; }, 300ms);
        return combo;
    }
};

} // namespace

// The problem box (Ctrl+G) and the tag box (Ctrl+T) stay while the focus stays in them, also with
// their list dropped down; they close when the list closes without a choice and when the keyboard
// focus goes to another window.
TEST_F(ComboFocusTest, TheProblemAndTagBoxesCloseWhenTheFocusOrTheirListLeavesThem)
{
    for (const TBoxCase& c : kBoxes) {
        SCOPED_TRACE(c.command);
        wxComboBox* combo = OpenBox(c);
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(c.isOpen()) << "the box holding the focus stays";
        combo->Popup();
        Pump([] { return false; }, 300ms);
        EXPECT_TRUE(c.isOpen()) << "the box stays while its list is down";
        // The list closed without a choice.
        combo->Dismiss();
        EXPECT_TRUE(Pump([&c] { return !c.isOpen(); }, 3s)) << "the box closes with its list";
        Pump([] { return false; }, 200ms);
        EXPECT_EQ(m_frame->FindWindow(c.box), nullptr) << "no box is left on the screen";

        // Another window of the program takes the focus.
        ASSERT_NE(OpenBox(c), nullptr);
        ASSERT_TRUE(c.isOpen());
        auto* other = new wxTextCtrl(m_frame, wxID_ANY, wxEmptyString, wxPoint(420, 500), wxSize(60, 20));
        other->SetFocus();
        EXPECT_TRUE(Pump([&c] { return !c.isOpen(); }, 3s)) << "the box closes when the focus leaves it";
        other->Destroy();
        Pump([] { return false; }, 200ms);
        EXPECT_EQ(m_frame->FindWindow(c.box), nullptr) << "no box is left on the screen";
        EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
    }
}

// An entry chosen with the keys from the dropped-down list: the problem box goes to the chosen
// problem and closes there; the tag box stays with the chosen tag, for Enter to add it.
TEST_F(ComboFocusTest, AnEntryChosenFromTheListIsTakenByTheBox)
{
    for (const TBoxCase& c : kBoxes) {
        SCOPED_TRACE(c.command);
        wxComboBox* combo = OpenBox(c);
        ASSERT_NE(combo, nullptr);
        combo->Popup();
        Pump([] { return false; }, 300ms);
        m_simulator.Char(WXK_DOWN);
        Pump([] { return false; }, 200ms);
        m_simulator.Char(WXK_RETURN);
        Pump([] { return false; }, 500ms);
        if (c.box == kProblemBoxId) {
            EXPECT_TRUE(Pump([&c] { return !c.isOpen(); }, 3s)) << "the chosen problem ends the box";
            EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
            NavigateToProblem(1, true, true, true);
        } else {
            EXPECT_TRUE(c.isOpen()) << "the tag box waits for Enter";
            EXPECT_EQ(combo->GetValue().ToStdWstring(), L"endgame");
            CloseTagCombo();
        }
        Pump([] { return false; }, 200ms);
    }
}
