/*
 * Fetches objects over HTTP with blocking GET requests through libcurl. Server text is parsed into
 * a host and port, and Connect builds a client only when the session is valid, the text parses and
 * a curl handle can be made. Get then joins server and encoded object name into a URL, sets up the
 * handle and collects the body through WriteBody, with CheckCancel able to stop the transfer. The
 * handle is kept between requests, so a mutex lets one request at a time use it. Without
 * TQ_HAVE_CURL, sessions are invalid and Connect returns null.
 */
#include "platform/http_client.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <new>

#if defined(TQ_HAVE_CURL)
#include <curl/curl.h>
#endif

namespace platform {

namespace {

bool IsHostNameChar(char c)
{
    // The cast matters: isalnum is undefined for negative values, which a plain char above 0x7F
    // may have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool IsIpv6Char(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

std::optional<std::uint16_t> ParsePort(std::string_view text)
{
    // Five digits at most keep the value below 100000, so the sum cannot overflow. Leading zeros
    // count: "00080" gives 80, "000080" is refused.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool IsLoopbackHost(const std::string& host)
{
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

} // namespace

// "[::1]:8080" gives host "::1" and port 8080; "example.org" keeps the default port of HttpServer.
// An IPv6 address needs its brackets: a bare "::1" has an empty host before its first colon and is
// refused. So is "host:", as ParsePort takes no empty text.
std::optional<HttpServer> ParseHttpServer(std::string_view text)
{
    constexpr std::size_t kMaxHostChars = 253;
    HttpServer server;
    std::string_view rest;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view address = text.substr(1, close - 1);
        // A colon is required because Get puts the brackets back only for hosts that contain one.
        if (address.empty() || address.size() > 45 || address.find(':') == std::string_view::npos ||
            !std::all_of(address.begin(), address.end(), IsIpv6Char))
            return std::nullopt;
        server.host = address;
        rest = text.substr(close + 1);
    } else {
        const std::size_t colon = text.find(':');
        const std::string_view host = text.substr(0, colon);
        // The permitted characters leave out '/', '@' and '?', so the host cannot change the
        // structure of the URL that Get builds from it.
        if (host.empty() || host.size() > kMaxHostChars || host.front() == '-' || host.front() == '.' ||
            !std::all_of(host.begin(), host.end(), IsHostNameChar))
            return std::nullopt;
        server.host = host;
        // The colon stays in the rest, so that both forms share the port check below.
        rest = colon == std::string_view::npos ? std::string_view{} : text.substr(colon);
    }
    if (!rest.empty()) {
        if (rest.front() != ':')
            return std::nullopt;
        const auto port = ParsePort(rest.substr(1));
        if (!port)
            return std::nullopt;
        server.port = *port;
    }
    return server;
}

// "a b" becomes "/a%20b". '%' and '?' pass unchanged, so a name may carry its own escapes and a
// query; '#' is escaped, as it would otherwise start a fragment, which is not sent.
std::string EncodeRequestTarget(std::string_view objectName)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string target;
    target.reserve(objectName.size() + 1);
    if (objectName.empty() || objectName.front() != '/')
        target += '/';
    for (char c : objectName) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unsafe =
            byte <= 0x20 || byte >= 0x7F || std::string_view("\"<>\\^`{|}#").find(c) != std::string_view::npos;
        if (unsafe) {
            target += '%';
            target += kHex[byte >> 4];
            target += kHex[byte & 0x0F];
        } else {
            target += c;
        }
    }
    return target;
}

#if defined(TQ_HAVE_CURL)

namespace {

// The result of the first call is kept, a failure too: later sessions do not try again.
bool InitialiseLibrary()
{
    // Global initialisation is not thread-safe in every libcurl; do it once.
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// Shared by Get and WriteBody. The flags keep the reason for a stopped transfer, which curl itself
// reports just as a write error.
struct TBodySink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
    bool outOfMemory = false;
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* sink = static_cast<TBodySink*>(user);
    const std::size_t bytes = size * count;
    // The min keeps the unsigned subtraction from wrapping. With limit 10, 8 bytes held and 5
    // arriving, room is 2: two bytes are appended, then the transfer is aborted.
    const std::size_t room = sink->limit - std::min(sink->limit, sink->body->size());
    try {
        sink->body->append(data, std::min(bytes, room));
    } catch (const std::bad_alloc&) {
        // An exception must not unwind through the C library, so the flag carries it to Get, which
        // throws again.
        sink->outOfMemory = true;
        return 0;
    }
    if (bytes > room) {
        sink->overflow = true;
        return 0; // aborts the transfer
    }
    return bytes;
}

// Called by the library during a transfer, also while it waits for a silent
// server; a non-zero answer aborts the transfer.
int CheckCancel(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

} // namespace

HttpSession::HttpSession(std::string userAgent, HttpLimits limits)
    : m_userAgent(std::move(userAgent)), m_limits(limits), m_valid(InitialiseLibrary())
{
}

// The header list is freed after the handle that refers to it, since curl does not copy it.
struct HttpClient::Impl {
    std::mutex mutex;
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    std::string userAgent;
    HttpLimits limits;

