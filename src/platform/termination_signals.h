// The requests to end the program that come as signals (SIGTERM from the
// session or a service manager, SIGINT from Ctrl+C in a terminal), turned
// into calls that may do anything: a signal handler itself may only do a few
// async-signal-safe things, so it writes the signal's number into a pipe and
// a watcher thread of this object makes the call.
#pragma once

#include <functional>
#include <memory>

namespace platform {

class TerminationSignalWatch {
public:
    // What the program does when asked to end; the argument is the signal's
    // number. Called on the watcher thread, once per signal received.
    using TRequest = std::function<void(int signalNumber)>;

    // Installs the handlers of SIGTERM and SIGINT. One watch at a time.
    explicit TerminationSignalWatch(TRequest onRequest);
    // Puts the handlers back as they were and stops the watcher thread.
    ~TerminationSignalWatch();
    TerminationSignalWatch(const TerminationSignalWatch&) = delete;
    TerminationSignalWatch& operator=(const TerminationSignalWatch&) = delete;

    // False when the handlers could not be installed (the signals then keep
    // their previous meaning).
    bool IsInstalled() const;

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

} // namespace platform
