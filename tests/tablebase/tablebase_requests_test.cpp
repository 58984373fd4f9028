/*
 * Runs tablebase queries against a loopback HTTP server and turns hand-built answers into score
 * maps. A query goes through a gate that counts pending requests, then fetches on a side thread or
 * on the caller's; the outcome lands in the shared answer map, where FindLichessAnswer sees it.
 * Tests that start a side thread stop the requests before they look at the pending count or the
 * stored answer. TTablebaseScope restores the settings, folder and answers but not the client
 * limits, so tests that query set those themselves.
 */
#include "tablebase/tablebase_requests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "problems/chess_problem.h"
#include "support/loopback_http_server.h"
#include "tablebase/lichess_answer.h"
#include "tablebase/tablebase_test_support.h"

namespace {

using namespace std::chrono_literals;
using tbtest::Position;
using tbtest::TTablebaseScope;

// A move's category is seen from the side to move after it: b6b7 mates, so it reads "loss" with
// dtm 0, while the position itself reads "win".
const char* const kBody =
    R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"b6b7","category":"loss","dtz":0,"dtm":0}]})";

// Waits until the condition holds or two seconds have passed.
template <class Condition>
bool WaitFor(Condition condition)
{
    for (auto end = std::chrono::steady_clock::now() + 2s; std::chrono::steady_clock::now() < end;) {
        if (condition())
            return true;
        std::this_thread::sleep_for(5ms);
    }
    // One last look, for a condition that came true during the final sleep.
    return condition();
}

TEST(TablebaseRequests, SideThreadAsksAndStoresTheAnswer)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{200, kBody}; });
    TTablebaseScope scope(server.Address());
    SetLichessClientLimits(ShortLimits());
    const TChessboard position = Position("k7/8/1QK5/8/8/8/8/8");
    // -1 means that no callback has come yet; reported states start at 0, which is what WaitFor
    // tests for.
    std::atomic<int> state{-1};
    std::string key;
    // The callback runs on the side thread. It writes key before the atomic state, so once the
    // test has seen state >= 0 it can read key without a race.
    EXPECT_EQ(StartOnlineTablebaseQuery(position, TSolveSettings::Current(), [&](const std::string& k, int s) { key = k; state = s; }),
              TABLEBASE_STARTED);
    ASSERT_TRUE(WaitFor([&] { return state.load() >= 0; }));
    StopTablebaseRequests();
    EXPECT_EQ(state.load(), 1);
    EXPECT_EQ(key, "k7/8/1QK5/8/8/8/8/8_w_-_-_0_64");
    EXPECT_TRUE(FindLichessAnswer(position).has_value());
    EXPECT_EQ(PendingLichessRequests().load(), 0);
    // The synchronous request finds it known and asks nothing more.
    EXPECT_EQ(QueryOnlineTablebaseSync(position, TSolveSettings::Current()), 0);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(TablebaseRequests, AnswerCutShortIsNeitherUsedNorWrittenToTheAnswerFile)
{
    // The whole answer arrives, but the reply announces 500 bytes more than it sends.
    TLoopbackHttpServer server([&](const TLoopbackRequest&) {
        // The body is complete, valid JSON, so parsing alone would accept it; only the length
        // mismatch can make the request fail.
        TLoopbackReply reply{200, kBody};
        reply.missingBytes = 500;
        return reply;
    });
    TTablebaseScope scope(server.Address());
    SetLichessClientLimits(ShortLimits());
    const TChessboard position = Position("k7/8/1QK5/8/8/8/8/8");
    std::atomic<int> state{-1};
    EXPECT_EQ(StartOnlineTablebaseQuery(position, TSolveSettings::Current(), [&](const std::string&, int s) { state = s; }), TABLEBASE_STARTED);
    ASSERT_TRUE(WaitFor([&] { return state.load() >= 0; }));
    StopTablebaseRequests();
    EXPECT_EQ(state.load(), 0) << "the request failed";
    const std::optional<TLichessAnswer> answer = FindLichessAnswer(position);
    // Either outcome will do: no entry at all, or a placeholder that fails the validity test.
    EXPECT_TRUE(!answer || !IsValidLichessAnswer(*answer)) << "nothing of the cut reply is used";
    // Nothing was written for a later run of the program to take as known.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scope.Folder().Path()))
        EXPECT_NE(entry.path().extension(), ".lichess") << entry.path();
}

