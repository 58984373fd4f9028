// The program's minimal HTTP client: one connection to a fixed server and a
// GET that returns the whole body as narrow text. The online tablebase
// client derives from it; the shell uses a plain one for the vendor's notices.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/critical_section.h"
#include "platform/http_client.h"

inline constexpr const char* kHttpUserAgent = "InetURL:/1.0";
// The body is read into a buffer of this size, one byte kept for the
// terminating zero.
inline constexpr std::size_t kHtmlPageBufferBytes = 4096;
// The text that stands for the body when reading it threw.
inline constexpr const char* kGetHtmlPageExceptionText = "Exception occurred in GetHTMLPage()";

// Limits of a client that waits for a remote service during a solve.
platform::HttpLimits DefaultHttpConnectLimits();

class HTTPConnect {
public:
    // The server as "host" or "host:port" (port 80 by default). With a null
    // or empty name, or one that is not a server name, there is no
    // connection and every request answers an empty body.
    explicit HTTPConnect(const char* serverName, const platform::HttpLimits& limits = DefaultHttpConnectLimits());
    virtual ~HTTPConnect();
    HTTPConnect(const HTTPConnect&) = delete;
    HTTPConnect& operator=(const HTTPConnect&) = delete;

    // The body of a GET of the object (path and query). Empty when there is
    // no connection, the request failed, the server answered with an error
    // status or the transfer did not end whole (a body shorter than announced,
    // longer than the limit, or cut by a time-out). Callers serialise their
    // requests.
    std::string GetHTMLPage(std::string_view objectName);
    // Both the session and the connection to the server are in place.
    bool IsConnected() const { return m_hConnection && m_hInternet && m_hInternet->IsValid(); }

protected:
    std::unique_ptr<platform::HttpSession> m_hInternet;
    std::unique_ptr<platform::HttpClient> m_hConnection;
    platform::CriticalSection m_lock{64000};
};
