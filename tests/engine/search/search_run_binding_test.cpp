// The nodes reach their problem's solving record through the search context:
// bound where a context is attached, kept by a clone, bound anew for a
// position of another problem.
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
        EXPECT_EQ(start.m_pSearchContext->m_pRun, &problem->Run());
        EXPECT_EQ(start.m_pSearchContext->m_pRunProblem, problem.get());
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
    EXPECT_EQ(position.m_pSearchContext->m_pRun, nullptr);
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
    EXPECT_EQ(clone->m_pRun, &problem->Run());
    EXPECT_EQ(NodeRun(worker), &problem->Run());
    worker.m_pSearchContext = nullptr;
}

TEST(SearchRunBinding, ANodeUnderAnotherProblemBindsItsContextAnew)
{
    const auto first = std::make_unique<TChessProblem>();
    const auto second = std::make_unique<TChessProblem>();
    TChessboard position;
    position.m_pProblem = first.get();
    const TSearchContextLease lease(position);
    EXPECT_EQ(NodeRun(position), &first->Run());
    position.m_pProblem = second.get();
    EXPECT_EQ(NodeRun(position), &second->Run());
    EXPECT_EQ(position.m_pSearchContext->m_pRunProblem, second.get());
    position.m_pProblem = nullptr;
    EXPECT_EQ(NodeRun(position), nullptr);
    EXPECT_EQ(SearchRunOf(position), nullptr);
}

// A context made before its position had a problem binds on the first node.
TEST(SearchRunBinding, AContextMadeBeforeItsProblemBindsOnFirstUse)
{
    const auto problem = std::make_unique<TChessProblem>();
    TChessboard position;
    position.m_pProblem = nullptr;
    TSearchContext context(&position);
    position.m_pSearchContext = &context;
    position.m_pProblem = problem.get();
    EXPECT_EQ(context.m_pRun, nullptr);
    EXPECT_EQ(NodeRun(position), &problem->Run());
    EXPECT_EQ(context.m_pRun, &problem->Run());
    position.m_pSearchContext = nullptr;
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
