// One entry of the working list of the automatic heuristic choice.
#pragma once

#include <cstdint>

// STAND-IN: an empty record until the automatic choice of heuristics defines
// the entries it keeps in the search context's working list.
struct THeuristicChoiceRecord {
    std::uint32_t m_dwMask = 0;
};
