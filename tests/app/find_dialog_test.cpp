#include "app/find_dialog.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include "app/ui_dispatch.h"
#include "open_collection_fixture.h"
#include "wx_test_app.h"

namespace {

class FindDialogTest : public TWxAppTest<> {
protected:
    void SetUp() override
    {
        if (!s_ready)
            GTEST_SKIP() << "no display";
        ResetOpenCollectionState();
        // Three problems: two mates in 2 (one tagged), a mate in 3.
        AddProblemToOpenCollection(1)->m_description = L"A Rook Ending";
        AddProblemToOpenCollection(2)->m_tags.insert(L"miniature");
        AddProblemToOpenCollection(3, kTwoKingsAndRook, 3)->m_description = L"rook and king";
        FindCriteria = {};
        FindSearchText.clear();
        LastSearchResult = {};
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, long) {
            messages.push_back(text);
            return wxOK;
        });
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        SetMessageBoxHandler({});
        ResetOpenCollectionState();
        FindCriteria = {};
        FindSearchText.clear();
        LastSearchResult = {};
    }
    static void Press(TFindDialog& dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(event);
    }
    std::vector<std::wstring> messages;
};

} // namespace

TEST_F(FindDialogTest, SearchesByTextStipulationAndTag)
{
    struct TCase {
        const wchar_t* text;
        const wchar_t* stipulationFrom;
        const wchar_t* tag;
        std::vector<std::int32_t> found;
    };
    const TCase cases[] = {
        {L"rook", L"", L"", {1, 3}},
        {L"rook", L"3", L"", {3}},
        {L"", L"", L"miniature", {2}},
    };
    for (const auto& c : cases) {
        TFindDialog dialog(nullptr);
        dialog.Field(710)->SetValue(c.text);
        dialog.Field(744)->SetValue(c.stipulationFrom);
        dialog.TagBox()->SetValue(c.tag);
        Press(dialog, wxID_OK);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_EQ(LastSearchResult.found, c.found) << c.text;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(FindDialogTest, BadRangesAreRefusedAndRememberedCriteriaComeBack)
{
    {
        TFindDialog dialog(nullptr);
        dialog.Field(744)->SetValue(L"5");
        dialog.Field(748)->SetValue(L"3");
        Press(dialog, wxID_OK);
        dialog.Field(748)->SetValue(L"301");
        Press(dialog, wxID_OK);
        dialog.Field(748)->SetValue(L"");
        dialog.Field(744)->SetValue(L"2");
        dialog.Field(773)->SetValue(L"0");
        Press(dialog, wxID_OK);
        EXPECT_EQ(dialog.GetReturnCode(), 0);
    }
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"Improper number of moves", L"Improper number of moves\n\nmax = 300",
                                                   L"Improper number of black pieces on chessboard."}));
    TFindDialog again(nullptr);
    EXPECT_EQ(again.Field(744)->GetValue(), L"2");
    EXPECT_EQ(again.Field(748)->GetValue(), L""); // the default shows empty
    wxCommandEvent reset(wxEVT_BUTTON, 817);
    again.ProcessWindowEvent(reset);
    EXPECT_EQ(again.Field(744)->GetValue(), L"");
    EXPECT_EQ(FindCriteria.blackMen.from, 1);
}

TEST_F(FindDialogTest, NothingFoundIsReportedWithTheCriteria)
{
    TFindDialog dialog(nullptr);
    dialog.Field(710)->SetValue(L"queen");
    Press(dialog, wxID_OK);
    EXPECT_TRUE(LastSearchResult.found.empty());
    EXPECT_FALSE(FindNextOrReport(true, false, false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"No problem found that matches search criteria\n\n"
                           L"Search for problems by FEN or with description containing: queen\n");
}

TEST_F(FindDialogTest, InvalidPatternBecomesTheReportedError)
{
    TFindDialog dialog(nullptr);
    dialog.Field(710)->SetValue(L"(rook");
    dialog.Check(735)->SetValue(true);
    Press(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_FALSE(FindNextOrReport(true, false, false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(L"Illegal regular expression.\n\nError details:\n", 0), 0u);
}
