// The editors and boxes that the main window lays over its drawing show the
// whole of what they hold, in each language.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include <wx/combobox.h>

#include "app/displayed_problem.h"
#include "app/inline_editors.h"
#include "app/main_frame.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "support/control_fit.h"

namespace {

constexpr const char* kCollection =
    "UTF-8\n\n"
    "1 #2\n{\n\tDescription: Wide description of the first problem, long enough to fill its box whole\n"
    "\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n\n"
    "120 #3\n{\n\tDescription: Second\n\tFEN: 8/8/8/8/8/8/8/K1k5\n}\n";

class InlineEditorsFitTest : public TShellWindowTest {
protected:
    InlineEditorsFitTest() : TShellWindowTest("tq_inline_fit") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TablebaseHost.clear();
        PublishSettingsToEngine();
        const auto path = m_dir / "fit.cp";
        std::ofstream(path) << kCollection;
        m_frame = new MainFrame(path.wstring());
        m_frame->Show();
        m_frame->StartStartup();
        ASSERT_TRUE(Pump([this] { return m_frame->IsStartupFinished(); }, std::chrono::seconds(20)));
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(std::chrono::seconds(10));
        LanguageId = 1;
    }

    // Opens an editor, lets it settle, saves a screenshot and returns the
    // controls that show less than they hold.
    std::string CheckEditor(const std::string& name, const std::function<void()>& open,
                            const std::function<void()>& close)
    {
        open();
        Pump([] { return false; }, std::chrono::milliseconds(400));
        support::SaveScreenshotOverPainting(
            m_frame, [this](wxDC& dc) { m_frame->RenderClientArea(dc); }, name + "_" + std::to_string(LanguageId.load()));
        std::string clipped;
        for (const std::string& line : support::ClippedControls(m_frame))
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
        EXPECT_EQ(CheckEditor("problem_number_box", [this] { m_frame->RunCommand(res::ACC_SELECT_NUMBER); },
                              [] { CloseProblemCombo(); }),
                  "");
        EXPECT_EQ(CheckEditor("problem_list", [this] { m_frame->RunCommand(res::ACC_SELECT_FROM_LIST); },
                              [] { CloseProblemCombo(); }),
                  "");
        EXPECT_EQ(CheckEditor("tag_box", [this] { m_frame->RunCommand(res::CMD_ADD_TAG); }, [] { CloseTagCombo(); }),
                  "");
        EXPECT_EQ(CheckEditor("variant_box", [this] { m_frame->RunCommand(res::CMD_SHOW_VARIANT); },
                              [] { CloseVariantCombo(); }),
                  "");
        EXPECT_EQ(CheckEditor("description_editor", [] { OpenDescriptionEditor(); },
                              [] { CloseDescriptionEditor(true); }),
                  "");
    }
}

} // namespace
