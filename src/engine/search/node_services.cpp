/*
 * Keeps the record of function pointers that NodeServices() hands out, with the flag it checks
 * first. Installing tests the whole record before storing it.
 */
#include "engine/search/node_services.h"

#include <algorithm>

namespace services {

namespace detail {
TNodeServices g_installed;
bool g_bInstalled = false;
} // namespace detail

// A pointer added to TNodeServices must be added here too, or a record lacking it would install.
bool IsComplete(const TNodeServices& s)
{
    return s.sortWhiteMoves != nullptr && s.generateWhiteCandidateMoves != nullptr && s.judgeReply != nullptr &&
           s.generateFFMLevelCandidates != nullptr && s.createSchedulerLevel != nullptr &&
           s.startMultithreadingLevel != nullptr && s.findMateFFMForHeuristics != nullptr &&
           s.generateFFMCandidates != nullptr && s.startMultithreadingLevelFFMVariant != nullptr &&
           std::all_of(s.sortBlackMoves.begin(), s.sortBlackMoves.end(),
                       [](TBlackReplyOrdering member) { return member != nullptr; });
}

void InstallNodeServices(const TNodeServices& services)
{
    if (!IsComplete(services))
        platform::FailInvariant("InstallNodeServices: a service of the record is missing", __FILE__, __LINE__);
    // Neither variable is locked, so this must finish before search threads read them.
    detail::g_installed = services;
    detail::g_bInstalled = true;
}

} // namespace services
