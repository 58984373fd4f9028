// A lease gives a position a search context for the length of a search; a
// context the position named before is set aside meanwhile and named again
// when the lease ends, untouched.
#include <gtest/gtest.h>

#include <memory>

#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "platform/invariant_check.h"
#include "problems/chess_problem.h"

TEST(SearchContextLease, APositionWithoutAContextIsLeftWithoutOne)
{
    TChessboard position;
    position.m_pSearchContext = nullptr;
    {
        const TSearchContextLease lease(position);
        ASSERT_NE(position.m_pSearchContext, nullptr);
        EXPECT_EQ(position.m_pSearchContext->m_placement.Owner(), &position);
        EXPECT_EQ(position.m_pSearchContext->m_placement.Root(), &position);
    }
    EXPECT_EQ(position.m_pSearchContext, nullptr);
}

TEST(SearchContextLease, ThePositionsOwnContextIsSetAsideAndPutBackUntouched)
{
    const auto problem = std::make_unique<TChessProblem>();
    TChessboard& start = *problem->GetStartPosition();
    TSearchContext own(&start);
    own.m_analysisLog.NoteDoubtfulReason(7);
    own.m_placement.SetBranchId(3);
    start.m_pSearchContext = &own;
    {
        const TSearchContextLease lease(start);
        TSearchContext* leased = start.m_pSearchContext;
        ASSERT_NE(leased, nullptr);
        EXPECT_NE(leased, &own);
        // A fresh context, not a copy of the one set aside.
        EXPECT_EQ(leased->m_analysisLog.DoubtfulReason(), 0);
        EXPECT_EQ(leased->m_placement.BranchId(), 0);
        EXPECT_EQ(leased->m_runBinding.Run(), &problem->Run());
        leased->m_analysisLog.NoteDoubtfulReason(9);
    }
    EXPECT_EQ(start.m_pSearchContext, &own);
    EXPECT_EQ(own.m_analysisLog.DoubtfulReason(), 7);
    EXPECT_EQ(own.m_placement.BranchId(), 3);
    EXPECT_EQ(own.m_placement.Owner(), &start);
    start.m_pSearchContext = nullptr;
}

// A position copied from another names the other's context: a cloning lease
// gives the copy a clone of its own, and the copy names the original's again after.
TEST(SearchContextLease, ACopysInheritedContextComesBackAfterACloningLease)
{
    TChessboard owner;
    const TSearchContextLease ownerLease(owner);
    TSearchContext& X = *owner.m_pSearchContext;
    X.m_analysisLog.NoteDoubtfulReason(5);
    TChessboard worker = owner;
    ASSERT_EQ(worker.m_pSearchContext, &X);
    {
        const TSearchContextLease workerLease(worker, &X);
        ASSERT_NE(worker.m_pSearchContext, &X);
        EXPECT_EQ(worker.m_pSearchContext->m_analysisLog.DoubtfulReason(), 5);
        EXPECT_EQ(worker.m_pSearchContext->m_placement.Owner(), &worker);
        worker.m_pSearchContext->m_analysisLog.NoteDoubtfulReason(6);
    }
    EXPECT_EQ(worker.m_pSearchContext, &X);
    EXPECT_EQ(X.m_analysisLog.DoubtfulReason(), 5);
    EXPECT_EQ(owner.m_pSearchContext, &X);
}

// Leases nest: each puts back the context that was there when it began.
TEST(SearchContextLease, NestedLeasesPutBackTheirContextsInTurn)
{
    TChessboard position;
    position.m_pSearchContext = nullptr;
    const TSearchContextLease outer(position);
    TSearchContext* const first = position.m_pSearchContext;
    {
        const TSearchContextLease inner(position, first);
        EXPECT_NE(position.m_pSearchContext, first);
    }
    EXPECT_EQ(position.m_pSearchContext, first);
}

// The searches of a lease leave the position with the leased context; one
// that put another there is its caller's fault, which the checked builds stop on.
TEST(SearchContextLease, APositionLeftWithAnotherContextIsAFault)
{
    if constexpr (!platform::kInvariantsChecked)
        GTEST_SKIP() << "the invariant is checked in the checked builds only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TChessboard position;
            position.m_pSearchContext = nullptr;
            TSearchContext other(&position);
            const TSearchContextLease lease(position);
            position.m_pSearchContext = &other;
        },
        "invariant broken");
}
