// The nodes reach their problem's solving record through the search context:
// bound where a context is built or attached, kept by a clone, bound for its
// span to another problem whose position it searches.
#include <gtest/gtest.h>

#include <memory>

#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

TEST(SearchRunBinding, ALeaseBindsTheContextToThePositionsProblem)
{
    const auto problem = std::make_unique<TChessProblem>();
    TChessboard& start = *problem->GetStartPosition();
    {
        const TSearchContextLease lease(start);
        ASSERT_NE(start.m_pSearchContext, nullptr);
        EXPECT_EQ(start.m_pSearchContext->m_runBinding.Run(), &problem->Run());
        EXPECT_EQ(start.m_pSearchContext->m_runBinding.Problem(), problem.get());
        EXPECT_EQ(NodeRun(start), &problem->Run());
        EXPECT_EQ(SearchRunOf(start), &problem->Run());
    }
    EXPECT_EQ(start.m_pSearchContext, nullptr);
}

TEST(SearchRunBinding, APositionWithoutAProblemHasNoRun)
{
    TChessboard position;
    position.m_pProblem = nullptr;
    const TSearchContextLease lease(position);
    EXPECT_EQ(position.m_pSearchContext->m_runBinding.Run(), nullptr);
    EXPECT_EQ(NodeRun(position), nullptr);
    EXPECT_EQ(SearchRunOf(position), nullptr);
}

TEST(SearchRunBinding, ACloneKeepsItsParentsRun)
{
    const auto problem = std::make_unique<TChessProblem>();
    TChessboard& start = *problem->GetStartPosition();
    const TSearchContextLease lease(start);
    TChessboard worker = start;
    worker.m_pSearchContext = nullptr;
    const std::unique_ptr<TSearchContext> clone(start.m_pSearchContext->Clone(&worker));
    worker.m_pSearchContext = clone.get();
    EXPECT_EQ(clone->m_runBinding.Run(), &problem->Run());
    EXPECT_EQ(NodeRun(worker), &problem->Run());
    worker.m_pSearchContext = nullptr;
}

// A search of another problem's position on a context binds the context to
// that problem's record for its span, and the binding before comes back after it.
TEST(SearchRunBinding, ASearchOfAnotherProblemBindsTheContextForItsSpan)
{
    const auto first = std::make_unique<TChessProblem>();
    const auto second = std::make_unique<TChessProblem>();
    TChessboard position;
    position.m_pProblem = first.get();
    const TSearchContextLease lease(position);
    EXPECT_EQ(NodeRun(position), &first->Run());
    {
        const TSearchRunBinding binding(position.m_pSearchContext, second.get());
        position.m_pProblem = second.get();
        EXPECT_EQ(NodeRun(position), &second->Run());
        EXPECT_EQ(position.m_pSearchContext->m_runBinding.Problem(), second.get());
        EXPECT_TRUE(position.m_pSearchContext->IsBoundTo(second.get()));
    }
    position.m_pProblem = first.get();
    EXPECT_EQ(NodeRun(position), &first->Run());
    EXPECT_EQ(position.m_pSearchContext->m_runBinding.Problem(), first.get());
    {
        const TSearchRunBinding binding(position.m_pSearchContext, nullptr);
        position.m_pProblem = nullptr;
        EXPECT_EQ(NodeRun(position), nullptr);
        EXPECT_EQ(SearchRunOf(position), nullptr);
    }
    position.m_pProblem = first.get();
    EXPECT_EQ(SearchRunOf(position), &first->Run());
}

// A context built for a position serves the position's problem from the start.
TEST(SearchRunBinding, AContextBuiltForAPositionIsBoundToItsProblem)
{
    const auto problem = std::make_unique<TChessProblem>();
    TChessboard position;
    position.m_pProblem = problem.get();
    TSearchContext context(&position);
    position.m_pSearchContext = &context;
    EXPECT_EQ(context.m_runBinding.Run(), &problem->Run());
    EXPECT_EQ(context.m_runBinding.Problem(), problem.get());
    EXPECT_EQ(NodeRun(position), &problem->Run());
    position.m_pSearchContext = nullptr;
}

// A context made before its position had a problem is bound once it serves one.
TEST(SearchRunBinding, AContextMadeBeforeItsProblemIsBoundWhereItStartsServingIt)
{
    const auto problem = std::make_unique<TChessProblem>();
    TChessboard position;
    position.m_pProblem = nullptr;
    TSearchContext context(&position);
    position.m_pSearchContext = &context;
    position.m_pProblem = problem.get();
    EXPECT_EQ(context.m_runBinding.Run(), nullptr);
    EXPECT_FALSE(context.IsBoundTo(problem.get()));
    context.BindRun(problem.get());
    EXPECT_EQ(NodeRun(position), &problem->Run());
    EXPECT_EQ(context.m_runBinding.Run(), &problem->Run());
    position.m_pSearchContext = nullptr;
}

// A record replaced by a fresh solve's leaves the context bound to none of the
// problem's current ones until it is bound again.
TEST(SearchRunBinding, AReplacedRecordIsNoLongerTheCurrentOne)
{
    const auto problem = std::make_unique<TChessProblem>();
    TChessboard position;
    position.m_pProblem = problem.get();
    TSearchContext context(&position);
    EXPECT_TRUE(context.IsBoundTo(problem.get()));
    TSolveRun& fresh = problem->StartSolveRun();
    EXPECT_FALSE(context.IsBoundTo(problem.get()));
    context.BindRun(problem.get());
    EXPECT_TRUE(context.IsBoundTo(problem.get()));
    EXPECT_EQ(context.m_runBinding.Run(), &fresh);
}

// A position searched without a context reads its problem's record directly.
TEST(SearchRunBinding, APositionWithoutAContextReadsItsProblemsRun)
{
    const auto problem = std::make_unique<TChessProblem>();
    TChessboard position;
    position.m_pSearchContext = nullptr;
    position.m_pProblem = problem.get();
    EXPECT_EQ(SearchRunOf(position), &problem->Run());
    position.m_pProblem = nullptr;
    EXPECT_EQ(SearchRunOf(position), nullptr);
}
