#include "platform/termination_signals.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kWatchedSignals[] = {SIGTERM, SIGINT};
// Written by the destructor: no signal has the number 0.
constexpr unsigned char kStopByte = 0;

// The write end of the pipe of the one watch; -1 while there is none. The
// handler reads it, so it must be lock-free.
std::atomic<int> g_writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnTerminationSignal(int signalNumber)
{
    // Only async-signal-safe calls here; errno belongs to the interrupted code.
    const int savedErrno = errno;
    const int fd = g_writeEnd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds requests enough: the byte may be lost.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

bool SetCloseOnExec(int fd)
{
    const int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0;
}

} // namespace

struct TerminationSignalWatch::TState {
    TRequest onRequest;
    int pipe[2] = {-1, -1};
    struct sigaction previous[std::size(kWatchedSignals)] = {};
    bool installed = false;
    std::thread watcher;

    void Watch()
    {
        for (;;) {
            unsigned char byte = kStopByte;
            const ssize_t got = ::read(pipe[0], &byte, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0 || byte == kStopByte)
                return;
            if (onRequest)
                onRequest(byte);
        }
    }
};

TerminationSignalWatch::TerminationSignalWatch(TRequest onRequest) : m_state(std::make_unique<TState>())
{
    TState& state = *m_state;
    state.onRequest = std::move(onRequest);
    int expected = -1;
    if (::pipe(state.pipe) != 0)
        return;
    // The write end must never block the handler; neither end goes to
    // programs started from here.
    const int flags = ::fcntl(state.pipe[1], F_GETFL);
    if (flags < 0 || ::fcntl(state.pipe[1], F_SETFL, flags | O_NONBLOCK) != 0 || !SetCloseOnExec(state.pipe[0]) ||
        !SetCloseOnExec(state.pipe[1]) || !g_writeEnd.compare_exchange_strong(expected, state.pipe[1])) {
        ::close(state.pipe[0]);
        ::close(state.pipe[1]);
        state.pipe[0] = state.pipe[1] = -1;
        return;
    }
    state.watcher = std::thread([&state] { state.Watch(); });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls of other threads go on as if nothing happened.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kWatchedSignals); ++i)
        ::sigaction(kWatchedSignals[i], &action, &state.previous[i]);
    state.installed = true;
}

TerminationSignalWatch::~TerminationSignalWatch()
{
    TState& state = *m_state;
    if (state.installed)
        for (std::size_t i = 0; i < std::size(kWatchedSignals); ++i)
            ::sigaction(kWatchedSignals[i], &state.previous[i], nullptr);
    if (state.pipe[1] >= 0) {
        g_writeEnd.store(-1);
        // Blocking again: the stop byte must arrive even behind a full pipe.
        const int flags = ::fcntl(state.pipe[1], F_GETFL);
        if (flags >= 0)
            ::fcntl(state.pipe[1], F_SETFL, flags & ~O_NONBLOCK);
        const unsigned char stop = kStopByte;
        while (::write(state.pipe[1], &stop, 1) < 0 && errno == EINTR) {
        }
    }
    if (state.watcher.joinable())
        state.watcher.join();
    for (int fd : state.pipe)
        if (fd >= 0)
            ::close(fd);
}

bool TerminationSignalWatch::IsInstalled() const { return m_state->installed; }

} // namespace platform
