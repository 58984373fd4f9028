/*
 * Keeps one process-wide set of callbacks behind a mutex; each notice or question copies its
 * callback under the lock and calls the copy after release.
 */
#include "engine/runner/solver_prompts.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex g_promptsMutex;
TSolverPrompts g_prompts;

} // namespace

void SetSolverPrompts(TSolverPrompts prompts)
{
    std::lock_guard<std::mutex> lock(g_promptsMutex);
    // Replaces the whole set: a member left empty drops the callback installed before.
    g_prompts = std::move(prompts);
}

void NotifySolver(const std::string& text)
{
    std::function<void(const std::string&)> notify;
    {
        std::lock_guard<std::mutex> lock(g_promptsMutex);
        notify = g_prompts.notify;
    }
    if (notify) {
        // Called unlocked, so a callback may itself install prompts without deadlocking on the
        // non-recursive mutex.
        notify(text);
        return;
    }
    std::fputs(text.c_str(), stderr);
    std::fputs("\n", stderr);
}

bool AskAcceptThreadCount(int threads)
{
    std::function<bool(int)> ask;
    {
        std::lock_guard<std::mutex> lock(g_promptsMutex);
        ask = g_prompts.acceptThreadCount;
    }
    return ask ? ask(threads) : true;
}

bool AskContinueWithManyQueensAndPawns()
{
    std::function<bool()> ask;
    {
        std::lock_guard<std::mutex> lock(g_promptsMutex);
        // If the set is replaced after this copy, the former callback still answers.
        ask = g_prompts.continueWithManyQueensAndPawns;
    }
    return ask ? ask() : true;
}
