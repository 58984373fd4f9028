/*
 * Drives the undo and redo histories of the displayed problem through its public calls and checks
 * what comes back. Each test makes an edit through EditProblem or EditDescription, which leaves a
 * step in DisplayedProblem().changes, then steps with UndoLastChange and RedoLastChange and
 * compares the problem, its start position and the sizes of the two histories. Display hooks stand
 * in for the window, so that tests can count the calls undo makes to it. The displayed problem,
 * its histories and the pending marks are shared by all tests, which is why the state is reset
 * before and after each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/change_history.h"
#include "app/displayed_problem.h"
#include "app/undo_redo.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "open_collection_fixture.h"

namespace {

// One problem (a mate in 3 with K e1, R h1 against k e8) shown from its start
// position, with empty histories.
class UndoRedoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset();
        problem = AddProblemToOpenCollection(1, kTwoKingsAndRook, 3);
        // Ends SetUp before the problem is dereferenced if adding it has already reported a
        // failure.
        ASSERT_FALSE(HasFailure()) << "the start position was refused";
        problem->m_description = L"Before";
        start = problem->m_pStartPosition;
        SetCurrentProblem(problem);
        SetDisplayedPosition(start);
    }
    void TearDown() override { Reset(); }

    static void Reset() { ResetOpenCollectionState(); }

    // An edit command: records the state, then changes the problem.
    template <class Edit>
    void EditProblem(Edit edit)
    {
        // The step must hold the old values, because they are what undo puts back; recorded after
        // edit() it would hold the new ones and undo would change nothing.
        RecordProblemChange(*start, true, nullptr, nullptr);
        edit();
    }

    // The description editor: the problem changes while typing, the step is recorded on closing.
    void EditDescription(const std::wstring& text)
    {
        // Has to come before the text changes: when the step is recorded on closing, the problem
        // already holds the new text.
        BeginDescriptionEdit({});
        problem->m_description = text;
        CloseDescriptionEditor(false);
    }

    TChessProblem* problem = nullptr;
    // The same object as problem->m_pStartPosition, so an edit through it is an edit of the
    // problem.
    TChessboard* start = nullptr;
};

TEST_F(UndoRedoTest, DescriptionEditComesBackWithRedo)
{
    EditDescription(L"Edited");
    UndoLastChange();
    EXPECT_EQ(problem->m_description, L"Before");
    RedoLastChange();
    EXPECT_EQ(problem->m_description, L"Edited");
    UndoLastChange();
    EXPECT_EQ(problem->m_description, L"Before");
    EXPECT_TRUE(DisplayedProblem().changes.undo.empty());
    UndoLastChange(); // nothing left: no change
    EXPECT_EQ(problem->m_description, L"Before");
    // Still one entry: the undo that found nothing did not add a second step to redo.
    EXPECT_EQ(DisplayedProblem().changes.redo.size(), 1u);
}

TEST_F(UndoRedoTest, StipulationChangeIsUndoneInProblemAndStartPosition)
{
    EditProblem([&] {
        // A mate in n takes 2n - 1 plies, so 4 moves give 7 and the 3 moves of SetUp give 5. The
        // start position keeps its own ply counts, which the edit sets as well.
        problem->SetMateMoves(4);
        start->m_shPliesLeft = start->m_shPliesAtStart = 7;
    });
    UndoLastChange();
    EXPECT_EQ(problem->m_shPlies, 5);
    EXPECT_EQ(problem->m_shStartPlies, 5);
    EXPECT_EQ(start->m_shPliesLeft, 5);
    EXPECT_EQ(start->m_shPliesAtStart, 5);
    RedoLastChange();
    EXPECT_EQ(problem->m_shPlies, 7);
    EXPECT_EQ(start->m_shPliesLeft, 7);
}

TEST_F(UndoRedoTest, PositionEditIsUndoneAndTheStartPositionRevalidated)
{
    EditProblem([&] {
        start->m_aBoard[7] = 0;
        start->m_aBoard[0] = 0x48; // the rook from h1 to a1
        start->m_aBoard[4] = 0;
        start->m_aBoard[3] = 0x41; // the king from e1 to d1
        // Brings the king and rook squares kept beside the board up to date. A failed assertion
        // here leaves only the lambda; the test itself goes on.
        ASSERT_TRUE(start->TryValidatePosition(false));
    });
    EXPECT_EQ(start->WhiteKingSquare(), 3);
    UndoLastChange();
    EXPECT_EQ(start->m_aBoard[7], 0x48);
    EXPECT_EQ(start->m_aBoard[0], 0);
    // Restoring m_aBoard alone would leave the king on 3 (d1) here; 4 and 7 show that the piece
    // squares were worked out again for e1 and h1.
    EXPECT_EQ(start->WhiteKingSquare(), 4);
    EXPECT_EQ(start->m_aWhiteRookSquares[0], 7);
}

TEST_F(UndoRedoTest, UndoWithMovesOnTheBoardFirstReturnsToTheStartPosition)
{
    // Two moves made: the displayed position is two plies below the start.
    std::vector<TChessboard> line(2, *start);
    line[0].m_pParent = start;
    line[0].m_shPliesLeft = 4;
    line[1].m_pParent = &line[0];
    line[1].m_shPliesLeft = 3;
    int takeBacks = 0;
    TDisplayHooks hooks;
    hooks.takeBackMove = [&] {
        ++takeBacks;
        // Each call goes up one parent: line[1] to line[0], then to start, hence two take-backs.
        SetDisplayedPosition(const_cast<TChessboard*>(DisplayedProblem().displayedPosition.load()->m_pParent));
    };
    SetDisplayHooks(hooks);
    DisplayedProblem().redoLists[1].moves.push_back({TMove{7, 15, 0, 0}, "Rh1-h2"});

    EditDescription(L"Edited");
    SetDisplayedPosition(&line[1]);
    UndoLastChange();
    EXPECT_EQ(takeBacks, 2);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), start);
    EXPECT_TRUE(DisplayedProblem().redoLists[1].moves.empty());
    EXPECT_EQ(problem->m_description, L"Before");
}

TEST_F(UndoRedoTest, ATakeBackThatDoesNothingStillEndsAtTheStartPosition)
{
    TChessboard moved = *start;
    moved.m_pParent = start;
    TDisplayHooks hooks;
    int takeBacks = 0;
    // Counts the call but leaves the displayed position alone, so undo itself has to show the
    // start position.
    hooks.takeBackMove = [&] { ++takeBacks; };
    SetDisplayHooks(hooks);
    EditDescription(L"Edited");
    SetDisplayedPosition(&moved);
    UndoLastChange();
    EXPECT_EQ(takeBacks, 1);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), start);
}

TEST_F(UndoRedoTest, NewEditAfterUndoEmptiesRedo)
{
    EditDescription(L"One");
    EditDescription(L"Two");
    UndoLastChange();
    EXPECT_EQ(DisplayedProblem().changes.redo.size(), 1u);
    EditProblem([&] { problem->m_tags.insert(L"miniature"); });
    EXPECT_TRUE(DisplayedProblem().changes.redo.empty());
    // Nothing is left to redo, so the text stays "One" and the new tag is kept.
    RedoLastChange();
    EXPECT_EQ(problem->m_description, L"One");
    EXPECT_EQ(problem->m_tags.count(L"miniature"), 1u);
}

TEST_F(UndoRedoTest, WhileSolvingOnlyDescriptionAndTagStepsApply)
{
    // Recorded first, so it lies beneath the description step and is reached by the second undo.
    EditProblem([&] { start->m_aBoard[7] = 0; start->m_aBoard[15] = 0x48; });
    EditDescription(L"Edited");
    MarkCurrentProblemPending(true);

    UndoLastChange(); // the description: allowed, the solve goes on
    EXPECT_EQ(problem->m_description, L"Before");
    EXPECT_TRUE(IsCurrentProblemPending());
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), 1u);

    UndoLastChange(); // the position: refused while solving
    EXPECT_EQ(start->m_aBoard[15], 0x48);
    // A refused step stays in the history and can be undone once the solve has ended.
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), 1u);

    MarkCurrentProblemPending(false);
    UndoLastChange();
    EXPECT_EQ(start->m_aBoard[7], 0x48);
    EXPECT_TRUE(DisplayedProblem().changes.undo.empty());
}

TEST_F(UndoRedoTest, AnotherProblemBeingSolvedDoesNotLimitUndo)
{
    // The displayed problem is number 1, so a pending mark on number 2 must not block its position
    // step.
    MarkProblemPending(true, 2);
    EditProblem([&] { start->m_aBoard[7] = 0; start->m_aBoard[15] = 0x48; });
    UndoLastChange();
    EXPECT_EQ(start->m_aBoard[7], 0x48);
    MarkProblemPending(false, 2);
}

TEST_F(UndoRedoTest, VariantStepShowsTheMainVariantAgain)
{
    int mainVariantShows = 0;
    TDisplayHooks hooks;
    hooks.displayMainVariant = [&](bool) { ++mainVariantShows; };
    SetDisplayHooks(hooks);
    EditProblem([&] { problem->m_variants[L"Main variant"] = TProblemVariant(L"Main variant"); });
    UndoLastChange();
    EXPECT_TRUE(problem->m_variants.empty());
    EXPECT_EQ(mainVariantShows, 1);
    EditDescription(L"Edited"); // variants unchanged: not shown again
    UndoLastChange();
    EXPECT_EQ(mainVariantShows, 1);
}

TEST_F(UndoRedoTest, DropLastUndoStepRemovesOnlyTheNewest)
{
    int refreshes = 0;
    TDisplayHooks hooks;
    hooks.refreshMenuState = [&] { ++refreshes; };
    SetDisplayHooks(hooks);
    DropLastUndoStep();
    // With no step to drop, the menu is not refreshed either.
    EXPECT_EQ(refreshes, 0);
    EditDescription(L"One");
    EditDescription(L"Two");
    DropLastUndoStep();
    ASSERT_EQ(DisplayedProblem().changes.undo.size(), 1u);
    // Each step holds the text from before its edit: the first "Before", the second "One".
    // Dropping the newest leaves "Before".
    EXPECT_EQ(DisplayedProblem().changes.undo.back().description, L"Before");
}

TEST_F(UndoRedoTest, SwitchingProblemsLeavesNothingToUndo)
{
    EditDescription(L"Edited");
    UndoLastChange();
    EditDescription(L"Again");
    TChessProblem other;
    SetCurrentProblem(&other);
    EXPECT_TRUE(DisplayedProblem().changes.undo.empty());
    EXPECT_TRUE(DisplayedProblem().changes.redo.empty());
    // Coming back does not bring the old steps back, so the undo and redo below leave "Again" in
    // place. It also stops the local problem from being the current one before it goes out of
    // scope.
    SetCurrentProblem(problem);
    UndoLastChange();
    RedoLastChange();
    EXPECT_EQ(problem->m_description, L"Again");

    // Making the same problem current again keeps its steps.
    EditDescription(L"Third");
    SetCurrentProblem(problem);
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), 1u);
}

} // namespace
