/*
 * Drives the state behind the problem on screen through its free functions and checks what they
 * leave in DisplayedProblem(), SolveShared() and the open collection. A typical test adds a
 * problem, makes it current, displays a position and takes a snapshot as the saved state, then
 * edits, solves, discards or browses and compares. Effects on the window are observed through
 * TDisplayHooks, whose callbacks count calls in local variables. As these states are shared by the
 * whole process, the fixture resets them around each of its tests, and tests that install an
 * instance of their own put the former one back. The last test repeats part of this from a second
 * thread while events are pumped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "app/change_history.h"
#include "platform/program_folder.h"
#include "registers/temporary/solved_register.h"
#include "app/displayed_problem.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/collection_writer.h"
#include "problems/sort_indications.h"
#include "open_collection_fixture.h"
#include "support/temp_folder.h"
#include "wx_test_app.h"

namespace {

// The open collection, the display state and the hooks start empty for every
// test and are left empty afterwards.
class DisplayedProblemTest : public ::testing::Test {
protected:
    // Resetting before as well as after keeps a fixture test independent of tests that ran without
    // this fixture.
    void SetUp() override { Reset(); }
    // Runs after the locals of the test body are gone, so the handlers and hooks that captured
    // them by reference have to be dropped here, before anything could call them again.
    void TearDown() override { Reset(); }

    // Static and repeatable: the tests that loop over cases also call it at the start of each
    // round, so that problem number 1 can be added again to an empty collection. Settings and
    // hooks a case needs must be set after this call, or it wipes them.
    static void Reset()
    {
        SetMessageBoxHandler({});
        ResetOpenCollectionState();
        DisplayedProblem().remembered = TRememberedProblemState{};
        EditSettings().lichessLevels = 0;
        CloseDescriptionEditor(true);
        CloseCommentEditor(true);
    }

    // Hands back the problem held by the open collection, so the pointer is good only until that
    // problem is deleted or the collection is reset. The default of 2 moves gives 3 plies, one
    // less than twice the moves; 3 moves give 5.
    static TChessProblem* AddProblem(std::int32_t number, const char* fen = kTwoKingsAndRook, int moves = 2)
    {
        return AddProblemToOpenCollection(number, fen, moves);
    }

    // Brings a problem up as a stored one. The order matters: the snapshot is taken of the current
    // problem, so that has to be set first. Passing false records the problem as it stands, and
    // whatever is edited afterwards counts as a modification; passing true would mark it as new.
    static void Show(TChessProblem* problem)
    {
        SetCurrentProblem(problem);
        SetDisplayedPosition(problem->m_pStartPosition);
        RememberCurrentProblemState(false);
    }
};

// A push writes behind the index, not at the end of the list, and returns the new index.
TEST_F(DisplayedProblemTest, HistoryPushAfterGoingBackCutsTheForwardPart)
{
    for (std::int32_t number : {5, 7, 9})
        PushNavigationHistory(number);
    // With 5, 7, 9 the index is 2; going back twice makes it 0, on the 5. Pushing 4 then drops 7
    // and 9 and puts 4 at index 1.
    DisplayedProblem().navigationIndex -= 2; // history back twice
    EXPECT_EQ(PushNavigationHistory(4), 1);
    EXPECT_EQ(DisplayedProblem().navigationHistory, (std::vector<std::int32_t>{5, 4}));
    EXPECT_EQ(DisplayedProblem().navigationIndex, 1);

    ClearDisplayedProblem();
    for (std::int32_t number : {3, 7, 9})
        PushNavigationHistory(number);
    // One step back from 9 puts the index on 7, so only the 9 is cut before 5 is added at index 2.
    --DisplayedProblem().navigationIndex;
    PushNavigationHistory(5);
    EXPECT_EQ(DisplayedProblem().navigationHistory, (std::vector<std::int32_t>{3, 7, 5}));
    EXPECT_EQ(DisplayedProblem().navigationIndex, 2);

    // Equal neighbours are kept.
    PushNavigationHistory(5);
    EXPECT_EQ(DisplayedProblem().navigationHistory, (std::vector<std::int32_t>{3, 7, 5, 5}));
}

// Runs without the fixture, on two instances of its own. The member functions work on the instance
// they are called on, while the free functions go to the installed one.
TEST(DisplayedProblemInstance, EachInstanceKeepsItsOwnHistoriesAndTheInstalledOneIsReached)
{
    TDisplayedProblem first;
    TDisplayedProblem second;
    // An index of -1 means that no entry is current, and a problem number of -1 that no problem
    // is.
    EXPECT_EQ(first.navigationIndex, -1);
    EXPECT_EQ(first.currentProblemNumber.load(), -1);
    first.PushNavigation(3);
    first.PushNavigation(7);
    first.changes.undo.emplace_back();
    second.changes.undo.emplace_back();
    // The subscript alone creates an empty redo list for problem 4. It is there to show that
    // ClearChangeHistories empties the undo steps and leaves the lists of taken back moves.
    second.redoLists[4];

    // Installing returns the instance installed until now. It is put back further down, before the
    // local one goes out of scope, because DisplayedProblem() would otherwise refer to a destroyed
    // object.
    TDisplayedProblem* const before = InstallDisplayedProblem(&second);
    EXPECT_EQ(&DisplayedProblem(), &second);
    EXPECT_EQ(PushNavigationHistory(9), 0);
    ClearChangeHistories();
    EXPECT_EQ(InstallDisplayedProblem(before), &second);

    EXPECT_EQ(second.navigationHistory, (std::vector<std::int32_t>{9}));
    EXPECT_TRUE(second.changes.undo.empty());
    EXPECT_EQ(second.redoLists.count(4), 1u);
    // The other instance is untouched.
    EXPECT_EQ(first.navigationHistory, (std::vector<std::int32_t>{3, 7}));
    EXPECT_EQ(first.navigationIndex, 1);
    EXPECT_EQ(first.changes.undo.size(), 1u);
    // Back and forward move the index over the entries and stop at either end.
    EXPECT_EQ(first.StepNavigationForward(), -1);
    // The index stands at 1, on the 7. Stepping back moves it to 0 and returns the 3 found there;
    // the next step back finds no earlier entry, returns -1 and leaves the index at 0.
    EXPECT_EQ(first.StepNavigationBack(), 3);
    EXPECT_EQ(first.StepNavigationBack(), -1);
    EXPECT_EQ(first.navigationIndex, 0);
    EXPECT_EQ(first.StepNavigationForward(), 7);
    EXPECT_EQ(first.navigationIndex, 1);
    first.ClearNavigation();
    EXPECT_TRUE(first.navigationHistory.empty());
    EXPECT_EQ(first.navigationIndex, -1);
}

// Pending solves and stop requests live in TSolveSharedState, so swapping the installed state
// swaps both sets at once.
TEST(SolveSharedStateInstance, ThePendingSetsAreThoseOfTheInstalledState)
{
    TSolveSharedState own;
    TSolveSharedState* const before = InstallSolveShared(&own);
    EXPECT_EQ(&SolveShared(), &own);
    MarkProblemPending(true, 12);
    // The second argument asks the solve to stop as well as looking it up; with false the call is
    // a plain question.
    EXPECT_TRUE(CheckProblemPending(12, true));
    EXPECT_TRUE(IsStopRequested(12));
    EXPECT_EQ(own.pending.Pending(), (std::vector<std::int32_t>{12}));
    EXPECT_EQ(own.pending.StopRequested(), (std::vector<std::int32_t>{12}));
    // The former state goes back before the local one is destroyed, and the last two checks then
    // read the former one.
    EXPECT_EQ(InstallSolveShared(before), &own);
    // The state installed before knows nothing of that solve.
    EXPECT_FALSE(CheckProblemPending(12, false));
    EXPECT_FALSE(IsStopRequested(12));
}

// Follows two solves at once, 3 and 8, to show that each number is tracked by itself and that a
// stop request disappears together with the pending mark it belongs to.
TEST_F(DisplayedProblemTest, PendingSetAddAndRemoveWithStopRequests)
{
    int menuRefreshes = 0;
    TDisplayHooks hooks;
    hooks.refreshMenuState = [&] { ++menuRefreshes; };
    SetDisplayHooks(hooks);

    EXPECT_FALSE(IsAnySolvePending());
    MarkProblemPending(true, 3);
    MarkProblemPending(true, 8);
    EXPECT_TRUE(IsAnySolvePending());
    EXPECT_TRUE(CheckProblemPending(3, false));
    EXPECT_FALSE(IsStopRequested(3));
    EXPECT_FALSE(CheckProblemPending(4, true));
    EXPECT_FALSE(IsStopRequested(4)); // only a pending problem can be asked to stop
    EXPECT_TRUE(CheckProblemPending(3, true));
    EXPECT_TRUE(IsStopRequested(3));

    MarkProblemPending(false, 3);
    EXPECT_FALSE(CheckProblemPending(3, false));
    EXPECT_FALSE(IsStopRequested(3));
    EXPECT_TRUE(IsAnySolvePending());
    MarkProblemPending(false, 8);
    EXPECT_FALSE(IsAnySolvePending());
    // One refresh for each of the four MarkProblemPending calls, two adding and two removing; the
    // questions and the stop request cause none.
    EXPECT_EQ(menuRefreshes, 4);
}

// The pending flag of the displayed problem is a copy of what the pending set says about that one
// number, so it has to be right after a solve starts or ends and also after another problem is
// displayed.
TEST_F(DisplayedProblemTest, CurrentProblemPendingFollowsTheDisplayedProblem)
{
    TChessProblem* first = AddProblem(1);
    TChessProblem* second = AddProblem(2);
    EXPECT_FALSE(IsCurrentProblemPending()); // no current problem
    Show(first);
    MarkCurrentProblemPending(true);
    EXPECT_TRUE(IsCurrentProblemPending());
    EXPECT_EQ(DisplayedProblem().pending.load(), 1);

    // Another problem's solve ending leaves the displayed problem's flag alone.
    MarkProblemPending(true, 2);
    MarkProblemPending(false, 2);
    EXPECT_EQ(DisplayedProblem().pending.load(), 1);

    // Problem 1 is still being solved here. The flag drops to 0 because problem 2 is not in the
    // set, and returns to 1 once problem 1 is shown again, with no new marking.
    Show(second);
    EXPECT_EQ(DisplayedProblem().pending.load(), 0);
    Show(first);
    EXPECT_EQ(DisplayedProblem().pending.load(), 1);
    MarkCurrentProblemPending(false);
    EXPECT_FALSE(IsCurrentProblemPending());
    EXPECT_EQ(DisplayedProblem().pending.load(), 0);
}

// Eight threads add, query and remove at the same time. The final counts come out exactly only if
// no update of the shared sets is lost.
TEST_F(DisplayedProblemTest, PendingSetStaysConsistentUnderSolveThreads)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kRounds; ++i) {
                // With 500 rounds and a spacing of 1000 the number ranges do not overlap: thread 0
                // uses 0 to 499, thread 1 uses 1000 to 1499. No thread can therefore remove a
                // number that another one is checking.
                const std::int32_t number = 1000 * t + i;
                MarkProblemPending(true, number);
                // Even rounds also place a stop request. Rounds divisible by 4 are all even, so
                // each number left pending has been asked to stop; those such as round 2 lose the
                // request when their mark is removed.
                EXPECT_TRUE(CheckProblemPending(number, i % 2 == 0));
                if (i % 4 != 0)
                    MarkProblemPending(false, number);
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Every fourth number stays pending, and those of them asked to stop stay asked.
    EXPECT_EQ(SolveShared().pending.Count(), static_cast<std::size_t>(kThreads * kRounds / 4));
    EXPECT_EQ(SolveShared().pending.StopRequested().size(), static_cast<std::size_t>(kThreads * kRounds / 4));
    // 1004 is round 4 of thread 1 and was kept; 1005 is round 5 and was removed again.
    EXPECT_TRUE(CheckProblemPending(1004, false));
    EXPECT_FALSE(CheckProblemPending(1005, false));
}

// One case for each part of a problem that the comparison with the remembered state has to notice.
// A field left out of that comparison would let an edit pass as unmodified.
TEST_F(DisplayedProblemTest, EditsMarkTheProblemModified)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // get the problem as their argument.
        void (*edit)(TChessProblem&);
    };
    const Case cases[] = {
        {"description", [](TChessProblem& p) { p.m_description += L"!"; }},
        {"stipulation", [](TChessProblem& p) { p.SetMateMoves(3); }},
        {"type", [](TChessProblem& p) { p.m_byType = 2; }},
        {"one square", [](TChessProblem& p) { p.m_pStartPosition->m_aBoard[8] = 0x42; }},
        {"tag", [](TChessProblem& p) { p.m_tags.insert(L"miniature"); }},
        {"variant", [](TChessProblem& p) { p.m_variants[L"Try"] = TProblemVariant(L"Try"); }},
        {"sort indications", [](TChessProblem& p) { ParseSortIndicationsText(p.m_sortIndications, "Rh1-h8"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one fixture object, so each has to start from an empty collection
        // itself.
        Reset();
        TChessProblem* problem = AddProblem(1);
        problem->m_description = L"A. Composer";
        problem->m_tags.insert(L"mate");
        // Description and tag are filled in before the snapshot, so they belong to the saved state
        // and the case's own edit is the only difference.
        Show(problem);
        EXPECT_FALSE(IsCurrentProblemModified());
        c.edit(*problem);
        EXPECT_TRUE(IsCurrentProblemModified());
        RememberCurrentProblemState(false); // what a save does afterwards
        EXPECT_FALSE(IsCurrentProblemModified());
    }
}

// Here the snapshot follows a real save: writing the file and remembering the state are two
// separate calls, made in that order.
TEST_F(DisplayedProblemTest, ChangeMarkClearsWhenTheCollectionIsSaved)
{
    const support::TTempFolder scratch("tq_app");
    const auto& folder = scratch.Path();
    TChessProblem* problem = AddProblem(1);
    Show(problem);
    problem->m_description = L"Changed";
    EXPECT_TRUE(IsCurrentProblemModified());

    const std::wstring path = (folder / "saved.cp").wstring();
    SaveProblemFile(path);
    RememberCurrentProblemState(false);
    EXPECT_FALSE(IsCurrentProblemModified());
    EXPECT_TRUE(std::filesystem::exists(path));
}

// Making moves leaves the stored problem as it was. A displayed position that differs from the
// start therefore counts as a change for type 4 and not for type 1.
TEST_F(DisplayedProblemTest, MovesOnTheBoardCountOnlyForFreePlay)
{
    for (BYTE type : {BYTE{1}, BYTE{4}}) {
        SCOPED_TRACE(type);
        Reset();
        TChessProblem* problem = AddProblem(1);
        problem->SetType(type);
        // A copy linked to the start position as its parent, standing for the position after a
        // move. Squares are numbered from a1 as 0 along the ranks, which makes h1 7 and h2 15.
        TChessboard moved = *problem->m_pStartPosition;
        moved.m_pParent = problem->m_pStartPosition;
        Show(problem);
        EXPECT_FALSE(IsCurrentProblemModified());
        moved.m_aBoard[7] = 0;
        moved.m_aBoard[15] = 0x48; // the rook went from h1 to h2
        SetDisplayedPosition(&moved);
        EXPECT_EQ(IsCurrentProblemModified(), type == 4);
        // The displayed position is kept as a pointer and the moved board dies at the end of this
        // round, so the display must let go of it first.
        SetDisplayedPosition(problem->m_pStartPosition);
    }
}

// With true the remembered state is that of a blank new problem, not a copy of the current one.
// Its 0 moves already differ from the 2 moves of the problem, so it counts as modified before any
// edit.
TEST_F(DisplayedProblemTest, NewProblemCountsAsModified)
{
    TChessProblem* problem = AddProblem(1);
    SetCurrentProblem(problem);
    SetDisplayedPosition(problem->m_pStartPosition);
    RememberCurrentProblemState(true);
    EXPECT_TRUE(IsCurrentProblemModified());
    EXPECT_EQ(DisplayedProblem().remembered.description, L"New Problem");
    EXPECT_EQ(DisplayedProblem().remembered.moves, 0);
}

// Discarding a new problem removes it from the collection. With no other problem left to show,
// pointers, number, history and undo steps all have to return to their empty values, or they would
// refer to the removed problem.
TEST_F(DisplayedProblemTest, DiscardingTheOnlyNewProblemLeavesNoCurrentProblem)
{
    TChessProblem* problem = AddProblem(1);
    SetCurrentProblem(problem);
    SetDisplayedPosition(problem->m_pStartPosition);
    PushNavigationHistory(1);
    RememberCurrentProblemState(true);
    RecordProblemChange(*problem->m_pStartPosition, true, nullptr, nullptr);

    // True tells the caller that the problem itself was removed; for a stored problem the same
    // call restores it and returns false.
    EXPECT_TRUE(DiscardCurrentProblemChanges());
    EXPECT_TRUE(g_openCollection.m_problems.empty());
    EXPECT_EQ(DisplayedProblem().currentProblem.load(), nullptr);
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), -1);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), nullptr);
    EXPECT_EQ(CurrentProblemIterator(), g_openCollection.m_problems.end());
    EXPECT_TRUE(DisplayedProblem().navigationHistory.empty());
    EXPECT_EQ(DisplayedProblem().navigationIndex, -1);
    EXPECT_TRUE(DisplayedProblem().changes.undo.empty()); // its steps went with it
    EXPECT_EQ(GetLastProblemNumber(), -1);
    EXPECT_FALSE(IsCurrentProblemModified());
    EXPECT_FALSE(IsCurrentProblemPending());
}

// Problem 4 is added first but has the largest number left once 5 is gone, so it is the one shown,
// not problem 2.
TEST_F(DisplayedProblemTest, DiscardingANewProblemShowsTheLastOne)
{
    TChessProblem* older = AddProblem(4);
    AddProblem(2);
    TChessProblem* fresh = AddProblem(5);
    // The index ends at 3, on the second 5. Removing both 5s leaves 2, 4 with the index at 1, and
    // the visit of 4 is then pushed behind it at index 2.
    for (std::int32_t number : {2, 5, 4, 5})
        PushNavigationHistory(number);
    SetCurrentProblem(fresh);
    SetDisplayedPosition(fresh->m_pStartPosition);
    RememberCurrentProblemState(true);

    int panelResizes = 0;
    TDisplayHooks hooks;
    hooks.reapplyProgressPanelSize = [&] { ++panelResizes; };
    SetDisplayHooks(hooks);

    EXPECT_TRUE(DiscardCurrentProblemChanges());
    EXPECT_EQ(g_openCollection.m_problems.count(5), 0u);
    EXPECT_EQ(DisplayedProblem().currentProblem.load(), older);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), older->m_pCurrentPosition);
    EXPECT_EQ(CurrentProblemIterator()->first, 4);
    // Both 5s gone (the cursor moving back with them), then the visit of 4.
    EXPECT_EQ(DisplayedProblem().navigationHistory, (std::vector<std::int32_t>{2, 4, 4}));
    EXPECT_EQ(DisplayedProblem().navigationIndex, 2);
    EXPECT_FALSE(IsCurrentProblemModified());
    EXPECT_EQ(panelResizes, 1);
}

// A new problem first in the history, the index on it: its removal leaves the
// index at -1, so the visit of the last problem starts the history afresh. That
// last problem is shown at its start, prepared as a start of its stipulation:
// its plies set and its men counted (by hand: White Ke1, Rh1; Black Ke8, pawn a7).
TEST_F(DisplayedProblemTest, DiscardingANewProblemFirstInTheHistoryStartsItAfreshAtTheLastOne)
{
    TChessProblem* older = AddProblem(4, "4k3/p7/8/8/8/8/8/4K2R w - - 0 1", 3);
    TChessProblem* fresh = AddProblem(5);
    PushNavigationHistory(5);
    PushNavigationHistory(2);
    ASSERT_EQ(DisplayedProblem().StepNavigationBack(), 5);
    // Without a current position of its own the problem can be shown only at its start; in the
    // test before this one the current position was there and was used.
    older->m_pCurrentPosition = nullptr;
    // Deliberately wrong plies, so that the 5 expected below (3 moves, twice that less one) can
    // come only from the preparation of the start.
    older->m_pStartPosition->m_shPliesLeft = older->m_pStartPosition->m_shPliesAtStart = 1;
    SetCurrentProblem(fresh);
    SetDisplayedPosition(fresh->m_pStartPosition);
    RememberCurrentProblemState(true);

    EXPECT_TRUE(DiscardCurrentProblemChanges());
    EXPECT_EQ(DisplayedProblem().currentProblem.load(), older);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), older->m_pStartPosition);
    EXPECT_EQ(DisplayedProblem().navigationHistory, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(DisplayedProblem().navigationIndex, 0);
    EXPECT_EQ(older->m_pStartPosition->m_shPliesLeft, 5);
    EXPECT_EQ(older->m_pStartPosition->m_shPliesAtStart, 5);
    const TStartCensus& census = older->Run().m_census;
    // Kings are counted among the men and among the pieces: the 3 pieces are both kings and the
    // rook, and the pawn makes the 4th man.
    EXPECT_EQ(census.men, 4);
    EXPECT_EQ(census.whiteMen, 2);
    EXPECT_EQ(census.blackMen, 2);
    EXPECT_EQ(census.pawns, 1);
    EXPECT_EQ(census.blackPawns, 1);
    EXPECT_EQ(census.pieces, 3);
}

// A stored problem stays in the collection and gets its remembered contents back, the board
// included. The edits touch several parts at once so that a partial restore would be noticed.
TEST_F(DisplayedProblemTest, DiscardingAStoredProblemRestoresItsSavedState)
{
    TChessProblem* problem = AddProblem(1);
    problem->m_description = L"Original";
    problem->m_tags.insert(L"kept");
    Show(problem);
    // A copy by value, because the start position itself is changed below and has to be compared
    // with its former squares.
    const TChessboard savedStart = *problem->m_pStartPosition;

    TChessboard moved = *problem->m_pStartPosition;
    moved.m_pParent = problem->m_pStartPosition;
    // The display is on a moved board when the discard comes, so the test also shows that it
    // returns to the start position.
    SetDisplayedPosition(&moved);
    problem->m_description = L"Edited";
    problem->m_tags.clear();
    problem->m_variants[L"Try"] = TProblemVariant(L"Try");
    problem->SetMateMoves(5);
    // Puts a second rook on a1, a change of the start position itself and not merely of the
    // position on display.
    problem->m_pStartPosition->m_aBoard[0] = 0x48;

    EXPECT_FALSE(DiscardCurrentProblemChanges());
    EXPECT_FALSE(IsCurrentProblemModified());
    EXPECT_EQ(problem->m_description, L"Original");
    // The 5 moves set above would give 9 plies; 3 is the count for the 2 moves the problem was
    // added with.
    EXPECT_EQ(problem->m_shPlies, 3);
    EXPECT_EQ(problem->m_shStartPlies, 3);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), problem->m_pStartPosition);
    EXPECT_EQ(problem->m_pStartPosition->m_shPliesLeft, 3);
    EXPECT_EQ(std::memcmp(problem->m_pStartPosition->m_aBoard, savedStart.m_aBoard, 64), 0);
    // Square 4 is e1. It is checked apart from the 64 squares because the position answers for its
    // king separately.
    EXPECT_EQ(problem->m_pStartPosition->WhiteKingSquare(), 4);
}

// Deleting the problems directly leaves the display pointing at an object that is gone.
// EnsureCurrentProblemExists notices this and clears both pointers, so it has to be asked before
// they are used.
TEST_F(DisplayedProblemTest, AProblemRemovedBehindTheShellIsForgotten)
{
    TChessProblem* problem = AddProblem(1);
    Show(problem);
    EXPECT_TRUE(EnsureCurrentProblemExists());
    {
        // The collection is changed under its lock, and the block ends the lock before the next
        // check is made.
        TCriticalSectionLock lock(g_collectionLock);
        g_openCollection.DeleteAllProblems();
    }
    EXPECT_FALSE(EnsureCurrentProblemExists());
    EXPECT_EQ(DisplayedProblem().currentProblem.load(), nullptr);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), nullptr);
}

// The next move to replay is at the back of the list. Playing that same move takes it off and
// keeps the rest; playing another one leads to a different line, so the whole list is dropped.
TEST_F(DisplayedProblemTest, ReplayingTheLastTakenBackMoveKeepsTheOthers)
{
    TChessProblem* problem = AddProblem(7);
    Show(problem);
    const TMove first{4, 12, 0, 0};
    const TMove second{7, 15, 0, 0};
    // The king move was taken back last and therefore stands at the back, although it was the
    // first to be played.
    DisplayedProblem().redoLists[7].moves = {{second, "Rh1-h2"}, {first, "Ke1-e2"}};

    TMove sameMarkedOtherwise = first;
    sameMarkedOtherwise.key = 17; // the order key does not count
    // No problem number is given, and the list that changes is that of the current problem, 7. The
    // call further down names the same problem explicitly.
    SyncRedoMovesWithMove(sameMarkedOtherwise);
    ASSERT_EQ(DisplayedProblem().redoLists[7].moves.size(), 1u);
    EXPECT_EQ(DisplayedProblem().redoLists[7].moves[0].text, "Rh1-h2");

    // The rook goes from h1 to h3 (7 to 23) while the list expects h2 (15): the same man from the
    // same square, yet not the same move.
    SyncRedoMovesWithMove(TMove{7, 23, 0, 0}, 7); // a different move
    EXPECT_TRUE(DisplayedProblem().redoLists[7].moves.empty());

    // A promotion to another piece is another move.
    DisplayedProblem().redoLists[7].moves = {{TMove{52, 60, 12, 0}, "e7-e8Q"}};
    SyncRedoMovesWithMove(TMove{52, 60, 16, 0});
    EXPECT_TRUE(DisplayedProblem().redoLists[7].moves.empty());
}

// Kings count towards the limit: five pawns and two kings are 7 men and load, six pawns make 8 and
// do not. With the level setting at -1 nothing is loaded even for 7 men.
TEST_F(DisplayedProblemTest, CachedTablebaseAnswersLoadForSevenMenOrFewer)
{
    struct Case {
        const char* fen;
        std::int16_t lichessLevels;
        bool loads;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/PPPPP3/4K3 w - - 0 1", 0, true},   // 7 men
        {"4k3/8/8/8/8/8/PPPPPP2/4K3 w - - 0 1", 0, false}, // 8 men
        {"4k3/8/8/8/8/8/PPPPP3/4K3 w - - 0 1", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Reset();
        // Comes after Reset, which puts the setting back to 0.
        EditSettings().lichessLevels = c.lichessLevels;
        int loads = 0, clears = 0, queries = 0;
        TDisplayHooks hooks;
        hooks.loadLichessAnswers = [&](const TChessboard&) { ++loads; };
        hooks.clearLichessAnswers = [&] { ++clears; };
        hooks.startTablebaseQuery = [&](const TChessboard&) { ++queries; };
        SetDisplayHooks(hooks);
        TChessProblem* problem = AddProblem(1, c.fen);
        SetCurrentProblem(problem);
        SetDisplayedPosition(problem->m_pStartPosition);
        EXPECT_EQ(loads, c.loads ? 1 : 0);
        // Old answers are cleared and a query is started in all three cases; only the loading of
        // stored answers depends on the men and the setting.
        EXPECT_EQ(clears, 1);
        EXPECT_EQ(queries, 1);
        // The same problem again: its answers are already there.
        SetDisplayedPosition(problem->m_pStartPosition, true);
        EXPECT_EQ(loads, c.loads ? 1 : 0);
        EXPECT_EQ(queries, 1);
    }
}

// Both solved-sub-problems files are read again on every display: a record that another
// register (another instance, an earlier solve) stored since is known at the next display;
// while the problem is being solved its solve owns the register and the display leaves it.
TEST_F(DisplayedProblemTest, EveryDisplayReadsTheSolvedSubproblemFilesAgain)
{
    const support::TTempFolder folder{"tq_display_files"};
    // The program folder is a setting of the whole process, so the former one is kept here and put
    // back at the end of the test.
    const std::filesystem::path savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(folder.Path());
    TChessProblem* problem = AddProblem(1);
    // As a read entry's: bound to the start position, its files left for the display.
    problem->BindSolvedSubproblemsRegisterForDisplay(problem->m_pStartPosition->m_aBoard);
    Show(problem);
    // The pointer is kept across the displays below: they refill this same register object and do
    // not put another in its place.
    TChessboardRegister<bool>* shown = problem->GetSolvedSubproblemsRegister();
    ASSERT_NE(shown, nullptr);
    ASSERT_FALSE(shown->m_RecordFilePath.empty());
    const BYTE* squares = problem->m_pStartPosition->m_aBoard;
    // Nothing has been stored for this position yet, which makes the later answers traceable to
    // the records written below.
    EXPECT_EQ(shown->FindMate(3, squares), REGISTER_UNDECIDED);

    // Another register of the same position stores a record in the files.
    const auto storeElsewhere = [&](WORD depth) {
        // The register exists only inside this call, so what the display finds later can have come
        // only through the files. The last argument being true sends the record there; the solve's
        // own record below passes false and stays in memory.
        TChessboardRegister<bool> other;
        other.SetProblemPosition(squares, nullptr);
        other.Insert(depth, squares, 1, nullptr, true);
    };
    storeElsewhere(5);
    SetDisplayedPosition(problem->m_pStartPosition);
    EXPECT_EQ(shown->FindMate(5, squares), 1) << "read again on the second display";

    // A solve runs: the display leaves its register as it stands.
    BYTE later[64];
    std::memcpy(later, squares, 64);
    std::swap(later[7], later[15]); // the rook from h1 to h2
    // From here the problem counts as being solved. Reading the files again at this point would
    // throw away the record inserted next, which is in none of them.
    MarkProblemPending(true, 1);
    shown->Insert(7, later, 1, nullptr, false);
    SetDisplayedPosition(problem->m_pStartPosition);
    EXPECT_EQ(shown->FindMate(7, later), 1) << "the solve's record stays";
    MarkProblemPending(false, 1);
    // Written after the solve has ended, so the next display has to bring this record in and at
    // the same time drop the one held only in memory.
    storeElsewhere(3);
    SetDisplayedPosition(problem->m_pStartPosition);
    EXPECT_EQ(shown->FindMate(3, squares), 1);
    EXPECT_EQ(shown->FindMate(7, later), REGISTER_UNDECIDED) << "the register is the files' again";
    platform::SetProgramFolder(savedFolder);
}

// The engine-restart callback itself the shell installs with its solver
// prompts (solver_services_test): displaying a problem writes nothing into its record.
TEST_F(DisplayedProblemTest, DisplayingWritesNothingIntoTheRecordAndARestartShowsTheStart)
{
    TChessProblem* problem = AddProblem(1);
    SetCurrentProblem(problem);
    SetDisplayedPosition(problem->m_pStartPosition, true);
    // No run data exists after the display: showing a position must not create any in the problem.
    EXPECT_EQ(problem->PeekRun(), nullptr);

    int restores = 0;
    TDisplayHooks hooks;
    hooks.restoreProgressCallback = [&] { ++restores; };
    SetDisplayHooks(hooks);
    TChessboard moved = *problem->m_pStartPosition;
    moved.m_pParent = problem->m_pStartPosition;
    // A moved board is displayed so that the return to the start after the restart is a visible
    // change of pointer.
    SetDisplayedPosition(&moved, true);
    RestoreDisplayAfterEngineRestart(problem, 0);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), problem->m_pStartPosition);
    EXPECT_EQ(restores, 1);

    // A problem that is not the current one, as when the user has gone to another while an engine
    // restarts. Neither the display nor the callback may react to it.
    TChessProblem other;
    RestoreDisplayAfterEngineRestart(&other, 0); // not the current problem: nothing
    EXPECT_EQ(restores, 1);
}

TEST_F(DisplayedProblemTest, TablebaseAnswerRepaintsOnlyForTheDisplayedPosition)
{
    TChessProblem* problem = AddProblem(1);
    Show(problem);
    int repaints = 0;
    TDisplayHooks hooks;
    hooks.invalidateMainWindow = [&](bool) { ++repaints; };
    SetDisplayHooks(hooks);

    // The key of an answer is the position's FEN with underscores for the blanks, so the same form
    // is built here.
    std::string key = problem->m_pStartPosition->GetFENString(false);
    for (char& c : key)
        if (c == ' ')
            c = '_';
    OnTablebaseAnswer(key, 0); // not an answer
    EXPECT_EQ(repaints, 0);
    OnTablebaseAnswer(key, 1);
    EXPECT_EQ(repaints, 1);
    // The key's last field (after its last "_") is not compared.
    OnTablebaseAnswer(key.substr(0, key.rfind('_')) + "_99", 1);
    EXPECT_EQ(repaints, 2);
    // A different position, with a queen on h1, so its answer must not cause a repaint.
    OnTablebaseAnswer("4k3/8/8/8/8/8/8/4K2Q_w_-_-_0_1", 1);
    EXPECT_EQ(repaints, 2);
}

TEST_F(DisplayedProblemTest, WorkerHookReplacesOnlyTheShownContext)
{
    // Made-up addresses that serve as identities only: they are compared and stored, and must not
    // be dereferenced.
    auto* worker = reinterpret_cast<TSearchContext*>(0x1000);
    auto* other = reinterpret_cast<TSearchContext*>(0x2000);
    auto* replacement = reinterpret_cast<TSearchContext*>(0x3000);
    SolveShared().peekedSearchContext.Set(worker);
    // The hook returns the context that was shown before the call and puts the replacement in its
    // place only if the finished worker was that one. The second call names a worker that is not
    // shown, so it just returns the current one.
    EXPECT_EQ(SchedulerWorkerDoneHook(worker, replacement), worker);
    EXPECT_EQ(SolveShared().peekedSearchContext.Get(), replacement);
    EXPECT_EQ(SchedulerWorkerDoneHook(other, worker), replacement);
    EXPECT_EQ(SolveShared().peekedSearchContext.Get(), replacement);
    // The shared state outlives the test, so the made-up address must not stay in it.
    SolveShared().peekedSearchContext.Set(nullptr);
}

// The editor writes straight into the problem while it is open, and the text from before is kept
// aside. Closing with true puts that text back; closing with false keeps the typed one and records
// the old text as an undo step.
TEST_F(DisplayedProblemTest, DescriptionEditorRecordsOnCommitAndRestoresOnCancel)
{
    TChessProblem* problem = AddProblem(1);
    problem->m_description = L"Before";
    Show(problem);
    int destroyed = 0;
    // A redo step put in beforehand, to show that the commit below empties the redo list: after a
    // new edit the old steps no longer fit.
    DisplayedProblem().changes.redo.emplace_back();

    BeginDescriptionEdit([&] { ++destroyed; });
    problem->m_description = L"Typed";
    CloseDescriptionEditor(true);
    EXPECT_EQ(problem->m_description, L"Before");
    EXPECT_TRUE(DisplayedProblem().changes.undo.empty());
    EXPECT_EQ(destroyed, 1);

    BeginDescriptionEdit([&] { ++destroyed; });
    problem->m_description = L"Typed";
    CloseDescriptionEditor(false);
    EXPECT_FALSE(IsDescriptionEditorOpen());
    EXPECT_EQ(problem->m_description, L"Typed");
    ASSERT_EQ(DisplayedProblem().changes.undo.size(), 1u);
    EXPECT_EQ(DisplayedProblem().changes.undo.back().description, L"Before");
    EXPECT_TRUE(DisplayedProblem().changes.redo.empty());
    CloseDescriptionEditor(false); // already closed: nothing
    EXPECT_EQ(destroyed, 2);

    // An empty callback is allowed; there is then nothing to destroy on closing.
    BeginDescriptionEdit({});
    CloseDescriptionEditor(false); // unchanged text: no step
    EXPECT_EQ(DisplayedProblem().changes.undo.size(), 1u);
}

// Works as the description editor does, for the comment of one move in a variant, and adds the
// warning about a removed bracket. The warning belongs to the commit alone.
TEST_F(DisplayedProblemTest, CommentEditorRestoresOnEscapeAndWarnsAboutBrackets)
{
    TChessProblem* problem = AddProblem(1);
    TProblemVariant variant(L"Main variant");
    variant.m_moves.push_back(TVariantMove{TMove{7, 63, 0, 0}, "Rh1-h8", L"nice"});
    problem->m_variants[L"Main variant"] = variant;
    Show(problem);
    std::vector<std::wstring> boxes;
    // Stands in for the message box, so the test can read the text without a window waiting for an
    // answer.
    SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, long) {
        boxes.push_back(text);
        return 0;
    });
    // Looks the move up again at each use, so no reference is held while closing the editor may
    // replace the variants.
    auto annotation = [&]() -> std::wstring& { return problem->m_variants[L"Main variant"].m_moves[0].m_annotation; };

    BeginCommentEdit(L"Main variant", 0, {});
    annotation() = L"changed";
    CloseCommentEditor(true);
    EXPECT_EQ(annotation(), L"nice");
    EXPECT_TRUE(DisplayedProblem().changes.undo.empty());
    EXPECT_TRUE(boxes.empty());

    BeginCommentEdit(L"Main variant", 0, {});
    annotation() = L"ab"; // the user typed a, ] and b
    // The bracket is already out of the text by now; this flag is what makes the commit show the
    // warning.
    SetCommentBracketRemoved(true);
    CloseCommentEditor(false);
    EXPECT_EQ(annotation(), L"ab");
    ASSERT_EQ(DisplayedProblem().changes.undo.size(), 1u);
    // The undo step holds the variants as they were before the edit, so the old comment is found
    // in it under the same variant name.
    EXPECT_EQ(DisplayedProblem().changes.undo.back().variants.at(L"Main variant").m_moves[0].m_annotation, L"nice");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"Komentarze nie mogą zawierać znaku ']'");
}

// While the box is open a previewed problem can be on display although the current problem has not
// changed. Closing must end the preview and go back to the current problem.
TEST_F(DisplayedProblemTest, ClosingTheProblemBoxShowsTheCurrentProblemAgain)
{
    TChessProblem* shown = AddProblem(1);
    TChessProblem* previewed = AddProblem(2);
    Show(shown);
    BeginProblemCombo({});
    DisplayedProblem().previewActive.store(1);
    SetDisplayedPosition(previewed->m_pStartPosition);
    CloseProblemCombo();
    EXPECT_FALSE(IsProblemComboOpen());
    EXPECT_EQ(DisplayedProblem().previewActive.load(), 0);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), shown->m_pStartPosition);

    int destroyed = 0;
    BeginTagCombo([&] { ++destroyed; });
    CloseTagCombo();
    // The second close finds nothing open, and the callback is not called again.
    CloseTagCombo();
    EXPECT_EQ(destroyed, 1);
}

// Trimming applies only if the text inside the blanks is a position. A name keeps its blanks, and
// so does a board with an impossible letter such as X; the board part alone, without the side to
// move, is enough.
TEST_F(DisplayedProblemTest, FindTextWithBlanksBecomesATrimmedFen)
{
    struct Case {
        std::wstring text;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"  4k3/8/8/8/8/8/8/4K2R w - - 0 1 ", L"4k3/8/8/8/8/8/8/4K2R w - - 0 1"},
        {L"4k3/8/8/8/8/8/8/4K2R ", L"4k3/8/8/8/8/8/8/4K2R"},
        {L" Smith ", L" Smith "},
        {L"4k3/8/8/8/8/8/8/4K2R", L"4k3/8/8/8/8/8/8/4K2R"},
        {L" 4k3/8/8/8/8/8/8/4K2X ", L" 4k3/8/8/8/8/8/8/4K2X "},
        {L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        NormalizeFindTextAsFEN(text);
        EXPECT_EQ(text, c.expected) << WideToNarrow(c.text);
    }
}

// A square is 50 pixels wide and high, and the board begins at x 0 and y 30. For a1 that gives y
// as 30 plus 7 times 50, which is 380. On a flipped board file and rank are both mirrored, so a1
// lands where h8 was.
TEST_F(DisplayedProblemTest, BoardSquaresAreMirroredOnAFlippedBoard)
{
    bool flipped = false;
    std::vector<std::vector<int>> rects;
    TDisplayHooks hooks;
    // The hook is asked at each call, so changing the variable turns the board without installing
    // the hooks again.
    hooks.isBoardFlipped = [&] { return flipped; };
    hooks.invalidateRect = [&](int x, int y, int w, int h, bool erase) { rects.push_back({x, y, w, h, erase}); };
    SetDisplayHooks(hooks);

    InvalidateBoardSquare(0, 0); // a1
    InvalidateBoardSquare(7, 7); // h8
    flipped = true;
    InvalidateBoardSquare(0, 0);
    EXPECT_EQ(rects, (std::vector<std::vector<int>>{{0, 380, 50, 50, 0}, {350, 30, 50, 50, 0}, {350, 30, 50, 50, 0}}));
    EXPECT_EQ(ToViewFile(2), 5);
    flipped = false;
    EXPECT_EQ(ToViewFile(2), 2);
}

// Right and bottom are the last pixels inside: 10 plus 5 less 1 is 14, and 20 plus 3 less 1 is 22.
// A width computed as right less left would be one too small.
TEST_F(DisplayedProblemTest, ScreenAreasAreInclusive)
{
    TScreenArea area;
    InitArea(area, 10, 20, 5, 3);
    EXPECT_EQ(area.right, 14);
    EXPECT_EQ(area.bottom, 22);
    EXPECT_TRUE(IsPointInArea(area, 14, 22));
    EXPECT_FALSE(IsPointInArea(area, 15, 22));
    InitArea(area, 10, 20, 0, -4); // empty sizes keep one pixel
    EXPECT_EQ(area.right, 10);
    EXPECT_EQ(area.bottom, 20);

    // SetRectangle takes the corners, not sizes, so this area is 5 pixels wide and 2 high.
    // Shrinking by one on each side gives 1 to 3 across; vertically the top would pass the bottom,
    // so 0 to 1 is kept.
    SetRectangle(area, 0, 0, 4, 1);
    ShrinkArea(area);
    TScreenArea expected;
    SetRectangle(expected, 1, 0, 3, 1); // too low to shrink vertically
    EXPECT_FALSE(AreasDiffer(area, expected));
    expected.bottom = 2;
    EXPECT_TRUE(AreasDiffer(area, expected));
}

// The larger number is added first, so the answer cannot be that of the problem added last. An
// empty collection gives -1.
TEST_F(DisplayedProblemTest, LastProblemNumberIsTheLargest)
{
    EXPECT_EQ(GetLastProblemNumber(), -1);
    AddProblem(12);
    AddProblem(3);
    EXPECT_EQ(GetLastProblemNumber(), 12);
}

// The same state reached from solve and worker threads while a user
// interface runs (under Xvfb): every repaint, menu refresh and display change
// happens on the UI thread.
class DisplayedProblemUiThreadTest : public TWxAppTest<DisplayedProblemTest> {
protected:
    // The toolkit is asked about first; without it the state of the fixture is not set up.
    void SetUp() override
    {
        if (ToolkitMissing())
            return;
        DisplayedProblemTest::SetUp();
    }
};

TEST_F(DisplayedProblemUiThreadTest, WorkerReportsReachTheWindowOnTheUiThread)
{
    TChessProblem* problem = AddProblem(1);
    Show(problem);
    // An unmoved copy is enough: it is another object than the start position, so the change of
    // display made by the thread can be seen from the pointer.
    TChessboard moved = *problem->m_pStartPosition;
    moved.m_pParent = problem->m_pStartPosition;
    SetDisplayedPosition(&moved, true);

    const auto uiThread = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<std::thread::id> callers;
    int refreshes = 0, repaints = 0, rects = 0;
    // The hooks note the calling thread and leave the comparison to the end. The mutex keeps the
    // list and the counters sound even if a hook should run on the wrong thread.
    auto record = [&](int& count) {
        std::lock_guard lock(mutex);
        callers.push_back(std::this_thread::get_id());
        ++count;
    };
    TDisplayHooks hooks;
    hooks.refreshMenuState = [&] { record(refreshes); };
    hooks.invalidateMainWindow = [&](bool) { record(repaints); };
    hooks.invalidateRect = [&](int, int, int, int, bool) { record(rects); };
    SetDisplayHooks(hooks);
    std::string key = problem->m_pStartPosition->GetFENString(false);
    for (char& c : key)
        if (c == ' ')
            c = '_';

    std::atomic<bool> finished{false};
    std::thread solveThread([&] {
        MarkProblemPending(true, 1);
        // The display and the repaint calls lie between the two marks, as they would during a
        // solve.
        SetDisplayedPosition(problem->m_pStartPosition, true);
        OnTablebaseAnswer(key, 1);
        InvalidateBoardSquare(4, 0);
        MarkProblemPending(false, 1);
        finished = true;
    });
    // Reports reach the hooks only while this thread handles events, so pumping has to come before
    // the join. The finished flag alone would not do, since calls may still be queued when the
    // thread ends. Two of the three refreshes belong to the two marks, the third to the calls
    // between them.
    const bool done = PumpUntil([&] {
        std::lock_guard lock(mutex);
        return finished && refreshes == 3 && repaints == 1 && rects == 1;
    });
    // Joined before the assertion, which leaves the function on failure: destroying a thread that
    // is still joinable would end the program.
    solveThread.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), problem->m_pStartPosition);
    EXPECT_FALSE(IsAnySolvePending());
    for (const auto& caller : callers)
        EXPECT_EQ(caller, uiThread);
}

} // namespace
