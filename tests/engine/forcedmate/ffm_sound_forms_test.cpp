// The sound forms of the forced-mate search, each pinned where it lives: a
// reply the standard-search fallback mates is one mated reply of the node's
// loop; the fallback keeps to the move limit of a capped member; a reply
// list that cannot hold every black move refuses the candidate; a quicker
// mate is stored with the additional moves its test took up; which quicker
// test a node runs and the depth it credits; the root searches its hint
// once, and takes its hand-over before the pre-stage. Chess facts come from
// the brute-force minimax.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/special_heuristics.h"
#include "engine/forcedmate/candidate_list.h"
#include "engine/forcedmate/ffm_node_body.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/ffm_root.h"
#include "engine/forcedmate/ffm_root_steps.h"
#include "engine/forcedmate/ffm_evaluator_nodes.h"
#include "engine/forcedmate/ffm_verdict_node.h"
#include "engine/forcedmate/ffm_verdict_skeleton.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/search/heur_params.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "support/brute_force_mate.h"
#include "support/ffm_pass_setup.h"
#include "support/mate_search_setup.h"
#include "support/reorder_at_each_poll.h"
#include "support/scripted_requests.h"

using enum TSearchResult;

namespace {

using matesearch::ParseCoordinates;
using matesearch::Play;
using matesearch::TSearchSetup;

constexpr WORD kOpen = 0x7FFE;

constexpr TFFMVariant MainMember(int level, int verify)
{
    return TFFMVariant{static_cast<BYTE>(level), static_cast<signed char>(verify), false, true, false,
                       static_cast<short>(level <= 6 ? 9 : 11)};
}

// A pass's position: SH_FINDFORCEDMATE, the level in the context, the
// problem's plies at start as given (the register is asked from 10 on).
bool SetUpPass(TSearchSetup& setup, const std::string& fen, int n, int pliesAtStart, int level = 2)
{
    return ffmpass::SetUpPass(setup, fen, n, pliesAtStart, level);
}

// White takes the black queen with Rxa5. The standard search mates after
// Kh7 (Black keeps no officer, so the fallback applies), bxc1=Q escapes.
constexpr const char* kQueenWon = "7k/8/5K2/qR6/8/8/1p6/2R5 w - - 0 1";

// The node's reply loop with Kh7 first: its forced-mate search answers no
// mate (the register holds the position as doubtful for the pass's
// heuristics, as an earlier pass leaves it), the standard search mates it,
// and the loop must go on to bxc1=Q. Taking the fallback's mate for the
// whole candidate would make Rxa5 mate in four.
TEST(FFMSoundForms, AReplyTheFallbackMatesIsOneMatedReplyOfTheNodesLoop)
{
    const TMove candidate = ParseCoordinates("b5a5");
    for (int level : {0, 1, 2, 5}) {
        SCOPED_TRACE(level);
        TSearchSetup setup;
        ASSERT_TRUE(SetUpPass(setup, kQueenWon, 4, 15, level));
        TChessboard& node = setup.root;
        ASSERT_GT(bruteforce::CountRepliesEscapingMate(node, candidate, 3), 0) << "Rxa5 mates in four";
        TChessboard* child = Play(node, "b5a5");
        ASSERT_NE(child, nullptr);
        TChessboard* afterKing = Play(*child, "h8h7");
        ASSERT_NE(afterKing, nullptr);
        ASSERT_TRUE(bruteforce::WhiteMatesIn(*afterKing, 2));
        TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
        reg->InsertDoubtful(afterKing->m_shPliesLeft, *afterKing, afterKing->m_dwSpecialHeuristics, afterKing->m_dwHeurParams);
        const TFFMVariant v = MainMember(level, 0);
        ASSERT_EQ(RunFindMateFFM(v, *afterKing, kOpen - 1), SEARCH_NO_MATE) << "the forced-mate search mates Kh7 itself";
        TChessboard* afterPromotion = Play(*child, "b2c1q");
        ASSERT_NE(afterPromotion, nullptr);
        ASSERT_FALSE(bruteforce::WhiteMatesIn(*afterPromotion, 3));

        auto replyLoop = [&](int count) {
            TMove kingFirst[2] = {ParseCoordinates("h8h7"), ParseCoordinates("b2c1q")};
            TChessboard* after = Play(node, "b5a5");
            switch (level) {
            case 0: return ffmnode::SearchFFMReplies<MainMember(0, 0)>(node, kOpen, candidate, *after, kingFirst, count, false);
            case 1: return ffmnode::SearchFFMReplies<MainMember(1, 0)>(node, kOpen, candidate, *after, kingFirst, count, false);
            case 2: return ffmnode::SearchFFMReplies<MainMember(2, 0)>(node, kOpen, candidate, *after, kingFirst, count, false);
            default: return ffmnode::SearchFFMReplies<MainMember(5, 0)>(node, kOpen, candidate, *after, kingFirst, count, false);
            }
        };
        EXPECT_EQ(replyLoop(2), TCandidateOutcome::Refuted);
        // Kh7 alone: the fallback's mate is that reply's.
        EXPECT_EQ(replyLoop(1), TCandidateOutcome::Mates);
    }
}

// The fallback's standard search given up for a reorder request is no
// refutation either: with a request written before each poll of the reply
// loop in turn (one ply above that poll, below the node, served away at the
// next poll), Kh7, which only the fallback mates, is set aside and searched
// again, so the candidate stays mated, never refuted.
TEST(FFMSoundForms, AFallbackGivenUpForAReorderBelowTheNodeIsSearchedAgainAndKeepsItsMate)
{
    const TMove candidate = ParseCoordinates("b5a5");
    const auto prepare = [](TSearchSetup& setup) {
        if (!SetUpPass(setup, kQueenWon, 4, 15, 0))
            return false;
        TChessboard* child = Play(setup.root, "b5a5");
        TChessboard* afterKing = child != nullptr ? Play(*child, "h8h7") : nullptr;
        if (afterKing == nullptr)
            return false;
        setup.problem->GetTemporaryRegister()->InsertDoubtful(afterKing->m_shPliesLeft, *afterKing,
                                                              afterKing->m_dwSpecialHeuristics, afterKing->m_dwHeurParams);
        return true;
    };
    const auto kingAlone = [&](TSearchSetup& setup) {
        TMove kingFirst[1] = {ParseCoordinates("h8h7")};
        TChessboard* after = Play(setup.root, "b5a5");
        return ffmnode::SearchFFMReplies<MainMember(0, 0)>(setup.root, kOpen, candidate, *after, kingFirst, 1, false);
    };
    std::vector<std::uint16_t> plies;
    {
        TSearchSetup alone;
        ASSERT_TRUE(prepare(alone));
        const scriptedrequests::TPollRecorder recorder(alone.problem->Run().m_schedulerState);
        ASSERT_EQ(kingAlone(alone), TCandidateOutcome::Mates);
        plies = recorder.Plies();
    }
    ASSERT_GT(plies.size(), 10u) << "the fallback's search polls";
    int searchedAgain = 0;
    int forTheRepliesPly = 0;
    for (std::size_t at = 0; at < plies.size(); ++at) {
        TSearchSetup setup;
        ASSERT_TRUE(prepare(setup));
        const std::uint16_t level = static_cast<std::uint16_t>(plies[at] + 1);
        const std::uint8_t action = static_cast<std::uint8_t>(1 + at % 2);
        TCandidateOutcome outcome;
        {
            const scriptedrequests::TOnePollReorder request(setup.problem->Run().m_schedulerState, at,
                                                            setup.context->m_placement.BranchId(), level, action);
            outcome = kingAlone(setup);
            // More polls than undisturbed: the reply was searched again after its fallback gave up.
            searchedAgain += request.Polls() > plies.size() ? 1 : 0;
            // A request for Black's ply below the node gives up the fallback's whole search:
            // Kh7, the only reply, is searched once more after it (and polls again).
            if (level + 1 == setup.root.m_shPliesLeft) {
                ++forTheRepliesPly;
                EXPECT_GT(request.Polls(), at + 1) << "reorder at " << level << " before poll " << at
                                                   << ": Kh7 was passed by and not searched again";
            }
        }
        EXPECT_EQ(outcome, TCandidateOutcome::Mates) << "reorder at " << level << " before poll " << at << " of "
                                                     << plies.size() << ": the interrupted fallback cost Kh7 its mate";
    }
    EXPECT_GT(searchedAgain, 0) << "some request gave the fallback's search up";
    EXPECT_GT(forTheRepliesPly, 0) << "no request was written for the ply of Black's replies";
}

// White takes the black queen with check; after Ke4 two rooks have no mate
// in three against the king in the middle, so the forced-mate search of the
// reply finds none and the standard-search fallback, due once the queen is
// won, searches the reply again and fails as well: Rxa5 is refuted there.
constexpr const char* kQueenWonCentralKing = "8/8/8/q3k3/8/8/7R/R5K1 w - - 0 1";

// The reply loops of the three kinds of forced-mate search, each run on the
// one reply Ke4 to Rxa5 from the pass's node with four moves.
struct TSkeletonReplyNode {
    static constexpr bool kPublishes = false;
    static constexpr bool kQueenCap = false;
    static TSearchResult Search(TChessboard& reply, WORD budget) { return FindMateFFMForIsMateDoubtful<3>(reply, budget); }
    static TSearchResult Continue(TChessboard&, WORD) { return SEARCH_NO_MATE; }
};

template <TFFMVariant V>
TCandidateOutcome MainNodeLoop(TChessboard& node, TChessboard& after, TMove* replies)
{
    return ffmnode::SearchFFMReplies<V>(node, 4, ParseCoordinates("a1a5"), after, replies, 1, false);
}
template <TFFMVariant V>
TSearchResult MainNodeReplySearch(TChessboard& reply)
{
    return FindMateFFM<V>(reply, 3);
}

TCandidateOutcome SkeletonLoop(TChessboard& node, TChessboard& after, TMove* replies)
{
    int legal = 0;
    return ffm::skeleton::AreAllRepliesMated<TSkeletonReplyNode>(node, after, ParseCoordinates("a1a5"), replies, 1, 4, false,
                                                                 legal);
}
TSearchResult SkeletonReplySearch(TChessboard& reply) { return TSkeletonReplyNode::Search(reply, 3); }

constexpr TFFMVariant kRootNode = MainMember(5, 0);
TCandidateOutcome RootLoop(TChessboard& root, TChessboard& after, TMove* replies)
{
    const ffmroot::TRootNodes nodes{&FindMateFFM<kRootNode>, nullptr, false};
    switch (ffmroot::SearchRootReplies(root, ParseCoordinates("a1a5"), after, replies, 1, nodes, false, false)) {
    case ffmroot::TRootVerdict::Mates: return TCandidateOutcome::Mates;
    case ffmroot::TRootVerdict::Interrupted: return TCandidateOutcome::Interrupted;
    case ffmroot::TRootVerdict::Fails: break;
    }
    return TCandidateOutcome::Refuted;
}
TSearchResult RootReplySearch(TChessboard& reply) { return FindMateFFM<kRootNode>(reply, 0x7FFE); }

struct TReplyLoop {
    const char* name;
    TCandidateOutcome (*run)(TChessboard& node, TChessboard& after, TMove* replies);
    // The forced-mate search the loop runs on the reply, alone.
    TSearchResult (*searchReply)(TChessboard& reply);
};
constexpr TFFMVariant kCappedNoRegister{5, 1, false, false, true, 11};
const TReplyLoop kReplyLoops[] = {
    {"main node, level 0", &MainNodeLoop<MainMember(0, 0)>, &MainNodeReplySearch<MainMember(0, 0)>},
    {"main node, level 2", &MainNodeLoop<MainMember(2, 0)>, &MainNodeReplySearch<MainMember(2, 0)>},
    {"main node, level 5, queen-move cap, no register", &MainNodeLoop<kCappedNoRegister>, &MainNodeReplySearch<kCappedNoRegister>},
    {"main node, level 8", &MainNodeLoop<MainMember(8, -1)>, &MainNodeReplySearch<MainMember(8, -1)>},
    {"verdict and evaluator nodes' skeleton", &SkeletonLoop, &SkeletonReplySearch},
    {"root", &RootLoop, &RootReplySearch},
};

// A reply loop whose search of the reply gives up for a reorder request
// above the node has no verdict: with the request written before each poll
// in turn, the forced-mate search's and the fallback's alike, the loop
// answers interrupted, never that Rxa5 mates. (Counted as mated, the reply
// that gave up would make the candidate a mate in four.)
TEST(FFMSoundForms, AReplyWhoseSearchGivesUpLeavesTheCandidateWithoutAVerdict)
{
    TSearchSetup truth;
    ASSERT_TRUE(truth.SetUp(kQueenWonCentralKing, 4, 1));
    TChessboard* taken = Play(truth.root, "a1a5");
    ASSERT_NE(taken, nullptr);
    TChessboard* centre = Play(*taken, "e5e4");
    ASSERT_NE(centre, nullptr);
    ASSERT_FALSE(bruteforce::WhiteMatesIn(*centre, 3)) << "Ke4 escapes a mate in three";
    for (const TReplyLoop& loop : kReplyLoops) {
        SCOPED_TRACE(loop.name);
        const auto prepare = [](TSearchSetup& setup) { return SetUpPass(setup, kQueenWonCentralKing, 4, 0, 5); };
        const auto search = [&](TSearchSetup& setup) {
            TMove replies[1] = {ParseCoordinates("e5e4")};
            TChessboard* after = Play(setup.root, "a1a5");
            return after != nullptr ? loop.run(setup.root, *after, replies) : TCandidateOutcome::Mates;
        };
        // The polls of the reply's forced-mate search come first, the fallback's after them.
        bool bPrepared = false;
        const std::vector<std::uint16_t> plies = scriptedrequests::RecordPollsOf(prepare, search, bPrepared);
        ASSERT_TRUE(bPrepared);
        std::size_t searchPolls = 0;
        {
            TSearchSetup alone;
            ASSERT_TRUE(prepare(alone));
            TChessboard* after = Play(alone.root, "a1a5");
            TChessboard* reply = after != nullptr ? Play(*after, "e5e4") : nullptr;
            ASSERT_NE(reply, nullptr);
            const scriptedrequests::TPollRecorder recorder(alone.problem->Run().m_schedulerState);
            ASSERT_EQ(loop.searchReply(*reply), SEARCH_NO_MATE);
            searchPolls = recorder.Plies().size();
        }
        {
            TSearchSetup alone;
            ASSERT_TRUE(prepare(alone));
            ASSERT_EQ(search(alone), TCandidateOutcome::Refuted) << "undisturbed, Ke4 refutes Rxa5";
        }
        ASSERT_GT(plies.size(), searchPolls + 1) << "the fallback's search polls";
        TSearchSetup probe;
        ASSERT_TRUE(prepare(probe));
        const WORD nodePlies = probe.root.m_shPliesLeft;
        int interruptedInSearch = 0, interruptedInFallback = 0;
        const auto level = [&](std::uint16_t) { return static_cast<std::uint16_t>(nodePlies + 1); };
        const auto judge = [&](const scriptedrequests::TPollRequest& request, TCandidateOutcome outcome, TSearchSetup&) {
            EXPECT_NE(outcome, TCandidateOutcome::Mates)
                << "reorder above the node (action " << int{request.action} << ") before poll " << request.at << " of "
                << plies.size() << ": a reply whose search gave up was taken for mated";
            if (outcome == TCandidateOutcome::Interrupted)
                ++(request.at < searchPolls ? interruptedInSearch : interruptedInFallback);
            return outcome != TCandidateOutcome::Mates;
        };
        EXPECT_TRUE(scriptedrequests::ReorderAtEachPoll(plies, 0, 1, prepare, search, level, judge));
        EXPECT_GT(interruptedInSearch, 0) << "no request gave the reply's forced-mate search up";
        EXPECT_GT(interruptedInFallback, 0) << "no request gave the fallback's search up";
    }
}

// A root as the pass gives it: the hint in the context, the forced-mate flag.
void PrepareRoot(TChessboard& R, const TMove& hint)
{
    R.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    R.m_dwHeurParams = ComputeHeurParams(R);
    R.m_pSearchContext->m_forcedMateState.RecordForcedMateFirstMove(hint);
}

void HandOver(TSearchContext& X, TMove* moves, BYTE count)
{
    X.m_handOver.HandOverMoves(moves, count, 2);
}

// The whole node, given Rxa5 alone (handed over, or the root's hint), with
// every king move after it: a reorder above the node written before a poll
// of any reply's searches leaves the node interrupted (a root: its hint
// undecided, 0), never a mate, and nothing of it is stored.
struct TWholeNode {
    const char* name;
    TSearchResult (*run)(TChessboard& node);
    bool bRoot;
};
template <TFFMVariant V>
TSearchResult WholeMainNode(TChessboard& node)
{
    return FindMateFFM<V>(node, 4);
}
const TWholeNode kWholeNodes[] = {
    {"main node, level 0", &WholeMainNode<MainMember(0, 0)>, false},
    {"main node, level 5", &WholeMainNode<MainMember(5, 1)>, false},
    {"main node, level 8", &WholeMainNode<MainMember(8, -1)>, false},
    {"verdict node", [](TChessboard& node) { return FindMateFFMForIsMateDoubtful<3>(node, 4); }, false},
    {"verdict node, queen cap", [](TChessboard& node) { return FindMateFFMForIsMateDoubtful<3, ffm::QCap>(node, 4); }, false},
    {"evaluator node", [](TChessboard& node) { return FindMateFFMForMoveEvaluation<3>(node, 4); }, false},
    {"root", [](TChessboard& node) { return FindMateFFMRoot<5, 0, false>(node, 0x7FFF); }, true},
};

TEST(FFMSoundForms, ANodeWhoseReplySearchGivesUpHasNoVerdict)
{
    {
        TSearchSetup truth;
        ASSERT_TRUE(truth.SetUp(kQueenWonCentralKing, 4, 1));
        ASSERT_GT(bruteforce::CountRepliesEscapingMate(truth.root, ParseCoordinates("a1a5"), 3), 0) << "Rxa5 mates in four";
    }
    static TMove handed[1];
    for (const TWholeNode& node : kWholeNodes) {
        SCOPED_TRACE(node.name);
        const auto prepare = [](TSearchSetup& setup) {
            if (!SetUpPass(setup, kQueenWonCentralKing, 4, 0, 5))
                return false;
            handed[0] = ParseCoordinates("a1a5");
            PrepareRoot(setup.root, handed[0]);
            HandOver(*setup.context, handed, 1);
            return true;
        };
        const auto search = [&](TSearchSetup& setup) { return node.run(setup.root); };
        bool bPrepared = false;
        const std::vector<std::uint16_t> plies = scriptedrequests::RecordPollsOf(prepare, search, bPrepared);
        ASSERT_TRUE(bPrepared);
        TSearchSetup probe;
        ASSERT_TRUE(prepare(probe));
        const WORD nodePlies = probe.root.m_shPliesLeft;
        ASSERT_EQ(search(probe), SEARCH_NO_MATE) << "undisturbed";
        // The node's own polls and those of its quicker-mate test come before the replies'.
        std::size_t first = 0;
        while (first < plies.size() && plies[first] != nodePlies)
            ++first;
        ASSERT_LT(first, plies.size()) << "the node polls before its candidate";
        int withoutVerdict = 0;
        const auto level = [&](std::uint16_t) { return static_cast<std::uint16_t>(nodePlies + 1); };
        const auto judge = [&](const scriptedrequests::TPollRequest& request, TSearchResult answer, TSearchSetup& setup) {
            const std::string where = "reorder above the node (action " + std::to_string(request.action) + ") before poll " +
                                      std::to_string(request.at) + " of " + std::to_string(plies.size());
            const bool bMate = answer == SEARCH_MATE;
            EXPECT_FALSE(bMate) << where << ": a reply whose search gave up was taken for mated";
            TChessboard& R = setup.root;
            const bool bStored = setup.problem->GetTemporaryRegister()->Find(R.m_shPliesLeft, R, R.m_dwSpecialHeuristics,
                                                                             R.m_dwHeurParams) == REGISTER_MATE;
            EXPECT_FALSE(bStored) << where << ": stored as a mate";
            withoutVerdict += answer == (node.bRoot ? SEARCH_NO_MATE : SEARCH_INTERRUPTED) ? 1 : 0;
            return !bMate && !bStored;
        };
        const std::size_t step = (plies.size() - first) / 300 + 1;
        EXPECT_TRUE(scriptedrequests::ReorderAtEachPoll(plies, first + 1, step, prepare, search, level, judge));
        EXPECT_GT(withoutVerdict, 0) << "no request left the node without a verdict";
    }
}

// The capped members keep their move limit too: with nMoves 3 (five plies)
// the mate in three that the standard search finds after some replies is no
// mate within the limit, and nothing is stored as a mate of the node.
TEST(FFMSoundForms, TheFallbackOfACappedMemberKeepsToTheMoveLimit)
{
    for (const char* fen : {"2q5/8/8/4k3/8/4K2Q/2R5/8 w - - 0 1", "7k/8/8/B1R5/8/8/3K4/1q1R4 w - - 0 1"}) {
        TSearchSetup truth;
        ASSERT_TRUE(truth.SetUp(fen, 4, 1));
        ASSERT_FALSE(bruteforce::WhiteMatesIn(truth.root, 3)) << fen;
        ASSERT_TRUE(bruteforce::WhiteMatesIn(truth.root, 4)) << fen;
        for (int level : {3, 4}) {
            SCOPED_TRACE(std::string(fen) + " level " + std::to_string(level));
            TSearchSetup limited;
            ASSERT_TRUE(SetUpPass(limited, fen, 4, 17, level));
            TFFMVariant capped = MainMember(level, 1);
            capped.queenMoveDepthCap = true;
            ASSERT_TRUE(IsListedFFMVariant(capped));
            EXPECT_EQ(RunFindMateFFM(capped, limited.root, 3), SEARCH_NO_MATE);
            TChessboard& R = limited.root;
            EXPECT_NE(limited.problem->GetTemporaryRegister()->Find(R.m_shPliesLeft, R, R.m_dwSpecialHeuristics, R.m_dwHeurParams),
                      REGISTER_MATE)
                << "a mate beyond the limit was stored";
            TSearchSetup open;
            ASSERT_TRUE(SetUpPass(open, fen, 4, 17, level));
            EXPECT_EQ(RunFindMateFFM(capped, open.root, kOpen), SEARCH_MATE);
        }
    }
}

// Qxb7+ takes Black's last queen and the king must take back: Kxb7 leaves
// "4K3/1k6/8/8/7P/BP4R1/8/8 w" of deepmates.tsv, a mate in five and no
// shorter. The replies to the queen move are capped to four moves, but the
// standard-search fallback keeps the node's own limit less one move, so the
// mate in five counts: with the whole depth, and with nMoves 6 (nine plies).
constexpr const char* kLastQueenTaken = "k3K3/1q6/8/8/4Q2P/BP4R1/8/8 w - - 0 1";

struct TCappedSkeletonNode {
    static constexpr bool kPublishes = false;
    static constexpr bool kQueenCap = true;
    static TSearchResult Search(TChessboard& reply, WORD budget) { return FindMateFFMForIsMateDoubtful<3, ffm::QCap>(reply, budget); }
    static TSearchResult Continue(TChessboard&, WORD) { return SEARCH_NO_MATE; }
};

template <TFFMVariant V>
TCandidateOutcome CappedMainNodeLoop(TChessboard& node, WORD nMoves, TChessboard& after, TMove* replies)
{
    return ffmnode::SearchFFMReplies<V>(node, nMoves, ParseCoordinates("e4b7"), after, replies, 1, false);
}
TCandidateOutcome CappedSkeletonLoop(TChessboard& node, WORD nMoves, TChessboard& after, TMove* replies)
{
    int legal = 0;
    return ffm::skeleton::AreAllRepliesMated<TCappedSkeletonNode>(node, after, ParseCoordinates("e4b7"), replies, 1, nMoves,
                                                                  false, legal);
}

TEST(FFMSoundForms, TheFallbackAfterACappedQueenMoveKeepsTheNodesLimit)
{
    TSearchSetup truth;
    ASSERT_TRUE(truth.SetUp(kLastQueenTaken, 6, 1));
    TChessboard* taken = Play(truth.root, "e4b7");
    ASSERT_NE(taken, nullptr);
    for (const char* escape : {"a8a7", "a8b8"})
        EXPECT_EQ(Play(*taken, escape), nullptr) << escape << " is no escape";
    TChessboard* retaken = Play(*taken, "a8b7");
    ASSERT_NE(retaken, nullptr);
    ASSERT_FALSE(bruteforce::WhiteMatesIn(*retaken, 4)) << "no mate within the cap";

    constexpr TFFMVariant kCapped{0, -1, false, true, true, 9};
    static_assert(IsListedFFMVariant(kCapped));
    const struct {
        const char* name;
        TCandidateOutcome (*run)(TChessboard& node, WORD nMoves, TChessboard& after, TMove* replies);
    } kLoops[] = {
        {"main node, level 0, queen-move cap", &CappedMainNodeLoop<kCapped>},
        {"verdict node with the queen-move cap", &CappedSkeletonLoop},
    };
    const struct {
        int n;
        WORD nMoves;
    } kDepths[] = {{11, 0x7FFF}, {11, 11}, {6, 6}};
    for (const auto& loop : kLoops)
        for (const auto& d : kDepths) {
            SCOPED_TRACE(std::string(loop.name) + ", nMoves " + std::to_string(d.nMoves));
            TSearchSetup setup;
            ASSERT_TRUE(SetUpPass(setup, kLastQueenTaken, d.n, 2 * d.n - 1, 0));
            TChessboard* after = Play(setup.root, "e4b7");
            ASSERT_NE(after, nullptr);
            ASSERT_TRUE(ffmnode::IsQueenMoveCapDue(setup.root, *after, d.nMoves)) << "the replies are capped";
            TMove replies[1] = {ParseCoordinates("a8b7")};
            EXPECT_EQ(loop.run(setup.root, d.nMoves, *after, replies), TCandidateOutcome::Mates);
        }
}

// Black's replies that do not fit in the list: the node's candidate, the
// verdict node's candidate and the root's hint are refused rather than searched against a list that left one
// out. (The white candidate lists only ever drop White's moves, which finds
// fewer mates, never a false one.)
TEST(FFMSoundForms, RepliesPastTheListsRoomRefuseTheMove)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/8/8/8/8/8/7K w - - 0 1", 3, 1));
    // A black queen on every edge square but the kings' corners: each looks
    // into the empty middle, more moves together than the list holds (no
    // game reaches it; only the generators are asked).
    TChessboard position = setup.root;
    for (int sq = 0; sq < 64; ++sq) {
        const int file = sq % 8, rank = sq / 8;
        if ((file == 0 || file == 7 || rank == 0 || rank == 7) && position.m_aBoard[sq] == PIECE_EMPTY)
            position.m_aBoard[sq] = BLACK_QUEEN;
    }
    position.m_shPliesLeft = 2;
    int pseudoLegal = 0;
    TMove man[kMaxMovesPerMan];
    for (int sq = 0; sq < 64; ++sq)
        if (IsBlackPiece(position.m_aBoard[sq]))
            pseudoLegal += position.GenerateBlackPieceMoves(sq, man);
    ASSERT_GT(pseudoLegal, ffmroot::kReplyCapacity);
    TMove replies[ffmroot::kReplyCapacity];
    EXPECT_EQ(ffmroot::CollectRootReplies(position, replies), ffmroot::kTooManyRootReplies);
    EXPECT_EQ(ffmnode::GenerateFFMReplies(position, replies), ffmnode::kTooManyReplies);
    EXPECT_EQ(ffm::skeleton::CollectQuietReplies(position, replies, true), ffm::skeleton::kTooManyQuietReplies)
        << "the verdict's nodes";

