/*
 * Checks how answers of the Lichess tablebase service become a TLichessAnswer, and which of them
 * count as usable. Some tests send the body through CLiChessHTTP and a loopback server, others
 * give the JSON text straight to ReadLichessAnswer or call the small parsers for category and dtz.
 * Refusal has two grades: without a usable distance the whole answer is undetermined, while a
 * fault in the move list keeps the result but sets moveCount to -1. IsValidLichessAnswer turns
 * down both, so a caller should ask it before using the moves.
 */
#include "tablebase/lichess_answer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/loopback_http_server.h"

namespace {

using namespace std::chrono_literals;

// Squares count from a1 = 0 along the ranks, rank * 8 + file with both from 0: e7 is 6 * 8 + 4 =
// 52.
constexpr BYTE A7 = 48, A8 = 56, E7 = 52, E8 = 60, B1 = 1, C3 = 18;

// Builds a drawn answer that repeats one move count times. The repeats do no harm, as the reader
// does not drop duplicates: 248 equal moves are expected back as 248. The comma goes before each
// move but the first, because JSON allows none after the last.
std::string ManyMoves(int count)
{
    std::string moves;
    for (int i = 0; i < count; ++i)
        moves += std::string(i ? "," : "") + R"({"uci":"b1c3","category":"draw","dtz":0,"dtm":null})";
    return R"({"category":"draw","dtz":0,"dtm":null,"moves":[)" + moves + "]}";
}

// A reply and the fields expected from it. In moveCount 0 stands for a list that is there and
// empty, -1 for one that is absent or refused; a dtz of 255 goes with an answer that has none.
struct TCannedCase {
    const char* name;
    TLoopbackReply reply;
    BYTE result;
    std::int16_t dtm;
    BYTE dtz;
    std::int16_t moveCount;
};

// Every body read through a real request to a server on the loopback address.
TLichessAnswer Ask(const TLoopbackReply& reply, std::chrono::milliseconds totalTimeout = 2000ms)
{
    // The handler copies the reply for each request from the caller's object, which may be a
    // temporary; that is enough, since server and client are both gone before Ask returns.
    TLoopbackHttpServer server([&](const TLoopbackRequest&) { return reply; });
    platform::HttpLimits limits = ShortLimits();
    limits.totalTimeout = totalTimeout;
    CLiChessHTTP client(server.Address().c_str(), limits);
    return client.QueryPosition("8/8/8/8/8/8/8/K1k5_w_-_-_0_64");
}

TEST(LichessAnswer, CannedBodiesReadAsTheServiceMeansThem)
{
    // The rows mark the edges of the reading. A dtz loses its sign and is capped, at 254 when
    // positive (300) and at 255 when negative (-300), while -12 gives 12. A win without dtm is
    // refused whole, but a draw whose dtm is null stands, with kLichessNoDtm. A list of 248 moves
    // is the longest accepted; with 249, or with one unreadable move, the list is dropped and the
    // result, dtm and dtz above it stay.
    const TCannedCase cases[] = {
        {"draw, dtm null, no moves", {200, R"({"category":"draw","dtz":0,"dtm":null,"moves":[]})"},
         LICHESS_DRAW, kLichessNoDtm, 0, 0},
        {"win with dtm and dtz", {200, R"({"wdl":2,"category":"win","dtz":7,"dtm":13,"moves":[]})"},
         LICHESS_WIN, 13, 7, 0},
        // A "wdl" of null is an unknown result, whatever the category says; the
        // known distance keeps the answer.
        {"wdl null", {200, R"({"wdl":null,"category":"win","dtz":1,"dtm":5,"moves":[]})"},
         LICHESS_UNDETERMINED, 5, 1, 0},
        {"wdl null and no dtm", {200, R"({"wdl":null,"category":"win","dtz":1,"moves":[]})"},
         LICHESS_UNDETERMINED, kLichessNoDtm, 255, -1},
        {"loss by category", {200, R"({"category":"blessed-loss","dtz":-40,"dtm":-12,"moves":[]})"},
         LICHESS_LOSS, -12, 40, 0},
        {"dtz 300", {200, R"({"category":"win","dtz":300,"dtm":301,"moves":[]})"}, LICHESS_WIN, 301, 254, 0},
        {"dtz -300", {200, R"({"category":"loss","dtz":-300,"dtm":-302,"moves":[]})"}, LICHESS_LOSS, -302, 255, 0},
        {"dtz -12", {200, R"({"category":"loss","dtz":-12,"dtm":-20,"moves":[]})"}, LICHESS_LOSS, -20, 12, 0},
        {"no dtm", {200, R"({"category":"win","dtz":3,"moves":[]})"}, LICHESS_UNDETERMINED, kLichessNoDtm, 255, -1},
        {"no moves", {200, R"({"category":"win","dtz":3,"dtm":5})"}, LICHESS_WIN, 5, 3, -1},
        {"248 moves", {200, ManyMoves(248)}, LICHESS_DRAW, kLichessNoDtm, 0, 248},
        {"249 moves", {200, ManyMoves(249)}, LICHESS_DRAW, kLichessNoDtm, 0, -1},
        {"unknown promotion", {200, R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"e7e8k","category":"loss","dtm":0}]})"},
         LICHESS_WIN, 1, 1, -1},
        {"move without dtm", {200, R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"e7e8q","category":"loss"}]})"},
         LICHESS_WIN, 1, 1, -1},
        // A move's "wdl" of null is its unknown result: the move is kept.
        {"move with wdl null", {200, R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"e7e8q","wdl":null,"category":"loss","dtm":0}]})"},
         LICHESS_WIN, 1, 1, 1},
        {"move with wdl neither null nor a number", {200, R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"e7e8q","wdl":"x","category":"loss","dtm":0}]})"},
         LICHESS_WIN, 1, 1, -1},
        {"malformed JSON", {200, R"({"category":"win","dtm":5,"moves":[)"}, LICHESS_UNDETERMINED, kLichessNoDtm, 255, -1},
        {"empty body", {200, ""}, LICHESS_UNDETERMINED, kLichessNoDtm, 255, -1},
        {"status 500", {500, R"({"category":"win","dtz":1,"dtm":1,"moves":[]})"}, LICHESS_UNDETERMINED, kLichessNoDtm, 255, -1},
    };
    for (const TCannedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TLichessAnswer answer = Ask(c.reply);
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.dtm, c.dtm);
        EXPECT_EQ(answer.dtz, c.dtz);
        EXPECT_EQ(answer.moveCount, c.moveCount);
        // The vector must be empty for 0 and for -1 alike; casting -1 directly would ask for a
        // huge size.
        EXPECT_EQ(answer.moves.size(), c.moveCount > 0 ? static_cast<std::size_t>(c.moveCount) : 0u);
    }
}

