/*
 * Checks the undo and redo history kept in DisplayedProblem().changes, along with the small split,
 * tag-compare and stipulation helpers. The fixture makes its own problem the current one;
 * RecordProblemChange then appends a TProblemSnapshot to the undo history, and the limit checks
 * compare the last snapshot with the problem shown. The history and the display hooks are
 * program-wide state that outlives a test, so they are reset before and after it. The last test
 * also sets a start position copy between recording and the board, as during a solve.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/change_history.h"
#include "app/displayed_problem.h"
#include "app/problem_clocks.h"
#include "app/undo_redo.h"
#include "problems/chess_problem.h"

namespace {

class ChangeHistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before SetCurrentProblem, because Reset clears the displayed problem.
        Reset();
        problem.m_nNumber = 1;
        // 3 moves are stored as 5 plies (2 * 3 - 1), the length the stipulation cases below start
        // from.
        problem.SetMateMoves(3);
        problem.m_description = L"Description";
        problem.m_tags = {L"a", L"b"};
        problem.m_pStartPosition->m_aBoard[4] = 0x41;
        problem.m_pStartPosition->m_aBoard[60] = 0x81;
        SetCurrentProblem(&problem);
    }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        // The hooks go first: the recording test installs one that captures a local counter by
        // reference, and that local is gone when TearDown runs. The histories are then emptied
        // directly, since ClearChangeHistories would call the refresh hook.
        SetDisplayHooks({});
        ClearDisplayedProblem();
        DisplayedProblem().changes.undo.clear();
        DisplayedProblem().changes.redo.clear();
    }

    // SetCurrentProblem gets this member's address; TearDown clears the displayed problem while
    // the member still exists.
    TChessProblem problem;
};

TEST_F(ChangeHistoryTest, SplitKeepsEmptyFieldsButNoEmptyTail)
{
    struct Case {
        std::string text;
        std::string delimiters;
        std::vector<std::string> fields;
    };
    // A delimiter ends a field, and an empty remainder after the last one is dropped: "a;;b;"
    // gives "a", "" and "b", while ";" gives the single empty field before it. Empty text gives no
    // field, and without delimiters the whole text is one field.
    const Case cases[] = {
        {"a;;b;", ";", {"a", "", "b"}},
        {"a;b", ";", {"a", "b"}},
        {"x,y;z", ",;", {"x", "y", "z"}},
        {";", ";", {""}},
        {"", ";", {}},
        {"plain", ";", {"plain"}},
        {"a;b", "", {"a;b"}},
    };
    for (const Case& c : cases) {
        // The old entry shows that the split replaces the vector's contents instead of appending,
        // even when the text is empty.
        std::vector<std::string> fields{"stale"};
        SplitByAnyOf(c.text, fields, c.delimiters);
        EXPECT_EQ(fields, c.fields) << c.text;
    }
}

TEST_F(ChangeHistoryTest, TagSetsDifferBySizeOrAnyElement)
{
    using Tags = std::set<std::wstring>;
    struct Case {
        Tags a, b;
        bool differ;
    };
    const Case cases[] = {
        {{}, {}, false},
        {{L"x"}, {L"x"}, false},
        {{L"x"}, {L"x", L"y"}, true},
        {{L"x", L"y"}, {L"x", L"z"}, true},
        {{L"x"}, {L"X"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TagSetsDiffer(c.a, c.b), c.differ);
        // Swapped as well, since a loop over the smaller set alone would find {x} equal to {x, y}.
        EXPECT_EQ(TagSetsDiffer(c.b, c.a), c.differ);
    }
}

TEST_F(ChangeHistoryTest, EvenStipulationIsStoredAsTheLowerOddOne)
{
    struct Case {
        WORD plies, stored;
    };
    // Even values drop by one (6 to 5) and odd ones stay. 0 has to stay 0, as one less would wrap
    // the unsigned WORD to 65535.
    const Case cases[] = {{1, 1}, {2, 1}, {3, 3}, {4, 3}, {6, 5}, {255, 255}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(OddStipulation(c.plies), c.stored) << c.plies;

    // Set directly to an even value, so the 5 expected below can only come from the snapshot's own
    // rounding.
    problem.m_shPlies = 6;
    const TProblemSnapshot snapshot(*problem.m_pStartPosition);
    EXPECT_EQ(snapshot.stipulation, 5);
    EXPECT_EQ(snapshot.squares[4], 0x41);
    EXPECT_EQ(snapshot.description, L"Description");
    EXPECT_EQ(snapshot.tags, problem.m_tags);
}

TEST_F(ChangeHistoryTest, RecordingTakesTheOldTextOrVariantsAndClearsRedo)
{
    int refreshes = 0;
    TDisplayHooks hooks;
    hooks.refreshMenuState = [&] { ++refreshes; };
    SetDisplayHooks(hooks);
    // A planted redo step makes it visible which call clears the redo history.
    DisplayedProblem().changes.redo.emplace_back();

    const std::wstring oldText = L"Old";
    // With false the redo step survives. The old text replaces only the description; the tags
    // still come from the problem. A caller passes it because the problem may already hold the
    // edited text.
    RecordProblemChange(*problem.m_pStartPosition, false, &oldText, nullptr);
    EXPECT_EQ(DisplayedProblem().changes.redo.size(), 1u);
    ASSERT_EQ(DisplayedProblem().changes.undo.size(), 1u);
    EXPECT_EQ(DisplayedProblem().changes.undo.back().description, L"Old");
    EXPECT_EQ(DisplayedProblem().changes.undo.back().tags, problem.m_tags);

    TVariantMap oldVariants;
    oldVariants[L"Try"] = TProblemVariant(L"Try");
    // With true the redo history is emptied. A null text means the problem's current description
    // is taken, and the variants come from the map given.
    RecordProblemChange(*problem.m_pStartPosition, true, nullptr, &oldVariants);
    EXPECT_TRUE(DisplayedProblem().changes.redo.empty());
    ASSERT_EQ(DisplayedProblem().changes.undo.size(), 2u);
    EXPECT_EQ(DisplayedProblem().changes.undo.back().description, L"Description");
    EXPECT_EQ(DisplayedProblem().changes.undo.back().variants.count(L"Try"), 1u);
    EXPECT_EQ(refreshes, 2);

    ClearChangeHistories();
    EXPECT_TRUE(DisplayedProblem().changes.undo.empty());
    EXPECT_EQ(refreshes, 3);
}

TEST_F(ChangeHistoryTest, OnlyTextAndTagStepsAreLimited)
{
    struct Case {
        const char* what;
        void (*change)(TProblemSnapshot&);
        bool limited;
    };
    // A step is limited when its description or tags differ and nothing else does. No difference
    // at all is not limited, nor is a text change combined with a square, stipulation or variant
    // change.
    const Case cases[] = {
        {"nothing differs", [](TProblemSnapshot&) {}, false},
        {"description", [](TProblemSnapshot& s) { s.description = L"Other"; }, true},
        {"tags", [](TProblemSnapshot& s) { s.tags.insert(L"c"); }, true},
        {"description and a square",
         [](TProblemSnapshot& s) {
             s.description = L"Other";
             s.squares[0] = 0x48;
         },
         false},
        {"tags and the stipulation",
         [](TProblemSnapshot& s) {
             s.tags.clear();
             s.stipulation = 7;
         },
         false},
        {"tags and a variant",
         [](TProblemSnapshot& s) {
             s.tags.clear();
             s.variants[L"Try"] = TProblemVariant(L"Try");
         },
         false},
    };
    EXPECT_FALSE(IsUndoLimitedToTextAndTags()); // empty history
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayedProblem().changes.undo.clear();
        RecordProblemChange(*problem.m_pStartPosition, true, nullptr, nullptr);
        // The recorded step is altered, not the problem, so the next case starts from the same
        // problem.
        c.change(DisplayedProblem().changes.undo.back());
        EXPECT_EQ(IsUndoLimitedToTextAndTags(), c.limited);
        DisplayedProblem().changes.redo.assign(DisplayedProblem().changes.undo.begin(),
                                               DisplayedProblem().changes.undo.end());
        EXPECT_EQ(IsRedoLimitedToTextAndTags(), c.limited);
    }
    // A problem of 6 plies has the 3 moves of the recorded 5-ply step.
    DisplayedProblem().changes.undo.clear();
    RecordProblemChange(*problem.m_pStartPosition, true, nullptr, nullptr);
    DisplayedProblem().changes.undo.back().description = L"Other";
    // The rounded lengths have to be compared: a plain 5 against 6 would count as a stipulation
    // change and make the step unlimited.
    problem.m_shPlies = 6;
    EXPECT_TRUE(IsUndoLimitedToTextAndTags());
}

// While the problem is solved the solve thread writes its start position; the window shows a copy of it.
// A description edit closed meanwhile records the copy's squares, not the start position being searched,
// and its step, compared with the copy, stays one that may be undone during the solve.
TEST_F(ChangeHistoryTest, AChangeRecordedDuringASolveTakesTheSquaresTheWindowShows)
{
    const std::uint64_t solveId = NewSolveId();
    // Begun before the squares are written, so the copy holds the man on square 4.
    BeginStartPositionCopy(problem, solveId);
    TChessboard* start = problem.m_pStartPosition;
    start->m_aBoard[4] = 0;
    start->m_aBoard[12] = 0x41; // the search has moved the man
    const std::wstring before = problem.m_description;
    problem.m_description = L"Edited";
    RecordProblemChange(*start, true, &before, nullptr);
    // Evaluated while the copy is still in use, because ShownStartPosition is what supplies the
    // squares to compare with.
    const bool bLimited = IsStepLimitedToTextAndTags(DisplayedProblem().changes.undo.back(), problem, ShownStartPosition(&problem));
    // The man goes back before the copy ends, as the end of a search would leave the start
    // position.
    start->m_aBoard[12] = 0;
    start->m_aBoard[4] = 0x41;
    EndStartPositionCopy(problem, solveId, start);
    ASSERT_EQ(DisplayedProblem().changes.undo.size(), 1u);
    const TProblemSnapshot& step = DisplayedProblem().changes.undo.back();
    // When the step was recorded the start position held 0 on square 4 and 0x41 on square 12, so a
    // step taken from it would show these two values the other way round.
    EXPECT_EQ(step.squares[4], 0x41);
    EXPECT_EQ(step.squares[12], 0);
    EXPECT_EQ(step.description, L"Description");
    EXPECT_TRUE(bLimited) << "the step differs from the shown problem in its description only";
}

} // namespace
