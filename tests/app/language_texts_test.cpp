/*
 * Checks that interface texts follow the current language id: 0 gives Polish, 2 Ukrainian, and 1
 * or an unknown id English. Each test sets the id first and then reads captions, help or summary
 * text. The id is shared state that outlasts a test, so the fixture puts it back.
 */
#include <gtest/gtest.h>

#include "app/board_painter.h"
#include "app/language_texts.h"
#include "app/settings.h"

namespace {

class LanguageTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a test that ends on id 0 or 2 can't pass its language
    // on to the next one.
    void TearDown() override { SetLanguageId(1); }
};

TEST_F(LanguageTest, AnyUnknownIdSelectsEnglish)
{
    struct Case {
        std::int32_t id;
        const wchar_t* expected;
    } cases[] = {{0, L"pl"}, {1, L"en"}, {2, L"uk"}, {5, L"en"}, {-1, L"en"}};
    for (const Case& c : cases) {
        SetLanguageId(c.id);
        EXPECT_STREQ(SelectTextByLanguage(L"pl", L"en", L"uk"), c.expected) << c.id;
        EXPECT_EQ(SelectTextByLanguage(std::wstring(L"pl"), std::wstring(L"en"), std::wstring(L"uk")), c.expected);
    }
}

TEST_F(LanguageTest, CaptionsFollowTheLanguage)
{
    SetLanguageId(0);
    EXPECT_STREQ(InformationCaption(), L"Informacja");
    EXPECT_STREQ(ErrorCaption(), L"Błąd");
    SetLanguageId(1);
    EXPECT_STREQ(InformationCaption(), L"Information");
    EXPECT_STREQ(QuestionCaption(), L"Question");
    EXPECT_STREQ(WarningCaption(), L"Warning");
    EXPECT_STREQ(LoadErrorCaption(), L"An error occurred");
    SetLanguageId(2);
    EXPECT_STREQ(InformationCaption(), L"Інформація");
    EXPECT_STREQ(WarningCaption(), L"Увага");
}

// The position-setting box's English help ends with its undo and redo keys
// as the program writes them, "Cltr+Z" included.
TEST_F(LanguageTest, ThePositionSettingHelpEndsWithTheUndoAndRedoKeys)
{
    SetLanguageId(1);
    const std::wstring help = PositionSettingHelpText();
    EXPECT_EQ(help.rfind(L"Position setting mode\n", 0), 0u);
    const std::wstring end = L"\n\nEvery change can be undone (Cltr+Z) or redone (Ctrl+Y)";
    // Stops the test here if the text is too short, as the unsigned subtraction below would wrap
    // and substr would throw.
    ASSERT_GE(help.size(), end.size());
    EXPECT_EQ(help.substr(help.size() - end.size()), end);
}

TEST_F(LanguageTest, FileSummaryHintDependsOnTheProblemCount)
{
    // 9 and 10 sit on either side of the switch from the sample-file hint to the search hint.
    EXPECT_EQ(GetFileSummaryText(9),
              L"The opened file contains 9 chess problem(s)\nYou can find sample compositions in file "
              L"sample_problems.cp (Ctrl+O or from menu: File->Open file...)");
    EXPECT_EQ(GetFileSummaryText(10),
              L"The opened file contains 10 chess problem(s)\nYou can search the contents of the file using "
              L"Ctrl+F or from menu: Problem -> Find problem");
    SetLanguageId(0);
    // rfind from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(GetFileSummaryText(3).rfind(L"Otwarty plik zawiera 3 problem(ów) szachowy(ch)\nPrzykładowe", 0), 0u);
}

} // namespace
