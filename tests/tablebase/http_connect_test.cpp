/*
 * Runs HTTPConnect against a small HTTP server on the loopback address and checks the text that
 * GetHTMLPage returns. A test that needs a server builds one from a handler, hands its address and
 * ShortLimits() to a connection of its own, and compares the returned page with the one the
 * handler sent. The failures tried here (no server, an error status, a broken or oversized
 * transfer, a timeout, a cancel) come back as an empty string, so a caller learns that there is no
 * page but not why.
 */
#include "tablebase/http_connect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/loopback_http_server.h"

namespace {

using namespace std::chrono_literals;

// A text of the given length whose every stretch is different, so that a
// lost or repeated chunk shows.
std::string NumberedText(std::size_t length)
{
    std::string text;
    for (int i = 0; text.size() < length; ++i)
        text += std::to_string(i) + (i % 16 == 15 ? "\n" : " ");
    // The last number may overshoot: for a length of 5 the loop ends with "0 1 2 ", six
    // characters, and this cuts it to "0 1 2".
    text.resize(length);
    return text;
}

TEST(HTTPConnect, WithoutServerEveryRequestIsEmpty)
{
    // The cast gives the null pointer the same type as the literals; without it no common element
    // type could be deduced for the list.
    for (const char* name : {static_cast<const char*>(nullptr), "", "not a server", "http://127.0.0.1/"}) {
        HTTPConnect connection(name, ShortLimits());
        EXPECT_EQ(connection.GetHTMLPage("cfg/config.cfg"), "");
        EXPECT_EQ(connection.GetHTMLPage(""), "");
    }
}

TEST(HTTPConnect, GetsPageWithProgramUserAgent)
{
    TLoopbackHttpServer server([](const TLoopbackRequest& request) {
        return TLoopbackReply{200, "page " + request.target};
    });
    HTTPConnect connection(server.Address().c_str(), ShortLimits());
    // The connection puts the slash before the path itself, and a query string goes through
    // unchanged.
    EXPECT_EQ(connection.GetHTMLPage("cfg/config.cfg"), "page /cfg/config.cfg");
    EXPECT_EQ(connection.GetHTMLPage("standard?fen=8/8/8/8/8/8/8/K1k5_w_-_-_0_1"),
              "page /standard?fen=8/8/8/8/8/8/8/K1k5_w_-_-_0_1");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.Header("user-agent"), "InetURL:/1.0");
    }
}

TEST(HTTPConnect, LongBodyArrivesWholeInSeveralChunks)
{
    struct Case {
        std::size_t length;
        bool chunkedTransfer;
    };
    // With chunks of 4095 bytes these lengths fill exactly one chunk, spill a single byte into a
    // second, and need three full chunks plus 17 bytes (12302 in all). The last case has the
    // server use chunked transfer instead.
    const Case cases[] = {{4095, false}, {4096, false}, {3 * 4095 + 17, false}, {50000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string body = NumberedText(c.length);
        TLoopbackHttpServer server(
            [&](const TLoopbackRequest&) { return TLoopbackReply{200, body, c.chunkedTransfer, 3000}; });
        HTTPConnect connection(server.Address().c_str(), ShortLimits());
        EXPECT_EQ(connection.GetHTMLPage("big"), body);
    }
}

TEST(HTTPConnect, ZeroByteEndsWhatIsKeptOfItsChunk)
{
    // The first chunk holds 4095 bytes; the zero byte lies in the second.
    const std::string body = std::string(4095, 'a') + std::string("b\0c", 3) + std::string(10, 'd');
    // The handler refers to body, so body must be declared before the server and thus outlive it.
    TLoopbackHttpServer server([&](const TLoopbackRequest&) { return TLoopbackReply{200, body}; });
    HTTPConnect connection(server.Address().c_str(), ShortLimits());
    // The second chunk is "b", the zero byte, "c" and ten "d"; just its "b" survives, which makes
    // 4096 characters in all.
    EXPECT_EQ(connection.GetHTMLPage("x"), std::string(4095, 'a') + "b");
}

TEST(HTTPConnect, ErrorStatusGivesEmptyBody)
{
    // The reply has a body of its own, so the empty result shows that the status decides and not
    // the length.
    TLoopbackHttpServer server([](const TLoopbackRequest&) { return TLoopbackReply{404, "<html>not found</html>"}; });
    HTTPConnect connection(server.Address().c_str(), ShortLimits());
    EXPECT_EQ(connection.GetHTMLPage("missing"), "");
}

TEST(HTTPConnect, TransferThatDidNotEndWholeGivesEmptyBody)
{
    // The text is complete JSON of 69 bytes, so a reader of it could not tell that promised bytes
    // never came; the transfer itself has to report that. The third case sets the limit to 59.
    const std::string body = R"({"category":"win","dtm":3,"moves":[{"uci":"b6b7","category":"loss"}]})";
    struct Case {
        const char* what;
        std::size_t missingBytes;
        std::size_t limit;
    };
    const Case cases[] = {
        {"Content-Length 500 bytes longer than the body", 500, 1 << 20},
        {"Content-Length one byte longer than the body", 1, 1 << 20},
        {"body longer than the size limit", 0, body.size() - 10},
    };
    for (const Case& c : cases) {
        TLoopbackHttpServer server([&](const TLoopbackRequest&) {
            TLoopbackReply reply{200, body};
            reply.missingBytes = c.missingBytes;
            return reply;
        });
        platform::HttpLimits limits = ShortLimits();
        limits.maxBodyBytes = c.limit;
        HTTPConnect connection(server.Address().c_str(), limits);
        EXPECT_EQ(connection.GetHTMLPage("standard?fen=x"), "") << c.what;
    }
}

TEST(HTTPConnect, SilentServerGivesEmptyBodyWithinTimeout)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) {
        TLoopbackReply reply;
        reply.silent = true;
        return reply;
    });
    HTTPConnect connection(server.Address().c_str(), ShortLimits());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(connection.GetHTMLPage("never"), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
}

TEST(HTTPConnect, UnreachableServerGivesEmptyBody)
{
    const TClosedLoopbackPort closed;
    HTTPConnect connection(closed.Address().c_str(), ShortLimits());
    EXPECT_EQ(connection.GetHTMLPage("x"), "");
}

TEST(HTTPConnect, CancelFlagEndsAWaitingRequestLongBeforeItsTimeout)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) {
        TLoopbackReply reply;
        reply.silent = true;
        return reply;
    });
    std::atomic<bool> cancel{false};
    platform::HttpLimits limits = ShortLimits();
    // Raised to 20 s so that an end within 1.5 s cannot be put down to this timeout.
    limits.totalTimeout = 20000ms;
    limits.cancel = &cancel;
    HTTPConnect connection(server.Address().c_str(), limits);
    // The pause lets the request get under way first, so that the flag interrupts a wait instead
    // of preventing the start.
    std::thread canceller([&cancel] {
        std::this_thread::sleep_for(100ms);
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(connection.GetHTMLPage("never"), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
    // The checks before this use EXPECT, which carries on after a failure; an ASSERT would leave
    // the test with the thread unjoined, and its destructor would end the whole program.
    canceller.join();
    // A cancelled client starts no new request.
    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ(connection.GetHTMLPage("never"), "");
    EXPECT_LT(std::chrono::steady_clock::now() - again, 200ms);
}

} // namespace
