// The logging black node: the same body, writing the analysis log; the
// recursion below it stays in the logging nodes.
#include "engine/search/black_node_body.h"

BYTE TChessboard::FindBlackDefenceWithLog() { return FindBlackDefenceNode<true>(); }

BYTE TChessboard::FindBlackDefenceWithLogWithKingOnEdgeFirst()
{
    TSearchContext* X = m_pSearchContext;
    const DWORD mask = m_dwSpecialHeuristics;
    const DWORD params = m_dwHeurParams;
    const BYTE strict = X->m_bEdgeStrict;
    ++X->m_bKingOnEdgeFirst;
    m_dwSpecialHeuristics |= SH_KEEPKINGONTHEEDGE;
    X->m_bEdgeStrict = 1;
    m_dwHeurParams = ComputeHeurParams();
    BYTE result = FindBlackDefenceNode<true>();
    --X->m_bKingOnEdgeFirst;
    m_dwSpecialHeuristics = mask;
    m_dwHeurParams = params;
    X->m_bEdgeStrict = strict;
    if (result != SEARCH_MATE) {
        result = FindBlackDefenceNode<true>();
        m_dwSpecialHeuristics = mask;
        m_dwHeurParams = params;
        X->m_bEdgeStrict = strict;
    }
    return result;
}

// Explicit template instantiations
template BYTE TChessboard::FindBlackDefenceNode<true>();
