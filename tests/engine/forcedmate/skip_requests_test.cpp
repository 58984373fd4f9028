// A skip request (reorder action 0) served below the root is no mate: the
// reply or move it skips was never searched to its end, so the node that
// serves it has no verdict, and neither has any node above it that relied on
// that reply. A forced-mate node that serves it counts the candidate it cut
// short as failed and never searches it again: its 0 proves nothing, so the
// hint of a pass may lose its mate but never gains one. The deterministic
// scheduler of requests (support/scripted_requests.h) writes the skip just
// before one sampled poll of a single-threaded search, at every level from 1
// to 9 in turn (above and below the poller), and serves it away at the next
// poll as another thread that saw it first would. A first move (or a forced-mate pass's
// hint) that does not mate never answers mate; the truth comes from the
// brute-force solver or the fixture's key column, never from the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "engine/forcedmate/ffm_pass.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "support/brute_force_mate.h"
#include "support/ffm_pass_setup.h"
#include "support/mate_search_setup.h"
#include "support/scripted_requests.h"

using enum TSearchResult;

namespace {

using matesearch::TSearchSetup;
using scriptedrequests::TOnePollReorder;
using scriptedrequests::TPollRecorder;

constexpr std::uint8_t kSkip = 0;

// Sets up a fresh search; the search's answer on it.
using TPrepare = std::function<bool(TSearchSetup&)>;
using TSearch = std::function<TSearchResult(TSearchSetup&)>;

struct TSkipTally {
    int runs = 0;
    int landed = 0;
    int mates = 0; // answers of mate for a move that does not mate
    int refuted = 0; // answers other than mate or interrupted for a key
    std::vector<std::string> firstFailures;

