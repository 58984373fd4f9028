// How is a FindForcedMate pass's root set up for a test: SH_FINDFORCEDMATE on
// the root (its packed parameters computed for it), the level in the search
// context, the problem searched in full and its plies at start as given
// (deeper than the root when pliesAtStart is larger, so that the temporary
// register takes part).
#pragma once

#include <string>

#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "mate_search_setup.h"
#include "problems/chess_problem.h"

namespace ffmpass {

inline bool SetUpPass(matesearch::TSearchSetup& setup, const std::string& fen, int n, int pliesAtStart, int level)
{
    if (!setup.SetUp(fen, n, 1, pliesAtStart))
        return false;
    setup.problem->m_bFullSearch = 1;
    setup.context->m_forcedMateState.SetForcedMateLevel(static_cast<BYTE>(level));
    setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
    return true;
}

} // namespace ffmpass
