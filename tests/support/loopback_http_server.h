// A tiny HTTP server for tests: it listens on 127.0.0.1 on a port the system
// picks, answers each connection once (then closes it) with what the
// handler returns, and records the requests. It stops when destroyed, and by
// itself after its lifetime, so a failing test never leaves it running.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/http_client.h"

// Parse fills this from the request head alone. A body the client sends is not kept, so a test can
// check the method, target and headers but not posted data.
struct TLoopbackRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers; // names in lower case

    // The value of a header, empty when it was not sent.
    std::string Header(const std::string& lowerCaseName) const
    {
        // The name is compared exactly, so the caller must pass it in lower case. If a header was
        // sent twice, the first value is returned.
        for (const auto& [name, value] : headers)
            if (name == lowerCaseName)
                return value;
        return {};
    }
    // Tells a header sent with an empty value from one not sent, which Header answers alike.
    bool HasHeader(const std::string& lowerCaseName) const
    {
        return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == lowerCaseName; });
    }
};

struct TLoopbackReply {
    int status = 200;
    std::string body;
    bool chunked = false;            // send the body with chunked transfer coding
    std::size_t chunkBytes = 1000;   // size of each chunk when chunked
    bool silent = false;             // accept the request but never answer it
    std::chrono::milliseconds delay{0}; // wait this long before answering
    // Used only when the body is not chunked. With a 10-byte body and 5 here, the head announces
    // 15 bytes and the connection closes after 10, so the client sees a truncated reply.
    std::size_t missingBytes = 0;    // announce a Content-Length this much longer than the body sent
};

class TLoopbackHttpServer {
public:
    using THandler = std::function<TLoopbackReply(const TLoopbackRequest&)>;

