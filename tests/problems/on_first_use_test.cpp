// The problem's solve-only members are one pointer each until a solve uses
// them: a loaded problem allocates none, a copy copies only what exists, and
// searches that reach one first at the same time share one value.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>
#include <vector>

#include "problems/chess_problem.h"
#include "problems/collection_reader.h"
#include "problems/on_first_use.h"
#include "engine/runner/problem_records.h"

TEST(OnFirstUse, ALoadedProblemHoldsNoSolveOnlyValue)
{
    std::map<std::int32_t, TChessProblem*> problems;
    LoadProblemText("1 #2 { FEN: 4k3/8/8/8/8/8/8/R3K3 }\n", L"one.cp", problems);
    ASSERT_EQ(problems.size(), 1u);
    const TChessProblem& p = *problems.begin()->second;
    EXPECT_EQ(p.m_moveCounts.Peek(), nullptr);
    EXPECT_EQ(p.m_knownMates.Peek(), nullptr);
    EXPECT_EQ(p.m_heuristicCombinations.Peek(), nullptr);
    EXPECT_EQ(p.m_evaluatorPositions.Peek(), nullptr);
    EXPECT_EQ(p.m_kingFieldCache.Peek(), nullptr);
    EXPECT_EQ(p.m_pieceMap.Peek(), nullptr);
    EXPECT_EQ(p.m_rootMoveSet.Peek(), nullptr);
    EXPECT_EQ(p.m_effectiveSortIndications.Peek(), nullptr);
    EXPECT_EQ(p.m_nodeCountCache.Peek(), nullptr);
    EXPECT_EQ(p.m_positionMap.Peek(), nullptr);
    EXPECT_EQ(p.m_pPositionAfterKey, nullptr);
    for (auto& [number, problem] : problems)
        delete problem;
}

TEST(OnFirstUse, ReadingACacheThatWasNeverFilledAllocatesNothing)
{
    TChessProblem p;
    EXPECT_FALSE(p.FindNodeCountInCache(*p.GetStartPosition(), 0, 0));
    p.ClearNodeCountCache();
    EXPECT_EQ(p.m_nodeCountCache.Peek(), nullptr);
    p.StoreNodeCountInCache(*p.GetStartPosition(), 0, 0, 7);
    ASSERT_NE(p.m_nodeCountCache.Peek(), nullptr);
    EXPECT_TRUE(p.FindNodeCountInCache(*p.GetStartPosition(), 0, 0));
    EXPECT_EQ(p.m_nNodes.load(), 7u);
}

TEST(OnFirstUse, ACopyHasAValueOnlyWhereTheSourceHasOne)
{
    TOnFirstUse<std::set<int>> empty;
    const TOnFirstUse<std::set<int>> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.Peek(), nullptr);

    TOnFirstUse<std::set<int>> used;
    used->insert(3);
    TOnFirstUse<std::set<int>> copy(used);
    ASSERT_NE(copy.Peek(), nullptr);
    EXPECT_NE(copy.Peek(), used.Peek()) << "a copy owns its value";
    EXPECT_EQ(*copy, std::set<int>{3});
    copy = empty;
    EXPECT_EQ(copy.Peek(), nullptr);
    copy = used;
    EXPECT_EQ(*copy, std::set<int>{3});
    used.Reset();
    EXPECT_EQ(used.Peek(), nullptr);
    EXPECT_TRUE(used->empty()) << "after a reset the next use starts afresh";

    TChessProblem source;
    AddKnownMatePosition(source, source.GetStartPosition()->m_aBoard, 3);
    const TChessProblem solved(source);
    ASSERT_NE(solved.m_knownMates.Peek(), nullptr);
    EXPECT_EQ(solved.m_knownMates->size(), 1u);
    EXPECT_EQ(solved.m_pieceMap.Peek(), nullptr);
}

TEST(OnFirstUse, ThreadsThatUseItFirstTogetherShareOneValue)
{
    for (int round = 0; round < 20; ++round) {
        TOnFirstUse<std::vector<int>> member;
        std::vector<const std::vector<int>*> seen(8);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&member, &seen, i] { seen[i] = &member.Get(); });
        for (std::thread& t : threads)
            t.join();
        for (const auto* value : seen)
            EXPECT_EQ(value, member.Peek());
    }
}
