// The shell's way into the engine. The analyses the shell runs on a shown position: the defence
// analysis and its choices, the register-key test, the walk to an earlier equal position, the mate
// in one, the threats, the free-play move, the relaxation of the heuristics and the global
// register's permission.
#pragma once

#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/free_play_move.h"
#include "engine/shell/defence_analysis.h"
#include "engine/shell/threats.h"
#include "engine/heuristics/relaxation/relax_special_heuristics.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/root_services.h"
#include "board/chessboard.h"

// Whether the verdict on the position is doubtful: with White to move, the
// heuristic verdict's own test; with Black to move, the black node's.
bool IsPositionDoubtful(TChessboard& position);

// The global-register permission of the regression run's tablebase requirement: in a
// quicker-mate test with additional moves, the rule of a later-position solve's start at
// any ply count and without the search's gate; otherwise the rule of each of its depths.
void DecideRequirementRegisterPermission(TChessboard& position);
