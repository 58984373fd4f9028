// Small endings of long stipulations: before the search starts, the online
// tablebase is asked about the start position, and the solve waits a moment
// for the answer (the wait does not count as solving time).
#include <algorithm>
#include <deque>
#include <mutex>
#include <string>

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "engine/runner/engine_entry.h"
#include "engine/search/nodes/root_services.h"
#include "platform/change_wait.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"

namespace {

constexpr WORD kTablebasePlies = 15;
constexpr int kTablebaseMen = 7;
constexpr std::uint32_t kTablebaseWaitMs = 1500;

std::mutex g_waitMutex;
std::deque<TChessProblem*> g_waitList;

std::mutex g_servicesMutex;
TTablebaseServices g_services;

TTablebaseServices Services()
{
    std::lock_guard<std::mutex> lock(g_servicesMutex);
    return g_services;
}

void RemoveFromWaitList(TChessProblem& problem)
{
    std::lock_guard<std::mutex> lock(g_waitMutex);
    g_waitList.erase(std::remove(g_waitList.begin(), g_waitList.end(), &problem), g_waitList.end());
}

} // namespace

void SetTablebaseServices(TTablebaseServices services)
{
    std::lock_guard<std::mutex> lock(g_servicesMutex);
    g_services = std::move(services);
}

void ClearTablebaseAnswers()
{
    const TTablebaseServices services = Services();
    if (services.clearAnswers)
        services.clearAnswers();
}

void OnTablebaseAnswerStored(const std::string& key, int)
{
    // The key is the FEN with '_' for spaces: its placement names the problem.
    const std::string prefix = key.substr(0, key.find('_'));
    std::lock_guard<std::mutex> lock(g_waitMutex);
    for (auto it = g_waitList.begin(); it != g_waitList.end(); ++it) {
        const TChessboard* start = (*it)->GetStartPosition();
        if (start == nullptr || start->GetFENString(false).compare(0, prefix.size(), prefix) != 0)
            continue;
        auto& pending = (*it)->Run().m_shPendingTablebaseRequests;
        --pending;
        g_waitList.erase(it);
        // Under the list's lock: the problem stays while it is listed.
        platform::NotifyChange(&pending);
        return;
    }
}

bool WaitForTablebaseAnswers(TChessProblem& problem, std::uint32_t timeoutMs, std::int16_t baseline)
{
    const auto& pending = problem.Run().m_shPendingTablebaseRequests;
    // Over when the answer's callback lowers the count, or after timeoutMs.
    platform::WaitForChange(&pending, timeoutMs, [&] { return pending.load() > baseline; });
    return pending.load() == 0;
}

std::uint64_t PrepareTablebaseAnswers(TChessProblem& problem, TChessboard& start)
{
    if (problem.m_shPlies < kTablebasePlies || CountMenOnBoard(start) > kTablebaseMen)
        return 0;
    DecideGlobalRegisterPermission(start, start.m_shPliesLeft);
    if (HasStatus(start, kStatusGlobalRegister))
        return 0;
    const TTablebaseServices services = Services();
    if (!services.startQuery)
        return 0;
    if (services.loadAnswers)
        services.loadAnswers(start);
    const std::uint64_t t = platform::GetTickCount64();
    std::int16_t baseline = 0;
    {
        std::lock_guard<std::mutex> lock(g_waitMutex);
        g_waitList.push_back(&problem);
        baseline = problem.Run().m_shPendingTablebaseRequests.load();
        ++problem.Run().m_shPendingTablebaseRequests;
    }
    if (services.startQuery(start, problem.Run().Settings(), OnTablebaseAnswerStored) != 0)
        WaitForTablebaseAnswers(problem, kTablebaseWaitMs, baseline);
    // An answer that comes later must not reach a problem that may be gone by then.
    RemoveFromWaitList(problem);
    problem.Run().m_shPendingTablebaseRequests = baseline;
    return platform::GetTickCount64() - t;
}
