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
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/solved_register.h"
#include <algorithm>
#include "engine/search/problem_records.h"

// The PeekRun and PeekAnalysis checks stand before the first Run() and Analysis() calls, so
// nothing those accessors do can influence them. Peek reports the pointer without making a value,
// which is what lets the test look without causing the allocation it wants to rule out.
TEST(OnFirstUse, ALoadedProblemHoldsNoSolveOnlyValue)
{
    std::map<std::int32_t, TChessProblem*> problems;
    LoadProblemText("1 #2 { FEN: 4k3/8/8/8/8/8/8/R3K3 }\n", L"one.cp", problems);
    // An assertion that stops the test, because the next line dereferences begin(), which an empty
    // map does not allow.
    ASSERT_EQ(problems.size(), 1u);
    const TChessProblem& p = *problems.begin()->second;
    EXPECT_EQ(p.PeekRun(), nullptr);
    EXPECT_EQ(p.PeekAnalysis(), nullptr);
    EXPECT_EQ(p.Run().m_moveCounts.Peek(), nullptr);
    EXPECT_EQ(p.Run().m_heuristicCombinations.Peek(), nullptr);
    EXPECT_EQ(p.Run().m_sharedReplyBoards.Peek(), nullptr);
    EXPECT_EQ(p.Run().m_kingFieldCache.Peek(), nullptr);
    EXPECT_EQ(p.Run().m_effectiveSortIndications.Peek(), nullptr);
    EXPECT_EQ(p.Run().m_nodeCountCache.Peek(), nullptr);
    EXPECT_EQ(p.Analysis().positionMap.Peek(), nullptr);
    EXPECT_EQ(p.m_pPositionAfterKey, nullptr);
    for (auto& [number, problem] : problems)
        delete problem;
}

// A miss and a clear on the unused cache both have to cope with a null pointer and leave it null;
// the store is what makes the map.
TEST(OnFirstUse, ReadingACacheThatWasNeverFilledAllocatesNothing)
{
    TChessProblem p;
    EXPECT_FALSE(p.FindNodeCountInCache(*p.GetStartPosition(), 0, 0));
    p.ClearNodeCountCache();
    EXPECT_EQ(p.Run().m_nodeCountCache.Peek(), nullptr);
    p.StoreNodeCountInCache(*p.GetStartPosition(), 0, 0, 7);
    ASSERT_NE(p.Run().m_nodeCountCache.Peek(), nullptr);
    EXPECT_TRUE(p.FindNodeCountInCache(*p.GetStartPosition(), 0, 0));
    // After one store of 7 and one hit the run's node counter reads 7, so the pair credits the
    // stored count once, and the earlier miss and clear add nothing.
    EXPECT_EQ(p.Run().m_counters.Nodes(), 7u);
}

// Covers construction and assignment in both directions, first on the bare wrapper and then on a
// whole problem.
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
    // Assigning from an empty source must drop the value the target already holds: {3} goes back
    // to a null pointer, not to an empty set.
    copy = empty;
    EXPECT_EQ(copy.Peek(), nullptr);
    copy = used;
    EXPECT_EQ(*copy, std::set<int>{3});
    used.Reset();
    EXPECT_EQ(used.Peek(), nullptr);
    // The arrow itself makes a new value, so the null check after Reset has to come before this
    // line. An empty set here shows that the 3 did not survive.
    EXPECT_TRUE(used->empty()) << "after a reset the next use starts afresh";

    // One known mate is added, so the copied problem must have that member with size 1, while the
    // reply boards, which the source never used, stay null in the copy.
    TChessProblem source;
    AddKnownMatePosition(source, source.GetStartPosition()->m_aBoard, 3);
    const TChessProblem solved(source);
    ASSERT_NE(solved.ReadAnalysis().m_knownMates.Peek(), nullptr);
    EXPECT_EQ(solved.ReadAnalysis().m_knownMates->size(), 1u);
    EXPECT_EQ(solved.Run().m_sharedReplyBoards.Peek(), nullptr);
}