TEST(LichessAnswer, MovesCarryTheirSquaresPromotionAndDistances)
{
    const TLichessAnswer answer = Ask({200, R"({"category":"win","dtz":1,"dtm":1,"moves":[
        {"uci":"e7e8q","san":"e8=Q#","category":"loss","dtz":0,"dtm":0},
        {"uci":"a7a8n","wdl":0,"category":"win","dtz":-3,"dtm":null},
        {"uci":"b1c3","category":"cursed-win","dtz":300,"dtm":44}]})"});
    // Stops the test on a wrong count, since the lines below index three moves.
    ASSERT_EQ(answer.moveCount, 3);
    EXPECT_EQ(answer.moves[0].from, E7);
    EXPECT_EQ(answer.moves[0].to, E8);
    EXPECT_EQ(answer.moves[0].promotion, TYPE_QUEEN);
    EXPECT_EQ(answer.moves[0].result, LICHESS_LOSS);
    EXPECT_EQ(answer.moves[0].Dtm(), 0);
    EXPECT_EQ(answer.moves[0].dtz, 0);
    // A move's own "wdl" comes before its category.
    EXPECT_EQ(answer.moves[1].from, A7);
    EXPECT_EQ(answer.moves[1].to, A8);
    EXPECT_EQ(answer.moves[1].promotion, TYPE_KNIGHT);
    EXPECT_EQ(answer.moves[1].result, LICHESS_DRAW);
    // On this drawn move a null dtm just means no distance and the move is kept, whereas the
    // canned lost move that has no dtm at all costs the answer its list.
    EXPECT_EQ(answer.moves[1].Dtm(), kLichessNoDtm);
    EXPECT_EQ(answer.moves[1].dtz, 3);
    EXPECT_EQ(answer.moves[2].from, B1);
    EXPECT_EQ(answer.moves[2].to, C3);
    EXPECT_EQ(answer.moves[2].promotion, 0);
    EXPECT_EQ(answer.moves[2].result, LICHESS_WIN);
    EXPECT_EQ(answer.moves[2].Dtm(), 44);
    EXPECT_EQ(answer.moves[2].dtz, 254);
    EXPECT_TRUE(IsValidLichessAnswer(answer));
}

