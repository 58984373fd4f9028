// The level-3 retry of the forcing levels 0 to 2 on a knight-check cycle:
// after eight full moves of white checks in which a knight moved and White
// took a black pawn, the position stands as eight moves before but for the
// pawn. A reply whose own search finds no mate is searched again by the
// level-3 member; the answer is that of the exhaustive search, and the
// context's level reads the node's own again afterwards. The same position
// reached without the cycle retries nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/piece_history.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "support/ffm_member_check.h"

using enum TSearchResult;

namespace {

// What the retries of one search saw: how many started, the level each
// replaced and the level the context read while it ran.
struct TRetrySeen {
    int count = 0;
    std::vector<int> replaced;
    std::vector<int> during;
};
TRetrySeen g_seen;

void RecordRetry(const TChessboard& reply, BYTE replacedLevel)
{
    ++g_seen.count;
    g_seen.replaced.push_back(replacedLevel);
    g_seen.during.push_back(reply.m_pSearchContext->m_forcedMateState.ForcedMateLevel());
}

struct TObserveRetries {
    TObserveRetries()
    {
        g_seen = {};
        ffmnode::SetLevelThreeRetryObserverForTesting(&RecordRetry);
    }
    ~TObserveRetries() { ffmnode::SetLevelThreeRetryObserverForTesting(nullptr); }
};

// White: Kc1, Ra2, Nh6; Black: Kh8, pawns f7 and g7. Nxf7+ Kg8 Nh6+ Kh8 and
// then Nf7+ Kg8 Nh6+ Kh8 three times: the knight checks, took the f-pawn, and
// the position is the start's without it. Ra8+ Kh7 is then a reply the node's
// own level does not mate.
const char* const kCycleStart = "7k/5pp1/7N/8/8/8/R7/2K5 w - - 0 1";
const char* const kAfterCycle = "7k/6p1/7N/8/8/8/R7/2K5 w - - 0 1";

std::vector<std::string> CycleLine()
{
    std::vector<std::string> line = {"h6f7", "h8g8", "f7h6", "g8h8"};
    for (int i = 0; i < 3; ++i)
        line.insert(line.end(), {"h6f7", "h8g8", "f7h6", "g8h8"});
    return line;
}

// The piece placement of a FEN.
std::string PiecesOf(const std::string& fen) { return fen.substr(0, fen.find(' ')); }

// Three white moves left at the node, sixteen plies below the root.
constexpr int kNodeMoves = 3;
constexpr int kCycleMoves = 8;

struct TKnightCycleCase {
    const char* name;
    ffmcheck::TSample sample;
    bool bCycle;
};

std::vector<TKnightCycleCase> Cases()
{
    return {
        {"after the cycle", ffmcheck::TSample{kCycleStart, kNodeMoves + kCycleMoves, CycleLine(), 0, false}, true},
        {"the same position as the root", ffmcheck::TSample{kAfterCycle, kNodeMoves, {}, 0, false}, false},
    };
}

TEST(FFMLevelZeroToTwoKnightCycle, AReplyTheLevelDoesNotMateIsRetriedAtLevelThreeOnlyAfterTheCycle)
{
    int retried = 0;
    for (const int level : {0, 1, 2}) {
        for (const TFFMVariant& row : ffmcheck::MemberTableRows(level)) {
            if (row.log)
                continue;
            for (const TKnightCycleCase& c : Cases()) {
                SCOPED_TRACE(ffmcheck::Describe(row) + ", " + c.name);
                auto board = ffmcheck::SetUpSample(c.sample, level);
                ASSERT_NE(board, nullptr);
                TChessboard& node = *board->position;
                ASSERT_EQ(PiecesOf(node.GetFENString(false)), PiecesOf(kAfterCycle));
                ASSERT_EQ(node.m_shPliesLeft, 2 * kNodeMoves - 1);
                ASSERT_EQ(IsKnightCheckCycle(node, 8) != 0, c.bCycle);
                // No least length (0 or less full moves): the same walk finds the same cycle.
                ASSERT_EQ(IsKnightCheckCycle(node, 0) != 0, c.bCycle);
                ASSERT_EQ(IsKnightCheckCycle(node, -3) != 0, c.bCycle);
                TSearchResult answer = SEARCH_DOUBTFUL;
                {
                    TObserveRetries observe;
                    answer = RunFindMateFFM(row, node, ffmcheck::kOpenMoves);
                }
                ASSERT_TRUE(answer == SEARCH_MATE || answer == SEARCH_NO_MATE) << int{ResultCode(answer)};
                EXPECT_EQ(answer == SEARCH_MATE, ffmcheck::IsMateWithinPlies(node, node.m_shPliesLeft))
                    << "the exhaustive search disagrees";
                EXPECT_EQ(node.m_pSearchContext->m_forcedMateState.ForcedMateLevel(), level) << "the level byte came back";
                if (!c.bCycle) {
                    EXPECT_EQ(g_seen.count, 0);
                    continue;
                }
                EXPECT_GT(g_seen.count, 0) << "no reply was retried";
                retried += g_seen.count;
                for (const int replaced : g_seen.replaced)
                    EXPECT_EQ(replaced, level);
                for (const int during : g_seen.during)
                    EXPECT_EQ(during, 3);
            }
        }
    }
    EXPECT_GT(retried, 0);
}

} // namespace