    // A white list refuses the move past its room and keeps its count.
    TMove list[ffm::kListCapacity];
    BYTE count = 0;
    for (int i = 0; i < ffm::kListCapacity; ++i)
        ASSERT_TRUE(AppendCandidate(list, count, i % 64, (i + 1) % 64, 0));
    EXPECT_FALSE(AppendCandidate(list, count, 1, 2, 0));
    EXPECT_EQ(count, ffm::kListCapacity);
}
static_assert(ffm::kListCapacity <= 255, "a candidate list's count is 8 bits");

// Stands in for the register's answer inside the deepening: the step at
// nine plies mates through a longer mate taken with the additional moves.
TSearchResult MateThroughAdditionalMovesAtNine(TChessboard& position, TSearchResult result)
{
    if (position.m_shPliesLeft != 9)
        return result;
    position.m_pSearchContext->m_quickerMateState.MarkQuickerMateAdditionalTaken();
    return SEARCH_MATE;
}

TSearchResult MateThroughAdditionalMovesAtEleven(TChessboard& position, TSearchResult result)
{
    if (position.m_shPliesLeft != 11)
        return result;
    position.m_pSearchContext->m_quickerMateState.MarkQuickerMateAdditionalTaken();
    return SEARCH_MATE;
}

struct TStepHookScope {
    explicit TStepHookScope(TQuickerMateStepHook hook) { SetQuickerMateStepHookForTesting(hook); }
    ~TStepHookScope() { SetQuickerMateStepHookForTesting(nullptr); }
};

