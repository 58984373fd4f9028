// The heuristic verdict's level-3 forced-mate node, FindMateFFMForIsMateDoubtful<3>
// (declared with its queen-capped siblings in engine/heuristics/forced_mate_hooks.h):
// a self-contained search of White's level-3 candidates (level 4 or 5 where
// the line repeats) against every reply Black's NoVerify ordering keeps. It
// probes and fills the temporary register, runs the quicker-mate test under
// an empty mask first, and publishes its lists while it runs.
#pragma once

#include "engine/heuristics/forced_mate_hooks.h"
