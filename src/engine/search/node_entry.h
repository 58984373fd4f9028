// Does a search node stand inside the records it searches with: its search
// context there and its plies within the context's ply stack? A node outside
// them is a fault of its caller, answered doubtful, never "no mate".
#pragma once

#include "engine/search/search_context.h"
#include "platform/invariant_check.h"

// The checked builds stop on a node outside its records; the others answer
// false, and the node answers SEARCH_DOUBTFUL.
inline bool IsNodeWithinContext(const TChessboard& node)
{
    TQ_CHECK(node.m_pSearchContext != nullptr);
    TQ_CHECK(node.m_shPliesLeft < TSearchContextBlock::kPlies);
    return node.m_pSearchContext != nullptr && node.m_shPliesLeft < TSearchContextBlock::kPlies;
}