// The service's null "wdl" of a move says that it does not know the result
// after that move; its category is not taken instead (it would say "loss"
// here), and the other moves of the answer stay usable.
TEST(LichessAnswer, MoveWithUnknownWdlIsKeptAsUndetermined)
{
    // The text goes straight to the reader, so no server or time limit plays a part here.
    const TLichessAnswer answer = ReadLichessAnswer(R"({"category":"win","dtz":1,"dtm":1,"moves":[
        {"uci":"e7e8q","wdl":null,"category":"loss","dtz":0,"dtm":0},
        {"uci":"b1c3","wdl":-2,"category":"loss","dtz":-5,"dtm":-9}]})");
    ASSERT_EQ(answer.moveCount, 2);
    EXPECT_EQ(answer.moves[0].from, E7);
    EXPECT_EQ(answer.moves[0].to, E8);
    EXPECT_EQ(answer.moves[0].result, LICHESS_UNDETERMINED);
    EXPECT_EQ(answer.moves[0].Dtm(), 0);
    EXPECT_EQ(answer.moves[1].result, LICHESS_LOSS);
    EXPECT_EQ(answer.moves[1].Dtm(), -9);
    EXPECT_EQ(answer.moves[1].dtz, 5);
    // An undetermined move does not spoil the answer: it still has two real squares and a known
    // distance, here 0.
    EXPECT_TRUE(IsValidLichessAnswer(answer));
}

TEST(LichessAnswer, MoveThatNamesNoSquareThrowsTheSquareError)
{
    // There is no file "z" and no rank 9. Unlike an unknown promotion letter, which just drops the
    // move list, a bad square leaves ReadLichessAnswer as an exception, so its callers must be
    // ready for a ChessException.
    const std::string body = R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"z9e8","category":"loss","dtm":0}]})";
    EXPECT_THROW(ReadLichessAnswer(body), ChessException);
}

