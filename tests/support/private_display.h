// An X server of the test process's own, for window tests that must not share
// the display with the tests running beside them (the keyboard focus, the
// pointer, the clipboard).
#pragma once

#include <poll.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

// Key presses go to the window that holds the keyboard focus of the display,
// which, without a window manager, is the one under the pointer: the tests
// that run beside this one on a shared display show windows and move the
// pointer. Without Xvfb the shared display serves.
//
// The toolkit opens its display once in a process, at its first start, and
// keeps it through every later start; the simulated keys and pointer go to
// the display DISPLAY names when they are given. So a private display serves
// only when it is there before the toolkit's first start, and it stays, with
// DISPLAY naming it, until the process ends: a later suite's windows are still
// on it. Once the toolkit has opened another display, the suites stay there.
class TPrivateDisplay {
public:
    TPrivateDisplay() = default;
    TPrivateDisplay(const TPrivateDisplay&) = delete;
    TPrivateDisplay& operator=(const TPrivateDisplay&) = delete;
    ~TPrivateDisplay() { Stop(); }

    // The one private display of the process.
    static TPrivateDisplay& OfProcess()
    {
        static TPrivateDisplay display;
        return display;
    }
    // Called at each start of the toolkit: from then on its display is fixed.
    static void NoteToolkitStart() { s_toolkitStarted = true; }

    // Starts the server and points DISPLAY at it, unless it runs already or
    // the toolkit is on another display by now; true when it runs.
    bool StartBeforeToolkit()
    {
        if (m_pid > 0)
            return true;
        if (s_toolkitStarted)
            return false;
        Start();
        return m_pid > 0;
    }
    bool IsRunning() const { return m_pid > 0; }

private:
    void Start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            // The server ends with the test process, also when that ends without its destructors
            // (a crash, or _Exit in a death test's child): it would otherwise stay, holding the
            // pipes it inherited open.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return;
        }
        const char* shared = std::getenv("DISPLAY");
        m_sharedDisplay = shared ? std::optional<std::string>(shared) : std::nullopt;
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        if (m_sharedDisplay)
            setenv("DISPLAY", m_sharedDisplay->c_str(), 1);
        m_sharedDisplay.reset();
    }

    pid_t m_pid = -1;
    std::optional<std::string> m_sharedDisplay;
    static inline bool s_toolkitStarted = false;
};

// A window-test fixture whose suite runs on the process's private X server
// when there is a display at all and the toolkit has not yet opened another.
template <class Fixture>
class TOnPrivateDisplay : public Fixture {
protected:
    using Fixture::Fixture;

    static void SetUpTestSuite()
    {
        if (std::getenv("DISPLAY"))
            TPrivateDisplay::OfProcess().StartBeforeToolkit();
        Fixture::SetUpTestSuite();
    }
};