TEST(TablebaseRequests, AskingCondition)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{200, kBody}; });
    {
        TTablebaseScope scope(server.Address());
        SetLichessClientLimits(ShortLimits());
        // Eight men are never asked about.
        const TChessboard eight = Position("k7/pppp4/1QK5/8/8/8/8/1R6");
        // One king, four pawns, queen, king and rook make eight. The levels setting is 1 here, so
        // the number of men alone causes the refusal.
        EXPECT_EQ(StartOnlineTablebaseQuery(eight, TSolveSettings::Current(), nullptr), TABLEBASE_NOT_ASKED);
        EXPECT_EQ(QueryOnlineTablebaseSync(eight, TSolveSettings::Current()), TABLEBASE_NOT_ASKED);
    }
    {
        TTablebaseScope scope(server.Address(), -1);
        SetLichessClientLimits(ShortLimits());
        TChessProblem problem;
        TChessboard position = Position("k7/8/1QK5/8/8/8/8/8");
        position.m_pProblem = &problem;
        // With the setting at -1 and the problem's option untouched, the gate condition itself
        // refuses.
        EXPECT_EQ(StartOnlineTablebaseQuery(position, TSolveSettings::Current(), nullptr), TABLEBASE_NOT_ASKED);
        // The problem's own option passes the gate; the body, seeing the
        // setting negative, still asks nothing.
        problem.m_shLichessLevelsOption = 1;
        EXPECT_EQ(StartOnlineTablebaseQuery(position, TSolveSettings::Current(), nullptr), TABLEBASE_STARTED);
        StopTablebaseRequests();
        // The body must lower the pending count even when it asks nothing, or later requests would
        // find the gate occupied.
        EXPECT_EQ(PendingLichessRequests().load(), 0);
        // 0 and not TABLEBASE_NOT_ASKED: the request got past the asking condition and its body
        // returned without an answer.
        EXPECT_EQ(QueryOnlineTablebaseSync(position, TSolveSettings::Current()), 0);
        EXPECT_EQ(PendingLichessRequests().load(), 0);
    }
    // The server outlives both scopes, so this covers every query above.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(TablebaseRequests, SecondRequestWaitsAndIsSkippedAfterOneAndAHalfSeconds)
{
    TLoopbackReply silent;
    silent.silent = true;
    TLoopbackHttpServer server([&](const TLoopbackRequest&) { return silent; });
    TTablebaseScope scope(server.Address());
    platform::HttpLimits limits = ShortLimits();
    // The silent first request holds the gate through both waits below (1.5 s each), however slow the
    // machine; the stop ends it long before this limit.
    limits.totalTimeout = 30000ms;
    SetLichessClientLimits(limits);
    const TChessboard position = Position("k7/8/1QK5/8/8/8/8/8");
    EXPECT_EQ(StartOnlineTablebaseQuery(position, TSolveSettings::Current(), nullptr), TABLEBASE_STARTED);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(QueryOnlineTablebaseSync(Position("k7/8/2K5/1Q6/8/8/8/8"), TSolveSettings::Current()), TABLEBASE_SKIPPED_AT_GATE);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The bounds sit around the 1.5 s wait: 100 ms of slack below, and an upper limit far under
    // the 30 s transfer limit, so the wait must have ended by itself and not because the first
    // request finished.
    EXPECT_GE(waited, 1400ms);
    EXPECT_LT(waited, 4000ms);
    // A request of the window waits at the gate as well, on the window's thread, and is not started when it
    // gives up there: its callback never hears of it.
    std::atomic<int> windowState{-1};
    EXPECT_EQ(StartOnlineTablebaseQuery(Position("k7/8/2K5/2Q5/8/8/8/8"), TSolveSettings::Current(),
                                        [&](const std::string&, int s) { windowState = s; }),
              TABLEBASE_SKIPPED_AT_GATE);
    // Stopping abandons the transfer under way and ends its thread.
    const auto stopStart = std::chrono::steady_clock::now();
    StopTablebaseRequests();
    // Far less than the 30 s limit, so the silent transfer must have been cut off, not left to
    // time out.
    EXPECT_LT(std::chrono::steady_clock::now() - stopStart, 2500ms);
    EXPECT_EQ(windowState.load(), -1);
    EXPECT_EQ(PendingLichessRequests().load(), 0);
    // Entering raises the pending count on success, so the test lowers it by hand to leave the
    // gate free.
    EXPECT_EQ(EnterTablebaseGate(), 0);
    PendingLichessRequests()--;
    SetLichessClientLimits(DefaultHttpConnectLimits());
}

