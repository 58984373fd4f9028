#include "tablebase/white_move_tablebase_source.h"

#include <gtest/gtest.h>

#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "support/loopback_http_server.h"
#include "tablebase/tablebase_requests.h"
#include "tablebase/tablebase_test_support.h"

namespace {

using tbtest::Position;
using tbtest::TTablebaseScope;

// Kc6 and Qb6 against Ka8: Qb6-b7 mates, Qb6-a6 mates as well; the answer lists both.
const char* const kBody = R"({"category":"win","dtz":1,"dtm":1,"moves":[)"
                          R"({"uci":"b6b7","category":"loss","dtz":0,"dtm":0},)"
                          R"({"uci":"b6a6","category":"loss","dtz":0,"dtm":0}]})";

TEST(WhiteMoveTablebaseSource, FilesTheAnswersMovesForWhiteToMoveOnly)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{200, kBody}; });
    TTablebaseScope scope(server.Address());
    SetLichessClientLimits(ShortLimits());
    const TChessboard white = Position("k7/8/1QK5/8/8/8/8/8");
    TWhiteMoveScoreMap map;
    ASSERT_TRUE(ReadTablebaseScoresOfWhiteMoves(white, map));
    int filed = 0;
    for (const auto& entry : map)
        filed += static_cast<int>(entry.second.size());
    EXPECT_EQ(filed, 2);
    EXPECT_GT(map.begin()->first, 0); // both are White's wins

    TWhiteMoveScoreMap none;
    EXPECT_FALSE(ReadTablebaseScoresOfWhiteMoves(Position("k7/8/1QK5/8/8/8/8/8", false), none));
    EXPECT_TRUE(none.empty());
}

// A cached answer that names a move the position does not have belongs to another position.
TEST(WhiteMoveTablebaseSource, AnAnswerWithAForeignMoveIsNotUsed)
{
    const char* const body = R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"h1h8","category":"loss","dtz":0,"dtm":0}]})";
    TLoopbackHttpServer server([&](const TLoopbackRequest&) { return TLoopbackReply{200, body}; });
    TTablebaseScope scope(server.Address());
    SetLichessClientLimits(ShortLimits());
    TWhiteMoveScoreMap map;
    EXPECT_FALSE(ReadTablebaseScoresOfWhiteMoves(Position("k7/8/1QK5/8/8/8/8/8"), map));
}

// The search's requests read the levels the node's solve started with; a
// position of no solve reads them as they stand. The options dialog may
// change them while a solve runs: the change reaches the next solve.
TEST(WhiteMoveTablebaseSource, ASearchAsksWithTheLevelsItsSolveStartedWith)
{
    struct Case {
        const char* what;
        bool bSolve;
        std::int16_t atStart, now;
        bool bAsked;
    } const cases[] = {
        {"switched off during the solve", true, 1, -1, true},
        {"switched on during the solve", true, -1, 1, false},
        {"no solve, on", false, -1, 1, true},
        {"no solve, off", false, 1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{200, kBody}; });
        TTablebaseScope scope(server.Address(), c.atStart);
        SetLichessClientLimits(ShortLimits());
        TChessProblem problem;
        if (c.bSolve)
            (void)problem.Run(); // the solve's record, made when it starts
        engine_settings::LichessLevels = c.now;
        TChessboard node = Position("k7/8/1QK5/8/8/8/8/8");
        node.m_pProblem = &problem;
        TWhiteMoveScoreMap map;
        EXPECT_EQ(ReadTablebaseScoresOfWhiteMoves(node, map), c.bAsked);
        EXPECT_EQ(server.Requests().size(), c.bAsked ? 1u : 0u);
    }
}

} // namespace