// If two threads could both install a value, some would keep a pointer that differs from the final
// Peek, and the comparison after the join would show it.
TEST(OnFirstUse, ThreadsThatUseItFirstTogetherShareOneValue)
{
    // A new member per round gives twenty separate races for the first use; within one round there
    // is just one first use to race for.
    for (int round = 0; round < 20; ++round) {
        TOnFirstUse<std::vector<int>> member;
        // Sized before the threads start, so the vector never reallocates under them, and each
        // thread writes its own element without a lock.
        std::vector<const std::vector<int>*> seen(8);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&member, &seen, i] { seen[i] = &member.Get(); });
        // Joining makes the threads' writes to seen visible here; reading the elements earlier
        // would be a data race.
        for (std::thread& t : threads)
            t.join();
        for (const auto* value : seen)
            EXPECT_EQ(value, member.Peek());
    }
}

// The two registers are made when first asked for, the temporary one bound to its problem;
// threads that ask first together get the same register.
TEST(OnFirstUse, RegistersAreMadeOnFirstUseAndBoundToTheirProblem)
{
    std::map<std::int32_t, TChessProblem*> problems;
    LoadProblemText("1 #2 { FEN: 4k3/8/8/8/8/8/8/R3K3 }\n", L"one.cp", problems);
    ASSERT_EQ(problems.size(), 1u);
    TChessProblem& loaded = *problems.begin()->second;
    EXPECT_EQ(loaded.PeekSolvedSubproblemsRegister(), nullptr);
    EXPECT_EQ(loaded.PeekTemporaryRegister(), nullptr);
    std::vector<TAggregatedTemporaryChessboardRegister*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&loaded, &seen, i] { seen[i] = loaded.GetTemporaryRegister(); });
    for (std::thread& t : threads)
        t.join();
    ASSERT_NE(loaded.PeekTemporaryRegister(), nullptr);
    for (const auto* reg : seen)
        EXPECT_EQ(reg, loaded.PeekTemporaryRegister());
    EXPECT_EQ(loaded.GetTemporaryRegister()->GetProblem(), &loaded);
    // Asking for the temporary register must not make the other one as a side effect.
    EXPECT_EQ(loaded.PeekSolvedSubproblemsRegister(), nullptr);
    // The loaded problem's register, made later, is bound to the squares read, with its files
    // left for the display, even when the start position changed meanwhile.
    EXPECT_EQ(loaded.m_bRegisterFilesPending, 1);
    // A snapshot taken before the board is altered below; the lambda is called on the spot so that
    // the array can be const.
    const TSquares64 read = [&] {
        TSquares64 squares{};
        std::copy_n(loaded.GetStartPosition()->m_aBoard, 64, squares.begin());
        return squares;
    }();
    // Altering the start position before the first request lets the comparison tell squares kept
    // from loading apart from the board as it stands now.
    loaded.GetStartPosition()->m_aBoard[0] = loaded.GetStartPosition()->m_aBoard[4];
    TChessboardRegister<bool>* solved = loaded.GetSolvedSubproblemsRegister();
    ASSERT_NE(solved, nullptr);
    EXPECT_EQ(solved, loaded.PeekSolvedSubproblemsRegister());
    EXPECT_TRUE(std::equal(read.begin(), read.end(), solved->m_aProblemPosition));
    EXPECT_EQ(loaded.m_bRegisterFilesPending, 1);

    // A copy for solving gets a temporary register of its own, bound to the copy.
    const TChessProblem copy(loaded);
    // Peek is enough here: the source already had a temporary register when it was copied, so the
    // copy has one without anybody asking for it.
    ASSERT_NE(copy.PeekTemporaryRegister(), nullptr);
    EXPECT_NE(copy.PeekTemporaryRegister(), loaded.PeekTemporaryRegister());
    EXPECT_EQ(copy.PeekTemporaryRegister()->GetProblem(), &copy);
    // The copy is destroyed at the end of the scope, after this loop has deleted the problem it
    // came from, so its destructor must not reach into the source.
    for (auto& [number, problem] : problems)
        delete problem;
}

// Record keeps a message only while none is waiting, so "second" is dropped. Take hands the
// message out and clears the slot: a second Take finds nothing, and a later Record is accepted
// again.
TEST(OnFirstUse, AWorkerFailureKeepsTheFirstMessageOnce)
{
    TWorkerFailure failure;
    EXPECT_FALSE(failure.Take().has_value());
    failure.Record("first");
    failure.Record("second");
    EXPECT_EQ(failure.Take(), std::optional<std::string>("first"));
    EXPECT_FALSE(failure.Take().has_value());
    failure.Record("third");
    EXPECT_EQ(failure.Take(), std::optional<std::string>("third"));
    failure.Record("left for the destructor");
}
