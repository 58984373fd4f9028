// The includes under src/engine that still point to a higher area, each with
// its reason; engine_areas_test.cpp fails on any other, and on an entry here
// that no longer exists. The list only shrinks: a lower area that needs a
// higher one declares a hook for it.
#pragma once

struct TUpwardInclude {
    const char* file;   // relative to src/
    const char* target; // relative to src/
    const char* reason;
};

inline constexpr TUpwardInclude kUpwardIncludes[] = {
    {"engine/forcedmate/search_protocol.cpp", "engine/runner/branch_ids.h",
     "the forced-mate protocol computes a worker's branch id as the runner does"},
    {"engine/search/white_node_steps.cpp", "engine/runner/scheduler_level.h",
     "the search's own mutual recursion: a white node opens, serves and closes the scheduler level of its moves (TSchedulerLevel's members), whose workers run white nodes again"},
};
