// A forced-mate search whose candidate was given up for a reorder request is
// no refutation: the deterministic scheduler of requests
// (support/scripted_requests.h) writes a reorder one ply above a chosen poll
// of a single-threaded search and serves it away at the next poll, as
// another thread that saw it first would; every poll is chosen in turn. A
// node, root or pass that mates undisturbed must still mate when the request
// lies one ply above a poll below it (the node above that ply withdraws the
// request after the reply it gave up, goes on with the next reply and
// searches the one given up again after the others); only a request
// above it may leave it without a verdict, and a position without a mate
// never answers one. A request for a forced-mate node's own plies is that
// node's to serve: the candidate it cut short counts as failed there, and a
// skip, or a cut on the last candidate, may cost the node its mate.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_evaluator_nodes.h"
#include "engine/forcedmate/ffm_pass.h"
#include "engine/forcedmate/ffm_queen_cap_nodes.h"
#include "engine/forcedmate/ffm_verdict_node.h"
#include "engine/forcedmate/ffm_verdict_observer.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/forcedmate/search_protocol.h"
#include "engine/search/analysis_log.h"
#include "engine/search/heur_params.h"
#include "engine/search/nodes/root_services.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "support/brute_force_mate.h"
#include "support/ffm_pass_setup.h"
#include "support/mate_search_setup.h"
#include "support/reorder_at_each_poll.h"
#include "support/scripted_requests.h"
#include "support/temp_folder.h"

using enum TSearchResult;

