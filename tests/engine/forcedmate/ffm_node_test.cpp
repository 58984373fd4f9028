// The forced-mate node members on the fixtures' positions and on small
// positions for their guards: every mate a member answers is one by the
// exhaustive search (or, at a fixture's root, by the fixture), a reorder
// request above the node leaves it without a verdict, a stop stores
// nothing, and the logging members answer as their plain twins.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/special_heuristics.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_node.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "registers/temporary/aggregated_register.h"
#include "support/brute_force_mate.h"
#include "support/ffm_pass_setup.h"
#include "support/mate_search_setup.h"
#include "support/temp_folder.h"

using enum TSearchResult;

namespace {

using matesearch::TSearchSetup;

constexpr WORD kOpen = 0x7FFF;

// The member a pass runs at the level for the VerifyHeuristics value.
TFFMVariant MainMember(int level, int verify, bool log = false)
{
    return TFFMVariant{static_cast<BYTE>(level), static_cast<signed char>(verify), log, true, false,
                       static_cast<short>(level <= 6 ? 9 : 11)};
}

// A FindForcedMate pass's root: SH_FINDFORCEDMATE, the level in the context,
// the problem's plies as given (deeper than the root when pliesAtStart is).
bool SetUpPass(TSearchSetup& setup, const std::string& fen, int n, int pliesAtStart = 0, int level = 2)
{
    return ffmpass::SetUpPass(setup, fen, n, pliesAtStart, level);
}

std::string Describe(const TFFMVariant& v)
{
    return "level " + std::to_string(v.level) + " verify " + std::to_string(v.verify) + " log " +
           std::to_string(v.log) + " depth " + std::to_string(v.quickerMateDepth);
}

// The exhaustive answer for a white-to-move position: does White mate
// within its plies left? The brute force up to five plies, the search
// without heuristics beyond.
bool IsMateWithinPliesLeft(const TChessboard& position)
{
    const int moves = (position.m_shPliesLeft + 1) / 2;
    if (moves <= 3) {
        TSearchSetup scratch;
        if (!scratch.SetUp(position.GetFENString(false), moves, 1))
            return false;
        return bruteforce::WhiteMatesIn(scratch.root, moves);
    }
    TSearchSetup plain;
    if (!plain.SetUp(position.GetFENString(false), moves, 1))
        return false;
    plain.problem->m_bFullSearch = 1;
    return IsMateResult(FindWhiteMate(plain.root));
}

// Runs the members on a position and confirms each mate they answer.
struct TSweep {
    std::vector<TFFMVariant> members;
    int mates = 0;
    int runs = 0;

    void Visit(TChessboard& position, const std::string& where, bool bKnownMate)
    {
        int truth = bKnownMate ? 1 : -1;
        for (const TFFMVariant& v : members) {
            const TSearchResult result = RunFindMateFFM(v, position, kOpen);
            ++runs;
            ASSERT_TRUE(result == SEARCH_NO_MATE || result == SEARCH_MATE) << where << " " << Describe(v) << ": " << int{ResultCode(result)};
            if (result != SEARCH_MATE)
                continue;
            ++mates;
            if (truth < 0)
                truth = IsMateWithinPliesLeft(position) ? 1 : 0;
            EXPECT_EQ(truth, 1) << where << " " << Describe(v) << " answers a mate within " << position.m_shPliesLeft
                                << " plies that the exhaustive search does not find";
        }
    }
};

std::vector<TFFMVariant> EveryMainMember()
{
    std::vector<TFFMVariant> members;
    for (int level = 0; level <= 9; ++level)
        for (int verify : {1, 0, -1})
            members.push_back(MainMember(level, verify));
    return members;
}

// The fixture's rows of n moves: the root (a mate by the fixture) and the
// positions after each first move and the first and last legal replies.
void SweepRows(const std::vector<matesearch::TDirectMate>& rows, TSweep& sweep, int pliesAtStartExtra)
{
    for (const auto& row : rows) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpPass(setup, row.fen, row.n, 2 * row.n - 1 + pliesAtStartExtra)) << row.fen;
        sweep.Visit(setup.root, row.fen, true);
        matesearch::ForEachSampledWhiteChild(setup.root, [&](TChessboard& next, const TMove& move, const TMove& reply) {
            sweep.Visit(next, row.fen + " " + matesearch::MoveCoordinates(move) + " " + matesearch::MoveCoordinates(reply), false);
        });
    }
}