// The quicker mate of a node with 19 plies left: the 9-ply test, whose last
// step may use (19 - 9) / 2 = 5 additional moves. A mate it takes through
// them is one within 9 + 10 plies: stored so, the register must not answer
// a mate at 17 plies. (The deepening has put the allowance back when the
// node stores, so the store reads what the test credited.)
TEST(FFMSoundForms, AQuickerMateIsStoredWithTheAdditionalMovesItTookUp)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpPass(setup, "k7/8/8/8/8/p7/P7/K7 w - - 0 1", 10, 21));
    TChessboard& node = setup.root;
    ASSERT_EQ(node.m_shPliesLeft, 19);
    const WORD limit = ffmnode::PliesLimit(kOpen);
    const ffmnode::TQuickerMateChoice choice = ffmnode::ChooseQuickerMateTest(node, limit, {}, 9);
    ASSERT_EQ(choice.cap, 9);
    ffmnode::TQuickerMate quicker;
    {
        TStepHookScope hook(&MateThroughAdditionalMovesAtNine);
        quicker = ffmnode::RunQuickerMateTestFor(node, limit, {}, 0, 9);
    }
    ASSERT_TRUE(quicker.bMate);
    EXPECT_EQ(quicker.depth, 9);
    EXPECT_EQ(quicker.extra, 5);
    EXPECT_EQ(setup.context->m_quickerMateState.QuickerMateExtraGain(), 0) << "the test's end put the allowance back";
    EXPECT_EQ(ffmnode::ExitWithFFMMateFor(node, quicker.depth, true, quicker.extra), SEARCH_MATE);
    TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
    const DWORD mask = node.m_dwSpecialHeuristics, params = node.m_dwHeurParams;
    EXPECT_EQ(reg->Find(19, node, mask, params), REGISTER_MATE);
    EXPECT_NE(reg->Find(17, node, mask, params), REGISTER_MATE) << "stored shorter than the mate the test proved";
    EXPECT_NE(reg->Find(9, node, mask, params), REGISTER_MATE);

    // The verdict's level-3 node stores its quicker mate the same way: the
    // 11-ply test of a node with 21 plies, whose last step may use 5 moves.
    TSearchSetup verdict;
    ASSERT_TRUE(SetUpPass(verdict, "k7/8/8/8/8/p7/P7/K7 w - - 0 1", 11, 23, 3));
    {
        TStepHookScope hook(&MateThroughAdditionalMovesAtEleven);
        EXPECT_EQ((FindMateFFMForIsMateDoubtful<3, ffm::NoQCap>(verdict.root, kOpen)), SEARCH_MATE);
    }
    TChessboard& V = verdict.root;
    TAggregatedTemporaryChessboardRegister* verdictReg = verdict.problem->GetTemporaryRegister();
    EXPECT_EQ(verdictReg->Find(21, V, V.m_dwSpecialHeuristics, V.m_dwHeurParams), REGISTER_MATE);
    EXPECT_NE(verdictReg->Find(19, V, V.m_dwSpecialHeuristics, V.m_dwHeurParams), REGISTER_MATE)
        << "the verdict's node stored shorter than the mate its test proved";

    // Without the additional moves nothing is credited.
    TSearchSetup plain;
    ASSERT_TRUE(SetUpPass(plain, "k7/8/8/8/8/p7/P7/K7 w - - 0 1", 10, 21));
    const ffmnode::TQuickerMate none = ffmnode::RunQuickerMateTestFor(plain.root, limit, {}, 0, 9);
    EXPECT_FALSE(none.bMate);
    EXPECT_EQ(none.extra, 0);
}

