/*
 * Drives the HTTP client against servers on the loopback interface, so its requests stay on this
 * machine. Two table tests cover the pure text steps, parsing a server text and encoding a request
 * target. The others make a session, which holds the user agent and the limits, connect a client
 * through it and inspect the response. `complete` and `Succeeded()` differ: a 404 that arrives
 * whole is complete but has not succeeded.
 */
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "support/loopback_http_server.h"

namespace {

using namespace std::chrono_literals;

// Ports run from 1 to 65535, with 80 when none is given. An IPv6 address needs brackets, which are
// taken off the host, so "[::1]:81" gives "::1" and 81. A bare "::1" is refused, as its colons
// could not be told from the one before a port.
TEST(HttpServerText, AcceptsOnlyHostAndOptionalPort)
{
    struct Case {
        const char* text;
        std::optional<std::pair<const char*, int>> expected;
    };
    const Case cases[] = {
        {"tablebase.example.org", std::pair{"tablebase.example.org", 80}},
        {"127.0.0.1:8080", std::pair{"127.0.0.1", 8080}},
        {"localhost:65535", std::pair{"localhost", 65535}},
        {"[::1]", std::pair{"::1", 80}},
        {"[::1]:81", std::pair{"::1", 81}},
        {"", std::nullopt},
        {"http://example.org", std::nullopt},
        {"example.org/path", std::nullopt},
        {"user@example.org", std::nullopt},
        {"example.org:0", std::nullopt},
        {"example.org:65536", std::nullopt},
        {"example.org:", std::nullopt},
        {"example.org:80:81", std::nullopt},
        {"example.org:8x", std::nullopt},
        {"exa mple.org", std::nullopt},
        {"-example.org", std::nullopt},
        {"::1", std::nullopt},
        {"[::1", std::nullopt},
        {"[::1]x", std::nullopt},
        {"[example]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto server = platform::ParseHttpServer(c.text);
        // An assert, because the lines below read `expected` whenever `server` has a value; a
        // mismatch must end the test first.
        ASSERT_EQ(server.has_value(), c.expected.has_value());
        if (server) {
            EXPECT_EQ(server->host, c.expected->first);
            EXPECT_EQ(server->port, c.expected->second);
        }
    }
}

TEST(HttpRequestTarget, AddsLeadingSlashAndEncodesUnsafeBytes)
{
    struct Case {
        const char* objectName;
        const char* target;
    };
    // An existing "%20" is not encoded a second time. CR and LF become "%0D%0A", so an object name
    // cannot start a new header line, and "#" is encoded because it would otherwise begin a
    // fragment. A character outside ASCII is encoded byte by byte from its UTF-8 form.
    const Case cases[] = {
        {"", "/"},
        {"cfg/config.cfg", "/cfg/config.cfg"},
        {"/standard?fen=8/8/8", "/standard?fen=8/8/8"},
        {"a b", "/a%20b"},
        {"a%20b", "/a%20b"},
        {"x\r\nHost: evil", "/x%0D%0AHost:%20evil"},
        {"q#frag", "/q%23frag"},
        {"\xC3\xA9", "/%C3%A9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::EncodeRequestTarget(c.objectName), c.target) << c.objectName;
}

TEST(HttpClient, GetsPageStatusAndSendsUserAgent)
{
    TLoopbackHttpServer server([](const TLoopbackRequest& request) {
        // The reply repeats the target as received, so the body also shows that "page?x=1" was
        // sent with a leading slash.
        return TLoopbackReply{request.target == "/page?x=1" ? 200 : 404, "hello from " + request.target};
    });
    const platform::HttpSession session("Probe/2.0", ShortLimits());
    ASSERT_TRUE(session.IsValid());
    auto client = platform::HttpClient::Connect(session, server.Address());
    ASSERT_NE(client, nullptr);

    const platform::HttpResponse page = client->Get("page?x=1");
    EXPECT_TRUE(page.Succeeded());
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "hello from /page?x=1");

    const platform::HttpResponse missing = client->Get("/other");
    EXPECT_TRUE(missing.complete);
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_EQ(missing.status, 404);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].Header("user-agent"), "Probe/2.0");
    EXPECT_EQ(requests[0].Header("host"), server.Address());
    EXPECT_FALSE(requests[0].HasHeader("accept"));
    EXPECT_FALSE(requests[0].HasHeader("authorization"));
}

TEST(HttpClient, ReadsChunkedBody)
{
    std::string body;
    // Running numbers make the text differ from place to place, so a lost, repeated or swapped
    // piece breaks the comparison.
    for (int i = 0; body.size() < 20000; ++i)
        body += std::to_string(i) + ",";
    // The handler holds `body` by reference, so `body` is declared before the server and outlives
    // it.
    TLoopbackHttpServer server([&](const TLoopbackRequest&) { return TLoopbackReply{200, body, true, 777}; });
    const platform::HttpSession session("Probe/2.0", ShortLimits());
    auto client = platform::HttpClient::Connect(session, server.Address());
    ASSERT_NE(client, nullptr);
    const platform::HttpResponse page = client->Get("big");
    EXPECT_TRUE(page.Succeeded());
    EXPECT_EQ(page.body, body);
}

TEST(HttpClient, CutsBodyAtLimitAndReportsFailure)
{
    TLoopbackHttpServer server(
        [](const TLoopbackRequest&) { return TLoopbackReply{200, std::string(5000, 'z'), true, 500}; });
    platform::HttpLimits limits = ShortLimits();
    // The cut is exact: of 5000 bytes the first 1200 are kept. A caller therefore gets a partial
    // body along with the error and has to look at `complete` before using it.
    limits.maxBodyBytes = 1200;
    const platform::HttpSession session("Probe/2.0", limits);
    auto client = platform::HttpClient::Connect(session, server.Address());
    ASSERT_NE(client, nullptr);
    const platform::HttpResponse page = client->Get("big");
    EXPECT_FALSE(page.complete);
    EXPECT_EQ(page.body, std::string(1200, 'z'));
    EXPECT_FALSE(page.error.empty());
}

TEST(HttpClient, SilentServerEndsAtTotalTimeout)
{
    TLoopbackHttpServer server([](const TLoopbackRequest&) {
        TLoopbackReply reply;
        reply.silent = true;
        return reply;
    });
    const platform::HttpSession session("Probe/2.0", ShortLimits());
    auto client = platform::HttpClient::Connect(session, server.Address());
    ASSERT_NE(client, nullptr);
    const auto start = std::chrono::steady_clock::now();
    const platform::HttpResponse page = client->Get("never");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(page.complete);
    EXPECT_EQ(page.status, 0);
    EXPECT_TRUE(page.body.empty());
    // The lower bound shows that the client waited for its timeout and did not fail early; the
    // upper one leaves room for a busy machine.
    EXPECT_GE(elapsed, 350ms);
    EXPECT_LT(elapsed, 2000ms);
}

TEST(HttpClient, RefusedConnectionFailsAtOnce)
{
    const TClosedLoopbackPort closed;
    const platform::HttpSession session("Probe/2.0", ShortLimits());
    auto client = platform::HttpClient::Connect(session, closed.Address());
    // Connect gives a client even though nobody listens on the port. The refusal shows only in the
    // response to Get, as status 0 with an error text.
    ASSERT_NE(client, nullptr);
    const auto start = std::chrono::steady_clock::now();
    const platform::HttpResponse page = client->Get("x");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_FALSE(page.complete);
    EXPECT_EQ(page.status, 0);
    EXPECT_FALSE(page.error.empty());
}

TEST(HttpClient, RefusesServerTextThatIsNotAServer)
{
    const platform::HttpSession session("Probe/2.0");
    // A scheme prefix makes the text invalid as a server, and Connect answers with null, so
    // callers must check the pointer before Get.
    EXPECT_EQ(platform::HttpClient::Connect(session, "http://127.0.0.1/"), nullptr);
    EXPECT_EQ(platform::HttpClient::Connect(session, ""), nullptr);
}

} // namespace
