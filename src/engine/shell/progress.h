// The shell's way into the engine. What the shell shows of a running solve: the progress snapshot,
// the multithreading and scheduler levels, and the relaxation log.
#pragma once

#include "engine/runner/search_progress_snapshot.h"
#include "engine/runner/scheduler_level.h"
#include "engine/heuristics/relaxation/relaxation_log.h"
