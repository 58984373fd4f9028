/*
 * Fills in the find dialog by control id, sends it the button events a user would cause, and
 * checks the problems found, the criteria remembered and the boxes shown. OK either refuses the
 * input, leaving the return code at 0, or runs the search and stores the numbers in
 * LastSearchResult. The search itself does not report an empty result or a bad pattern:
 * FindNextOrReport does that afterwards, or moves to a found problem. The open collection, the
 * last result and the language are shared by the whole program, so the tests restore what they
 * change.
 */
#include "app/find_dialog.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "app/language_texts.h"
#include "app/navigation.h"
#include "app/settings.h"
#include "app/ui_dispatch.h"
#include "board/special_heuristics.h"
#include "platform/program_folder.h"
#include "support/private_display.h"
#include "support/temp_folder.h"
#include "open_collection_fixture.h"
#include "wx_test_app.h"

namespace {

// Gives each test a small collection with known answers, an empty last result and a fresh criteria
// memory. Dialogs within one test share that memory, so what one leaves behind shows up in the
// next.
class FindDialogTest : public TRecordedBoxesTest {
protected:
    void SetUp() override
    {
        if (ToolkitMissing())
            return;
        ResetOpenCollectionState();
        // Three problems: two mates in 2 (one tagged), a mate in 3.
        AddProblemToOpenCollection(1)->m_description = L"A Rook Ending";
        AddProblemToOpenCollection(2)->m_tags.insert(L"miniature");
        AddProblemToOpenCollection(3, kTwoKingsAndRook, 3)->m_description = L"rook and king";
        LastSearchResult() = {};
        TRecordedBoxesTest::SetUp();
    }
    void TearDown() override
    {
        // Matches the early return in SetUp: without a toolkit nothing was set up, so there is
        // nothing to undo.
        if (!s_ready)
            return;
        TRecordedBoxesTest::TearDown();
        ResetOpenCollectionState();
        LastSearchResult() = {};
    }
    // What the dialogs of a test remember, as the main window keeps it for them.
    TFindMemory m_memory;
    // Handles the event before returning, so the search has finished and its result can be checked
    // on the next line. The dialog need not be shown for this.
    static void Press(TFindDialog& dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(event);
    }
    const support::TTempProgramFolder m_logs{"tq_find_dialog"}; // the search's logs go there
};

constexpr const wchar_t* kHeuristicQuestion =
    L"Search by heuristics is selected - such search may be time-consuming. Do you want to continue?";

} // namespace