TEST(FFMNode, MatesOfTheThreeAndFourMoversAreMates)
{
    TSweep sweep{EveryMainMember()};
    std::vector<matesearch::TDirectMate> rows = matesearch::LoadDirectMates(3);
    const auto fours = matesearch::LoadDirectMates(4);
    rows.insert(rows.end(), fours.begin(), fours.end());
    ASSERT_FALSE(rows.empty());
    SweepRows(rows, sweep, 0);
    EXPECT_GT(sweep.mates, 0) << "no member found a mate at all";
}

TEST(FFMNode, MatesInDeepSearchesWithTheRegisterAreMates)
{
    // The rows as positions deep in a longer search: the register is probed and filled.
    TSweep sweep{EveryMainMember()};
    SweepRows(matesearch::LoadDirectMates(4), sweep, 10);
    EXPECT_GT(sweep.mates, 0);
}

TEST(FFMNode, MatesOfTheOtherMembersAreMates)
{
    // The pre-stage, the queen-move cap, no register, depth 11 below level 7
    // and the log, on the three- and four-movers; the logging member writes
    // its analysis log into a folder of its own.
    const support::TTempProgramFolder logFolder("ffm_node_members");
    TSweep sweep;
    for (int verify : {1, 0, -1})
        sweep.members.push_back(TFFMVariant{2, static_cast<signed char>(verify), false, true, false, -11});
    sweep.members.push_back(TFFMVariant{0, 1, false, true, true, 9});
    sweep.members.push_back(TFFMVariant{5, 0, false, true, true, 9});
    sweep.members.push_back(TFFMVariant{8, -1, false, true, true, 11});
    sweep.members.push_back(TFFMVariant{1, 1, false, false, false, 9});
    sweep.members.push_back(TFFMVariant{4, -1, false, false, false, 11});
    sweep.members.push_back(TFFMVariant{9, 0, false, false, true, 9});
    sweep.members.push_back(TFFMVariant{2, 0, false, true, false, 11});
    sweep.members.push_back(TFFMVariant{3, -1, false, true, false, 11});
    sweep.members.push_back(TFFMVariant{6, 1, true, true, false, 9});
    SweepRows(matesearch::LoadDirectMates(3), sweep, 10);
    SweepRows(matesearch::LoadDirectMates(4), sweep, 0);
    EXPECT_GT(sweep.mates, 0);
}

TEST(FFMNode, MatesOfTheDeepRowsAreMates)
{
    TSweep sweep;
    for (int level : {0, 2, 3, 5, 7, 9})
        for (int verify : {1, 0, -1})
            sweep.members.push_back(MainMember(level, verify));
    const auto rows = matesearch::LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/deepmates.tsv");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpPass(setup, row.fen, row.n)) << row.fen;
        sweep.Visit(setup.root, row.fen, true);
    }
}

TEST(FFMNode, LoggingMembersAnswerAsTheirPlainTwins)
{
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        for (int level : {0, 2, 4, 7})
            for (int verify : {1, 0, -1}) {
                TSearchSetup plainSetup;
                TSearchSetup logSetup;
                ASSERT_TRUE(SetUpPass(plainSetup, row.fen, row.n));
                ASSERT_TRUE(SetUpPass(logSetup, row.fen, row.n));
                logSetup.context->m_analysisLog.SetLogsMoves(false);
                const TSearchResult plain = RunFindMateFFM(MainMember(level, verify), plainSetup.root, kOpen);
                const TSearchResult logged = RunFindMateFFM(MainMember(level, verify, true), logSetup.root, kOpen);
                EXPECT_EQ(plain, logged) << row.fen << " level " << level << " verify " << verify;
            }
    }
}

