#include "tablebase/http_connect.h"

#include <algorithm>
#include <cstring>
#include <exception>

platform::HttpLimits DefaultHttpConnectLimits()
{
    platform::HttpLimits limits;
    limits.connectTimeout = std::chrono::milliseconds(5000);
    limits.totalTimeout = std::chrono::milliseconds(20000);
    limits.maxBodyBytes = std::size_t{8} << 20;
    return limits;
}

HTTPConnect::HTTPConnect(const char* serverName, const platform::HttpLimits& limits)
    : m_hInternet(std::make_unique<platform::HttpSession>(kHttpUserAgent, limits))
{
    if (!serverName || !*serverName)
        return;
    TCriticalSectionLock lock(m_lock);
    m_hConnection.reset();
    // A server text that names no server (a scheme, a path, a user name) gives no
    // connection: the setting can only ever choose the host, and a port for a local server.
    if (m_hInternet->IsValid())
        m_hConnection = platform::HttpClient::Connect(*m_hInternet, serverName);
}

HTTPConnect::~HTTPConnect()
{
    m_hConnection.reset();
    m_hInternet.reset();
}

std::string HTTPConnect::GetHTMLPage(std::string_view objectName)
{
    if (!m_hConnection || !m_hInternet || !m_hInternet->IsValid())
        return {};
    try {
        // The object name goes out percent-encoded (EncodeRequestTarget): a FEN or a
        // notice path can never add a header or a second request to the line.
        const platform::HttpResponse response = m_hConnection->Get(objectName);
        // An error page is not an answer, and neither is a transfer that did not end
        // whole (cut short, over the size limit, timed out): its text may read as a
        // shorter answer than the server meant.
        if (!response.Succeeded())
            return {};
        // The body is taken in buffer-sized chunks, each as a zero-terminated
        // text, so a zero byte ends what is kept of its chunk.
        std::string page;
        char buffer[kHtmlPageBufferBytes];
        std::string_view rest = response.body;
        while (!rest.empty()) {
            const std::size_t count = std::min(rest.size(), kHtmlPageBufferBytes - 1);
            std::memcpy(buffer, rest.data(), count);
            buffer[count] = '\0';
            page.append(buffer);
            rest.remove_prefix(count);
        }
        return page;
    } catch (const std::exception&) {
        return kGetHtmlPageExceptionText;
    }
}
