// The root-filter white node: the first node of a sub-search whose caller
// needs the mating move as well as the verdict (the pinned-rook try, the
// sweeping-rook evaluators). Below it the ordinary nodes of its kind search.
#include "board/legality.h"
#include "engine/search/white_node_body.h"

BYTE TChessboard::FindWhiteMateWithRootFilter(bool bProbeRegister)
{
    return FindWhiteMateNode<kSearchKindMain, false, true>(bProbeRegister);
}

BYTE TChessboard::FindWhiteMateInRefutationSearchWithRootFilter(bool bProbeRegister)
{
    return FindWhiteMateNode<kSearchKindRefutation, false, true>(bProbeRegister);
}

// STAND-IN: the mate patterns are not built yet; until they are, the plain
// mate-in-one test decides and the mating move is found among the legal
// moves (the patterns find the same mates, only faster).
bool TChessboard::FindMateInOneByPattern()
{
    if (m_pSearchContext == nullptr || !IsMateInOne())
        return false;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(*this, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(*this);
        TMove move = moves[i];
        if (!child->MakeWhiteMove(move))
            continue;
        if (child->GetCheckState() != 0 && !child->CanBlackEscapeCheck()) {
            m_pSearchContext->m_movePatternMate = moves[i];
            return true;
        }
    }
    return false;
}

// Explicit template instantiations
template BYTE TChessboard::FindWhiteMateNode<kSearchKindMain, false, true>(bool);
template BYTE TChessboard::FindWhiteMateNode<kSearchKindRefutation, false, true>(bool);
