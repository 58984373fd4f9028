// Does White threaten a short mate if Black passes (a member of TChessboard
// declared in board/chessboard.h)? The passes and the shortened copy live in
// the search context's child slots; the position is left as it was.
#include "board/chessboard.h"
#include "engine/search/search_context.h"

bool TChessboard::IsMateInTwoAfterBlackPass()
{
    if (m_pSearchContext == nullptr || m_chBlackKingChecker != NO_CHECKER || m_shPliesLeft == 0 || IsWhiteToMove())
        return false;
    TChessboard* passed = PrepareChildSlot(*this);
    if (passed->MakeBlackNullMoveInPlace() == 0)
        return false;
    if (passed->m_shPliesLeft == 1)
        return passed->IsMateInOne();
    if (passed->m_shPliesLeft <= 3)
        return passed->IsMateInTwo();
    // Only three plies deep, whatever the plies left; the pass is left out of the chain.
    TChessboard* shortened = PrepareChildSlot(*passed);
    shortened->m_shPliesLeft = 3;
    shortened->m_pParent = this;
    return shortened->IsMateInTwo();
}