    // The lifetime counts from construction, not from the first request. The handler runs on the
    // server's thread, so state it shares with the test needs its own synchronisation.
    explicit TLoopbackHttpServer(THandler handler, std::chrono::milliseconds lifetime = std::chrono::seconds(20))
        : m_handler(std::move(handler)), m_deadline(std::chrono::steady_clock::now() + lifetime)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listen < 0)
            throw std::runtime_error("socket failed");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below writes the chosen one back
        // into address.
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        // The destructor does not run when a constructor throws, so the failure branch has to
        // close the socket itself.
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listen, 8) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(m_listen);
            throw std::runtime_error("cannot listen on the loopback address");
        }
        m_port = ntohs(address.sin_port);
        // Started last, because Run uses the listening socket and the deadline at once.
        m_thread = std::thread([this] { Run(); });
    }

    ~TLoopbackHttpServer()
    {
        // The order matters: the flag ends the loops in Run and Serve, the join waits for them,
        // and only then is the socket closed, so the thread never polls a closed descriptor.
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }

    TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
    TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

    std::uint16_t Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

    // Returns a copy made under the lock, so the caller can go through it while the server keeps
    // recording.
    std::vector<TLoopbackRequest> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    bool Stopping() const { return m_stop || std::chrono::steady_clock::now() >= m_deadline; }

    // Waits up to 20 ms for the socket to become readable.
    static bool Readable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 20) > 0;
    }

    // Connections are served one after another on this thread. While one is delayed or held
    // silent, later ones wait in the listen queue.
    void Run()
    {
        while (!Stopping()) {
            if (!Readable(m_listen))
                continue;
            // The wait before this is at most 20 ms, so a stop or the passed deadline is noticed
            // soon even when no client connects.
            const int connection = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            Serve(connection);
            ::close(connection);
        }
    }

    void Serve(int connection)
    {
        constexpr std::size_t kMaxHead = 64 * 1024;
        const auto readDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        std::string head;
        // The blank line may arrive split over two reads, so the search covers everything gathered
        // so far, not just the latest buffer.
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (Stopping() || head.size() > kMaxHead || std::chrono::steady_clock::now() > readDeadline)
                return;
            if (!Readable(connection))
                continue;
            char buffer[4096];
            const ssize_t count = ::recv(connection, buffer, sizeof(buffer), 0);
            if (count <= 0)
                return;
            head.append(buffer, static_cast<std::size_t>(count));
        }
        const TLoopbackRequest request = Parse(head.substr(0, head.find("\r\n\r\n")));
        {
            // Recorded before the handler runs, so a client holding its reply finds the request in
            // Requests(). The lock is released first, so the handler may call Requests() itself.
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        const TLoopbackReply reply = m_handler(request);
        // Sleeps in short steps so that destroying the server does not have to wait out a long
        // delay.
        for (const auto answerAt = std::chrono::steady_clock::now() + reply.delay;
             !Stopping() && std::chrono::steady_clock::now() < answerAt;)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The connection stays open without an answer until the server stops; returning at once
        // would close it, and the client would see a hang-up instead of silence.
        if (reply.silent) {
            while (!Stopping())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\nConnection: close\r\n"
                          "Content-Type: text/plain\r\n";
        if (reply.chunked) {
            out += "Transfer-Encoding: chunked\r\n\r\n";
            // At least 1, since a step of 0 would never advance the loop.
            const std::size_t step = std::max<std::size_t>(1, reply.chunkBytes);
            for (std::size_t at = 0; at < reply.body.size(); at += step) {
                const std::string piece = reply.body.substr(at, step);
                char size[32];
                // Chunk sizes are written in hexadecimal: a 2500-byte body in steps of 1000 goes
                // out as 3e8, 3e8 and 1f4.
                std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
                out += size + piece + "\r\n";
            }
            // The zero-size chunk ends the body; for an empty body it is the only one.
            out += "0\r\n\r\n";
        } else {
            out += "Content-Length: " + std::to_string(reply.body.size() + reply.missingBytes) + "\r\n\r\n" + reply.body;
        }
        // send may take only part of the data, so the loop resumes at the first unsent byte.
        // MSG_NOSIGNAL turns a client that hung up into an error return instead of a SIGPIPE that
        // would end the test process.
        for (std::size_t sent = 0; sent < out.size();) {
            const ssize_t count = ::send(connection, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (count <= 0)
                return;
            sent += static_cast<std::size_t>(count);
        }
    }

    static TLoopbackRequest Parse(const std::string& head)
    {
        TLoopbackRequest request;
        std::size_t lineStart = 0;
        bool first = true;
        // The last line has no line break after it; lineEnd is then head.size(), and the step of 2
        // past it ends the loop.
        while (lineStart <= head.size()) {
            std::size_t lineEnd = head.find("\r\n", lineStart);
            if (lineEnd == std::string::npos)
                lineEnd = head.size();
            const std::string line = head.substr(lineStart, lineEnd - lineStart);
            if (first) {
                const std::size_t a = line.find(' ');
                // For "GET /a?b=1 HTTP/1.1", a is 3 and b is 10, so the target is the 6 characters
                // from position 4. Without any space the whole line becomes the method and the
                // target stays empty.
                const std::size_t b = line.find(' ', a == std::string::npos ? a : a + 1);
                request.method = line.substr(0, a);
                if (a != std::string::npos)
                    request.target = line.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
                first = false;
            } else if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
                // Split at the first colon, so a Host value keeps its port. Lines without a colon
                // are skipped.
                std::string name = line.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                std::string value = line.substr(colon + 1);
                // Removes leading spaces only; a value of nothing but spaces becomes empty,
                // because npos erases it all.
                value.erase(0, value.find_first_not_of(' '));
                request.headers.emplace_back(std::move(name), std::move(value));
            }
            lineStart = lineEnd + 2;
        }
        return request;
    }

    THandler m_handler;
    std::chrono::steady_clock::time_point m_deadline;
    int m_listen = -1;
    std::uint16_t m_port = 0;
    // Set by the destroying thread and read by the server thread, hence atomic.
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<TLoopbackRequest> m_requests;
    std::thread m_thread;
};

// A loopback port that refuses connections: bound, never listening, so no
// other program can take it while the test runs.
class TClosedLoopbackPort {
public:
    TClosedLoopbackPort()
    {
        // The socket stays open for the object's lifetime, which is what keeps the port reserved.
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot reserve a loopback port");
        m_port = ntohs(address.sin_port);
    }
    ~TClosedLoopbackPort() { ::close(m_socket); }
    TClosedLoopbackPort(const TClosedLoopbackPort&) = delete;
    TClosedLoopbackPort& operator=(const TClosedLoopbackPort&) = delete;

    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    int m_socket = -1;
    std::uint16_t m_port = 0;
};

// Client limits for talking to the loopback server: short enough that a test
// of a silent or slow server ends quickly.
inline platform::HttpLimits ShortLimits()
{
    using namespace std::chrono_literals;
    platform::HttpLimits limits;
    limits.connectTimeout = 1000ms;
    // Far below the server's default lifetime of 20 seconds, so a silent server is still holding
    // the connection when the client gives up.
    limits.totalTimeout = 400ms;
    return limits;
}
