// Does a search node stand inside the records it searches with: its search
// context there (bound to its problem's solving record), its plies within the
// context's ply stack and the side to move its own? A node outside them is a
// fault of its caller, answered doubtful, never "no mate".
#pragma once

#include "engine/search/search_context.h"
#include "platform/invariant_check.h"

// The checked builds stop on a node outside its records; the others answer
// false, and the node answers SEARCH_DOUBTFUL.
inline bool IsNodeWithinContext(const TChessboard& node)
{
    TQ_CHECK(node.m_pSearchContext != nullptr);
    TQ_CHECK(node.m_shPliesLeft < TSearchContextBlock::kPlies);
    // The context is bound to the node's problem's current solving record.
    CheckRunBinding(node);
    return node.m_pSearchContext != nullptr && node.m_shPliesLeft < TSearchContextBlock::kPlies;
}

// The side to move follows from the parity of the plies left (odd: White). A
// white node asked with Black to move, or a black node with White to move, is
// its caller's fault: the checked builds stop on it, the others do not look.
inline void CheckNodeSideToMove(const TChessboard& node, bool bWhiteNode)
{
    TQ_CHECK(node.IsWhiteToMove() == bWhiteNode);
}
