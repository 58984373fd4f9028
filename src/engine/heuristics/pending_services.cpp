// Services of the heuristic predicates, sub-searches and evaluators that the
// immobility search, the reach probes, the blockade tests and the white-king
// routes call (declared in engine/heuristics/pending_services.h). Each
// body is a STAND-IN until its owner is built: it answers the plain question
// its callers state, and says where it stops short. None changes the position.
#include <algorithm>
#include <iterator>

#include "board/attack_lists_marked.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/position_flags.h"
#include "engine/heuristics/king_routes.h"
#include "board/sea_snake_records.h"
#include "engine/heuristics/predicates/black_move_trials.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_safety.h"
#include "engine/heuristics/pending_services.h"
#include "engine/heuristics/sea_snake/candidate_call.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/mate_in_one_probes.h"
#include "engine/search/mate_in_two.h"
#include "engine/search/quicker_mate.h"


// STAND-IN: no catch is found one pawn step later, so a knight is seen to
// catch a white pawn only from the squares it jumps to at once.
bool CanKnightCatchPawnAhead(const TChessboard& board, int, int, int, int) { return false; }
