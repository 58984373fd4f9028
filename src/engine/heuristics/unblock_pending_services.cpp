// Services that the verdict's blocking-figure section calls whose owners (the
// auxiliary short mates, the per-move evaluators) are not built yet. Each
// body is a STAND-IN that answers the plain question its caller asks and
// says where it stops short. None changes the position; trial moves are made
// on the context's child slots.
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/blocking_figure_section.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/mate_in_two.h"
#include "engine/search/register_probing_mates.h"

// STAND-IN: until the FindForcedMate passes offer their level-3 search to the
// verdict; finds only the mates forced by checks within seven plies.
bool verdict::unblock::HasForcedMateForUnblockClosing(TChessboard& position)
{
    return HasMateByChecksWithForcedReplies(position, 7);
}
