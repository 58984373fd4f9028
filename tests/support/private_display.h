// An X server of a test suite's own, for window tests that must not share the
// display with the tests running beside them (the keyboard focus, the pointer,
// the clipboard).
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Key presses go to the window that holds the keyboard focus of the display,
// which, without a window manager, is the one under the pointer: the tests
// that run beside this one on a shared display show windows and move the
// pointer. Without Xvfb the shared display serves.
class TPrivateDisplay {
public:
    void Start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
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
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

// A window-test fixture whose suite runs on an X server of its own when there
// is a display at all.
template <class Fixture>
class TOnPrivateDisplay : public Fixture {
protected:
    using Fixture::Fixture;

    static void SetUpTestSuite()
    {
        if (std::getenv("DISPLAY"))
            s_display.Start();
        Fixture::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        Fixture::TearDownTestSuite();
        s_display.Stop();
    }

private:
    static inline TPrivateDisplay s_display;
};