    ~Impl()
    {
        if (curl)
            curl_easy_cleanup(curl);
        curl_slist_free_all(headers);
    }
};

HttpClient::HttpClient(const HttpSession& session, HttpServer server)
    : m_server(std::move(server)), m_impl(std::make_unique<Impl>())
{
    m_impl->userAgent = session.UserAgent();
    m_impl->limits = session.Limits();
    m_impl->curl = curl_easy_init();
    // No accept types are sent, as the program's requests never had any.
    m_impl->headers = curl_slist_append(nullptr, "Accept:");
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
HttpClient::~HttpClient() = default;

// No network contact happens here; an unreachable server shows up in Get.
std::unique_ptr<HttpClient> HttpClient::Connect(const HttpSession& session, std::string_view server)
{
    if (!session.IsValid())
        return nullptr;
    auto parsed = ParseHttpServer(server);
    if (!parsed)
        return nullptr;
    std::unique_ptr<HttpClient> client(new HttpClient(session, std::move(*parsed)));
    if (!client->m_impl->curl)
        return nullptr;
    return client;
}

HttpResponse HttpClient::Get(std::string_view objectName)
{
    HttpResponse response;
    std::lock_guard lock(m_impl->mutex);
    CURL* curl = m_impl->curl;
    const HttpLimits& limits = m_impl->limits;
    // Looked at under the lock, so a request cancelled while it waited its turn never starts.
    if (limits.cancel && limits.cancel->load()) {
        response.error = "cancelled";
        return response;
    }

    const bool v6 = m_server.host.find(':') != std::string::npos;
    const std::string url = "http://" + (v6 ? "[" + m_server.host + "]" : m_server.host) + ":" +
                            std::to_string(m_server.port) + EncodeRequestTarget(objectName);

    TBodySink sink{&response.body, limits.maxBodyBytes};
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, m_impl->userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, m_impl->headers);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L); // time-outs must not use signals in a threaded program
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    // This refuses a body by its announced length; WriteBody enforces the limit when none is
    // announced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
#if LIBCURL_VERSION_NUM >= 0x075500
    // Redirects are held to the same two schemes, so a server cannot lead the client to a file or
    // another protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    // A proxy from the environment must not take requests to this machine.
    if (IsLoopbackHost(m_server.host))
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    if (limits.cancel) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, CheckCancel);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(limits.cancel));
        // Without this curl never calls the progress function, and cancelling would have no
        // effect.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }

    const CURLcode code = curl_easy_perform(curl);
    // The buffer and the sink are locals of this call, while the handle lives on; it must not keep
    // pointers to them.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    // Complete speaks of the transfer, not the status: a 404 whose body arrived whole is complete
    // too.
    response.complete = code == CURLE_OK && !sink.overflow && !sink.outOfMemory;
    if (sink.outOfMemory)
        throw std::bad_alloc();
    if (sink.overflow)
        response.error = "response body longer than the limit";
    else if (code != CURLE_OK)
        response.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    return response;
}

#else // no HTTP library: every request fails

HttpSession::HttpSession(std::string userAgent, HttpLimits limits)
    : m_userAgent(std::move(userAgent)), m_limits(limits), m_valid(false)
{
}

struct HttpClient::Impl {};

// m_impl stays null in this build, and Get does not touch it.
HttpClient::HttpClient(const HttpSession&, HttpServer server) : m_server(std::move(server)) {}

HttpClient::~HttpClient() = default;

std::unique_ptr<HttpClient> HttpClient::Connect(const HttpSession&, std::string_view) { return nullptr; }

HttpResponse HttpClient::Get(std::string_view)
{
    HttpResponse response;
    response.error = "built without an HTTP library";
    return response;
}

#endif

} // namespace platform