// A distance is kept in 16 bits: a number beyond them (or beyond any 64-bit
// integer, where a cast would be undefined) is no distance, and the answer is
// refused rather than cut (1e+300 read as "win, dtm 0", 65537 as 1).
TEST(LichessAnswer, DistancesBeyondTheirRangeRefuseTheAnswer)
{
    struct TRangeCase {
        const char* body;
        bool bRefused;
    };
    const std::string move = R"(,"moves":[{"uci":"b1c3","category":"loss","dtz":0,"dtm":0}]})";
    // Puts the tested fields at the top level beside a sound move, while inMove puts them into the
    // move below a sound top level, so a refusal can come from the tested fields alone.
    const auto top = [&](const std::string& fields) { return R"({"category":"win",)" + fields + move; };
    const auto inMove = [](const std::string& fields) {
        return R"({"category":"win","dtz":1,"dtm":1,"moves":[{"uci":"b1c3","category":"loss",)" + fields + "}]}";
    };
    // Accepted distances run from -32767 to 32767; -32768 is refused although 16 bits could hold
    // it. A dtz of 65541 must be caught by the range check, as ParseLichessDtz alone would make 5
    // of it. An oversized "wdl" is passed over at the top level, where the category takes its
    // place, but inside a move it refuses the list.
    const std::vector<std::pair<std::string, bool>> cases = {
        {top(R"("dtz":1,"dtm":1e+300)"), true},
        {top(R"("dtz":1,"dtm":-1e+300)"), true},
        {top(R"("dtz":1,"dtm":65537)"), true},
        {top(R"("dtz":1,"dtm":32768)"), true},
        {top(R"("dtz":1,"dtm":-32768)"), true},
        {top(R"("dtz":1,"dtm":18446744073709551615)"), true},
        {top(R"("dtz":1,"dtm":9223372036854775807)"), true},
        {top(R"("dtz":65541,"dtm":1)"), true},
        {top(R"("dtz":1e+300,"dtm":1)"), true},
        {top(R"("wdl":1e+300,"dtz":1,"dtm":1)"), false}, // no sign to read: the category speaks
        {top(R"("dtz":1,"dtm":32767)"), false},
        {top(R"("dtz":1,"dtm":-32767)"), false},
        {top(R"("dtz":-32767,"dtm":3.9)"), false},
        {inMove(R"("dtz":0,"dtm":1e+300)"), true},
        {inMove(R"("dtz":0,"dtm":65537)"), true},
        {inMove(R"("dtz":-1e+300,"dtm":0)"), true},
        {inMove(R"("wdl":1e+300,"dtz":0,"dtm":0)"), true},
        {inMove(R"("dtz":0,"dtm":-32767)"), false},
    };
    for (const auto& [body, bRefused] : cases) {
        SCOPED_TRACE(body);
        const TLichessAnswer answer = ReadLichessAnswer(body);
        // A look at the result alone would not do: an answer with a refused move list can still
        // say LICHESS_WIN.
        EXPECT_EQ(IsValidLichessAnswer(answer), !bRefused);
        if (!bRefused)
            continue;
        // Nothing of a refused distance comes through as a number.
        EXPECT_TRUE(answer == TLichessAnswer::Undetermined() || answer.moveCount == kLichessInvalidMoveCount);
    }
    EXPECT_EQ(ReadLichessAnswer(top(R"("dtz":1,"dtm":32767)")).dtm, 32767);
    // Fractions are cut towards zero, so 3.9 gives 3 and is no reason to refuse.
    EXPECT_EQ(ReadLichessAnswer(top(R"("dtz":-32767,"dtm":3.9)")).dtm, 3);
    EXPECT_EQ(ReadLichessAnswer(top(R"("dtz":-32767,"dtm":3.9)")).dtz, 255);
    // With at(0) a missing move throws and fails the test instead of reading past an empty vector.
    EXPECT_EQ(ReadLichessAnswer(inMove(R"("dtz":0,"dtm":-32767)")).moves.at(0).Dtm(), -32767);
}

// Both bodies do contain a "dtm" somewhere, so a plain text search for the key would find a number
// and accept them. The reader has to keep to the object it is in, and must not run on from one
// move into the next.
TEST(LichessAnswer, KeysAreReadFromTheirOwnLevelOnly)
{
    // The top level has no dtm: the one of the move is not taken for it.
    EXPECT_EQ(ReadLichessAnswer(R"({"category":"win","moves":[{"uci":"b1c3","category":"loss","dtm":3}]})").moveCount, -1);
    // The first move lacks dtm: the second move's is not taken for it.
    const TLichessAnswer answer = ReadLichessAnswer(
        R"({"category":"win","dtm":3,"moves":[{"uci":"b1c3","category":"loss"},{"uci":"b1a3","category":"loss","dtm":3}]})");
    // One incomplete move refuses the whole list, even though the second move is complete.
    EXPECT_EQ(answer.moveCount, -1);
}

TEST(LichessAnswer, SlowAnswerIsReadWithinTheTimeOutAndDroppedBeyondIt)
{
    const std::string body = R"({"category":"win","dtz":1,"dtm":1,"moves":[]})";
    TLoopbackReply slow{200, body};
    // The same reply is asked for twice and just the time limit differs: 300 ms of delay fits into
    // 2000 ms but not into 150 ms, and the late answer then reads like none at all.
    slow.delay = 300ms;
    EXPECT_EQ(Ask(slow, 2000ms).result, LICHESS_WIN);
    const TLichessAnswer late = Ask(slow, 150ms);
    EXPECT_EQ(late.result, LICHESS_UNDETERMINED);
    EXPECT_EQ(late.moveCount, -1);
}

TEST(LichessAnswer, RequestAsksStandardEndpointWithTheFen)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{200, "{}"}; });
    CLiChessHTTP client(server.Address().c_str(), ShortLimits());
    // The returned answer is ignored; what counts is the request the server recorded. The FEN
    // already has underscores for its spaces and goes into the query as it stands, slashes
    // included.
    client.QueryPosition("8/8/8/8/8/8/8/K1k5_w_-_-_0_64");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/standard?fen=8/8/8/8/8/8/8/K1k5_w_-_-_0_64");
    EXPECT_EQ(requests[0].Header("user-agent"), "InetURL:/1.0");
}