TEST_F(FindDialogTest, SearchesByTextStipulationAndTag)
{
    // Control 710 holds the search text, 744 the lowest number of moves and 748 the highest.
    struct TCase {
        const wchar_t* text;
        const wchar_t* stipulationFrom;
        const wchar_t* tag;
        std::vector<std::int32_t> found;
    };
    // The text matches regardless of case: "rook" finds "A Rook Ending" (1) and "rook and king"
    // (3). A lower bound of 3 moves then drops problem 1, a mate in 2.
    const TCase cases[] = {
        {L"rook", L"", L"", {1, 3}},
        {L"rook", L"3", L"", {3}},
        {L"", L"", L"miniature", {2}},
    };
    for (const auto& c : cases) {
        // Each round fills all three fields, even with empty strings, because a new dialog starts
        // from the criteria the previous one remembered.
        TFindDialog dialog(nullptr, m_memory);
        dialog.Field(710)->SetValue(c.text);
        dialog.Field(744)->SetValue(c.stipulationFrom);
        dialog.TagBox()->SetValue(c.tag);
        Press(dialog, wxID_OK);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_EQ(LastSearchResult().found, c.found) << c.text;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(FindDialogTest, BlanksAroundAFenAreDroppedAndAroundOtherTextKept)
{
    struct TCase {
        const wchar_t* typed;
        const wchar_t* remembered;
    };
    // A FEN is trimmed, while in ordinary text the blanks are part of what is searched for, as in
    // a whole-word search for " rook ".
    const TCase cases[] = {
        {L"  4k3/8/8/8/8/8/8/4K2R w - - 0 1 ", L"4k3/8/8/8/8/8/8/4K2R w - - 0 1"},
        {L" rook ", L" rook "},
    };
    for (const auto& c : cases) {
        TFindDialog dialog(nullptr, m_memory);
        dialog.Field(710)->SetValue(c.typed);
        Press(dialog, wxID_OK);
        EXPECT_EQ(m_memory.text, c.remembered);
    }
}

TEST_F(FindDialogTest, BadRangesAreRefusedAndRememberedCriteriaComeBack)
{
    {
        TFindDialog dialog(nullptr, m_memory);
        // Three refusals in one dialog, which stays open after each: 5 to 3 is an inverted range,
        // 301 exceeds the limit of 300, and 0 black pieces is too few.
        dialog.Field(744)->SetValue(L"5");
        dialog.Field(748)->SetValue(L"3");
        Press(dialog, wxID_OK);
        dialog.Field(748)->SetValue(L"301");
        Press(dialog, wxID_OK);
        // The move range has to be valid again here; otherwise its message would come instead of
        // the one about the pieces.
        dialog.Field(748)->SetValue(L"");
        dialog.Field(744)->SetValue(L"2");
        dialog.Field(773)->SetValue(L"0");
        Press(dialog, wxID_OK);
        EXPECT_EQ(dialog.GetReturnCode(), 0);
    }
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"Improper number of moves", L"Improper number of moves\n\nmax = 300",
                                                   L"Improper number of black pieces on chessboard."}));
    // No OK succeeded above, yet the 2 comes back: criteria are remembered even when the input is
    // refused.
    TFindDialog again(nullptr, m_memory);
    EXPECT_EQ(again.Field(744)->GetValue(), L"2");
    EXPECT_EQ(again.Field(748)->GetValue(), L""); // the default shows empty
    // Button 817 clears the memory as well as the fields, so the lower bound for black pieces ends
    // at its default of 1 and not at the refused 0.
    wxCommandEvent reset(wxEVT_BUTTON, 817);
    again.ProcessWindowEvent(reset);
    EXPECT_EQ(again.Field(744)->GetValue(), L"");
    EXPECT_EQ(m_memory.criteria.blackMen.from, 1);
}

TEST_F(FindDialogTest, NothingFoundIsReportedWithTheCriteria)
{
    TFindDialog dialog(nullptr, m_memory);
    dialog.Field(710)->SetValue(L"queen");
    Press(dialog, wxID_OK);
    EXPECT_TRUE(LastSearchResult().found.empty());
    // Passing true first asks for the first problem found. With none found the call returns false
    // and shows the box, which spells out the criteria of the last search.
    EXPECT_FALSE(FindNextOrReport(true, false, false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], L"No problem found that matches search criteria\n\n"
                           L"Search for problems by FEN or with description containing: queen\n");
}

