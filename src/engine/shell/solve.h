// The shell's way into the engine. The solves the shell starts, steers and reports: the engine's
// entry, its node services (installed when the program starts) and its settings, the run's start, the problem's records, the regression log, the prompts
// the engine asks through, and the solve of a later position by increasing depth.
#pragma once

#include "engine/runner/engine_entry.h"
#include "engine/runner/node_services_install.h"
#include "engine/runner/solve_settings.h"
#include "engine/runner/solve_run_start.h"
#include "engine/search/solve_mode.h"
#include "engine/search/problem_records.h"
#include "engine/runner/regression_log.h"
#include "engine/runner/solver_prompts.h"
#include "engine/shell/increasing_depth_solve.h"
