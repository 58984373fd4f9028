// The shell's way into the engine. The engine's settings the shell edits: the engine settings, the
// heuristics settings and catalogue, a problem's heuristics, the first-move support and the pre-
// evaluation.
#pragma once

#include "engine/engine_settings.h"
#include "engine/search/heuristics_settings.h"
#include "engine/heuristics/selection/heuristics_catalogue.h"
#include "engine/heuristics/selection/problem_heuristics.h"
#include "engine/heuristics/selection/first_move_support.h"
#include "engine/ordering/preevaluation/preevaluation_entry.h"