TEST_F(FindDialogTest, InvalidPatternBecomesTheReportedError)
{
    TFindDialog dialog(nullptr, m_memory);
    // The unclosed parenthesis is invalid only as a regular expression, which check box 735 turns
    // on.
    dialog.Field(710)->SetValue(L"(rook");
    dialog.Check(735)->SetValue(true);
    Press(dialog, wxID_OK);
    // The dialog accepts the pattern and closes normally; the error waits in the search result
    // until FindNextOrReport shows it. Only the start of the message is compared, which leaves the
    // details open.
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    EXPECT_FALSE(FindNextOrReport(true, false, false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(L"Illegal regular expression.\n\nError details:\n", 0), 0u);
}

TEST_F(FindDialogTest, TheHeuristicListNamesEveryBitWithItsModes)
{
    TFindDialog dialog(nullptr, m_memory);
    wxComboBox* list = dialog.HeuristicBox();
    std::vector<std::wstring> items;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        items.push_back(list->GetString(i).ToStdWstring());
    // Gives the index of an item, or items.size() when it is absent, which is why the checks below
    // for the three forced-mate items compare with the size.
    auto position = [&](const wchar_t* item) { return std::find(items.begin(), items.end(), item) - items.begin(); };
    // The edge heuristic's three items stand where its bit stands, before SH_KEEPKINGWITHINEXTEDGE.
    EXPECT_EQ(position(L"SH_DONTLETKINGMOVE") + 1, position(L"SH_DONTLETKINGMOVE with exceptions"));
    EXPECT_EQ(position(L"SH_DONTLETKINGMOVE") + 2, position(L"SH_KEEPKINGONTHEEDGE"));
    EXPECT_LT(position(L"SH_KEEPKINGONTHEEDGE"), position(L"SH_KEEPKINGWITHINEXTEDGE"));
    for (const wchar_t* ffm : {L"SH_FINDFORCEDMATE without other heuristics", L"SH_FINDFORCEDMATE with other heuristics",
                               L"SH_FINDFORCEDMATE partially with other heuristics"})
        EXPECT_LT(position(ffm), static_cast<std::ptrdiff_t>(items.size())) << ffm;
    // "..." must not turn up as an entry of its own among the names.
    EXPECT_EQ(std::count(items.begin(), items.end(), L"..."), 0);
    EXPECT_EQ(items.back(), L"SH_ZUGZWANG");
}

TEST_F(FindDialogTest, ATypedHeuristicIsSearchedAfterTheQuestion)
{
    support::TTempFolder folder("tq_find_heuristics");
    // The search writes SearchProblems.log into the program folder, so the folder is switched to
    // one where the test can look for it.
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    TChessProblem* three = g_openCollection.m_problems.at(3);
    // The root preparation chooses afresh: the problem's option puts the heuristic in the choice.
    three->m_heuristicOptions[static_cast<std::int32_t>(SH_ZUGZWANG)] = "";

    {
        // The recorded box handler returns this value for the question, so wxCANCEL stands for a
        // user who declines.
        answer = wxCANCEL; // the question is declined: the dialog stays open, nothing searched
        TFindDialog dialog(nullptr, m_memory);
        dialog.HeuristicBox()->SetValue(L"SH_ZUGZWANG");
        Press(dialog, wxID_OK);
        EXPECT_EQ(dialog.GetReturnCode(), 0);
        EXPECT_EQ(messages, std::vector<std::wstring>{kHeuristicQuestion});
    }
    messages.clear();
    answer = wxOK;
    TFindDialog dialog(nullptr, m_memory);
    dialog.HeuristicBox()->SetValue(L"SH_ZUGZWANG");
    Press(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
    // The typed name has become its bit in the mask: SH_ZUGZWANG is the highest of 32 bits.
    EXPECT_EQ(m_memory.criteria.heuristicMask, 0x80000000u);
    EXPECT_EQ(LastSearchResult().found, std::vector<std::int32_t>{3});
    EXPECT_EQ(messages, std::vector<std::wstring>{kHeuristicQuestion});
    // The one report: the first problem to reach the heuristic test, counted among those visited.
    EXPECT_EQ(dialog.ProgressText(), L"Problems found: 0...\n33.3%");
    // The button has to be usable again once the search is over.
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
    EXPECT_TRUE(std::filesystem::exists(folder.Path("SearchProblems.log")));
    platform::SetProgramFolder(savedFolder);
}

TEST_F(FindDialogTest, NoHeuristicSearchBesideASolve)
{
    // The pending mark lives outside the dialog and outlasts it, so it is taken back at the end of
    // the test.
    MarkProblemPending(true, 2);
    TFindDialog dialog(nullptr, m_memory);
    dialog.Check(855)->SetValue(true);
    Press(dialog, wxID_OK);
    EXPECT_EQ(dialog.GetReturnCode(), 0);
    // The refusal is the only box: it comes before the question about time-consuming searches,
    // which is then not asked.
    EXPECT_EQ(messages, std::vector<std::wstring>{L"Problem solving is pending - search by heuristics is unavailable "
                                                  L"until solving is complete."});
    MarkProblemPending(false, 2);
}

// The dialog's checks, its question and the report after it each come under their caption
// without an icon.
TEST_F(FindDialogTest, ItsBoxesCarryTheirCaptionAndNoIcon)
{
    // Each case spoils a single field through a plain function pointer, which a lambda without
    // captures converts to, so that exactly one box appears.
    struct TCase {
        const char* name;
        void (*act)(TFindDialog&);
        const wchar_t* caption;
    };
    const TCase cases[] = {
        {"bad FEN", [](TFindDialog& d) { d.Field(825)->SetValue(L"not a fen"); }, L"Information"},
        {"bad range", [](TFindDialog& d) { d.Field(754)->SetValue(L"2"); }, L"Information"},
        {"heuristic question", [](TFindDialog& d) { d.HeuristicBox()->SetValue(L"SH_ZUGZWANG"); }, L"Question"},
    };
    // Declining the question keeps the dialog open, so that all three cases end with the same
    // return code of 0.
    answer = wxCANCEL;
    for (const TCase& c : cases) {
        boxes.clear();
        TFindDialog dialog(nullptr, m_memory);
        c.act(dialog);
        Press(dialog, wxID_OK);
        EXPECT_EQ(dialog.GetReturnCode(), 0) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].caption, c.caption) << c.name;
        EXPECT_FALSE(boxes[0].HasIcon()) << c.name;
        Press(dialog, 817); // the next case starts from the defaults
    }
    // The report after a search comes from FindNextOrReport and not from the dialog, so its box is
    // checked separately.
    boxes.clear();
    TFindDialog dialog(nullptr, m_memory);
    dialog.Field(710)->SetValue(L"queen");
    Press(dialog, wxID_OK);
    EXPECT_FALSE(FindNextOrReport(true, false, false));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Information");
    EXPECT_FALSE(boxes[0].HasIcon());
}

