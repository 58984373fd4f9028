// One entry of the working list of the automatic heuristic choice.
#pragma once

#include <cstdint>

// The search context keeps a working list of these for the automatic choice
// of heuristics; the choice as built decides from the position alone and
// leaves the list empty. A record holds the mask of one choice.
struct THeuristicChoiceRecord {
    std::uint32_t m_dwMask = 0;
};