TEST(TablebaseRequests, GateLetsOneRequestThroughAtATime)
{
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20; ++i) {
                // 0 means entered. On failure ASSERT_EQ returns from the lambda only, which ends
                // this thread's loop but not the test.
                ASSERT_EQ(EnterTablebaseGate(), 0);
                const int now = ++inside;
                int seen = most.load();
                // Raises most to now unless another thread has stored a higher value; a failed
                // exchange reloads seen, so the loop ends once most >= now.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(1ms);
                // Must come before the gate is released below; otherwise the next thread could
                // enter while this one still counts as inside, and most would reach 2.
                --inside;
                PendingLichessRequests()--;
            }
        });
    for (std::thread& t : threads)
        t.join();
    // Exactly 1: 0 would mean that no thread ever got in.
    EXPECT_EQ(most.load(), 1);
}

// Squares are rank * 8 + file, both from 0: b6 is 5 * 8 + 1 = 41. The result and dtm are those of
// the side to move after the move.
TLichessMove Move(BYTE from, BYTE to, BYTE result, std::int16_t dtm, BYTE dtz = 0, BYTE promotion = 0)
{
    TLichessMove move;
    move.from = from;
    move.to = to;
    move.promotion = promotion;
    move.result = result;
    move.SetDtm(dtm);
    move.dtz = dtz;
    return move;
}

// An entry packs from in bits 0-7, to in bits 8-15 and promotion in bits 16-23: b6-b7 is 41 + 49 *
// 256 = 12585. Promotion is not compared. The 0 returned for a missing move is also the score of a
// draw, so only the recorded failure tells them apart.
std::int16_t ScoreOf(const TTablebaseMoveMap& map, BYTE from, BYTE to)
{
    for (const auto& [score, entries] : map)
        for (const TTablebaseMoveEntry& entry : entries)
            if ((entry.move & 0xFF) == from && ((entry.move >> 8) & 0xFF) == to)
                return score;
    ADD_FAILURE() << "move not filed";
    return 0;
}