TEST_F(FindDialogTest, OverTheSampleCollectionFoundProblemsAreVisitedInOrder)
{
    // Drops the fixture's three problems, whose numbers would otherwise mix with those of the
    // sample file.
    ResetOpenCollectionState();
    std::ifstream in(std::filesystem::path(TQ_SOURCE_DIR) / "data" / "sample_problems.cp", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::int32_t, TChessProblem*> sample;
    LoadProblemText(text, L"sample_problems.cp", sample);
    ASSERT_FALSE(sample.empty());
    // The expected numbers from the file's own headers ("N #4"), apart from the reader.
    std::vector<std::int32_t> fourMovers;
    // Looks at the start of each line after a line break: "12 #4" gives number 12 and 4 moves, and
    // is kept. A line break at the very end is no problem, since reading a std::string at its size
    // yields a zero character, which is not a digit.
    for (std::size_t at = text.find("\n"); at != std::string::npos; at = text.find('\n', at + 1)) {
        std::int32_t number = 0;
        int moves = 0;
        if (std::isdigit(static_cast<unsigned char>(text[at + 1])) &&
            std::sscanf(text.c_str() + at + 1, "%d #%d", &number, &moves) == 2 && moves == 4)
            fourMovers.push_back(number);
    }
    // The steps below use the first three entries, so fewer would read past the end.
    ASSERT_GE(fourMovers.size(), 3u);
    sample.at(fourMovers[1])->m_tags.insert(L"zugzwang");
    {
        // Other code reads the collection under this lock. The assignment copies the pointers and
        // not the problems, so from here on the collection refers to the same objects as the local
        // map, and the test must not delete them.
        TCriticalSectionLock lock(g_collectionLock);
        g_openCollection.m_problems = sample;
    }
    struct TCase {
        const wchar_t* text;
        const wchar_t* stipulation;
        const wchar_t* tag;
        std::vector<std::int32_t> found;
    };
    // The stipulation goes into both bounds, so "4" means exactly 4 moves and not 4 or more.
    const TCase cases[] = {{L"", L"4", L"", fourMovers},
                           {L"MATES IN 4", L"", L"", fourMovers},
                           {L"", L"", L"zugzwang", {fourMovers[1]}}};
    for (const auto& c : cases) {
        // Clears what the previous case left, such as its tag or move range, before the new dialog
        // reads it.
        m_memory.criteria = {};
        TFindDialog dialog(nullptr, m_memory);
        dialog.Field(710)->SetValue(c.text);
        dialog.Field(744)->SetValue(c.stipulation);
        dialog.Field(748)->SetValue(c.stipulation);
        dialog.TagBox()->SetValue(c.tag);
        Press(dialog, wxID_OK);
        EXPECT_EQ(LastSearchResult().found, c.found) << c.text << c.stipulation << c.tag;
    }
    // Back to the four-movers: the first, F3 twice, Shift+F3 once.
    m_memory.criteria = {};
    // Resetting the criteria does not touch the remembered search text, a separate member; the
    // last case above left it empty.
    TFindDialog dialog(nullptr, m_memory);
    dialog.Field(744)->SetValue(L"4");
    dialog.Field(748)->SetValue(L"4");
    Press(dialog, wxID_OK);
    // The first argument starts over at the first result, the second steps backwards. From index 0
    // the calls go to 1, to 2 and back to 1.
    ASSERT_TRUE(FindNextOrReport(true, false, false));
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), fourMovers[0]);
    ASSERT_TRUE(FindNextOrReport(false, false, false));
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), fourMovers[1]);
    ASSERT_TRUE(FindNextOrReport(false, false, false));
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), fourMovers[2]);
    // The index counts from 0, so 2 is the third problem found.
    EXPECT_EQ(LastSearchResult().currentIndex, 2u); // "Problem 3 of 25 that match criteria"
    ASSERT_TRUE(FindNextOrReport(false, true, false));
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), fourMovers[1]);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FindDialogTest, TextsAndMessagesFollowTheLanguage)
{
    // The language must be set before the dialog is built for its title to come out in Polish. It
    // also holds for the messages and for later tests, hence the return to 1 at the end.
    SetLanguageId(0);
    PublishLanguageToEngine();
    {
        TFindDialog dialog(nullptr, m_memory);
        EXPECT_EQ(dialog.GetTitle(), L"Znajdź");
        dialog.Field(744)->SetValue(L"5");
        dialog.Field(748)->SetValue(L"3");
        Press(dialog, wxID_OK);
        // Both bounds are emptied so that the second OK gets past the range check and really
        // searches.
        dialog.Field(748)->SetValue(L"");
        dialog.Field(744)->SetValue(L"");
        dialog.Field(710)->SetValue(L"queen");
        Press(dialog, wxID_OK);
    }
    // The dialog is gone by now, so the report has to draw its criteria from what the search
    // stored.
    EXPECT_FALSE(FindNextOrReport(true, false, false));
    EXPECT_EQ(messages, (std::vector<std::wstring>{
                            L"Niepoprawna liczba ruchów",
                            L"Nie znaleziono problemu spełniającego kryteria wyszukiwania\n\n"
                            L"Szukanie problemów według FEN lub z opisem zawierającym: queen\n"}));
    SetLanguageId(1);
    PublishLanguageToEngine();
}