namespace {

using matesearch::TSearchSetup;
using scriptedrequests::TOnePollReorder;
using scriptedrequests::TPollRecorder;

// A search on a fresh set-up of the row's root: its answer.
using TSearch = std::function<TSearchResult(TSearchSetup&)>;
// Sets up the row's root for the search.
using TPrepare = std::function<bool(TSearchSetup&)>;

struct TScriptedRun {
    int cases = 0;  // scripted searches run
    int landed = 0; // of those, the ones whose request was written
    int withoutVerdict = 0; // requests above the searched node that left it without a verdict
};

// Runs the search once undisturbed (recording its polls), then once per
// sampled poll with a reorder one ply above that poll (swap or postpone in
// turn). bMates: the undisturbed search mates, and the position is a mate.
// A request above the searched position (at its own level too for a root,
// whose level is the first moves') may leave the search without a verdict.
// A root's requests start at its own first poll: the searches of its
// candidate generator come before it.
void RunScripted(const std::string& what, const TPrepare& prepare, const TSearch& search, bool bMates, bool bRoot,
                 TScriptedRun& run)
{
    std::vector<std::uint16_t> plies;
    WORD rootPlies = 0;
    {
        TSearchSetup alone;
        ASSERT_TRUE(prepare(alone)) << what;
        rootPlies = static_cast<WORD>(alone.root.m_shPliesLeft - (bRoot ? 1 : 0));
        const TPollRecorder recorder(alone.problem->Run().m_schedulerState);
        const TSearchResult undisturbed = search(alone);
        ASSERT_EQ(undisturbed == SEARCH_MATE, bMates) << what << ": undisturbed answer " << int{ResultCode(undisturbed)};
        plies = recorder.Plies();
    }
    std::size_t first = 0;
    if (bRoot)
        while (first < plies.size() && plies[first] != rootPlies + 1)
            ++first;
    const std::size_t step = (plies.size() - first) / 200 + 1;
    for (std::size_t at = first; at < plies.size(); at += step) {
        const std::uint16_t level = static_cast<std::uint16_t>(plies[at] + 1);
        const std::uint8_t action = static_cast<std::uint8_t>(1 + at % 2);
        TSearchSetup setup;
        ASSERT_TRUE(prepare(setup)) << what;
        TSearchResult answer;
        {
            const TOnePollReorder request(setup.problem->Run().m_schedulerState, at, setup.context->m_placement.BranchId(), level, action);
            answer = search(setup);
            run.landed += request.Landed() ? 1 : 0;
        }
        ++run.cases;
        const std::string where = what + ", reorder at " + std::to_string(level) + " (action " + std::to_string(action) +
                                  ") before poll " + std::to_string(at) + " of " + std::to_string(plies.size());
        if (!bMates)
            ASSERT_NE(answer, SEARCH_MATE) << where << ": no mate, yet answered mate";
        else if (level > rootPlies)
            ASSERT_TRUE(answer == SEARCH_MATE || answer == SEARCH_INTERRUPTED || answer == SEARCH_NO_MATE)
                << where << ": answered " << int{ResultCode(answer)};
        else
            ASSERT_EQ(answer, SEARCH_MATE) << where << ": the interrupted candidate was taken for refuted";
    }
}

// The same search with the request one ply above the searched position
// itself, written before each poll of the searches of Black's replies below
// it: the search of the reply that meets it gives up, and so does every
// search of the thread below that level. The node has no verdict then
// (interrupted; a root leaves its hint undecided, 0): a reply whose search
// gave up is no mated reply, so a node that does not mate never answers
// mate, nor stores one, and one that mates may only lose its verdict.
void RunAboveTheNode(const std::string& what, const TPrepare& prepare, const TSearch& search, bool bMates, bool bRoot,
                     TScriptedRun& run)
{
    bool bPrepared = false;
    const std::vector<std::uint16_t> plies = scriptedrequests::RecordPollsOf(prepare, search, bPrepared);
    ASSERT_TRUE(bPrepared) << what;
    TSearchSetup probe;
    ASSERT_TRUE(prepare(probe)) << what;
    const WORD nodePlies = probe.root.m_shPliesLeft;
    ASSERT_EQ(search(probe) == SEARCH_MATE, bMates) << what << ": undisturbed";
    // The polls of the reply searches (a root's generator polls before it does).
    std::vector<std::size_t> below;
    bool bRootPolled = !bRoot;
    for (std::size_t at = 0; at < plies.size(); ++at) {
        bRootPolled = bRootPolled || plies[at] == nodePlies;
        if (bRootPolled && plies[at] < nodePlies)
            below.push_back(at);
    }
    const std::size_t step = below.size() / 100 + 1;
    for (std::size_t k = 0; k < below.size(); k += step) {
        const std::size_t at = below[k];
        const auto level = [&](std::uint16_t) { return static_cast<std::uint16_t>(nodePlies + 1); };
        const auto judge = [&](const scriptedrequests::TPollRequest& request, TSearchResult answer, TSearchSetup& setup) {
            ++run.cases;
            run.landed += request.bLanded ? 1 : 0;
            const std::string where = what + ", reorder above the node (action " + std::to_string(request.action) +
                                      ") before poll " + std::to_string(at) + " of " + std::to_string(plies.size()) +
                                      " (plies " + std::to_string(plies[at]) + ")";
            const bool bNoVerdict = bRoot ? answer == SEARCH_NO_MATE : answer == SEARCH_INTERRUPTED;
            run.withoutVerdict += bNoVerdict ? 1 : 0;
            if (bMates) {
                EXPECT_TRUE(answer == SEARCH_MATE || bNoVerdict || answer == SEARCH_NO_MATE)
                    << where << ": answered " << int{ResultCode(answer)};
                return true;
            }
            const bool bMate = answer == SEARCH_MATE;
            EXPECT_FALSE(bMate) << where << ": a reply whose search gave up was taken for mated";
            TChessboard& R = setup.root;
            const bool bStored = setup.problem->GetTemporaryRegister()->Find(R.m_shPliesLeft, R, R.m_dwSpecialHeuristics,
                                                                             R.m_dwHeurParams) == REGISTER_MATE;
            EXPECT_FALSE(bStored) << where << ": stored as a mate";
            return !bMate && !bStored;
        };
        ASSERT_TRUE(scriptedrequests::ReorderAtEachPoll(plies, at, plies.size(), prepare, search, level, judge)) << what;
    }
}

// A forced-mate pass's root position: the flag in the mask, the level in the
// context, deeper in a longer problem so that the register takes part.
bool SetUpPass(TSearchSetup& setup, const std::string& fen, int n, int level)
{
    return ffmpass::SetUpPass(setup, fen, n, 2 * n - 1 + 10, level);
}

TFFMVariant MainMember(int level)
{
    return TFFMVariant{static_cast<BYTE>(level), 1, false, true, false, static_cast<short>(level <= 6 ? 9 : 11)};
}

// The first rows of the fixture's four-movers with a single key: deep enough
// that the nodes below the searched position poll, and a search that took an
// interrupted candidate for refuted would find no other mate.
std::vector<matesearch::TDirectMate> Rows(std::size_t count)
{
    std::vector<matesearch::TDirectMate> rows;
    for (const auto& row : matesearch::LoadDirectMates(4))
        if (row.keys.size() == 1 && rows.size() < count)
            rows.push_back(row);
    return rows;
}

// A rook and the king against the king in the middle: no mate in four, and
// the checks and threats of every level are searched deep enough for the
// searches of Black's replies to poll.
constexpr const char* kRookInTheMiddle = "8/8/8/4k3/8/8/8/R3K3 w - - 0 1";

TEST(FFMInterruptedCandidates, AMainNodeKeepsItsMateThroughARequestBelowIt)
{
    TScriptedRun run;
    {
        TSearchSetup truth;
        ASSERT_TRUE(truth.SetUp(kRookInTheMiddle, 4, 1));
        ASSERT_FALSE(bruteforce::WhiteMatesIn(truth.root, 4));
    }
    for (int level : {0, 2, 5, 8}) {
        const TPrepare prepare = [&](TSearchSetup& s) { return SetUpPass(s, kRookInTheMiddle, 4, level); };
        const TSearch search = [&](TSearchSetup& s) { return RunFindMateFFM(MainMember(level), s.root, 4); };
        RunAboveTheNode(std::string(kRookInTheMiddle) + " level " + std::to_string(level), prepare, search, false, false, run);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    // A five-mover one move short: the searches of Black's replies are whole
    // nodes of their own (five plies), each polling before its candidates.
    const auto deep = matesearch::LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/deepmates.tsv", 5);
    ASSERT_FALSE(deep.empty());
    for (int level : {2, 5, 8}) {
        const auto& row = deep.front();
        const TPrepare prepare = [&](TSearchSetup& s) { return SetUpPass(s, row.fen, row.n, level); };
        const TSearch shorter = [&](TSearchSetup& s) { return RunFindMateFFM(MainMember(level), s.root, static_cast<WORD>(row.n - 1)); };
        RunAboveTheNode(row.fen + " level " + std::to_string(level) + ", one move short", prepare, shorter, false, false, run);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    for (const auto& row : Rows(4))
            for (int level : {2, 5, 8}) {
                const std::string what = row.fen + " level " + std::to_string(level);
                const TPrepare prepare = [&](TSearchSetup& s) { return SetUpPass(s, row.fen, row.n, level); };
                // Held to the row's moves, the quicker-mate test looks two plies short of the mate.
                const TSearch search = [&](TSearchSetup& s) {
                    return RunFindMateFFM(MainMember(level), s.root, static_cast<WORD>(row.n));
                };
                // One move short there is no mate (the fixture has no shorter one).
                const TSearch shorter = [&](TSearchSetup& s) {
                    return RunFindMateFFM(MainMember(level), s.root, static_cast<WORD>(row.n - 1));
                };
                RunScripted(what + ", one move short", prepare, shorter, false, false, run);
                RunAboveTheNode(what + ", one move short", prepare, shorter, false, false, run);
                TSearchSetup probe;
                ASSERT_TRUE(prepare(probe));
                if (search(probe) != SEARCH_MATE)
                    continue;
                RunScripted(what, prepare, search, true, false, run);
                RunAboveTheNode(what, prepare, search, true, false, run);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
    EXPECT_GT(run.landed, 0);
    EXPECT_GT(run.withoutVerdict, 0) << "no request above the node left it without a verdict";
}

// A reorder request for the searched node itself, written at the first poll
// below it while `cut` is the candidate the node searches (the node's list
// and current index for its ply say which): every search below gives up and
// the node's candidate is cut short.
class TReorderDuringCandidate {
public:
    TReorderDuringCandidate(TSearchSetup& setup, const TMove& cut, std::uint8_t action)
        : m_state(setup.problem->Run().m_schedulerState), m_context(*setup.context), m_plies(setup.root.m_shPliesLeft),
          m_cut(cut), m_action(action)
    {
        m_state.SetPollObserver(&Observe, this);
    }
    ~TReorderDuringCandidate() { m_state.SetPollObserver(nullptr, nullptr); }
    TReorderDuringCandidate(const TReorderDuringCandidate&) = delete;
    TReorderDuringCandidate& operator=(const TReorderDuringCandidate&) = delete;

    bool Landed() const { return m_bWritten; }

private:
    static void Observe(void* user, TSchedulerState& state, std::int16_t, std::uint16_t plies)
    {
        auto& self = *static_cast<TReorderDuringCandidate*>(user);
        if (self.m_bWritten || plies >= self.m_plies)
            return;
        const TPlyMovesState& moves = self.m_context.m_plyMoves;
        const TMove* list = moves.MoveList(self.m_plies);
        const BYTE index = moves.CurrentMoveIndex(self.m_plies);
        if (list == nullptr || index >= moves.MoveCount(self.m_plies) || !IsSameMove(list[index], self.m_cut))
            return;
        state.RequestReorder(self.m_context.m_placement.BranchId(), self.m_plies, self.m_action);
        self.m_bWritten = true;
    }

    TSchedulerState& m_state;
    const TSearchContext& m_context;
    const WORD m_plies;
    const TMove m_cut;
    const std::uint8_t m_action;
    bool m_bWritten = false;
};

// A request served at the node whose candidate it cut short: the candidate
// counts as failed. A skip never searches it again; a swap or a postponement
// brings it back after the next candidate; after the last candidate no poll
// follows and the node answers no mate, leaving the request to the node
// above, which withdraws it after the reply. The node's list is handed over
// in a chosen order: the row's key (which mates, the fixture's column) and a
// first move that brute force shows to fail.
TEST(FFMInterruptedCandidates, ACandidateCutShortByARequestForItsNodeCountsAsFailed)
{
    const auto rows = Rows(4);
    ASSERT_FALSE(rows.empty());
    int checked = 0;
    for (const auto& row : rows) {
        TSearchSetup moves;
        ASSERT_TRUE(moves.SetUp(row.fen, row.n, 1));
        TMove legal[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(moves.root, legal);
        const TMove* key = nullptr;
        const TMove* other = nullptr;
        for (BYTE i = 0; i < count; ++i) {
            if (matesearch::IsKey(row, legal[i]))
                key = key != nullptr ? key : &legal[i];
            else if (other == nullptr && bruteforce::CountRepliesEscapingMate(moves.root, legal[i], row.n - 1) > 0)
                other = &legal[i];
        }
        ASSERT_TRUE(key != nullptr && other != nullptr) << row.fen;
        struct Case {
            bool bKeyFirst;
            std::uint8_t action;
            bool bMates;
        };
        const Case cases[] = {
            {true, 0, false},  // skipped: the key is not searched again
            {true, 1, true},   // swapped with the next: the key comes back after it
            {true, 2, true},   // postponed to the end: the key comes back last
            {false, 1, false}, // the key was last: no poll follows it
            {false, 0, false},
        };
        bool bSearched = false;
        for (const Case& c : cases) {
            TMove handed[2] = {c.bKeyFirst ? *key : *other, c.bKeyFirst ? *other : *key};
            const auto search = [&](TSearchSetup& s) {
                s.context->m_handOver.HandOverMoves(handed, 2, 2);
                return RunFindMateFFM(MainMember(3), s.root, static_cast<WORD>(row.n));
            };
            TSearchSetup alone;
            ASSERT_TRUE(SetUpPass(alone, row.fen, row.n, 3));
            if (search(alone) != SEARCH_MATE)
                break; // the level does not find this row's mate undisturbed
            bSearched = true;
            TSearchSetup setup;
            ASSERT_TRUE(SetUpPass(setup, row.fen, row.n, 3));
            TSearchResult answer = SEARCH_UNDECIDED;
            {
                const TReorderDuringCandidate request(setup, *key, c.action);
                answer = search(setup);
                ASSERT_TRUE(request.Landed()) << row.fen;
            }
            const std::string what = row.fen + (c.bKeyFirst ? ", key first" : ", key last") + ", action " +
                                     std::to_string(c.action);
            EXPECT_EQ(answer, c.bMates ? SEARCH_MATE : SEARCH_NO_MATE) << what;
            EXPECT_FALSE(setup.context->m_abandonedReorder.IsSet()) << what << ": the thread still gives up for it";
            EXPECT_EQ(setup.problem->Run().m_schedulerState.State() == SCHEDULER_REORDER, !c.bKeyFirst)
                << what << ": served by the node's next poll, or left standing after its last candidate";
        }
        checked += bSearched ? 1 : 0;
    }
    EXPECT_GT(checked, 0);
}

// The verdict's and the evaluators' nodes, with their entry budgets.
struct TSkeletonNode {
    const char* name;
    std::function<TSearchResult(TChessboard&, WORD)> run;
};
const TSkeletonNode kSkeletonNodes[] = {
    {"verdict level 3", [](TChessboard& p, WORD n) { return FindMateFFMForIsMateDoubtful<3>(p, n); }},
    {"verdict checks, queen cap", [](TChessboard& p, WORD n) { return FindMateFFMForIsMateDoubtful<0, ffm::QCap>(p, n); }},
    {"verdict level 3, queen cap", [](TChessboard& p, WORD n) { return FindMateFFMForIsMateDoubtful<3, ffm::QCap>(p, n); }},
    {"evaluator level 2", [](TChessboard& p, WORD n) { return FindMateFFMForMoveEvaluation<2>(p, n); }},
    {"evaluator level 3", [](TChessboard& p, WORD n) { return FindMateFFMForMoveEvaluation<3>(p, n); }},
};

// The nodes that publish their list for their ply (the verdict's level-3
// node and the evaluators'): the queen-capped nodes run the same loop.
const TSkeletonNode kPublishingSkeletonNodes[] = {kSkeletonNodes[0], kSkeletonNodes[3], kSkeletonNodes[4]};

// The row's key and a first move that brute force shows to fail, as a
// hand-over in a chosen order: a node searching that list mates only by the key.
struct TKeyAndOther {
    TMove key{};
    TMove other{};
};
bool FindKeyAndOther(const matesearch::TDirectMate& row, TKeyAndOther& found)
{
    TSearchSetup moves;
    if (!moves.SetUp(row.fen, row.n, 1))
        return false;
    TMove legal[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(moves.root, legal);
    bool bKey = false;
    bool bOther = false;
    for (BYTE i = 0; i < count; ++i) {
        if (matesearch::IsKey(row, legal[i]) && !bKey) {
            found.key = legal[i];
            bKey = true;
        } else if (!bOther && !matesearch::IsKey(row, legal[i]) &&
                   bruteforce::CountRepliesEscapingMate(moves.root, legal[i], row.n - 1) > 0) {
            found.other = legal[i];
            bOther = true;
        }
    }
    return bKey && bOther;
}

// The verdict's and the evaluators' nodes serve a request for their own
// plies as the node template does: the candidate it cut short counts as
// failed (their 0 is a heuristic's "not found", as for a stop, and stores
// nothing), a swap or a postponement brings it back, and after the last
// candidate no poll follows (the request is left standing for the search
// that called the node).
TEST(FFMInterruptedCandidates, TheVerdictAndEvaluatorNodesCountACandidateCutShortByARequestForThemAsFailed)
{
    int checked = 0;
    for (const TSkeletonNode& node : kPublishingSkeletonNodes)
        for (const auto& row : Rows(4)) {
            TKeyAndOther moves;
            ASSERT_TRUE(FindKeyAndOther(row, moves)) << row.fen;
            struct Case {
                bool bKeyFirst;
                std::uint8_t action;
                bool bMates;
            };
            const Case cases[] = {
                {true, 0, false},  // skipped: the key is not searched again
                {true, 1, true},   // swapped with the next: the key comes back after it
                {true, 2, true},   // postponed to the end: the key comes back last
                {false, 1, false}, // the key was last: no poll follows it
                {false, 0, false},
            };
            for (const Case& c : cases) {
                TMove handed[2] = {c.bKeyFirst ? moves.key : moves.other, c.bKeyFirst ? moves.other : moves.key};
                const auto search = [&](TSearchSetup& s) {
                    s.context->m_handOver.HandOverMoves(handed, 2, 2);
                    return node.run(s.root, static_cast<WORD>(row.n));
                };
                TSearchSetup alone;
                ASSERT_TRUE(SetUpPass(alone, row.fen, row.n, 3));
                if (search(alone) != SEARCH_MATE)
                    break; // the node does not find this row's mate undisturbed
                ++checked;
                TSearchSetup setup;
                ASSERT_TRUE(SetUpPass(setup, row.fen, row.n, 3));
                TSearchResult answer = SEARCH_UNDECIDED;
                {
                    const TReorderDuringCandidate request(setup, moves.key, c.action);
                    answer = search(setup);
                    ASSERT_TRUE(request.Landed()) << row.fen << " " << node.name;
                }
                const std::string what = row.fen + " " + node.name + (c.bKeyFirst ? ", key first" : ", key last") +
                                         ", action " + std::to_string(c.action);
                EXPECT_EQ(answer, c.bMates ? SEARCH_MATE : SEARCH_NO_MATE) << what;
                EXPECT_FALSE(setup.context->m_abandonedReorder.IsSet()) << what << ": the thread still gives up for it";
                EXPECT_EQ(setup.problem->Run().m_schedulerState.State() == SCHEDULER_REORDER, !c.bKeyFirst)
                    << what << ": served by the node's next poll, or left standing after its last candidate";
            }
        }
    EXPECT_GT(checked, 0);
}

// Requests one ply below the searched node, written while `cut` is the
// candidate it searches (the node's list and current index for its ply say
// which): the first cuts a reply's search short, and the node sets that
// reply aside and goes on with the next; the second, written during the
// search of another reply, has that one set aside too. Each is withdrawn by
// the node after the reply. Then, at the next poll below the node while
// `cut` is searched (a later reply's, or a reply's searched again), a request
// for the node itself, when one is given.
class TCutBelowThenRequestForTheNode {
public:
    TCutBelowThenRequestForTheNode(TSearchSetup& setup, const TMove& cut, std::optional<std::uint8_t> then)
        : m_state(setup.problem->Run().m_schedulerState), m_context(*setup.context), m_plies(setup.root.m_shPliesLeft),
          m_cut(cut), m_then(then)
    {
        m_state.SetPollObserver(&Observe, this);
    }
    ~TCutBelowThenRequestForTheNode() { m_state.SetPollObserver(nullptr, nullptr); }
    TCutBelowThenRequestForTheNode(const TCutBelowThenRequestForTheNode&) = delete;
    TCutBelowThenRequestForTheNode& operator=(const TCutBelowThenRequestForTheNode&) = delete;

    bool Landed() const { return m_phase == kDone || (m_phase == kBothSetAside && !m_then); }

private:
    enum TPhase { kWaiting, kReplySetAside, kBothSetAside, kDone };

    // The reply of `cut` the search below is in, or -1 while another candidate is searched.
    int ReplyOfCut() const
    {
        const TPlyMovesState& moves = m_context.m_plyMoves;
        const TMove* list = moves.MoveList(m_plies);
        const BYTE index = moves.CurrentMoveIndex(m_plies);
        if (list == nullptr || index >= moves.MoveCount(m_plies) || !IsSameMove(list[index], m_cut))
            return -1;
        return moves.CurrentMoveIndex(m_plies - 1);
    }

    static void Observe(void* user, TSchedulerState& state, std::int16_t, std::uint16_t plies)
    {
        auto& self = *static_cast<TCutBelowThenRequestForTheNode*>(user);
        const std::int16_t branch = self.m_context.m_placement.BranchId();
        const auto below = static_cast<std::uint16_t>(self.m_plies - 1);
        if ((self.m_phase == kWaiting || self.m_phase == kReplySetAside) && plies < below) {
            const int reply = self.ReplyOfCut();
            if (reply < 0 || (self.m_phase == kReplySetAside && reply == self.m_setAside))
                return;
            state.RequestReorder(branch, below, 1);
            self.m_setAside = reply;
            self.m_phase = self.m_phase == kWaiting ? kReplySetAside : kBothSetAside;
        } else if (self.m_phase == kBothSetAside && plies < below && self.m_then && self.ReplyOfCut() >= 0) {
            state.RequestReorder(branch, self.m_plies, *self.m_then);
            self.m_phase = kDone;
        }
    }

    TSchedulerState& m_state;
    const TSearchContext& m_context;
    const WORD m_plies;
    const TMove m_cut;
    const std::optional<std::uint8_t> m_then;
    TPhase m_phase = kWaiting;
    int m_setAside = -1;
};

// The node template and the verdict's and evaluators' nodes that publish their lists.
struct TNodeToSearch {
    std::string name;
    std::function<TSearchResult(TChessboard&, WORD)> run;
};
std::vector<TNodeToSearch> PublishingNodes()
{
    std::vector<TNodeToSearch> nodes{{"node template level 3", [](TChessboard& p, WORD n) { return RunFindMateFFM(MainMember(3), p, n); }}};
    for (const TSkeletonNode& node : kPublishingSkeletonNodes)
        nodes.push_back({node.name, node.run});
    return nodes;
}

// Two replies of a candidate given up below the node and set aside, then a
// request for the node itself while the candidate's other replies are
// searched: that request cuts the candidate short, and it counts as failed
// (a skip never brings it back; a swap or a postponement does, and its
// search starts afresh from its first reply).
TEST(FFMInterruptedCandidates, ARequestForTheNodeAfterRepliesSetAsideBelowItIsServed)
{
    int checked = 0;
    for (const TNodeToSearch& node : PublishingNodes())
        for (const auto& row : Rows(4)) {
            TKeyAndOther moves;
            ASSERT_TRUE(FindKeyAndOther(row, moves)) << row.fen;
            struct Case {
                std::optional<std::uint8_t> then;
                bool bMates;
            };
            const Case cases[] = {
                {std::nullopt, true}, // the replies set aside alone: the key mates
                {0, false},           // then a skip: the key is not searched again
                {1, true},            // then a swap: the key comes back after the other
                {2, true},            // then a postponement: the key comes back last
            };
            TMove handed[2] = {moves.key, moves.other};
            const auto search = [&](TSearchSetup& s) {
                s.context->m_handOver.HandOverMoves(handed, 2, 2);
                return node.run(s.root, static_cast<WORD>(row.n));
            };
            TSearchSetup alone;
            ASSERT_TRUE(SetUpPass(alone, row.fen, row.n, 3));
            if (search(alone) != SEARCH_MATE)
                continue; // the node does not find this row's mate undisturbed
            {
                // Two of the key's replies must search nodes that poll.
                TSearchSetup probe;
                ASSERT_TRUE(SetUpPass(probe, row.fen, row.n, 3));
                const TCutBelowThenRequestForTheNode cutOnly(probe, moves.key, std::nullopt);
                search(probe);
                if (!cutOnly.Landed())
                    continue;
            }
            ++checked;
            for (const Case& c : cases) {
                TSearchSetup setup;
                ASSERT_TRUE(SetUpPass(setup, row.fen, row.n, 3));
                TSearchResult answer = SEARCH_UNDECIDED;
                const std::string what = row.fen + " " + node.name + ", then " +
                                         (c.then ? "action " + std::to_string(*c.then) : std::string("nothing"));
                {
                    const TCutBelowThenRequestForTheNode requests(setup, moves.key, c.then);
                    answer = search(setup);
                    ASSERT_TRUE(requests.Landed()) << what;
                }
                EXPECT_EQ(answer, c.bMates ? SEARCH_MATE : SEARCH_NO_MATE) << what;
                EXPECT_FALSE(setup.context->m_abandonedReorder.IsSet()) << what << ": the thread still gives up for it";
                EXPECT_EQ(setup.problem->Run().m_schedulerState.State(), SCHEDULER_NORMAL) << what;
            }
        }
    EXPECT_GT(checked, 0);
}

// One request one ply below the searched node, written at the first poll
// below it while the node's candidate `cut` is in the search of its reply
// `reply`, or (`kAtSecondPollingReply`) of the first reply after one whose
// search polled, or (TAtPollingReplies) one such request at the first poll of
// each of the n-th, m-th ... replies whose searches poll (counting from 1);
// with no reply given it writes nothing. Either way the observer notes, in
// order, the replies of `cut` whose searches poll.
class TCutBelow {
public:
    struct TAtSecondPollingReply {};
    static constexpr TAtSecondPollingReply kAtSecondPollingReply{};
    struct TAtPollingReplies {
        std::vector<std::size_t> ordinals;
    };

    TCutBelow(TSearchSetup& setup, const TMove& cut, std::optional<int> reply)
        : m_state(setup.problem->Run().m_schedulerState), m_context(*setup.context), m_plies(setup.root.m_shPliesLeft),
          m_cut(cut), m_reply(reply)
    {
        m_state.SetPollObserver(&Observe, this);
    }
    TCutBelow(TSearchSetup& setup, const TMove& cut, TAtSecondPollingReply) : TCutBelow(setup, cut, std::nullopt)
    {
        m_bAtSecondPollingReply = true;
    }
    TCutBelow(TSearchSetup& setup, const TMove& cut, TAtPollingReplies at) : TCutBelow(setup, cut, std::nullopt)
    {
        m_ordinals = std::move(at.ordinals);
    }
    ~TCutBelow() { m_state.SetPollObserver(nullptr, nullptr); }
    TCutBelow(const TCutBelow&) = delete;
    TCutBelow& operator=(const TCutBelow&) = delete;

    bool Landed() const { return m_cutReply >= 0; }
    // The reply whose search the request was written in; -1 when none was.
    int CutReply() const { return m_cutReply; }
    // Every reply whose search a request was written in, in order.
    const std::vector<int>& CutReplies() const { return m_cutReplies; }
    // The replies of `cut` in the order their searches polled, each once in a row.
    const std::vector<int>& Replies() const { return m_replies; }

private:
    static void Observe(void* user, TSchedulerState& state, std::int16_t, std::uint16_t plies)
    {
        auto& self = *static_cast<TCutBelow*>(user);
        const auto below = static_cast<std::uint16_t>(self.m_plies - 1);
        const TPlyMovesState& moves = self.m_context.m_plyMoves;
        const TMove* list = moves.MoveList(self.m_plies);
        const BYTE index = moves.CurrentMoveIndex(self.m_plies);
        if (plies >= below || list == nullptr || index >= moves.MoveCount(self.m_plies) || !IsSameMove(list[index], self.m_cut))
            return;
        const int reply = moves.CurrentMoveIndex(below);
        const bool bNewReply = self.m_replies.empty() || self.m_replies.back() != reply;
        if (bNewReply)
            self.m_replies.push_back(reply);
        bool bDue = false;
        if (!self.m_ordinals.empty())
            bDue = bNewReply && std::find(self.m_ordinals.begin(), self.m_ordinals.end(), self.m_replies.size()) !=
                                    self.m_ordinals.end();
        else
            bDue = self.m_cutReply < 0 && (self.m_bAtSecondPollingReply ? self.m_replies.size() >= 2 : self.m_reply == reply);
        if (bDue) {
            state.RequestReorder(self.m_context.m_placement.BranchId(), below, 1);
            if (self.m_cutReply < 0)
                self.m_cutReply = reply;
            self.m_cutReplies.push_back(reply);
        }
    }

    TSchedulerState& m_state;
    const TSearchContext& m_context;
    const WORD m_plies;
    const TMove m_cut;
    const std::optional<int> m_reply;
    bool m_bAtSecondPollingReply = false;
    std::vector<std::size_t> m_ordinals;
    int m_cutReply = -1;
    std::vector<int> m_cutReplies;
    std::vector<int> m_replies;
};

// A request aimed at the ply of Black's replies below the node asks to pass
// the reply being searched by: the node goes on with the candidate's next
// reply, not with its first again, and searches the reply given up once more
// after the others (a reply given up is no mated reply), so the candidate
// still mates. The node template and the verdict's and evaluators' nodes.
TEST(FFMInterruptedCandidates, AReplyGivenUpForARequestBelowTheNodeIsPassedByAndSearchedLast)
{
    int checked = 0;
    for (const TNodeToSearch& node : PublishingNodes())
        for (const auto& row : Rows(4)) {
            TKeyAndOther moves;
            ASSERT_TRUE(FindKeyAndOther(row, moves)) << row.fen;
            TMove handed[2] = {moves.key, moves.other};
            const auto search = [&](TSearchSetup& s) {
                s.context->m_handOver.HandOverMoves(handed, 2, 2);
                return node.run(s.root, static_cast<WORD>(row.n));
            };
            TSearchSetup alone;
            ASSERT_TRUE(SetUpPass(alone, row.fen, row.n, 3));
            if (search(alone) != SEARCH_MATE)
                continue;
            TSearchSetup setup;
            ASSERT_TRUE(SetUpPass(setup, row.fen, row.n, 3));
            TSearchResult answer = SEARCH_UNDECIDED;
            std::vector<int> replies;
            int cut = -1;
            {
                const TCutBelow request(setup, moves.key, TCutBelow::kAtSecondPollingReply);
                answer = search(setup);
                replies = request.Replies();
                cut = request.CutReply();
            }
            if (cut < 0)
                continue; // fewer than two of the key's replies search nodes that poll
            ++checked;
            const std::string what = row.fen + " " + node.name + ", reply " + std::to_string(cut) + " given up";
            EXPECT_EQ(answer, SEARCH_MATE) << what;
            // The replies come in their order but for the one given up, once more at the end.
            const auto at = std::find(replies.begin(), replies.end(), cut);
            ASSERT_NE(at, replies.end()) << what;
            EXPECT_TRUE(std::is_sorted(replies.begin(), at + 1)) << what;
            EXPECT_EQ(replies.back(), cut) << what << ": the reply given up was not searched last";
            if (at + 1 < replies.end()) {
                EXPECT_TRUE(std::is_sorted(at + 1, replies.end() - 1)) << what;
            }
            EXPECT_EQ(std::count(replies.begin(), replies.end(), replies.front()), 1)
                << what << ": the candidate was searched again from its first reply";
            EXPECT_FALSE(setup.context->m_abandonedReorder.IsSet()) << what;
            EXPECT_EQ(setup.problem->Run().m_schedulerState.State(), SCHEDULER_NORMAL) << what;
        }
    EXPECT_GT(checked, 0);
}

// Two replies of the same candidate given up, each for a request below the
// node (the second and the third of the key's replies whose searches poll):
// each is passed by, the node going on with the next reply, and both are
// searched again after the others, in the order they were given up. The
// candidate is never searched again from its first reply, and still mates.
// The node template and the verdict's and evaluators' nodes.
TEST(FFMInterruptedCandidates, EveryReplyGivenUpForARequestBelowTheNodeIsPassedByAndSearchedLast)
{
    int checked = 0;
    for (const TNodeToSearch& node : PublishingNodes())
        for (const auto& row : Rows(4)) {
            TKeyAndOther moves;
            ASSERT_TRUE(FindKeyAndOther(row, moves)) << row.fen;
            TMove handed[2] = {moves.key, moves.other};
            const auto search = [&](TSearchSetup& s) {
                s.context->m_handOver.HandOverMoves(handed, 2, 2);
                return node.run(s.root, static_cast<WORD>(row.n));
            };
            {
                // Four of the key's replies must search nodes that poll, so
                // that one comes after the two given up.
                TSearchSetup alone;
                ASSERT_TRUE(SetUpPass(alone, row.fen, row.n, 3));
                const TCutBelow notes(alone, moves.key, std::nullopt);
                if (search(alone) != SEARCH_MATE || notes.Replies().size() < 4)
                    continue;
            }
            TSearchSetup setup;
            ASSERT_TRUE(SetUpPass(setup, row.fen, row.n, 3));
            TSearchResult answer = SEARCH_UNDECIDED;
            std::vector<int> replies;
            std::vector<int> givenUp;
            {
                const TCutBelow requests(setup, moves.key, TCutBelow::TAtPollingReplies{{2, 3}});
                answer = search(setup);
                replies = requests.Replies();
                givenUp = requests.CutReplies();
            }
            ++checked;
            const std::string what = row.fen + " " + node.name;
            EXPECT_EQ(answer, SEARCH_MATE) << what;
            ASSERT_EQ(givenUp.size(), 2U) << what;
            ASSERT_GT(replies.size(), 2U) << what;
            const std::vector<int> pass(replies.begin(), replies.end() - 2);
            const std::vector<int> last(replies.end() - 2, replies.end());
            EXPECT_EQ(last, givenUp) << what << ": the replies given up were not searched last, in their order";
            EXPECT_TRUE(std::is_sorted(pass.begin(), pass.end()) && std::adjacent_find(pass.begin(), pass.end()) == pass.end())
                << what << ": the replies before them came out of their order";
            EXPECT_EQ(std::count(replies.begin(), replies.end(), replies.front()), 1)
                << what << ": the candidate was searched again from its first reply";
            EXPECT_FALSE(setup.context->m_abandonedReorder.IsSet()) << what;
            EXPECT_EQ(setup.problem->Run().m_schedulerState.State(), SCHEDULER_NORMAL) << what;
        }
    EXPECT_GT(checked, 0);
}

// A driver of a multithreading level at a reply's node hands up the record
// of a worker that gave up for a request below the searched node while
// another worker mated: the reply's search answers mate while the thread
// holds that record. Written here, through the verdict's and evaluators'
// node observer, as that driver writes it: when the search of the key's
// first reply that answers mate returns, a request one ply below the searched
// node (for a worker's branch) and the thread's record of it.
class TRecordHandedUpWithAMate {
public:
    TRecordHandedUpWithAMate(TSearchSetup& setup, const TMove& key, WORD nMoves)
        : m_setup(setup), m_key(key), m_nMoves(nMoves), m_plies(setup.root.m_shPliesLeft)
    {
        s_pActive = this;
        g_pfnFFMNodeObserver.store(&Observe);
    }
    ~TRecordHandedUpWithAMate()
    {
        g_pfnFFMNodeObserver.store(nullptr);
        s_pActive = nullptr;
    }
    TRecordHandedUpWithAMate(const TRecordHandedUpWithAMate&) = delete;
    TRecordHandedUpWithAMate& operator=(const TRecordHandedUpWithAMate&) = delete;

    // The reply whose search answered mate with the record written; -1 when none did.
    int Reply() const { return m_reply; }

private:
    static void Observe(TFFMNodeKind, TChessboard& position, WORD nMoves, TSearchResult answer)
    {
        TRecordHandedUpWithAMate* self = s_pActive;
        if (self == nullptr || self->m_reply >= 0 || answer != SEARCH_MATE || nMoves + 1 != self->m_nMoves ||
            position.m_shPliesLeft + 2 != self->m_plies || position.m_pParent == nullptr ||
            position.m_pParent->m_pParent != &self->m_setup.root)
            return;
        const TPlyMovesState& moves = self->m_setup.context->m_plyMoves;
        const TMove* list = moves.MoveList(self->m_plies);
        const BYTE index = moves.CurrentMoveIndex(self->m_plies);
        if (list == nullptr || index >= moves.MoveCount(self->m_plies) || !IsSameMove(list[index], self->m_key))
            return;
        TSchedulerState& state = self->m_setup.problem->Run().m_schedulerState;
        constexpr std::int16_t kWorkerBelow = 57;
        state.RequestReorder(kWorkerBelow, static_cast<std::uint16_t>(self->m_plies - 1), 1);
        self->m_setup.context->m_abandonedReorder.Note(state.Read());
        self->m_reply = moves.CurrentMoveIndex(static_cast<WORD>(self->m_plies - 1));
    }

    static inline TRecordHandedUpWithAMate* s_pActive = nullptr;
    TSearchSetup& m_setup;
    const TMove m_key;
    const WORD m_nMoves;
    const WORD m_plies;
    int m_reply = -1;
};

// The reply answered mate, and the request with it: the record ends there,
// and so does the request (it names a worker's branch, which the withdrawal
// after the reply leaves alone). The next reply's search never gives up for
// it (no reply is searched twice), and the candidate mates.
TEST(FFMInterruptedCandidates, AReplyAnsweredWhileTheThreadHoldsARequestBelowTheNodeEndsTheRequest)
{
    int checked = 0;
    for (const TSkeletonNode& node : kPublishingSkeletonNodes)
        for (const auto& row : Rows(4)) {
            TKeyAndOther moves;
            ASSERT_TRUE(FindKeyAndOther(row, moves)) << row.fen;
            TMove handed[2] = {moves.key, moves.other};
            const auto search = [&](TSearchSetup& s) {
                s.context->m_handOver.HandOverMoves(handed, 2, 2);
                return node.run(s.root, static_cast<WORD>(row.n));
            };
            {
                TSearchSetup alone;
                ASSERT_TRUE(SetUpPass(alone, row.fen, row.n, 3));
                if (search(alone) != SEARCH_MATE)
                    continue;
            }
            TSearchSetup setup;
            ASSERT_TRUE(SetUpPass(setup, row.fen, row.n, 3));
            TSearchResult answer = SEARCH_UNDECIDED;
            std::vector<int> replies;
            int mated = -1;
            {
                const TCutBelow notes(setup, moves.key, std::nullopt);
                const TRecordHandedUpWithAMate record(setup, moves.key, static_cast<WORD>(row.n));
                answer = search(setup);
                replies = notes.Replies();
                mated = record.Reply();
            }
            // A later reply's search must poll for the record to be met.
            if (mated < 0 || replies.empty() || replies.back() <= mated)
                continue;
            ++checked;
            const std::string what = row.fen + " " + node.name + ", reply " + std::to_string(mated) + " mated";
            EXPECT_EQ(answer, SEARCH_MATE) << what;
            for (const int reply : replies)
                EXPECT_EQ(std::count(replies.begin(), replies.end(), reply), 1)
                    << what << ": reply " << reply << " was given up for the request and searched again";
            EXPECT_FALSE(setup.context->m_abandonedReorder.IsSet()) << what;
            EXPECT_EQ(setup.problem->Run().m_schedulerState.State(), SCHEDULER_NORMAL) << what;
        }
    EXPECT_GT(checked, 0);
}

// The key alone as the node's list, cut short by a stop for every thread or
// by a request above the node (one ply above it), written at a poll of the
// key's search: the cut candidate counts as failed and is not searched
// again, and no poll follows the last candidate. The node answers at once:
// no mate after the stop (nothing stored), no verdict for the request above
// (the thread keeps it for the node at its level), and polls no more at its
// own plies. The node template and the verdict's and evaluators' nodes.
TEST(FFMInterruptedCandidates, NoPollFollowsTheLastCandidateCutShortByAStopOrARequestAboveTheNode)
{
    int checked = 0;
    for (const TNodeToSearch& node : PublishingNodes())
        for (const auto& row : Rows(4)) {
            TKeyAndOther moves;
            ASSERT_TRUE(FindKeyAndOther(row, moves)) << row.fen;
            TMove handed[1] = {moves.key};
            const auto search = [&](TSearchSetup& s) {
                s.context->m_handOver.HandOverMoves(handed, 1, 2);
                return node.run(s.root, static_cast<WORD>(row.n));
            };
            std::vector<std::uint16_t> plies;
            WORD nodePlies = 0;
            {
                TSearchSetup alone;
                ASSERT_TRUE(SetUpPass(alone, row.fen, row.n, 3));
                nodePlies = alone.root.m_shPliesLeft;
                const TPollRecorder recorder(alone.problem->Run().m_schedulerState);
                if (search(alone) != SEARCH_MATE)
                    continue;
                plies = recorder.Plies();
            }
            // The polls of the key's search: below the node, after its poll before the key.
            std::vector<std::size_t> below;
            bool bNodePolled = false;
            for (std::size_t at = 0; at < plies.size(); ++at) {
                bNodePolled = bNodePolled || plies[at] == nodePlies;
                if (bNodePolled && plies[at] < nodePlies)
                    below.push_back(at);
            }
            const std::size_t step = below.size() / 6 + 1;
            for (std::size_t k = 0; k < below.size(); k += step)
                for (const bool bStop : {true, false}) {
                    const std::size_t at = below[k];
                    TSearchSetup setup;
                    ASSERT_TRUE(SetUpPass(setup, row.fen, row.n, 3));
                    bool bWritten = false;
                    int nodePollsAfter = 0;
                    TSearchResult answer = SEARCH_UNDECIDED;
                    {
                        const scriptedrequests::TPollScript script(
                            setup.problem->Run().m_schedulerState,
                            [&](TSchedulerState& state, std::size_t poll, std::int16_t branch, std::uint16_t pliesLeft) {
                                if (bWritten) {
                                    nodePollsAfter += pliesLeft == nodePlies ? 1 : 0;
                                } else if (poll == at) {
                                    if (bStop)
                                        state.StopAll();
                                    else
                                        state.RequestReorder(branch, static_cast<std::uint16_t>(nodePlies + 1), 1);
                                    bWritten = true;
                                }
                            });
                        answer = search(setup);
                    }
                    ASSERT_TRUE(bWritten);
                    const std::string what = row.fen + " " + node.name + (bStop ? ", stop" : ", request above the node") +
                                             " before poll " + std::to_string(at) + " (plies " + std::to_string(plies[at]) + ")";
                    // A search inside that only orders moves may give up and the key still mate.
                    if (answer == SEARCH_MATE)
                        continue;
                    ++checked;
                    EXPECT_EQ(answer, bStop ? SEARCH_NO_MATE : SEARCH_INTERRUPTED) << what;
                    EXPECT_EQ(nodePollsAfter, 0) << what << ": the node polled after its last candidate";
                    TChessboard& R = setup.root;
                    EXPECT_NE(setup.problem->GetTemporaryRegister()->Find(R.m_shPliesLeft, R, R.m_dwSpecialHeuristics,
                                                                          R.m_dwHeurParams),
                              REGISTER_MATE)
                        << what << ": stored as a mate";
                }
        }
    EXPECT_GT(checked, 0);
}

// Points the program folder at a scratch folder, where the moves logs go.
class FFMInterruptedCandidatesLog : public ::testing::Test {
protected:
    void SetUp() override { platform::SetProgramFolder(m_folder.Path()); }
    void TearDown() override { platform::SetProgramFolder({}); }

    support::TTempFolder m_folder{"ffm_interrupted_log"};
};

// A logging node writes a move line for every reply it plays: a reply
// passed by for a request below the node and searched again after the
// others gets its move line again, and the lines of its new search follow
// that line (under the first one stand the lines of the search given up).
TEST_F(FFMInterruptedCandidatesLog, AReplySearchedAgainGetsItsMoveLineAgainAheadOfItsNewSearch)
{
    constexpr TFFMVariant kLogging{3, 1, true, true, false, 9};
    int checked = 0;
    int number = 300;
    for (const auto& row : Rows(4)) {
        TKeyAndOther moves;
        ASSERT_TRUE(FindKeyAndOther(row, moves)) << row.fen;
        TMove handed[2] = {moves.key, moves.other};
        const auto search = [&](TSearchSetup& s) {
            s.context->m_handOver.HandOverMoves(handed, 2, 2);
            return RunFindMateFFM(kLogging, s.root, static_cast<WORD>(row.n));
        };
        TSearchSetup setup;
        ASSERT_TRUE(SetUpPass(setup, row.fen, row.n, 3));
        setup.problem->m_nNumber = ++number;
        TSearchResult answer = SEARCH_UNDECIDED;
        int cut = -1;
        {
            const TCutBelow request(setup, moves.key, TCutBelow::kAtSecondPollingReply);
            answer = search(setup);
            cut = request.CutReply();
        }
        setup.context->CloseMovesLog();
        if (cut < 0 || answer != SEARCH_MATE)
            continue;
        ++checked;
        const std::string what = row.fen + ", reply " + std::to_string(cut) + " given up";
        std::vector<std::string> lines = support::ReadTextLines(MovesLogPath(number, setup.context->m_placement.BranchId()));
        // Black's replies to the key: one tab deeper than the key's line.
        const std::size_t replyTabs = static_cast<std::size_t>(setup.root.m_shPliesAtStart - setup.root.m_shPliesLeft + 2);
        const auto tabs = [](const std::string& line) { return line.find_first_not_of('\t'); };
        std::vector<std::size_t> replyLines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (tabs(lines[i]) == replyTabs && lines[i].find(" ...") != std::string::npos &&
                lines[i].find("mate") == std::string::npos && lines[i].find("doubtful") == std::string::npos &&
                lines[i].find("FindForcedMate") == std::string::npos)
                replyLines.push_back(i);
        ASSERT_GE(replyLines.size(), 2U) << what;
        const std::string& last = lines[replyLines.back()];
        const auto twice = std::count_if(replyLines.begin(), replyLines.end(), [&](std::size_t i) { return lines[i] == last; });
        EXPECT_EQ(twice, 2) << what << ": the reply searched again, last, has its line once more";
        for (const std::size_t i : replyLines) {
            if (lines[i] != last) {
                EXPECT_EQ(std::count_if(replyLines.begin(), replyLines.end(), [&](std::size_t k) { return lines[k] == lines[i]; }), 1)
                    << what << ": " << lines[i];
            }
        }
        // After it, the lines of its new search (none when the register answers it), then the key's mate line.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(tabs(lines.back()), replyTabs - 1) << what;
        EXPECT_NE(lines.back().find("mate"), std::string::npos) << what;
    }
    EXPECT_GT(checked, 0);
}

// A reply's search given up for a request below the node, as the thread's
// record of it says (written as a worker's driver hands a worker's record up):
// the request to pass one reply by, one ply below the node, for a branch the
// node neither is nor starts.
void GiveUpBelow(TSearchSetup& setup, std::uint8_t action)
{
    TSchedulerState& state = setup.problem->Run().m_schedulerState;
    constexpr std::int16_t kWorkerBelow = 57;
    ASSERT_NE(setup.context->m_placement.BranchId(), kWorkerBelow);
    state.RequestReorder(kWorkerBelow, static_cast<std::uint16_t>(setup.root.m_shPliesLeft - 1), action);
    setup.context->m_abandonedReorder.Note(state.Read());
}

// The node that passes the reply by answers for that request: it no longer
// stands, though it names a branch the withdrawal after the reply leaves
// alone (standing, it would have every later search of the replies give up
// again, round after round, without end). A request written since stays.
TEST(FFMInterruptedCandidates, TheRequestAReplyWasPassedByForEndsWhoeverItNames)
{
    const matesearch::TDirectMate row = Rows(1).front();
    for (const bool bNewer : {false, true}) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, row.n, 1));
        TSchedulerState& state = setup.problem->Run().m_schedulerState;
        GiveUpBelow(setup, 1);
        if (bNewer)
            state.RequestReorder(state.Owner(), state.ReorderLevel(), 2);
        TReplySearchOrder order(3);
        int reply = -1;
        ASSERT_TRUE(order.Next(reply));
        EXPECT_TRUE(order.SetAside(setup.root, reply));
        EXPECT_FALSE(setup.context->m_abandonedReorder.IsSet());
        if (bNewer) {
            EXPECT_EQ(state.State(), SCHEDULER_REORDER) << "a request written since was ended";
            EXPECT_EQ(state.ReorderAction(), 2);
        } else {
            EXPECT_EQ(state.State(), SCHEDULER_NORMAL) << "the request the reply was passed by for still stands";
        }
    }
}

// The order of a candidate's searches: the replies in their places, then a
// round over the ones set aside, in their places' order; one set aside again
// comes in the next round. Four replies, 0 and 2 given up, 0 given up again.
TEST(FFMInterruptedCandidates, RepliesSetAsideAreSearchedAgainInRoundsAfterTheOthers)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(Rows(1).front().fen, Rows(1).front().n, 1));
    TReplySearchOrder order(4);
    std::vector<int> searched;
    int givenUpOfReplyZero = 0;
    for (int reply = 0; order.Next(reply);) {
        searched.push_back(reply);
        ASSERT_LT(searched.size(), 10U) << "the searches do not end";
        const bool bGivenUp = (reply == 0 && givenUpOfReplyZero++ < 2) || (reply == 2 && searched.size() == 3);
        if (!bGivenUp)
            continue;
        GiveUpBelow(setup, 1);
        EXPECT_TRUE(order.SetAside(setup.root, reply));
    }
    EXPECT_EQ(searched, (std::vector<int>{0, 1, 2, 3, 0, 2, 0}));
    EXPECT_EQ(setup.problem->Run().m_schedulerState.State(), SCHEDULER_NORMAL);
}

// The first single-key five-movers of the deeper fixture: one move short,
// the searches of the key's replies are whole nodes (five plies) that poll.
std::vector<matesearch::TDirectMate> FiveMoverRows(std::size_t count)
{
    std::vector<matesearch::TDirectMate> rows;
    for (const auto& row : matesearch::LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/deepmates.tsv", 5))
        if (row.keys.size() == 1 && rows.size() < count)
            rows.push_back(row);
    return rows;
}

// The row's key among White's legal moves.
bool FindKey(const matesearch::TDirectMate& row, TMove& key)
{
    TSearchSetup moves;
    if (!moves.SetUp(row.fen, row.n, 1))
        return false;
    TMove legal[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(moves.root, legal);
    for (BYTE i = 0; i < count; ++i)
        if (matesearch::IsKey(row, legal[i])) {
            key = legal[i];
            return true;
        }
    return false;
}

// A reply passed by for a request below the node is no mated reply: with the
// node one move short of the row's mate and only the key to search (brute
// force shows a reply that escapes), giving up the search of any one reply
// of the key never makes the node answer mate, nor store one. The node
// template and the verdict's and evaluators' nodes.
TEST(FFMInterruptedCandidates, AReplyPassedByForARequestBelowTheNodeStillRefutesTheCandidate)
{
    const auto rows = FiveMoverRows(3);
    ASSERT_FALSE(rows.empty());
    int checked = 0;
    for (const auto& row : rows) {
        TMove key{};
        ASSERT_TRUE(FindKey(row, key)) << row.fen;
        {
            TSearchSetup truth;
            ASSERT_TRUE(truth.SetUp(row.fen, row.n, 1));
            ASSERT_GT(bruteforce::CountRepliesEscapingMate(truth.root, key, row.n - 2), 0) << row.fen;
        }
        for (const TNodeToSearch& node : PublishingNodes()) {
            TMove handed[1] = {key};
            const auto shorter = [&](TSearchSetup& s) {
                s.context->m_handOver.HandOverMoves(handed, 1, 2);
                return node.run(s.root, static_cast<WORD>(row.n - 1));
            };
            std::vector<int> replies;
            {
                TSearchSetup alone;
                ASSERT_TRUE(SetUpPass(alone, row.fen, row.n, 3));
                const TCutBelow notes(alone, key, std::nullopt);
                ASSERT_NE(shorter(alone), SEARCH_MATE) << row.fen << " " << node.name << ": one move short";
                replies = notes.Replies();
            }
            for (const int reply : replies) {
                TSearchSetup setup;
                ASSERT_TRUE(SetUpPass(setup, row.fen, row.n, 3));
                TSearchResult answer = SEARCH_UNDECIDED;
                {
                    const TCutBelow request(setup, key, reply);
                    answer = shorter(setup);
                    if (!request.Landed())
                        continue;
                }
                ++checked;
                const std::string what = row.fen + " " + node.name + ", one move short, reply " + std::to_string(reply) + " given up";
                EXPECT_NE(answer, SEARCH_MATE) << what << ": the reply passed by was taken for mated";
                TChessboard& R = setup.root;
                EXPECT_NE(setup.problem->GetTemporaryRegister()->Find(R.m_shPliesLeft, R, R.m_dwSpecialHeuristics, R.m_dwHeurParams),
                          REGISTER_MATE)
                    << what << ": stored as a mate";
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(FFMInterruptedCandidates, TheVerdictAndEvaluatorNodesKeepTheirMateThroughARequestBelowThem)
{
    TScriptedRun run;
    for (const TSkeletonNode& node : kSkeletonNodes) {
        const int before = run.withoutVerdict;
            for (const auto& row : Rows(4)) {
                const std::string what = row.fen + " " + node.name;
                const TPrepare prepare = [&](TSearchSetup& s) { return SetUpPass(s, row.fen, row.n, 3); };
                const TSearch search = [&](TSearchSetup& s) { return node.run(s.root, static_cast<WORD>(row.n)); };
                const TSearch shorter = [&](TSearchSetup& s) { return node.run(s.root, static_cast<WORD>(row.n - 1)); };
                RunScripted(what + ", one move short", prepare, shorter, false, false, run);
                RunAboveTheNode(what + ", one move short", prepare, shorter, false, false, run);
                TSearchSetup probe;
                ASSERT_TRUE(prepare(probe));
                if (search(probe) != SEARCH_MATE)
                    continue;
                RunScripted(what, prepare, search, true, false, run);
                RunAboveTheNode(what, prepare, search, true, false, run);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        const TPrepare rook = [&](TSearchSetup& s) { return SetUpPass(s, kRookInTheMiddle, 4, 3); };
        const TSearch four = [&](TSearchSetup& s) { return node.run(s.root, 4); };
        RunAboveTheNode(std::string(kRookInTheMiddle) + " " + node.name, rook, four, false, false, run);
        if (::testing::Test::HasFatalFailure())
            return;
        EXPECT_GT(run.withoutVerdict, before) << node.name << ": no request above the node left it without a verdict";
    }
    EXPECT_GT(run.landed, 0);
}

// A root on the row's position with the hint in the context.
bool SetUpRoot(TSearchSetup& setup, const matesearch::TDirectMate& row, int level, const TMove& hint)
{
    if (!SetUpPass(setup, row.fen, row.n, level))
        return false;
    setup.context->m_forcedMateState.RecordForcedMateFirstMove(hint);
    return true;
}

// The roots with a key as their hint, and through the pass entry, mate
// through a request below them (each reply given up is set aside); a
// non-key hint never becomes a key.
TEST(FFMInterruptedCandidates, ARootKeepsItsMateThroughARequestBelowIt)
{
    TScriptedRun run;
        for (const auto& row : Rows(2)) {
            TSearchSetup moves;
            ASSERT_TRUE(moves.SetUp(row.fen, row.n, 1));
            TMove list[kMaxMoves];
            const BYTE count = GenerateLegalWhiteMoves(moves.root, list);
            const TMove* key = nullptr;
            const TMove* nonKey = nullptr;
            for (BYTE i = 0; i < count; ++i) {
                if (matesearch::IsKey(row, list[i]) && key == nullptr)
                    key = &list[i];
                else if (!matesearch::IsKey(row, list[i]) && nonKey == nullptr &&
                         bruteforce::CountRepliesEscapingMate(moves.root, list[i], row.n - 1) > 0)
                    nonKey = &list[i];
            }
            ASSERT_NE(key, nullptr);
            for (int level : {3, 9}) {
                for (const TMove* hint : {key, nonKey}) {
                    if (hint == nullptr)
                        continue;
                    const std::string what = row.fen + " hint " + matesearch::MoveCoordinates(*hint) + " level " +
                                             std::to_string(level);
                    const TPrepare prepare = [&](TSearchSetup& s) { return SetUpRoot(s, row, level, *hint); };
                    const TSearch root = [level](TSearchSetup& s) { return RunFindMateFFMRoot(level, 1, false, s.root); };
                    const TSearch pass = [](TSearchSetup& s) { return FindMateFFMPass(s.root); };
                    TSearchSetup probe;
                    ASSERT_TRUE(prepare(probe));
                    const bool bMates = pass(probe) == SEARCH_MATE;
                    if (hint == nonKey)
                        ASSERT_FALSE(bMates) << what;
                    else if (!bMates)
                        continue;
                    RunScripted(what + " (pass)", prepare, pass, bMates, true, run);
                    RunScripted(what + " (root)", prepare, root, bMates, true, run);
                    RunAboveTheNode(what + " (root)", prepare, root, bMates, true, run);
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
            }
        }
    EXPECT_GT(run.landed, 0);
}

// A root's hint (a key) with two of its replies given up, each for a request
// one ply below the root (the second and the third of the replies whose
// searches poll): each is passed by and searched again after the others, in
// the order they were given up; the hint is never searched again from its
// first reply, and still mates.
TEST(FFMInterruptedCandidates, ARootPassesByEveryReplyGivenUpForARequestBelowItAndSearchesItLast)
{
    int checked = 0;
    for (const auto& row : Rows(4)) {
        TSearchSetup moves;
        ASSERT_TRUE(moves.SetUp(row.fen, row.n, 1));
        TMove list[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(moves.root, list);
        const TMove* key = nullptr;
        for (BYTE i = 0; i < count && key == nullptr; ++i)
            if (matesearch::IsKey(row, list[i]))
                key = &list[i];
        ASSERT_NE(key, nullptr) << row.fen;
        for (const int level : {3, 9}) {
            // The root's own entries name the hint as the move under analysis,
            // as the first-move loop above a root leaves them.
            const auto search = [&](TSearchSetup& s) {
                TMove listed[1] = {*key};
                s.context->m_plyMoves.ListMoves(s.root.m_shPliesLeft, listed, 1);
                s.context->m_plyMoves.NoteCurrentMove(s.root.m_shPliesLeft, 0);
                return RunFindMateFFMRoot(level, 1, false, s.root);
            };
            const std::string what = row.fen + " level " + std::to_string(level);
            {
                TSearchSetup alone;
                ASSERT_TRUE(SetUpRoot(alone, row, level, *key));
                const TCutBelow notes(alone, *key, std::nullopt);
                if (search(alone) != SEARCH_MATE || notes.Replies().size() < 4)
                    continue;
            }
            TSearchSetup setup;
            ASSERT_TRUE(SetUpRoot(setup, row, level, *key));
            TSearchResult answer = SEARCH_UNDECIDED;
            std::vector<int> replies;
            std::vector<int> givenUp;
            {
                const TCutBelow requests(setup, *key, TCutBelow::TAtPollingReplies{{2, 3}});
                answer = search(setup);
                replies = requests.Replies();
                givenUp = requests.CutReplies();
            }
            ++checked;
            EXPECT_EQ(answer, SEARCH_MATE) << what;
            ASSERT_EQ(givenUp.size(), 2U) << what;
            ASSERT_GT(replies.size(), 2U) << what;
            const std::vector<int> last(replies.end() - 2, replies.end());
            EXPECT_EQ(last, givenUp) << what << ": the replies given up were not searched last, in their order";
            EXPECT_EQ(std::count(replies.begin(), replies.end(), replies.front()), 1)
                << what << ": the hint was searched again from its first reply";
            EXPECT_FALSE(setup.context->m_abandonedReorder.IsSet()) << what;
            EXPECT_EQ(setup.problem->Run().m_schedulerState.State(), SCHEDULER_NORMAL) << what;
        }
    }
    EXPECT_GT(checked, 0);
}

} // namespace