TEST(TablebaseRequests, MovesAreFiledByScoreInWhitesFavour)
{
    // White: Kc6, Qb6, Pe7; Black: Ka8. Squares: b6 41, b7 49, b5 33, c6 42, c7 50, e7 52, e8 60.
    const TChessboard white = Position("k7/4P3/1QK5/8/8/8/8/8");
    TLichessAnswer answer;
    answer.result = LICHESS_WIN;
    answer.dtm = 1;
    answer.moves = {Move(41, 49, LICHESS_LOSS, 0, 0),           // mate: the side then to move lost
                    Move(41, 33, LICHESS_LOSS, -4, 3),          // -(-4) = 4, even, becomes 5
                    Move(42, 50, LICHESS_LOSS, kLichessNoDtm),  // White wins, distance not given
                    Move(52, 60, LICHESS_DRAW, kLichessNoDtm, 0, TYPE_QUEEN),
                    Move(41, 57, LICHESS_WIN, kLichessNoDtm),   // Qb6-b8+: Black then wins
                    Move(41, 32, LICHESS_UNDETERMINED, kLichessNoDtm)};
    answer.moveCount = static_cast<std::int16_t>(answer.moves.size());
    TTablebaseMoveMap map;
    ASSERT_TRUE(FillMoveMapFromTablebaseAnswer(&answer, map, white));
    EXPECT_EQ(ScoreOf(map, 41, 49), kTablebaseWhiteWins);
    EXPECT_EQ(ScoreOf(map, 41, 33), 5);
    EXPECT_EQ(ScoreOf(map, 42, 50), kTablebaseWhiteWins);
    EXPECT_EQ(ScoreOf(map, 52, 60), 0);
    EXPECT_EQ(ScoreOf(map, 41, 57), kTablebaseWhiteLoses);
    EXPECT_EQ(ScoreOf(map, 41, 32), kTablebaseUndetermined);
    // The pawn's promotion is the only draw in the answer, so it is the first entry under score 0.
    const auto promotion = map.at(0).begin();
    EXPECT_EQ((promotion->move >> 16) & 0xFF, TYPE_QUEEN);

    // Black to move (Ka8 against Kc6 and Qd1: a8-a7 and a8-b8 are legal,
    // a8-b7 is not): the results are White's after the move.
    const TChessboard black = Position("k7/8/2K5/8/8/8/8/3Q4", false);
    TLichessAnswer reply;
    reply.result = LICHESS_LOSS;
    reply.dtm = -2;
    reply.moves = {Move(56, 48, LICHESS_WIN, 1), Move(56, 57, LICHESS_WIN, kLichessNoDtm),
                   Move(56, 49, LICHESS_LOSS, kLichessNoDtm)};
    reply.moveCount = 3;
    TTablebaseMoveMap blackMap;
    // b7 is next to the king on c6. One illegal move among three refuses the whole answer, not
    // just that move.
    EXPECT_FALSE(FillMoveMapFromTablebaseAnswer(&reply, blackMap, black));
    reply.moves = {Move(56, 48, LICHESS_WIN, 1), Move(56, 57, LICHESS_LOSS, kLichessNoDtm)};
    reply.moveCount = 2;
    ASSERT_TRUE(FillMoveMapFromTablebaseAnswer(&reply, blackMap, black));
    // After Black's move White is to move, so the result is already White's and dtm 1 is filed as
    // 1 with no change of sign, unlike -4 above.
    EXPECT_EQ(ScoreOf(blackMap, 56, 48), 1);
    EXPECT_EQ(ScoreOf(blackMap, 56, 57), kTablebaseWhiteLoses);
    // Still two moves, so moveCount stays right. A win without a distance and a win with distance
    // 0 both get the plain winning score.
    reply.moves = {Move(56, 48, LICHESS_WIN, kLichessNoDtm), Move(56, 57, LICHESS_WIN, 0)};
    TTablebaseMoveMap winMap;
    ASSERT_TRUE(FillMoveMapFromTablebaseAnswer(&reply, winMap, black));
    EXPECT_EQ(ScoreOf(winMap, 56, 48), kTablebaseWhiteWins);
    EXPECT_EQ(ScoreOf(winMap, 56, 57), kTablebaseWhiteWins);
}

TEST(TablebaseRequests, NoAnswerOrAnotherPositionsAnswerIsNotUsed)
{
    const TChessboard white = Position("k7/8/1QK5/8/8/8/8/8");
    TTablebaseMoveMap map;
    EXPECT_FALSE(FillMoveMapFromTablebaseAnswer(nullptr, map, white));
    const TLichessAnswer placeholder = TLichessAnswer::Undetermined();
    EXPECT_FALSE(FillMoveMapFromTablebaseAnswer(&placeholder, map, white));
    TLichessAnswer other;
    other.result = LICHESS_WIN;
    other.dtm = 1;
    other.moves = {Move(12, 28, LICHESS_LOSS, 0)}; // e2-e4: no man there
    other.moveCount = 1;
    EXPECT_FALSE(FillMoveMapFromTablebaseAnswer(&other, map, white));
    // The three calls share this map, so it also shows that none of the refusals left an entry
    // behind.
    EXPECT_TRUE(map.empty());
}

} // namespace