// A mate in two: 1.Qe4+ Kb8 2.Qe8# (the white king on b6 boxes the black king).
constexpr const char* kMateInTwo = "k7/8/1K6/8/8/8/8/1Q6 w - - 0 1";
// No mate in three: the white king is four moves from the black one.
constexpr const char* kNoMateInThree = "k7/8/8/8/8/8/8/K6R w - - 0 1";

TEST(FFMNode, UnderAMoveLimitTheStandardSearchMatesOnlyWithinTheLimit)
{
    // White takes the black queen; after some replies only a mate in three
    // follows. With nMoves 3 the node may use five plies, and the mate
    // within seven that the standard search finds on such a reply is no
    // mate within them: the node answers no mate. Without the limit it
    // answers the mate in four.
    for (const char* fen : {"2q5/8/8/4k3/8/4K2Q/2R5/8 w - - 0 1", "7k/8/8/B1R5/8/8/3K4/1q1R4 w - - 0 1"}) {
        TSearchSetup truth;
        ASSERT_TRUE(truth.SetUp(fen, 4, 1));
        ASSERT_FALSE(bruteforce::WhiteMatesIn(truth.root, 3)) << fen;
        ASSERT_TRUE(bruteforce::WhiteMatesIn(truth.root, 4)) << fen;
        for (int level : {0, 2, 5}) {
            for (bool tmpReg : {false, true}) {
                TSearchSetup limited;
                ASSERT_TRUE(SetUpPass(limited, fen, 4, tmpReg ? 17 : 0));
                TFFMVariant v = MainMember(level, 1);
                v.useTmpReg = tmpReg;
                EXPECT_EQ(RunFindMateFFM(v, limited.root, 3), SEARCH_NO_MATE) << fen << " level " << level;
                TSearchSetup open;
                ASSERT_TRUE(SetUpPass(open, fen, 4, tmpReg ? 17 : 0));
                EXPECT_EQ(RunFindMateFFM(v, open.root, kOpen), SEARCH_MATE) << fen << " level " << level;
            }
        }
    }
}

TEST(FFMNode, AReorderRequestAboveTheNodeLeavesItWithoutAVerdict)
{
    for (int extra : {1, 3}) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpPass(setup, kNoMateInThree, 3, 15));
        const WORD level = static_cast<WORD>(setup.root.m_shPliesLeft + extra);
        setup.problem->Run().m_schedulerState.RequestReorder(kAllBranches, level, 1);
        const TSearchResult result = RunFindMateFFM(MainMember(2, 1), setup.root, kOpen);
        EXPECT_EQ(result, SEARCH_INTERRUPTED) << "request level " << level;
        EXPECT_EQ(setup.problem->GetTemporaryRegister()->GetCount(), 0u) << "an interrupted node stored";
    }
}

// The user's pause as the polls meet it: each sleep's length is kept, and
// the pause is lifted at the third one.
struct TPauseWatch {
    TSchedulerState* state = nullptr;
    std::vector<int> sleeps;
};
TPauseWatch g_pauseWatch;

void WatchPauseSleep(int ms)
{
    g_pauseWatch.sleeps.push_back(ms);
    if (g_pauseWatch.sleeps.size() == 3)
        g_pauseWatch.state->SetNormal();
}

// The pre-stage members run no quicker-mate test (a search of its own, with
// its own polls): the first poll of the run is the node's own, before its
// first candidate.
TEST(FFMNode, APausedNodeLooksAgainEveryTenMillisecondsAndGoesOnWhenThePauseEnds)
{
    for (int verify : {1, 0, -1}) {
        const TFFMVariant preStage{2, static_cast<signed char>(verify), false, true, false, -11};
        TSearchSetup plain;
        ASSERT_TRUE(SetUpPass(plain, kNoMateInThree, 3, 15));
        const TSearchResult unpaused = RunFindMateFFM(preStage, plain.root, kOpen);

        TSearchSetup setup;
        ASSERT_TRUE(SetUpPass(setup, kNoMateInThree, 3, 15));
        setup.problem->Run().m_schedulerState.Set(SCHEDULER_PAUSE, kAllBranches);
        g_pauseWatch = {&setup.problem->Run().m_schedulerState, {}};
        SetPollSleepObserverForTesting(&WatchPauseSleep);
        const TSearchResult paused = RunFindMateFFM(preStage, setup.root, kOpen);
        SetPollSleepObserverForTesting(nullptr);

        EXPECT_EQ(paused, unpaused) << "verify " << verify;
        EXPECT_EQ(g_pauseWatch.sleeps, (std::vector<int>{10, 10, 10})) << "verify " << verify;
    }
}

