#include "engine/runner/later_position_solve.h"

#include <set>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/search/search_context.h"

std::vector<WORD> BuildDepthLadder(const TChessboard& position, WORD plies, std::int16_t registerPlies,
                                   bool bHeuristicsPreset)
{
    std::set<WORD> ladder{plies};
    if (plies > 1)
        ladder.insert(1);
    if (registerPlies > 0 && registerPlies < plies)
        ladder.insert(static_cast<WORD>(registerPlies));
    // Each shorter mate only while the one before it was tried.
    const struct {
        WORD depth;
        bool bAllowed;
    } steps[] = {{3, plies >= 5}, {5, plies >= 7}, {7, plies > 9}, {9, plies > 11}, {11, plies > 13}};
    bool bChain = true;
    for (const auto& step : steps) {
        bChain = bChain && step.bAllowed;
        if (bChain)
            ladder.insert(step.depth);
    }
    const TSearchContext* X = position.m_pSearchContext;
    const bool bQueenVsRook = X != nullptr && position.MatchesQueenVsRookPattern(X->QueenVsRookPattern());
    if (bChain && plies > 15 && !(position.m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) &&
        !HasMark(position, kMarkMarkedLine) && (!bHeuristicsPreset || registerPlies < 1) && !bQueenVsRook)
        ladder.insert(13);
    return std::vector<WORD>(ladder.begin(), ladder.end());
}
