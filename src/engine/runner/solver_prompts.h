// The questions and notices of a solve, answered by whoever installed them.
#pragma once

#include <functional>
#include <string>

// Questions and notices of a solve. The engine shows no window: the shell
// installs answers that ask the user on its own thread. Without them (tests,
// solve-bench) a notice goes to standard error and a thread-count proposal
// is accepted, as in a regression run.
struct TSolverPrompts {
    std::function<void(const std::string& text)> notify{};
    std::function<bool(int threads)> acceptThreadCount{};
    // More than 9 queens and pawns of one colour: go on with the solve?
    std::function<bool()> continueWithManyQueensAndPawns{};
};
void SetSolverPrompts(TSolverPrompts prompts);
void NotifySolver(const std::string& text);
bool AskAcceptThreadCount(int threads);
// Without an answer installed the solve goes on.
bool AskContinueWithManyQueensAndPawns();