TEST(FFMNode, AStopForEveryBranchAnswersNoMateAndStoresNothing)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpPass(setup, kMateInTwo, 3, 15));
    setup.problem->Run().m_schedulerState.StopAll();
    EXPECT_EQ(RunFindMateFFM(MainMember(2, 1), setup.root, kOpen), SEARCH_NO_MATE);
    EXPECT_EQ(setup.problem->GetTemporaryRegister()->GetCount(), 0u);
}

TEST(FFMNode, AMateDeepInASearchIsStoredAndFoundAgain)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpPass(setup, kMateInTwo, 3, 15));
    EXPECT_EQ(RunFindMateFFM(MainMember(2, 1), setup.root, kOpen), SEARCH_MATE);
    TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
    EXPECT_GE(reg->GetCount(), 1u);
    EXPECT_EQ(ffmnode::ProbeFFMRegister(setup.root, ffmnode::PliesLimit(kOpen), true), ffmnode::TRegisterAnswer::Mate);
    // A member without the register answers the same.
    TSearchSetup unregistered;
    ASSERT_TRUE(SetUpPass(unregistered, kMateInTwo, 3, 15));
    TFFMVariant noRegister = MainMember(2, 1);
    noRegister.useTmpReg = false;
    EXPECT_EQ(RunFindMateFFM(noRegister, unregistered.root, kOpen), SEARCH_MATE);
}

TEST(FFMNode, MaskHeurParamsLevelAndStrictnessComeBack)
{
    for (int verify : {1, 0, -1}) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpPass(setup, kMateInTwo, 3, 15, 1));
        setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE | SH_KEEPKINGONTHEEDGE;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        setup.context->m_heuristicParams.SetEdgeStrict(1);
        const DWORD mask = setup.root.m_dwSpecialHeuristics;
        const DWORD params = setup.root.m_dwHeurParams;
        for (int level : {0, 1, 2, 7}) {
            RunFindMateFFM(MainMember(level, verify), setup.root, kOpen);
            EXPECT_EQ(setup.root.m_dwSpecialHeuristics, mask) << level << " " << verify;
            EXPECT_EQ(setup.root.m_dwHeurParams, params) << level << " " << verify;
            EXPECT_EQ(setup.context->m_heuristicParams.EdgeStrict(), 1) << level << " " << verify;
            EXPECT_EQ(setup.context->m_forcedMateState.ForcedMateLevel(), 1) << level << " " << verify;
        }
    }
}

// The problem's node counter counts the standard search's nodes only; the
// forced-mate nodes go to the thread's own tally.
TEST(FFMNode, TheNodesCountOnTheThreadNotIntoTheProblemsCounter)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpPass(setup, kMateInTwo, 3));
    const auto before = setup.problem->Run().m_counters.Nodes();
    const unsigned long long entered = ffmnode::FFMNodesEnteredOnThisThread();
    RunFindMateFFM(MainMember(3, 0), setup.root, kOpen);
    EXPECT_EQ(setup.problem->Run().m_counters.Nodes(), before);
    EXPECT_GT(ffmnode::FFMNodesEnteredOnThisThread(), entered);
}

// Every odd-numbered square (files b, d, f and h) taken: the one-colour
// marker of mode 1 has no room.
constexpr const char* kOddSquaresFull = "1r1b1n1k/1p1p1p1p/1p1p1p1p/1q1r1b1n/1Q1R1B1N/1P1P1P1P/1P1P1P1P/1R1B1N1K w - - 0 1";

