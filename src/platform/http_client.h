// A small HTTP client: a session that carries the user agent and the limits
// of every transfer, and connections to one server each, given as
// "host[:port]", whose GETs return the status and the body. Plain HTTP with
// the system's proxy settings; nothing is read from the environment beyond
// what the HTTP library itself reads.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Every transfer is bounded: the connection must be made within the connect
// time-out, the whole request must end within the total time-out, and a body
// longer than the limit is cut there (the transfer then counts as failed).
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{20000};
    std::size_t maxBodyBytes = std::size_t{8} << 20;
    // When set (by another thread), a request under way is abandoned within
    // about a second and no new one starts. The flag must outlive the
    // transfers that use it; null: never abandoned.
    const std::atomic<bool>* cancel = nullptr;
};

struct HttpServer {
    std::string host;     // a name, an IPv4 address or an IPv6 address (without brackets)
    std::uint16_t port = 80;
};

// Reads "host", "host:port", "[v6-address]" or "[v6-address]:port". Anything
// else (a scheme, a path, a user name, blanks, port 0 or above 65535) is
// refused, so a server taken from a setting can only ever name a server.
std::optional<HttpServer> ParseHttpServer(std::string_view text);

// The request target for an object name ("path?query", with or without the
// leading '/'): a leading '/' is added and every byte that may not stand in a
// request line (blanks, controls, non-ASCII, '"', '<', '>', '\\', '^', '`',
// '{', '|', '}', '#') is percent-encoded; '%' stays, so encoded names pass.
std::string EncodeRequestTarget(std::string_view objectName);

struct HttpResponse {
    bool complete = false;   // the whole response arrived: no transport error, no time-out, body within the limit
    long status = 0;         // the HTTP status, 0 when no response came
    std::string body;        // what arrived of the body
    std::string error;       // the transport failure in words, empty when none

    bool Succeeded() const { return complete && status >= 200 && status < 300; }
};

// What the program opens once for its HTTP use: the user agent and limits.
class HttpSession {
public:
    explicit HttpSession(std::string userAgent, HttpLimits limits = {});

    // False when the HTTP library could not be initialised (or is missing).
    bool IsValid() const { return m_valid; }
    const std::string& UserAgent() const { return m_userAgent; }
    const HttpLimits& Limits() const { return m_limits; }

private:
    std::string m_userAgent;
    HttpLimits m_limits;
    bool m_valid;
};

// A connection to one server. The connection is kept open between requests
// when the server allows it. Requests on one client are serialised.
class HttpClient {
public:
    // Null when the session is not valid or the server text is not a server.
    static std::unique_ptr<HttpClient> Connect(const HttpSession& session, std::string_view server);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpServer& Server() const { return m_server; }
    // One GET of the object (see EncodeRequestTarget). Follows at most a few
    // redirects, to http or https only.
    HttpResponse Get(std::string_view objectName);

private:
    struct Impl;
    HttpClient(const HttpSession& session, HttpServer server);

    HttpServer m_server;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