// A long description is searched whole for a plain text; the dialog says how much of it a
// regular expression reads.
TEST_F(FindDialogTest, APlainTextIsFoundFarIntoALongDescriptionAndThePatternCutIsShown)
{
    // The word starts at index 6191 (6 + 6184 + 1), well past the 4096 characters that a regular
    // expression gets to read. Only a search through the whole description can find it.
    const std::wstring longText = L"Begin " + std::wstring(6184, L'a') + L" zebrafish";
    AddProblemToOpenCollection(37)->m_description = longText;
    TFindDialog dialog(nullptr, m_memory);
    // Control 736 is the note that tells the user about this limit.
    auto* note = dynamic_cast<wxStaticText*>(dialog.FindWindow(736));
    ASSERT_NE(note, nullptr);
    EXPECT_NE(note->GetLabel().ToStdWstring().find(L"4096 characters"), std::wstring::npos) << note->GetLabel();
    dialog.Field(710)->SetValue(L"zebrafish");
    Press(dialog, wxID_OK);
    EXPECT_EQ(LastSearchResult().found, std::vector<std::int32_t>{37});
    EXPECT_TRUE(messages.empty());
}

namespace {
// Keys typed by the simulator need a display of their own.
class FindDialogKeysTest : public TOnPrivateDisplay<FindDialogTest> {};
} // namespace

// Typed into, the search text and the FEN text each take at most 254 characters.
TEST_F(FindDialogKeysTest, TheSearchAndFenFieldsTakeAtMost254TypedCharacters)
{
    TFindDialog dialog(nullptr, m_memory);
    dialog.Show();
    dialog.Raise();
    // The condition never holds, so this simply handles events for the full 300 ms and gives the
    // window time to appear before keys are sent.
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    wxUIActionSimulator simulator;
    for (const int id : {710, 825}) {
        wxTextCtrl* field = dialog.Field(id);
        // Prefilled to 250 because typing 8 more would make 258: the first four keys fit and the
        // last four must be dropped. ChangeValue, unlike SetValue, sends no text event.
        field->ChangeValue(std::wstring(250, L'8')); // the keys then go past the limit
        ASSERT_TRUE(ClickInto(simulator, field)) << id;
        simulator.Text("12345678");
        // Ends as soon as 254 is reached, which alone would not show that the limit holds; the
        // pause after it gives a 255th character the chance to arrive.
        PumpUntil([field] { return field->GetValue().length() >= 254; });
        PumpUntil([] { return false; }, std::chrono::milliseconds(300)); // any key still on its way
        EXPECT_EQ(field->GetValue().length(), 254u) << id;
    }
    dialog.Hide();
}