TEST(FFMNode, NoRoomForTheOneColourMarkerNeitherProbesNorStores)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kMateInTwo, 3, 1, 15));
    TChessboard full = setup.root;
    bool bCastlingDenied = false;
    bool bEnPassant = false;
    ASSERT_TRUE(full.SetFromFEN(kOddSquaresFull, bCastlingDenied, bEnPassant));
    full.m_pProblem = setup.problem.get();
    full.m_pSearchContext = setup.context.get();
    full.m_pParent = nullptr;
    full.m_shPliesLeft = 5;
    full.m_shPliesAtStart = 15;
    full.m_byPlayBits = static_cast<BYTE>((full.m_byPlayBits & ~3) | 1);
    ASSERT_FALSE(ffmnode::HasRoomForOneColourMarker(full));
    TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
    EXPECT_EQ(ffmnode::ExitWithFFMMateFor(full, 5, true), SEARCH_MATE);
    EXPECT_EQ(reg->GetCount(), 0u) << "stored without the marker";
    EXPECT_EQ(ffmnode::ProbeFFMRegister(full, 9, true), ffmnode::TRegisterAnswer::Search);
    // One odd square free: the marker goes there and the mate is stored.
    full.m_aBoard[1] = PIECE_EMPTY;
    ASSERT_TRUE(ffmnode::HasRoomForOneColourMarker(full));
    EXPECT_EQ(ffmnode::ExitWithFFMMateFor(full, 5, true), SEARCH_MATE);
    EXPECT_EQ(reg->GetCount(), 1u);
    EXPECT_EQ(full.m_aBoard[1], PIECE_EMPTY) << "the marker stayed on the board";
}

TEST(FFMNode, ReplyListsHoldEveryBlackMoveAndThePass)
{
    // Black with a queen on every square of four ranks: far more moves than
    // any position has; the list stays within its room.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kMateInTwo, 3, 1));
    TChessboard position = setup.root;
    for (int sq = 16; sq < 48; ++sq)
        if (sq % 3 == 0)
            position.m_aBoard[sq] = BLACK_QUEEN;
    position.m_shPliesLeft = 2;
    position.m_byPlayBits = static_cast<BYTE>((position.m_byPlayBits & ~3) | 3);
    TMove replies[ffmnode::kReplyCapacity + 8];
    TMove guard;
    guard.from = guard.to = guard.flags = 0xEE;
    for (TMove& m : replies)
        m = guard;
    const int count = ffmnode::GenerateFFMReplies(position, replies);
    EXPECT_LE(count, ffmnode::kReplyCapacity);
    EXPECT_GT(count, 0);
    for (int i = ffmnode::kReplyCapacity; i < ffmnode::kReplyCapacity + 8; ++i)
        EXPECT_TRUE(replies[i].from == 0xEE && replies[i].to == 0xEE) << "written past the list";
}

// A node of 13 or more plies orders its candidates even when it has none: the
// ordering's switch of SH_SAVEQUEENROOK for a queen just promoted and left
// alone (Kf2-e2 after a7-a8=Q, the queen free and the black king roomy) still
// reaches the node, whose fallback reads it.
TEST(FFMNodeSteps, AnEmptyCandidateListIsStillOrderedFromThirteenPlies)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/P7/8/8/8/8/5k2/K7 w - - 0 1", 8, 1));
    TChessboard* promoted = matesearch::Play(setup.root, "a7a8q");
    ASSERT_NE(promoted, nullptr);
    TChessboard* node = matesearch::Play(*promoted, "f2e2");
    ASSERT_NE(node, nullptr);
    ASSERT_GE(node->m_shPliesLeft, 13);
    ASSERT_EQ(node->m_dwSpecialHeuristics & SH_SAVEQUEENROOK, 0u);
    BYTE count = 0;
    TMove list[kMaxMoves];
    ffmnode::OrderFFMCandidates(*node, node->m_shPliesLeft, count, list);
    EXPECT_EQ(count, 0);
    EXPECT_NE(node->m_dwSpecialHeuristics & SH_SAVEQUEENROOK, 0u);
}

} // namespace