    void Fail(const std::string& what, bool bKey)
    {
        ++(bKey ? refuted : mates);
        if (firstFailures.size() < 8)
            firstFailures.push_back(what);
    }
    std::string Summary() const
    {
        std::string text = std::to_string(mates) + " mate answers, " + std::to_string(refuted) + " refutations in " +
                           std::to_string(runs) + " runs (" +
                           std::to_string(landed) + " landed)";
        for (const std::string& failure : firstFailures)
            text += "\n  " + failure;
        return text;
    }
};

// Runs the search once undisturbed, recording its polls, then with a skip
// written before sampled polls, at each level from 1 to 9 (not above the
// search's root plies + 1): `above` polls spread over those that lie below
// the level (the poller gives up, the node at the level serves the skip)
// and `below` over those at or above it (the poller serves it at once).
// Where the position does not mate no answer may be a mate; where it mates
// (bKey) every answer is a mate or interrupted, never a refutation.
void RunScriptedSkips(const std::string& what, const TPrepare& prepare, const TSearch& search, WORD rootPlies,
                      std::size_t above, std::size_t below, TSkipTally& tally, bool bKey = false)
{
    std::vector<std::uint16_t> plies;
    {
        TSearchSetup alone;
        ASSERT_TRUE(prepare(alone)) << what;
        const TPollRecorder recorder(alone.problem->Run().m_schedulerState);
        const TSearchResult undisturbed = search(alone);
        ASSERT_EQ(undisturbed == SEARCH_MATE, bKey) << what << ": undisturbed answer " << int{ResultCode(undisturbed)};
        plies = recorder.Plies();
    }
    const int topLevel = std::min<int>(9, rootPlies + 1);
    for (int level = 1; level <= topLevel; ++level) {
        std::vector<std::size_t> belowLevel;
        std::vector<std::size_t> atOrAbove;
        for (std::size_t at = 0; at < plies.size(); ++at)
            (plies[at] < level ? belowLevel : atOrAbove).push_back(at);
        std::vector<std::size_t> chosen;
        for (const auto& [polls, samples] : {std::pair{&belowLevel, above}, std::pair{&atOrAbove, below}}) {
            if (polls->empty() || samples == 0)
                continue;
            const std::size_t step = std::max<std::size_t>(1, polls->size() / samples);
            for (std::size_t i = step / 2; i < polls->size(); i += step)
                chosen.push_back((*polls)[i]);
        }
        for (const std::size_t at : chosen) {
            TSearchSetup setup;
            ASSERT_TRUE(prepare(setup)) << what;
            TSearchResult answer;
            {
                const TOnePollReorder request(setup.problem->Run().m_schedulerState, at, setup.context->m_placement.BranchId(),
                                              static_cast<std::uint16_t>(level), kSkip);
                answer = search(setup);
                tally.landed += request.Landed() ? 1 : 0;
            }
            ++tally.runs;
            const bool bWrong = bKey ? answer != SEARCH_MATE && answer != SEARCH_INTERRUPTED : IsMateResult(answer);
            if (bWrong)
                tally.Fail(what + ": skip at level " + std::to_string(level) + " before poll " + std::to_string(at) +
                               " of " + std::to_string(plies.size()) + " (plies " + std::to_string(plies[at]) +
                               ") answered " + std::to_string(int{ResultCode(answer)}),
                           bKey);
        }
    }
}

// ---- The standard search: Black's search after a first move that does not mate ----

struct TNonKey {
    std::string fen;
    int n;
    std::string move;
};

// The four-mover of the report: g6e8 is no key (the keys are d3f4, d7e5 and d7f6).
const char* const kFourMover = "8/3N4/6B1/8/8/3N4/5K2/7k w - - 0 1";

// Up to `perRow` first moves of each row that the fixture's key column does
// not list; for the four-movers the brute-force solver confirms each.
std::vector<TNonKey> FixtureNonKeys(const std::vector<matesearch::TDirectMate>& rows, std::size_t perRow)
{
    std::vector<TNonKey> nonKeys;
    for (const auto& row : rows) {
        TSearchSetup moves;
        if (!moves.SetUp(row.fen, row.n, 2))
            continue;
        TMove list[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(moves.root, list);
        std::size_t taken = 0;
        // From the end of the list: the checks and captures come first, the
        // quiet moves whose refutations lie deep come last.
        for (int i = count - 1; i >= 0 && taken < perRow; --i) {
            if (matesearch::IsKey(row, list[i]))
                continue;
            if (row.n <= 4 && bruteforce::CountRepliesEscapingMate(moves.root, list[i], row.n - 1) <= 0)
                continue;
            nonKeys.push_back({row.fen, row.n, matesearch::MoveCoordinates(list[i])});
            ++taken;
        }
    }
    return nonKeys;
}

std::vector<TNonKey> StandardSearchCases()
{
    std::vector<TNonKey> cases = {{kFourMover, 4, "g6e8"}};
    for (int n = 4; n <= 7; ++n) {
        std::vector<matesearch::TDirectMate> rows = n == 4 ? matesearch::LoadDirectMates(4)
                                                           : matesearch::LoadDirectMatesFrom(
                                                                 std::string(TQ_FIXTURES_DIR) + "/deepmates.tsv", n);
        rows.resize(std::min<std::size_t>(rows.size(), n == 4 ? 3 : 1));
        for (TNonKey& nonKey : FixtureNonKeys(rows, 1))
            cases.push_back(nonKey);
    }
    return cases;
}

TEST(SkipRequests, ASkipServedBelowTheRootNeverMakesAFirstMoveThatDoesNotMateAnswerMate)
{
    // The report's own first move is confirmed by brute force first.
    {
        TSearchSetup check;
        ASSERT_TRUE(check.SetUp(kFourMover, 4, 2));
        ASSERT_GT(bruteforce::CountRepliesEscapingMate(check.root, matesearch::ParseCoordinates("g6e8"), 3), 0);
    }
    TSkipTally tally;
    for (const TNonKey& nonKey : StandardSearchCases()) {
        const TPrepare prepare = [&](TSearchSetup& s) { return s.SetUp(nonKey.fen, nonKey.n, 2); };
        const TSearch search = [&](TSearchSetup& s) {
            TChessboard* child = matesearch::Play(s.root, nonKey.move.c_str());
            return child != nullptr ? FindBlackDefence(*child) : SEARCH_UNDECIDED;
        };
        const std::size_t above = nonKey.n <= 4 ? 40 : 6;
        RunScriptedSkips(nonKey.fen + " " + nonKey.move, prepare, search, static_cast<WORD>(2 * nonKey.n - 2), above, 2,
                         tally);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(tally.landed, 0);
    EXPECT_EQ(tally.mates, 0) << tally.Summary();
}

// A skip leaves the first move it cuts short undecided: a key is never
// refuted by one (the keys from the fixture's column).
TEST(SkipRequests, ASkipServedBelowTheRootNeverRefutesAKey)
{
    std::vector<TNonKey> keys;
    std::vector<matesearch::TDirectMate> rows = matesearch::LoadDirectMates(4);
    rows.resize(std::min<std::size_t>(rows.size(), 4));
    for (const auto& row : rows)
        keys.push_back({row.fen, row.n, *row.keys.begin()});
    TSkipTally tally;
    for (const TNonKey& key : keys) {
        const TPrepare prepare = [&](TSearchSetup& s) { return s.SetUp(key.fen, key.n, 2); };
        const TSearch search = [&](TSearchSetup& s) {
            TChessboard* child = matesearch::Play(s.root, key.move.c_str());
            return child != nullptr ? FindBlackDefence(*child) : SEARCH_UNDECIDED;
        };
        RunScriptedSkips(key.fen + " " + key.move, prepare, search, static_cast<WORD>(2 * key.n - 2), 12, 2, tally, true);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(tally.landed, 0);
    EXPECT_EQ(tally.refuted, 0) << tally.Summary();
}

// ---- The forced-mate pass with a hint that is no key ----

struct TPassCase {
    std::string fen;
    int n;
    std::string hint;
    std::vector<int> levels;
    std::size_t above; // sampled polls below each skip's level
};

// The report's pass: Bd1-f3 is no key.
const char* const kPassFourMover = "6K1/8/8/P7/p7/4R3/3B4/1kBBb3 w - - 0 1";

// A pass's root with the hint in the context, deeper in a longer problem so
// that the register takes part.
bool SetUpPassRoot(TSearchSetup& setup, const TPassCase& c, int level)
{
    if (!ffmpass::SetUpPass(setup, c.fen, c.n, 2 * c.n - 1 + 10, level))
        return false;
    setup.context->m_forcedMateState.RecordForcedMateFirstMove(matesearch::ParseCoordinates(c.hint));
    return true;
}

std::vector<TPassCase> PassCases()
{
    std::vector<TPassCase> cases = {{kPassFourMover, 4, "d1f3", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 8}};
    std::vector<matesearch::TDirectMate> rows = matesearch::LoadDirectMates(4);
    rows.resize(std::min<std::size_t>(rows.size(), 2));
    for (const TNonKey& nonKey : FixtureNonKeys(rows, 1))
        cases.push_back({nonKey.fen, nonKey.n, nonKey.move, {3, 9}, 4});
    return cases;
}

TEST(SkipRequests, ASkipServedInsideAForcedMatePassNeverMakesAHintThatDoesNotMateAKey)
{
    {
        TSearchSetup check;
        ASSERT_TRUE(check.SetUp(kPassFourMover, 4, 2));
        ASSERT_GT(bruteforce::CountRepliesEscapingMate(check.root, matesearch::ParseCoordinates("d1f3"), 3), 0);
    }
    TSkipTally tally;
    for (const TPassCase& c : PassCases()) {
        for (const int level : c.levels) {
            const TPrepare prepare = [&](TSearchSetup& s) { return SetUpPassRoot(s, c, level); };
            const TSearch pass = [](TSearchSetup& s) { return FindMateFFMPass(s.root); };
            RunScriptedSkips(c.fen + " hint " + c.hint + " pass level " + std::to_string(level), prepare, pass,
                             static_cast<WORD>(2 * c.n - 1), c.above, 1, tally);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_GT(tally.landed, 0);
    EXPECT_EQ(tally.mates, 0) << tally.Summary();
}

} // namespace