// Which quicker-mate test a node runs (the deepening's cap) and the depth
// its mate is credited with, row by row.
TEST(FFMSoundForms, TheQuickerMateTestAndItsCreditedDepth)
{
    struct Case {
        const char* fen;
        std::initializer_list<const char*> line; // played from the FEN's position
        int n;                                   // the FEN's position: a mate in n (plies 2n - 1)
        int pliesAtStart;                        // 0: the FEN's position starts the search
        WORD nMoves;
        bool bEscalation;
        short qmDepth;
        DWORD mask; // the test mask the choice is asked under
        WORD cap;
        WORD depth;
        bool bLines;
        const char* why;
    };
    constexpr const char* kQuiet = "k7/8/8/8/8/p7/P7/K7 w - - 0 1";
    const Case cases[] = {
        {kQuiet, {}, 11, 0, 8, false, 9, 0, 11, 11, false, "15-ply limit, 21 plies: the short test of 11"},
        {kQuiet, {}, 5, 0, 4, false, 9, 0, 5, 5, false, "7-ply limit, 9 plies: the short test of 5"},
        {kQuiet, {}, 6, 0, kOpen, true, 9, 0, 11, 11, false, "11 plies: the 11-ply test before the escalation"},
        {kQuiet, {}, 4, 0, kOpen, false, 9, 0, 9, 7, false, "7 plies: the 9-ply test credited 7"},
        {kQuiet, {}, 5, 0, kOpen, false, 9, 0, 9, 9, false, "9 plies: the 9-ply test"},
        {kQuiet, {}, 7, 0, kOpen, true, 9, 0, 13, 13, false, "13 plies, escalation: the 13-ply test"},
        {kQuiet, {}, 7, 0, kOpen, false, 9, 0, 9, 9, false, "13 plies, quiet: the 9-ply test"},
        {kQuiet, {}, 8, 0, kOpen, false, 9, 0, 9, 9, false, "15 plies: no lines test after it"},
        {kQuiet, {}, 9, 0, kOpen, false, 9, 0, 9, 9, true, "17 plies: the lines test after a failed 9-ply test"},
        {"k7/8/1K6/3q4/8/8/8/3R4 w - - 0 1", {"d1d5", "a8b8"}, 8, 0, kOpen, false, 9, 0, 13, 13, false,
         "White's last move took the queen"},
        {"k7/8/1K6/8/8/8/8/3Q4 w - - 0 1", {"d1d4", "a8b8"}, 8, 0, kOpen, false, 9, 0, 9, 9, false,
         "a queen's move that took nothing, Black without a queen: the 9-ply test"},
        {"7k/8/8/8/1q6/P7/8/4K3 w - - 0 1", {}, 7, 0, kOpen, false, 9, 0, 13, 13, false,
         "checking queen attacked by a pawn"},
        {"7k/8/8/8/8/1n6/3q4/4K3 w - - 0 1", {}, 7, 0, kOpen, false, 9, 0, 11, 11, false,
         "checking queen attacked by the king alone, guarded by a knight: in check"},
        {"8/8/8/8/5k2/8/3q4/4K3 w - - 0 1", {}, 7, 0, kOpen, false, 9, 0, 13, 13, false,
         "checking queen attacked by the king alone, unguarded, the black king two squares off"},
        {"8/8/8/8/8/2k5/3q4/4K3 w - - 0 1", {}, 7, 0, kOpen, false, 9, 0, 11, 11, false,
         "checking queen next to the black king: in check"},
        {"7k/8/8/B7/1q6/8/8/4K3 w - - 0 1", {}, 7, 0, kOpen, false, 9, 0, 13, 13, false,
         "checking queen attacked by a bishop"},
        {"7k/8/8/B7/1q6/8/8/4K3 w - - 0 1", {}, 7, 0, kOpen, false, 9, SH_SWEEPINGWHITEROOK, 11, 11, false,
         "the sweeping rook counts rooks only: in check"},
        {"7k/8/8/8/8/8/8/KR6 w - - 0 1", {"b1b2", "h8g7"}, 8, 0, kOpen, false, 9, 0, 11, 11, false,
         "after the first moves the king left the corner for g7"},
        {"7k/8/8/8/8/8/8/KR6 w - - 0 1", {"b1b2", "h8g8"}, 8, 0, kOpen, false, 9, 0, 9, 9, false,
         "the king left the corner for an edge square"},
        {"6k1/8/8/8/8/8/8/KR6 w - - 0 1", {"b1b2", "g8f7"}, 8, 0, kOpen, false, 9, 0, 9, 9, false,
         "the king came from no corner"},
        {"7k/8/8/8/8/8/8/KR6 w - - 0 1", {"b1b2", "h8g7"}, 8, 17, kOpen, false, 9, 0, 9, 9, false,
         "the corner rule only right after the first moves"},
        {kQuiet, {}, 4, 0, kOpen, false, 11, 0, 11, 7, false, "the 11 members: 11 plies, credited min(p, 11)"},
        {kQuiet, {}, 7, 0, kOpen, true, 11, 0, 11, 11, false, "the 11 members know no escalation"},
        {kQuiet, {}, 11, 0, 8, false, 11, 0, 11, 11, false, "the 11 members' short test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        TSearchSetup setup;
        ASSERT_TRUE(SetUpPass(setup, c.fen, c.n, c.pliesAtStart));
        TChessboard* node = &setup.root;
        for (const char* move : c.line) {
            node = Play(*node, move);
            ASSERT_NE(node, nullptr) << move;
        }
        node->m_dwSpecialHeuristics = c.mask;
        ffmnode::TEscalation escalation;
        escalation.byTwo = c.bEscalation;
        const ffmnode::TQuickerMateChoice choice =
            ffmnode::ChooseQuickerMateTest(*node, ffmnode::PliesLimit(c.nMoves), escalation, c.qmDepth);
        EXPECT_EQ(choice.cap, c.cap);
        EXPECT_EQ(choice.depth, c.depth);
        EXPECT_EQ(choice.bKingLinesAfter, c.bLines);
    }
}


// The hint listed twice is searched at both places when the first search
// fails: the second search costs nodes of its own.
TEST(FFMSoundForms, TheRootSearchesAHintListedTwiceAtBothPlaces)
{
    const auto rows = matesearch::LoadDirectMates(3);
    ASSERT_FALSE(rows.empty());
    const auto& row = rows.front();
    TSearchSetup probe;
    ASSERT_TRUE(SetUpPass(probe, row.fen, 3, 0));
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(probe.root, moves);
    const TMove* nonKey = nullptr;
    const TMove* other = nullptr;
    for (BYTE i = 0; i < n; ++i) {
        if (matesearch::IsKey(row, moves[i]) || bruteforce::CountRepliesEscapingMate(probe.root, moves[i], 2) == 0)
            continue;
        if (nonKey == nullptr)
            nonKey = &moves[i];
        else if (other == nullptr)
            other = &moves[i];
    }
    ASSERT_NE(other, nullptr);
    auto nodesFor = [&](std::initializer_list<TMove> list) {
        TSearchSetup setup;
        EXPECT_TRUE(SetUpPass(setup, row.fen, 3, 0));
        PrepareRoot(setup.root, *nonKey);
        TMove handed[4];
        BYTE count = 0;
        for (const TMove& m : list)
            handed[count++] = m;
        HandOver(*setup.context, handed, count);
        const auto before = ffmnode::FFMNodesEnteredOnThisThread();
        EXPECT_EQ((FindMateFFMRoot<3, 0, false>(setup.root, 0x7FFF)), SEARCH_NO_MATE);
        EXPECT_EQ(setup.context->m_handOver.HandOverMode(), 0);
        return ffmnode::FFMNodesEnteredOnThisThread() - before;
    };
    const auto once = nodesFor({*nonKey});
    EXPECT_GT(once, 0u);
    EXPECT_EQ(nodesFor({*nonKey, *other}), once) << "a candidate other than the hint was searched";
    EXPECT_GT(nodesFor({*nonKey, *other, *nonKey}), once) << "the hint's second place was not searched";
}

// The pre-stage's mate ends the root at once; the hand-over was the root's
// and is gone all the same (a node run later on the context must not take
// it for its own candidates).
TEST(FFMSoundForms, TheRootTakesItsHandOverBeforeThePreStage)
{
    TSearchSetup setup;
    ASSERT_TRUE(SetUpPass(setup, "k7/8/1K6/3q4/8/8/8/3R4 w - - 0 1", 3, 0, 7));
    setup.context->m_solveFlags.SetHeuristicsFallback(1);
    TChessboard* P = Play(setup.root, "d1d5");
    ASSERT_NE(P, nullptr);
    TChessboard* R = Play(*P, "a8b8");
    ASSERT_NE(R, nullptr);
    ASSERT_TRUE(ffmroot::IsPreStageDue(*R));
    ASSERT_TRUE(bruteforce::BlackLosesWithin(*Play(*R, "d5d8"), 1));
    const TMove hint = ParseCoordinates("d5d8");
    PrepareRoot(*R, hint);
    TMove handed[1] = {hint};
    HandOver(*setup.context, handed, 1);
    EXPECT_EQ((FindMateFFMRoot<7, 0, false>(*R, 0x7FFF)), SEARCH_MATE);
    EXPECT_EQ(setup.context->m_handOver.HandOverMode(), 0) << "the hand-over outlived the root";
}

} // namespace
