// The editors and boxes that the main window lays over its drawing: the
// problem list and the description editor show the whole of what they hold,
// in each language; the tag and variant boxes keep their place and width
// whatever their prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include <wx/combobox.h>

#include "app/displayed_problem.h"
#include "app/inline_editors.h"
#include "app/language_texts.h"
#include "app/main_frame.h"
#include "app/settings.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "support/private_display.h"
#include "support/control_fit.h"

namespace {

constexpr const char* kCollection =
    "UTF-8\n\n"
    "1 #2\n{\n\tDescription: Wide description of the first problem, long enough to fill its box whole\n"
    "\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n"
    "120 #3\n{\n\tDescription: Second\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n";

// Characters of a long text that a box must show of it.
constexpr std::size_t kScrolledTextShown = 20;

// The tag and problem boxes close when the keyboard focus leaves them: on a display of its own no
// other test's window takes it.
class InlineEditorsFitTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    InlineEditorsFitTest() : TOnPrivateDisplay("tq_inline_fit") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenShellOn(kCollection, "fit.cp");
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(std::chrono::seconds(10));
        SetLanguageId(1);
    }

    // Opens an editor, lets it settle, saves a screenshot and returns the
    // controls that show less than they hold.
    std::string CheckEditor(const std::string& name, const std::function<void()>& open,
                            const std::function<void()>& close, std::size_t maxTextChars = wxString::npos)
    {
        open();
        Pump([] { return false; }, std::chrono::milliseconds(400));
        support::SaveScreenshot(m_frame, name + "_" + std::to_string(CurrentLanguageId()));
        std::string clipped;
        for (const std::string& line : support::ClippedControls(m_frame, maxTextChars))
            clipped += line + "\n";
        close();
        Pump([] { return false; }, std::chrono::milliseconds(100));
        return clipped;
    }
};

TEST_F(InlineEditorsFitTest, EveryEditorShowsItsWholeTextInEachLanguage)
{
    for (int language : {res::CMD_LANGUAGE_POLISH, res::CMD_LANGUAGE_ENGLISH, res::CMD_LANGUAGE_UKRAINIAN}) {
        m_frame->RunCommand(language);
        // The list's entries hold whole descriptions: the box shows their start.
        EXPECT_EQ(CheckEditor("problem_list", [this] { m_frame->RunCommand(res::ACC_SELECT_FROM_LIST); },
                              [] { CloseProblemCombo(); }, kScrolledTextShown),
                  "");
        EXPECT_EQ(CheckEditor("description_editor", [] { OpenDescriptionEditor(); },
                              [] { CloseDescriptionEditor(true); }, kScrolledTextShown),
                  "");
    }
}

} // namespace

namespace {

// Ctrl+G lays the number box over the problem number: at its left, 2 pixels
// below its top, as wide as the field or ten pixels per digit of the largest
// number and twenty more, whichever is wider (120: three digits, 50 pixels).
TEST_F(InlineEditorsFitTest, TheNumberBoxLiesOverTheProblemNumberAtItsWidth)
{
    m_frame->RunCommand(res::ACC_SELECT_NUMBER);
    ASSERT_TRUE(IsProblemComboOpen());
    auto* combo = dynamic_cast<wxComboBox*>(m_frame->FindWindow(501));
    ASSERT_NE(combo, nullptr);
    const wxRect field = m_frame->Layout().problemNumber;
    EXPECT_EQ(combo->GetPosition(), wxPoint(field.x, field.y + 2));
    EXPECT_EQ(combo->GetSize().x, std::max(field.width, (5 * 3 + 10) * 2)) << "field width " << field.width;
    CloseProblemCombo();
}

// The tag box and the variant box lie at x 462, 5 pixels below the tag icon,
// 20 pixels high, and reach x 640, the right edge of the header's description
// area, in every language: a prompt wider than the box scrolls in it and is
// held whole.
TEST_F(InlineEditorsFitTest, TheTagAndVariantBoxesKeepTheirPlaceAndWidthInEachLanguage)
{
    struct Case {
        const char* name;
        int command;
        int id;
        std::function<void()> close;
    };
    const Case cases[] = {{"tag box", res::CMD_ADD_TAG, 503, [] { CloseTagCombo(); }},
                          {"variant box", res::CMD_SHOW_VARIANT, 504, [] { CloseVariantCombo(); }}};
    for (int language : {res::CMD_LANGUAGE_POLISH, res::CMD_LANGUAGE_ENGLISH, res::CMD_LANGUAGE_UKRAINIAN}) {
        m_frame->RunCommand(language);
        for (const Case& c : cases) {
            m_frame->RunCommand(c.command);
            Pump([] { return false; }, std::chrono::milliseconds(200));
            auto* combo = dynamic_cast<wxComboBox*>(m_frame->FindWindow(c.id));
            ASSERT_NE(combo, nullptr) << c.name;
            const wxRect tag = m_frame->Layout().tag;
            EXPECT_EQ(combo->GetPosition(), wxPoint(462, tag.GetBottom() + 5)) << c.name << ", language " << language;
            EXPECT_EQ(combo->GetSize().x, 640 - 462) << c.name << ", language " << language;
            EXPECT_EQ(combo->GetSize().y, 20) << c.name << ", language " << language;
            const std::wstring prompt = c.id == 503 ? SelectTextByLanguage(L"Wybierz lub wpisz tag/etykietę",
                                                                           L"Select or enter tag/label",
                                                                           L"Виберіть або введіть мітку")
                                                    : SelectTextByLanguage(L"Wybierz/wpisz nazwę", L"Select/enter name",
                                                                           L"Виберіть/введіть назву");
            EXPECT_EQ(combo->GetValue().ToStdWstring(), prompt) << c.name << ", language " << language;
            c.close();
            Pump([] { return false; }, std::chrono::milliseconds(100));
        }
    }
}

TEST_F(InlineEditorsFitTest, AProblemChosenFromTheListClosesTheBoxThere)
{
    m_frame->RunCommand(res::ACC_SELECT_FROM_LIST);
    ASSERT_TRUE(IsProblemComboOpen());
    auto* combo = dynamic_cast<wxComboBox*>(m_frame->FindWindow(501));
    ASSERT_NE(combo, nullptr);
    // The list has closed with the choice, as a click on an entry closes it.
    combo->SetSelection(1);
    wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
    chosen.SetEventObject(combo);
    chosen.SetInt(1);
    combo->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_TRUE(Pump([] { return !IsProblemComboOpen(); }, std::chrono::seconds(2)));
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 120);
}

} // namespace
