// The includes under src/engine that still point to a higher area, each with
// its reason; engine_areas_test.cpp fails on any other, and on an entry here
// that no longer exists. The list only shrinks: a lower area that needs a
// higher one declares a hook for it. It is empty: every call up goes through
// a hook header of the lower area.
#pragma once

#include <vector>

struct TUpwardInclude {
    const char* file;   // relative to src/
    const char* target; // relative to src/
    const char* reason;
};

inline const std::vector<TUpwardInclude> kUpwardIncludes = {};
