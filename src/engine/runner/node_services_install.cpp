/*
 * Fills one record with pointers to engine functions and installs it once per process, so that
 * code holding only the record can call them. EngineNodeServices builds the record by value;
 * InstallNodeServicesOnce hands it over inside a static's initialiser.
 */
#include "engine/runner/node_services_install.h"

#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/node_services.h"

namespace {

services::TNodeServices EngineNodeServices()
{
    services::TNodeServices s;
    s.sortWhiteMoves = &SortWhiteMoves;
    s.generateWhiteCandidateMoves = &GenerateWhiteCandidateMoves;
    s.judgeReply = &verdict::JudgeReply;
    s.generateFFMLevelCandidates = &GenerateFFMLevelCandidatesFromContext;
    s.createSchedulerLevel = &CreateSchedulerLevel;
    s.startMultithreadingLevel = &StartMultithreadingLevel;
// The table index and the template arguments come from the same V, L, E triple, so a slot cannot
// point at the sort of another form.
#define NODE_SERVICES_ORDERING_MEMBER(V, L, E)                                                                       \
    s.sortBlackMoves[ordering::CompiledFormIndex({ordering::V, ordering::L, ordering::E})] =                         \
        &SortBlackMoves<ordering::V, ordering::L, ordering::E>;
    ORDERING_FOR_EACH_COMPILED_FORM(NODE_SERVICES_ORDERING_MEMBER)
#undef NODE_SERVICES_ORDERING_MEMBER
    s.findMateFFMForHeuristics = &FindMateFFMForHeuristics;
    s.generateFFMCandidates = &GenerateFFMCandidatesFromContext;
    s.startMultithreadingLevelFFMVariant = &StartMultithreadingLevelFFMVariant;
    return s;
}

} // namespace

void InstallNodeServicesOnce()
{
    // A function-local static: the first caller installs, every other waits for it.
    static const bool installed = (services::InstallNodeServices(EngineNodeServices()), true);
    static_cast<void>(installed);
}
