// The forced-mate question of the verdict's blocking-figure section, asked
// of the verdict's level-3 FindForcedMate search. The position is left as
// it was; trial moves are made on the context's child slots.
#include "board/chessboard.h"
#include "engine/heuristics/forced_mate_hooks.h"
#include "engine/heuristics/verdict/blocking_figure_section.h"
#include "engine/search/search_results.h"

bool verdict::unblock::HasForcedMateForUnblockClosing(TChessboard& position)
{
    return FindMateFFMForHeuristics(position, 4, ffm::THeuristicForcedMate::VerdictThreats) == SEARCH_MATE;
}
