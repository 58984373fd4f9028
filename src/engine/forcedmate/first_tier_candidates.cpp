// The candidate question of the black-reply ordering (declared in
// first_tier_candidates.h).
#include "engine/forcedmate/first_tier_candidates.h"

#include "engine/forcedmate/level_candidates.h"

// STAND-IN: the level generator of the context's level and form, whose count
// is zero in about the positions where the first tiers would find nothing.
BYTE GenerateFFMCandidatesFromContext(TChessboard& board, TMove* list, BYTE flag)
{
    return GenerateFFMLevelCandidatesFromContext(board, list, flag);
}
