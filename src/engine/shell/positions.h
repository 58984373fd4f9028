// The shell's way into the engine. The positions the shell shows and plays on: their search
// context, a detached copy, White's and Black's make-move, the kind of a mate, the heuristic
// parameters of a position, the global register's entries and the moves read from text.
#pragma once

#include "engine/search/search_context.h"
#include "engine/search/detached_position.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/checkmate_kind.h"
#include "engine/search/heur_params.h"
#include "engine/search/global_register_entries.h"
#include "engine/moves_from_text.h"
