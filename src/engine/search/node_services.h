// The engine's function-pointer seams: how an area calls the areas above it.
// TNodeServices holds one pointer for each function a lower area asks of a
// higher one (the nodes of the search core asking the ordering, the verdict,
// the Sea snake, the forced-mate search and the runner; the heuristics asking
// the forced-mate search; the forced-mate search asking the runner), each
// typed from its function's declaration, so a change of signature reaches the
// seam. The runner installs the record once, before any search
// (engine/runner/node_services_install.h); calling a service before that is
// a checked fault. services::TMaterialGainTest (material_gain_test.h) is the
// search context's seam by which a caller of the material-gain predicates
// installs the test the gain must pass.
#pragma once

#include <array>

#include "board/chessboard.h"
#include "engine/search/forced_mate_hook.h"
#include "engine/search/material_gain_test.h"
#include "engine/search/node_hooks.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/reply_ordering_hook.h"
#include "engine/search/reply_verdict_hook.h"
#include "engine/search/scheduler_level_hook.h"
#include "platform/invariant_check.h"

namespace services {

// A compiled member of Black's reply ordering.
using TBlackReplyOrdering = decltype(&SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>);

struct TNodeServices {
    // The search core's nodes.
    decltype(&SortWhiteMoves) sortWhiteMoves = nullptr;
    decltype(&GenerateWhiteCandidateMoves) generateWhiteCandidateMoves = nullptr;
    decltype(&verdict::JudgeReply) judgeReply = nullptr;
    decltype(&GenerateFFMLevelCandidatesFromContext) generateFFMLevelCandidates = nullptr;
    decltype(&CreateSchedulerLevel) createSchedulerLevel = nullptr;
    decltype(&StartMultithreadingLevel) startMultithreadingLevel = nullptr;
    // Black's reply ordering, one member per compiled form, at the form's
    // place in ordering::kCompiledForms.
    std::array<TBlackReplyOrdering, ordering::kCompiledFormCount> sortBlackMoves{};
    // The heuristics and the orderings.
    decltype(&FindMateFFMForHeuristics) findMateFFMForHeuristics = nullptr;
    decltype(&GenerateFFMCandidatesFromContext) generateFFMCandidates = nullptr;
    // The forced-mate search.
    decltype(&StartMultithreadingLevelFFMVariant) startMultithreadingLevelFFMVariant = nullptr;
};

// Whether every service of the record is set.
bool IsComplete(const TNodeServices& services);

// Installs the record for the process (a checked fault unless it is
// complete). The runner calls it once, before any search starts a thread.
void InstallNodeServices(const TNodeServices& services);

namespace detail {
extern TNodeServices g_installed;
extern bool g_bInstalled;
} // namespace detail

// The installed record; a checked fault before InstallNodeServices.
inline const TNodeServices& NodeServices()
{
    TQ_CHECK(detail::g_bInstalled);
    return detail::g_installed;
}

// Black's replies ordered by the ordering's member of the form; a form the
// ordering does not compile does not compile here either.
template <bool Verify, bool Log, int Extent>
    requires ordering::CompiledForm<Verify, Log, Extent>
inline int OrderBlackReplies(TChessboard& board, int count, TMove* moves)
{
    constexpr std::size_t form = ordering::CompiledFormIndex({Verify, Log, Extent});
    return NodeServices().sortBlackMoves[form](board, count, moves);
}

} // namespace services
