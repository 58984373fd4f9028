// The level-1 members of the forced-mate node: the member table, each member
// entered through a worker slot and through its driver, the logging twins,
// every mate they answer confirmed by the exhaustive search, and the entry's
// refusal of a depth it has no member for.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/runner/ffm_level_workers.h"
#include "engine/runner/multithreading_level_driver.h"
#include "engine/runner/thread_slots.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "support/brute_force_mate.h"
#include "support/ffm_member_check.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

TEST(FFMLevelOneMembers, EveryMemberAnswersThroughItsSlotDriverAndTwinAndItsMatesAreMates)
{
    ffmcheck::TTableRun run;
    run.samples = ffmcheck::SamplePositions();
    ffmcheck::ExpectEveryMemberOfTable(ffmcheck::LevelTableRows(1), run);
    // The same position set up once, the slot's run after the direct call.
    const ffmcheck::TSample* last = nullptr;
    for (const auto& sample : run.samples)
        if (!sample.line.empty())
            last = &sample;
    ASSERT_NE(last, nullptr);
    for (const TFFMVariant& row : ffmcheck::LevelTableRows(1)) {
        auto own = ffmcheck::SetUpSample(*last, row.level);
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(ffmcheck::RunThroughSlot(row, *own->position)) << ffmcheck::Describe(row);
    }
}

TEST(FFMLevelOneMembers, TheEntryRefusesAQuickerMateDepthItHasNoMemberFor)
{
    ffmcheck::TSample sample;
    for (const auto& candidate : ffmcheck::SamplePositions())
        if (!candidate.line.empty()) {
            sample = candidate;
            break;
        }
    ASSERT_FALSE(sample.line.empty());
    for (short depth : {0, 3, -11, 10})
        EXPECT_TRUE(ffmcheck::CheckEntryRefusesDepth(1, depth, sample)) << "depth " << depth;
}

TEST(FFMLevelOneMembers, TheDriverWritesEachRowsSixValuesIntoItsSlots)
{
    for (const TFFMVariant& row : ffmcheck::LevelTableRows(1)) {
        TMultithreadingLevelThreadFFM slot;
        WriteSlotVariant(slot, row);
        EXPECT_EQ(slot.byFFMLevel, 1);
        EXPECT_EQ(slot.byVerifyHeuristics, row.verify == -1 ? 255 : row.verify) << ffmcheck::Describe(row);
        EXPECT_EQ(slot.bLog, row.log ? 1 : 0);
        EXPECT_EQ(slot.bUseTmpReg, row.useTmpReg ? 1 : 0);
        EXPECT_EQ(slot.bQueenMoveDepthCap, row.queenMoveDepthCap ? 1 : 0);
        EXPECT_EQ(slot.m_shLookForQuickerMateDepth, row.quickerMateDepth);
        EXPECT_TRUE(SlotVariantOf(slot) == row) << ffmcheck::Describe(row);
    }
}

TFFMVariant MainMember(int verify, bool useTmpReg = true)
{
    return TFFMVariant{1, static_cast<signed char>(verify), false, useTmpReg, false, 9};
}

TEST(FFMLevelOneMembers, AQuietMoveThatLeavesBlackNoMoveIsAStalemateNotAMate)
{
    // King and bishop against king: no mate at all; Bh6-e3 takes a7 from the
    // black king on a8 without check.
    const ffmcheck::TSample stalemate{"k7/2K5/7B/8/8/8/8/8 w - - 0 1", 3, {}, 0, false};
    auto board = ffmcheck::SetUpSample(stalemate, 1);
    ASSERT_NE(board, nullptr);
    ASSERT_FALSE(ffmcheck::IsMateWithinPlies(*board->position, 5));
    for (int verify : {1, 0, -1})
        EXPECT_EQ(ffmcheck::RunWithHandOver(MainMember(verify), stalemate, {"h6e3"}), SEARCH_NO_MATE) << "verify " << verify;
}

TEST(FFMLevelOneMembers, ShortDepthsAreAnsweredByTheMateInOneAndInTwo)
{
    // A fixture mate in two with no mate in one, at the node with three or
    // five plies left and the move limits that make its depth three or one.
    struct TCase {
        int n;
        WORD nMoves;
        TSearchResult expected;
    };
    const auto rows = matesearch::LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    const ffmcheck::TSample base{rows.front().fen, 2, {}, 0, true};
    {
        auto root = ffmcheck::SetUpSample(base, 1);
        ASSERT_NE(root, nullptr);
        ASSERT_FALSE(bruteforce::WhiteMatesIn(*root->position, 1));
    }
    for (const TCase& c : {TCase{2, ffmcheck::kOpenMoves, SEARCH_MATE}, TCase{3, 2, SEARCH_MATE}, TCase{3, 1, SEARCH_NO_MATE},
                           TCase{2, 1, SEARCH_NO_MATE}}) {
        ffmcheck::TSample sample = base;
        sample.n = c.n;
        auto board = ffmcheck::SetUpSample(sample, 1);
        ASSERT_NE(board, nullptr);
        TChessboard& node = *board->position;
        const TChessboard before = node;
        for (int verify : {1, 0, -1})
            EXPECT_EQ(RunFindMateFFM(MainMember(verify), node, c.nMoves), c.expected)
                << "plies " << node.m_shPliesLeft << " nMoves " << c.nMoves << " verify " << verify;
        EXPECT_EQ(node.m_shPliesLeft, before.m_shPliesLeft);
        EXPECT_TRUE(std::equal(std::begin(node.m_aBoard), std::end(node.m_aBoard), std::begin(before.m_aBoard)));
    }
}