TEST(LichessAnswer, WithoutConnectionNothingIsKnown)
{
    CLiChessHTTP client("", ShortLimits());
    const TLichessAnswer answer = client.QueryPosition("8/8/8/8/8/8/8/K1k5_w_-_-_0_64");
    // A client without a server address does not throw; it gives the same value as an answer that
    // could not be read.
    EXPECT_EQ(answer, TLichessAnswer::Undetermined());
}

TEST(LichessAnswer, CategoryAndDtzReading)
{
    EXPECT_EQ(ParseLichessCategory("win"), LICHESS_WIN);
    EXPECT_EQ(ParseLichessCategory("cursed-win"), LICHESS_WIN);
    EXPECT_EQ(ParseLichessCategory("loss"), LICHESS_LOSS);
    EXPECT_EQ(ParseLichessCategory("blessed-loss"), LICHESS_LOSS);
    EXPECT_EQ(ParseLichessCategory("draw"), LICHESS_DRAW);
    EXPECT_EQ(ParseLichessCategory("unknown"), LICHESS_UNDETERMINED);
    // The category must match as a whole: a text that merely ends in "win" is not a win.
    EXPECT_EQ(ParseLichessCategory("maybe-win"), LICHESS_UNDETERMINED);
    // 255 has two meanings, no dtz at all and a negative one of -255 or beyond. Positive values
    // stop at 254 and so do not run into it, unless the 16-bit cut changes their sign.
    EXPECT_EQ(ParseLichessDtz(std::nullopt), 255);
    EXPECT_EQ(ParseLichessDtz(0), 0);
    EXPECT_EQ(ParseLichessDtz(254), 254);
    EXPECT_EQ(ParseLichessDtz(300), 254);
    EXPECT_EQ(ParseLichessDtz(-1), 1);
    EXPECT_EQ(ParseLichessDtz(-255), 255);
    EXPECT_EQ(ParseLichessDtz(-256), 255);
    // Cut to 16 bits first: 65536 + 5 reads as 5.
    EXPECT_EQ(ParseLichessDtz(65541), 5);
}

TEST(LichessAnswer, ValidityRules)
{
    // One answer is changed step by step, so each check rests on the fields set before it, and
    // moving a step changes what the later ones test.
    TLichessAnswer answer;
    answer.result = LICHESS_WIN;
    answer.dtm = 3;
    EXPECT_TRUE(IsValidLichessAnswer(answer));
    answer.result = LICHESS_UNDETERMINED;
    EXPECT_TRUE(IsValidLichessAnswer(answer));
    answer.dtm = kLichessNoDtm;
    EXPECT_FALSE(IsValidLichessAnswer(answer));
    // The second argument lets an undetermined result without a distance pass; it does not excuse
    // a result code outside the known ones, as the 7 below shows.
    EXPECT_TRUE(IsValidLichessAnswer(answer, true));
    answer.result = 7;
    EXPECT_FALSE(IsValidLichessAnswer(answer, true));
    answer.result = LICHESS_DRAW;
    answer.moveCount = -1;
    EXPECT_FALSE(IsValidLichessAnswer(answer));
    answer.moveCount = 1; // a count without its move
    EXPECT_FALSE(IsValidLichessAnswer(answer));
    TLichessMove move;
    move.from = 1;
    move.to = 18;
    move.result = LICHESS_DRAW;
    answer.moves = {move};
    // The dtm is still kLichessNoDtm from above, so a draw needs no distance to be valid, even
    // without the second argument.
    EXPECT_TRUE(IsValidLichessAnswer(answer));
    // A move has to leave its square, and squares end at 63; the target then goes back to 18 so
    // that the last check fails on the move's result alone.
    answer.moves[0].to = 1;
    EXPECT_FALSE(IsValidLichessAnswer(answer));
    answer.moves[0].to = 64;
    EXPECT_FALSE(IsValidLichessAnswer(answer));
    answer.moves[0].to = 18;
    answer.moves[0].result = 9;
    EXPECT_FALSE(IsValidLichessAnswer(answer));
}

} // namespace
