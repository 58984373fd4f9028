/*
 * Checks the life of a search context: its fresh defaults, the clone made for a worker position,
 * the resets between searches and its deletion through the position that names it. A context
 * carries a stack of positions that point back to it, so a clone must redirect those pointers to
 * itself or two searches would share state. The tests give members values unlike their defaults,
 * then clone or reset and look at both sides. Ownership runs through all of it:
 * DeleteSearchContext frees the context a position names and clears the pointer, while log files
 * and shared vectors need their owner settled before they are released.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

#include "board/chessboard.h"
#include "engine/search/search_context.h"

TEST(SearchContext, DefaultsOfANewContext)
{
    TChessboard board;
    TSearchContext ctx(&board);
    EXPECT_EQ(ctx.m_placement.Root(), &board);
    // 0xFFFF stands for no side slot chosen, so children go to the ply stack. In the same way 0xFF
    // below stands for no move index and no square, since 0 would be a real one.
    EXPECT_EQ(ctx.m_placement.SideIndex(), 0xFFFF);
    EXPECT_EQ(ctx.m_placement.BranchId(), 0);
    EXPECT_EQ(ctx.m_levelWorker.ThreadCap(), 1);
    EXPECT_EQ(ctx.m_forcedMateState.ForcedMateLevel(), 2);
    EXPECT_EQ(ctx.m_blackMoveSwitches.BlockBlackPawnsLevel(), -1);
    EXPECT_EQ(ctx.m_immobilityState.ImmobileFigureCount(), 0);
    EXPECT_EQ(ctx.m_unblockState.EffParameter(), 1);
    EXPECT_EQ(ctx.m_unblockState.UnblockAppliedDynamically(), 1);
    EXPECT_EQ(ctx.m_pinnedRookState.PinnedRookQueenSquares()[3], 0xFF);
    EXPECT_EQ(ctx.m_forcedMateState.VerifyHeuristicsSource(), -1);
    EXPECT_TRUE(ctx.m_analysisLog.LogsMoves());
    EXPECT_EQ(ctx.m_analysisLog.File(), nullptr);
    EXPECT_TRUE(ctx.m_pause.IsRunning());
    // These plies sample the first, middle and high part of the per-ply tables rather than walking
    // them all.
    for (int p : {0, 1, 299, 599}) {
        EXPECT_EQ(ctx.m_plyMoves.CurrentMoveIndex(p), 0xFF);
        EXPECT_EQ(ctx.m_plyMoves.ListedMoveIndex(p), 0xFF);
        EXPECT_EQ(ctx.m_plyMoves.MoveCount(p), 0);
        EXPECT_EQ(ctx.m_plyMoves.MoveList(p), nullptr);
        EXPECT_EQ(ctx.m_plyMoves.RepetitionWord(p), 0);
        EXPECT_EQ(ctx.m_stacks.PlyStack()[p].m_shPliesLeft, 0); // zero-filled slots
    }
}

TEST(SearchContext, CloneRepointsEveryStackedPositionToTheClone)
{
    TChessboard owner;
    // Built with new because DeleteSearchContext frees it at the end; a context on the stack must
    // not go that way.
    auto* original = new TSearchContext(&owner);
    owner.m_pSearchContext = original;
    for (int i = 0; i < TSearchContext::kPlyStackSize; ++i) {
        original->m_stacks.WritablePlyStack()[i].m_pSearchContext = original;
        // Each slot carries its own index as plies left, so a slot copied to the wrong place in
        // the clone shows up at once.
        original->m_stacks.WritablePlyStack()[i].m_shPliesLeft = static_cast<WORD>(i);
    }
    original->m_forcedMateState.SetForcedMateLevel(7);
    original->m_foundKeys.AddKey(TMove{12, 28, 0, 0});
    original->m_pause.Pause();

    // The copy still names the original context. It has to be given the clone before
    // DeleteSearchContext(worker), which would otherwise free the original while the owner still
    // uses it.
    TChessboard worker = owner;
    TSearchContext* clone = original->Clone(&worker);
    worker.m_pSearchContext = clone;
    for (int i = 0; i < TSearchContext::kPlyStackSize; ++i) {
        ASSERT_EQ(clone->m_stacks.PlyStack()[i].m_pSearchContext, clone) << i;
        ASSERT_EQ(clone->m_stacks.PlyStack()[i].m_shPliesLeft, i);
        // Cloning must redirect only the copies; the original's slots go on naming the original.
        ASSERT_EQ(original->m_stacks.PlyStack()[i].m_pSearchContext, original);
    }
    EXPECT_NE(clone->m_stacks.PlyStack(), original->m_stacks.PlyStack());
    EXPECT_EQ(clone->m_placement.Owner(), &worker);
    EXPECT_EQ(clone->m_placement.Root(), &worker);
    EXPECT_EQ(clone->m_forcedMateState.ForcedMateLevel(), 7);
    ASSERT_EQ(clone->m_foundKeys.Keys().size(), 1u);
    EXPECT_EQ(clone->m_foundKeys.Keys()[0].to, 28);
    // A pause is part of what is copied: a clone taken from a paused context starts out paused.
    EXPECT_TRUE(clone->m_pause.IsPaused());

    DeleteSearchContext(worker);
    EXPECT_EQ(worker.m_pSearchContext, nullptr);
    DeleteSearchContext(owner);
}

// A black node's marked captures keep their save-queen/rook deadlines in a
// clone: the hand-offs of the owner and of the stacked positions follow them
// to the clone's copies, those of a position outside the context stay its own.
TEST(SearchContext, CloneKeepsTheSaveQueenRookHandOffsOfItsCopies)
{
    TChessboard owner;
    owner.m_shPliesLeft = 12;
    auto* original = new TSearchContext(&owner);
    owner.m_pSearchContext = original;
    TChessboard* stack = original->m_stacks.WritablePlyStack();
    for (int i = 0; i < TSearchContext::kPlyStackSize; ++i)
        stack[i].m_shPliesLeft = static_cast<WORD>(i);
    TChessboard outside;
    outside.m_shPliesLeft = 4;
    const TMove capture{27, 35, 0, 0}; // a black man takes White's queen on d5
    // The same capture is handed off from three positions with three deadlines, 3, 5 and 7. A
    // lookup that matched the move alone, or mixed up the positions, would return a wrong number.
    original->m_saveQueenRookHandOffs.HandOff(&owner, capture, 3);
    original->m_saveQueenRookHandOffs.HandOff(&stack[8], capture, 5);
    original->m_saveQueenRookHandOffs.HandOff(&outside, capture, 7);

    TChessboard worker = owner;
    TSearchContext* clone = original->Clone(&worker);
    worker.m_pSearchContext = clone;
    struct TCase {
        const TChessboard* from;
        WORD deadline;
        const char* why;
    };
    // In the clone the hand-offs are found under the addresses of the copies: the owner's under
    // the worker, that of slot 8 under the clone's slot 8. The outside position has no copy, so
    // its own address still finds it.
    const TCase cases[] = {
        {&worker, 3, "the owner's copy"},
        {&clone->m_stacks.PlyStack()[8], 5, "the copy of a stacked position"},
        {&outside, 7, "a position outside the context"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.why);
        const TSaveQueenRookHandOffState::THandOff* handOff = clone->m_saveQueenRookHandOffs.Find(c.from, capture);
        ASSERT_NE(handOff, nullptr);
        EXPECT_EQ(handOff->wDeadline, c.deadline);
    }
    // The original keeps its own.
    ASSERT_NE(original->m_saveQueenRookHandOffs.Find(&stack[8], capture), nullptr);
    // Redirecting happens in the clone's records only, so the original still answers for its own
    // slot 8 with deadline 5.
    EXPECT_EQ(original->m_saveQueenRookHandOffs.Find(&stack[8], capture)->wDeadline, 5);

    DeleteSearchContext(worker);
    DeleteSearchContext(owner);
}

// A clone's stack may be memory another context used and gave back, written
// all over or slot by slot: every byte of every slot is its source's all the
// same (only the slots' context is the clone, the slots the source never used
// getting it when a search first takes them), and so is every member the
// source had at its defaults.
TEST(SearchContext, ACloneOnAStackUsedBeforeHoldsExactlyItsSourcesSlots)
{
    // Rounds 0 and 2 overwrite the whole stack; rounds 1 and 3 overwrite slots 0, 3, 6 and so on
    // up to 39, taken one at a time through PlySlot. The two ways matter because a context that
    // notes which slots were taken could clean up after one and miss the other.
    for (int round = 0; round < 4; ++round) {
        TChessboard used;
        auto* dirty = new TSearchContext(&used);
        if (round % 2 == 0)
            std::memset(static_cast<void*>(dirty->m_stacks.WritablePlyStack()), 0xA5, sizeof(TChessboard) * TSearchContext::kPlyStackSize);
        else
            for (int i = 0; i < 40; i += 3)
                std::memset(static_cast<void*>(&dirty->PlySlot(i)), 0x5A, sizeof(TChessboard));
        // Leaves a move count of 9 at ply 3 as well, which the check of plies 0, 3 and 599 further
        // down would catch if it came through to the clone.
        dirty->m_plyMoves.SetMoveCount(3, 9);
        delete dirty;
    }
    TChessboard owner;
    TSearchContext source(&owner);
    // Only slots 5 and 2 of the source are touched, so nearly the whole clone must show slots
    // still at their defaults, where leftovers of the earlier context would be seen.
    source.PlySlot(5).m_shPliesLeft = 5;
    source.PlySlot(2).m_pSearchContext = &source;
    TChessboard worker = owner;
    const std::unique_ptr<TSearchContext> clone(source.Clone(&worker));
    // Taking a slot through PlySlot gives it the clone as its context, the one difference allowed.
    // The copy called seen gets the source's pointer put back, so that the comparison covers every
    // remaining byte. The source is read through PlyStack, which shows its pointer as stored.
    for (int i = 0; i < TSearchContext::kPlyStackSize; ++i) {
        // Every slot a search takes names the clone.
        const TChessboard& slot = clone->PlySlot(i);
        ASSERT_EQ(slot.m_pSearchContext, clone.get()) << i;
        TChessboard seen = slot;
        seen.m_pSearchContext = source.m_stacks.PlyStack()[i].m_pSearchContext;
        ASSERT_EQ(std::memcmp(static_cast<const void*>(&seen), static_cast<const void*>(&source.m_stacks.PlyStack()[i]), sizeof(TChessboard)), 0) << i;
    }
    for (int p : {0, 3, 599}) {
        EXPECT_EQ(clone->m_plyMoves.MoveCount(p), 0) << p;
        EXPECT_EQ(clone->m_plyMoves.CurrentMoveIndex(p), 0xFF) << p;
    }
    EXPECT_EQ(clone->m_placement.Root(), &worker);
    EXPECT_EQ(clone->m_levelWorker.ThreadCap(), source.m_levelWorker.ThreadCap());
}

// The argument decides about the owner and the root only: true keeps both, false sets both to
// null. The search state goes back to its defaults, for example the forced mate level from 5 to 2
// and the branch from 9 to 0.
TEST(SearchContext, ResetKeepsOrClearsOwnerAndRoot)
{
    TChessboard board;
    TSearchContext ctx(&board);
    ctx.m_forcedMateState.SetForcedMateLevel(5);
    ctx.m_placement.SetBranchId(9);
    ctx.m_analysisLog.NoteDoubtfulReason(-7);
    ctx.m_plyMoves.SetMoveCount(3, 4);
    ctx.ResetSearchState(true);
    EXPECT_EQ(ctx.m_placement.Owner(), &board);
    EXPECT_EQ(ctx.m_placement.Root(), &board);
    EXPECT_EQ(ctx.m_forcedMateState.ForcedMateLevel(), 2);
    EXPECT_EQ(ctx.m_placement.BranchId(), 0);
    EXPECT_EQ(ctx.m_plyMoves.MoveCount(3), 0);
    EXPECT_EQ(ctx.m_analysisLog.DoubtfulReason(), -7); // not touched by the reset
    ctx.ResetSearchState(false);
    EXPECT_EQ(ctx.m_placement.Owner(), nullptr);
    EXPECT_EQ(ctx.m_placement.Root(), nullptr);
}

// The solve flags of a new context, and what the reset of the search state
// gives them back: relaxation, fallback and the second pass on, the king-move
// special case on, no king-on-the-edge wrapper open.
TEST(SearchContext, TheSolveFlagsStartOnAndTheResetSwitchesThemOnAgain)
{
    TChessboard board;
    TSearchContext ctx(&board);
    auto expectDefaults = [&](const char* when) {
        EXPECT_EQ(ctx.m_solveFlags.RelaxHeuristics(), 1) << when;
        EXPECT_EQ(ctx.m_solveFlags.HeuristicsFallback(), 1) << when;
        EXPECT_EQ(ctx.m_solveFlags.KingMoveSpecialCaseEnabled(), 1) << when;
        EXPECT_EQ(ctx.m_solveFlags.KingOnEdgeFirstNesting(), 0) << when;
        EXPECT_EQ(ctx.m_solveFlags.AllowSecondPass(), 1) << when;
    };
    expectDefaults("new");
    // Every flag is moved off its default first, so that the reset has something to undo. The
    // king-on-the-edge nesting is entered and never left, hence the reset itself must bring it
    // back to 0.
    ctx.m_solveFlags.SetRelaxHeuristics(0);
    ctx.m_solveFlags.SetHeuristicsFallback(0);
    ctx.m_solveFlags.SetKingMoveSpecialCase(0);
    ctx.m_solveFlags.EnterKingOnEdgeFirst();
    ctx.m_solveFlags.SetAllowSecondPass(0);
    ctx.ResetSearchState(true);
    expectDefaults("after the reset");
}

// A side slot is used when its index is at least the parent's plies and still inside the side
// stack. For a parent with 7 plies, index 5 gives ply slot 7, index 7 gives side slot 7, and index
// 12 gives side slot 12: the index picks the slot, not the plies.
TEST(SearchContext, ChildSlotFollowsTheSideIndex)
{
    TChessboard board;
    TSearchContext ctx(&board);
    EXPECT_EQ(ctx.ChildSlot(7), &ctx.m_stacks.PlyStack()[7]);
    ctx.m_placement.UseSideSlot(5); // below the parent's plies: still the ply stack
    EXPECT_EQ(ctx.ChildSlot(7), &ctx.m_stacks.PlyStack()[7]);
    ctx.m_placement.UseSideSlot(7);
    EXPECT_EQ(ctx.ChildSlot(7), &ctx.m_stacks.SideStack()[7]);
    ctx.m_placement.UseSideSlot(12);
    EXPECT_EQ(ctx.ChildSlot(7), &ctx.m_stacks.SideStack()[12]);
    // An index past the side stack's end never hands out memory beyond it.
    ctx.m_placement.UseSideSlot(TSearchContext::kSideStackSize);
    EXPECT_EQ(ctx.ChildSlot(7), &ctx.m_stacks.PlyStack()[7]);
    // One below the marker for no side slot, so a test for the marker alone would let it through;
    // the check against the stack's size has to refuse it.
    ctx.m_placement.UseSideSlot(0xFFFE);
    EXPECT_EQ(ctx.ChildSlot(7), &ctx.m_stacks.PlyStack()[7]);

    board.m_pSearchContext = &ctx;
    board.m_shPliesLeft = 3;
    ctx.m_placement.LeaveSideStack();
    TChessboard* child = PrepareChildSlot(board);
    EXPECT_EQ(child, &ctx.m_stacks.PlyStack()[3]);
    EXPECT_EQ(child->m_pParent, &board);
    // Preparing the slot links the parent and copies its plies left unchanged. The count drops
    // only when a move is made on the child.
    EXPECT_EQ(child->m_shPliesLeft, 3);
}

TEST(SearchContext, SharedMovesLogStaysOpenWhenTheContextGoes)
{
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    TChessboard board;
    board.m_pSearchContext = new TSearchContext(&board);
    board.m_pSearchContext->m_analysisLog.TakeOwnFile(log, 0);
    // Once marked as inherited, the file belongs to someone else, and deleting the context must
    // leave it open. Both the write and the close after the deletion have to succeed.
    board.m_pSearchContext->m_analysisLog.MarkFileInherited();
    DeleteSearchContext(board);
    EXPECT_GT(std::fputs("still open\n", log), -1);
    EXPECT_EQ(std::fclose(log), 0);
}

TEST(SearchContext, CloneNeverClosesTheParentsMovesLog)
{
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    TChessboard board;
    TSearchContext parent(&board);
    parent.m_analysisLog.TakeOwnFile(log, 0);
    TChessboard worker;
    // The clone is deleted at once, since only its destruction matters here: it knows the parent's
    // log but must not close it.
    delete parent.Clone(&worker);
    EXPECT_GT(std::fputs("parent's log still open\n", log), -1);
    // The parent still counts the file as its own and is destroyed at the end of the test. It has
    // to let go before fclose, or the file could be closed twice.
    parent.m_analysisLog.ForgetFile();
    EXPECT_EQ(std::fclose(log), 0);
}

TEST(SearchContext, SnapshotOwnsItsSharedVectorsAndNoMoveLists)
{
    TChessboard board;
    TSearchContext source(&board);
    std::vector<BYTE> results{254, 254};
    TMove list[2] = {};
    // Only the address of the local vector is stored. The snapshot must therefore make a vector of
    // its own, equal in content, to stay valid after the local one is gone.
    source.m_plyMoves.ShareFirstMoveVectors(&results, nullptr, nullptr);
    source.m_plyMoves.ListMoves(4, list, source.m_plyMoves.MoveCount(4));
    TSearchContext snapshot(nullptr);
    snapshot.CopyConstructMembers(source);
    ASSERT_NE(snapshot.m_plyMoves.SharedVector(0), nullptr);
    EXPECT_NE(snapshot.m_plyMoves.SharedVector(0), &results);
    EXPECT_EQ(*snapshot.m_plyMoves.SharedVector(0), results);
    // The move list at ply 4 lies in a local array of the source's user, so the snapshot drops the
    // pointer instead of keeping one that may dangle.
    EXPECT_EQ(snapshot.m_plyMoves.MoveList(4), nullptr);
    // The copied vector is the snapshot's own and is freed by hand here; forgetting it afterwards
    // keeps the snapshot from holding a pointer to freed memory.
    delete snapshot.m_plyMoves.SharedVector(0);
    snapshot.m_plyMoves.ForgetSharedVector(0);
}

TEST(SearchContext, ResetForALaterStartKeepsTheHeuristicSettings)
{
    TChessboard board;
    TSearchContext context(&board);
    const TChessboard* root = context.m_placement.Root();
    context.m_heuristicParams.SetEdgeStrict(0);
    context.m_heuristicParams.SetDynamicRelaxation(0);
    context.m_plyMoves.SetMoveCount(5, 3);
    context.m_placement.UseSideSlot(4);
    // Two verdicts are entered without being left, as when a search is broken off, and the reset
    // must take the nesting from 2 to 0.
    for (int i = 0; i < 2; ++i)
        context.m_nesting.EnterVerdict();
    // The facts the edge relaxation after a capture asks for.
    context.m_immobilityState.SetImmobileFigureCount(2);
    context.m_immobilityState.RecordImmobilityRootSummary(2, 0, 0, 0, 0, 0, 0);
    context.m_choiceState.SetRootBlackHeavyCount(1);
    // Unlike ResetSearchState, this reset keeps the heuristic settings and the facts recorded
    // about the root. It clears what belongs to one search: move counts, the side slot and the
    // nesting. The root stays as well.
    context.ResetSearchFields();
    EXPECT_EQ(context.m_immobilityState.ImmobileBlackPieces(), 2) << "what White's make-move reads after a capture";
    EXPECT_EQ(context.m_heuristicParams.EdgeStrict(), 0);
    EXPECT_EQ(context.m_heuristicParams.DynamicRelaxation(), 0);
    EXPECT_EQ(context.m_immobilityState.ImmobileFigureCount(), 2);
    EXPECT_EQ(context.m_choiceState.RootBlackHeavyCount(), 1);
    EXPECT_EQ(context.m_plyMoves.MoveCount(5), 0);
    EXPECT_EQ(context.m_placement.SideIndex(), 0xFFFF);
    EXPECT_EQ(context.m_nesting.VerdictNesting(), 0);
    EXPECT_EQ(context.m_placement.Root(), root);
}

// One value is set in each area record, and each is looked up in the clone. A record left out of
// the copying would show its default there.
TEST(SearchContext, ACloneCopiesEveryAreaRecordAndAResetKeepsOnlyTheConstructionLists)
{
    TChessboard owner;
    // The lease makes the context and takes it away, so no DeleteSearchContext is needed. The
    // worker's lease is declared later and so ends first, while the context it was cloned from
    // still exists.
    TSearchContextLease lease(owner);
    TSearchContext& X = *owner.m_pSearchContext;
    X.m_heuristicParams.SetKeyFigureSquare(12);
    X.m_unblockState.SetBlockingFigureCount(3);
    X.m_immobilityState.SetImmobileFigureCount(2);
    X.m_choiceState.SetAsideBlackMan(44);
    BYTE referenceBoard[64] = {};
    // Only the last square is filled, so a copy that stopped short of all 64 bytes would fail.
    referenceBoard[63] = BLACK_ROOK;
    X.m_pinnedRookState.SetPinnedRookReferenceBoard(referenceBoard);
    X.m_quickerMateState.AllowQuickerMateAdditionalMoves(5);
    TSquareList65 queenStay;
    queenStay.AddUnique(9);
    X.m_singleQueenState.StoreSquareLists(queenStay, TSquareList65{});
    const TKingRouteRecord route[] = {TKingRouteRecord{21, {}}};
    X.m_seaSnakeState.AcceptSeaSnakeLine(TSeaSnakeDescriptor{}, route);
    X.m_preEvaluationState.BarWhiteKingSquare(30);
    X.m_forcedMateState.EnterForcedMateCustomMode();

    TChessboard worker = owner;
    TSearchContextLease workerLease(worker, &X);
    const TSearchContext& C = *worker.m_pSearchContext;
    EXPECT_EQ(C.m_heuristicParams.KeyFigureSquare(), 12);
    EXPECT_EQ(C.m_unblockState.BlockingFigureCount(), 3);
    EXPECT_EQ(C.m_immobilityState.ImmobileFigureCount(), 2);
    EXPECT_TRUE(C.m_choiceState.SetAsideBlackMen().Contains(44));
    EXPECT_EQ(C.m_pinnedRookState.PinnedRookReferenceBoard()[63], BLACK_ROOK);
    EXPECT_EQ(C.m_quickerMateState.QuickerMateExtraGain(), 5);
    EXPECT_TRUE(C.m_singleQueenState.StayList().Contains(9));
    ASSERT_EQ(C.m_seaSnakeState.SeaSnakeRoute().size(), 1);
    EXPECT_EQ(C.m_seaSnakeState.SeaSnakeRoute()[0].square, 21);
    EXPECT_TRUE(C.m_preEvaluationState.BarredWhiteKingSquares().Contains(30));
    EXPECT_EQ(C.m_forcedMateState.ForcedMateCustomMode(), 1);

    // Settings and results of the search return to their defaults, among them the key figure
    // square to 0xFF and the sea-snake route to empty. The set-aside men, the queen's stay squares
    // and the barred king squares survive, so whoever needs those lists empty cannot rely on this
    // reset.
    X.ResetSearchState(true);
    EXPECT_EQ(X.m_heuristicParams.KeyFigureSquare(), 0xFF);
    EXPECT_EQ(X.m_unblockState.BlockingFigureCount(), 0);
    EXPECT_EQ(X.m_quickerMateState.QuickerMateExtraGain(), 0);
    EXPECT_TRUE(X.m_seaSnakeState.SeaSnakeRoute().empty());
    EXPECT_EQ(X.m_forcedMateState.ForcedMateCustomMode(), 0);
    EXPECT_TRUE(X.m_choiceState.SetAsideBlackMen().Contains(44));
    EXPECT_TRUE(X.m_singleQueenState.StayList().Contains(9));
    EXPECT_TRUE(X.m_preEvaluationState.BarredWhiteKingSquares().Contains(30));
}