// The rook ending with two plies played, in a pass of 15 plies: the node has
// 13 plies left and may hand its candidates to two multithreading levels.
struct THandOffCase {
    const char* what;
    bool expected;
    WORD nMoves = ffmcheck::kOpenMoves;
    bool bHandedOver = false;
    BYTE count = 2;
    int plies = 13;
    bool bEarly = false;
    int levels = 2;
    std::int16_t blockingPly = -1;
    DWORD extraHeuristics = 0;
};

TEST(FFMLevelOneMembers, TheCandidatesGoToTheWorkersOnlyHighInTheTreeAndOnce)
{
    const THandOffCase cases[] = {
        {"thirteen plies", true},
        {"a worker's handed-over list", false, ffmcheck::kOpenMoves, true},
        {"one candidate", false, ffmcheck::kOpenMoves, false, 1},
        {"a move limit", false, 0x3FFF},
        {"eleven plies", false, ffmcheck::kOpenMoves, false, 2, 11},
        {"eleven plies, early multithreading", true, ffmcheck::kOpenMoves, false, 2, 11, true},
        {"one level for a node one move deep", false, ffmcheck::kOpenMoves, false, 2, 13, false, 1},
        {"black pawns blocked at a ply", false, ffmcheck::kOpenMoves, false, 2, 13, false, 2, 5},
        {"zugzwang triangles", false, ffmcheck::kOpenMoves, false, 2, 13, false, 2, -1, SH_ZUGZWANGTRIANGLES},
    };
    for (const THandOffCase& c : cases) {
        const ffmcheck::TSample sample{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", (c.plies + 3) / 2, {"a1a2", "e8d8"}, 0, false};
        auto board = ffmcheck::SetUpSample(sample, 1, c.levels, 2);
        ASSERT_NE(board, nullptr) << c.what;
        TChessboard& node = *board->position;
        ASSERT_EQ(node.m_shPliesLeft, c.plies) << c.what;
        if (c.bEarly)
            node.m_wStatus |= kStatusEarlyMultithreading;
        node.m_pSearchContext->m_blackMoveSwitches.BlockBlackPawnsAt(c.blockingPly);
        node.m_dwSpecialHeuristics |= c.extraHeuristics;
        EXPECT_EQ(ffmnode::MayHandOffFFM(node, c.nMoves, c.bHandedOver, c.count), c.expected) << c.what;
    }
    // The start of the search never hands off.
    const ffmcheck::TSample root{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 7, {}, 0, false};
    auto board = ffmcheck::SetUpSample(root, 1, 2, 2);
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(ffmnode::MayHandOffFFM(*board->position, ffmcheck::kOpenMoves, false, 2));
}

TEST(FFMLevelOneMembers, AMateInTheRegisterAnswersAMemberWithTheRegisterInASearchDeeperThanNinePlies)
{
    // No mate in the rook ending; a mate entry put there for it answers the
    // member at once when the search started with more than nine plies.
    const ffmcheck::TSample base{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 3, {}, 0, false};
    for (const auto& [extra, expected] : {std::pair{6, SEARCH_MATE}, std::pair{4, SEARCH_NO_MATE}}) {
        ffmcheck::TSample sample = base;
        sample.pliesAtStartExtra = extra;
        auto board = ffmcheck::SetUpSample(sample, 1);
        ASSERT_NE(board, nullptr);
        TChessboard& node = *board->position;
        ASSERT_FALSE(ffmcheck::IsMateWithinPlies(node, node.m_shPliesLeft));
        ffmnode::ExitWithFFMMateFor(node, ffmnode::PliesLimit(ffmcheck::kOpenMoves), true);
        for (int verify : {1, 0, -1}) {
            const std::uint64_t before = ffmnode::FFMNodesEnteredOnThisThread();
            EXPECT_EQ(RunFindMateFFM(MainMember(verify), node, ffmcheck::kOpenMoves), expected)
                << "plies at start " << node.m_shPliesAtStart << " verify " << verify;
            if (expected == SEARCH_MATE) {
                EXPECT_EQ(ffmnode::FFMNodesEnteredOnThisThread() - before, 1u) << "the register answers before any search";
            }
        }
    }
}

TEST(FFMLevelOneMembers, TheLevelThreeRetryReadsLevelThreeAndGivesTheLevelBack)
{
    const ffmcheck::TSample sample{"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 3, {"a1a2", "e8d8"}, 0, false};
    auto board = ffmcheck::SetUpSample(sample, 1);
    ASSERT_NE(board, nullptr);
    TChessboard& reply = *board->position;
    TSearchContext& ctx = *reply.m_pSearchContext;
    {
        ffmnode::TLevelThreeRetry retry(reply);
        EXPECT_EQ(ctx.m_forcedMateState.ForcedMateLevel(), 3);
        EXPECT_EQ(reply.m_dwHeurParams, ComputeHeurParams(reply));
    }
    EXPECT_EQ(ctx.m_forcedMateState.ForcedMateLevel(), 1);
    // The reply keeps the parameters computed for level 3.
    ctx.m_forcedMateState.SetForcedMateLevel(3);
    EXPECT_EQ(reply.m_dwHeurParams, ComputeHeurParams(reply));
    ctx.m_forcedMateState.SetForcedMateLevel(1);
}

} // namespace
