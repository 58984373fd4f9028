// Passes on copies in the search context's child slots.
#include "engine/search/probes/child_passes.h"

#include "engine/search/search_context.h"

namespace {

TChessboard* MakePassOnChildCopy(const TChessboard& position, int kingSquare)
{
    if (kingSquare < 0 || !HasChildSlot(position))
        return nullptr;
    TChessboard* copy = PrepareChildSlot(position);
    --copy->m_shPliesLeft;
    copy->m_LastMove.from = copy->m_LastMove.to = static_cast<BYTE>(kingSquare);
    copy->m_LastMove.flags = 0;
    copy->m_pSearchContext->m_plyMoves.SetRepetitionWord(copy->m_shPliesLeft, 0);
    return copy;
}

} // namespace

bool HasChildSlot(const TChessboard& position)
{
    return position.m_pSearchContext != nullptr && position.m_shPliesLeft != 0 &&
           position.m_shPliesLeft < TSearchContext::kPlyStackSize;
}

TChessboard* MakeBlackPassOnChildCopy(const TChessboard& position)
{
    // The copy keeps the white king's checker of the position.
    return MakePassOnChildCopy(position, position.BlackKingSquare());
}

TChessboard* MakeWhitePassOnChildCopy(const TChessboard& position)
{
    // The copy keeps the black king's checker of the position.
    return MakePassOnChildCopy(position, position.WhiteKingSquare());
}
