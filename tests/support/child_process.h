// Runs a test body in a forked child that the body may kill, so that a test can
// stop a step as kill -9 would and then look at what the step left behind.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the body in a child process and waits for it; true when SIGKILL ended it.
// The child never returns into the test runner.
template <class Body>
bool KilledInChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            body();
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
