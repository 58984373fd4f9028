// The forced-mate question of the verdict's blocking-figure section, asked
// of the verdict's level-3 FindForcedMate search. The position is left as
// it was; trial moves are made on the context's child slots.
#include "board/chessboard.h"
#include "engine/search/forced_mate_hook.h"
#include "engine/heuristics/verdict/blocking_figure_section.h"
#include "engine/search/search_results.h"
#include "engine/search/node_services.h"

using enum TSearchResult;

bool verdict::unblock::HasForcedMateForUnblockClosing(TChessboard& position)
{
    return services::NodeServices().findMateFFMForHeuristics(position, 4, ffm::THeuristicForcedMate::VerdictThreats) == SEARCH_MATE;
}
