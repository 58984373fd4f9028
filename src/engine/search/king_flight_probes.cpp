// Flight-square counts that need the search context: the collected list and
// the count after a move made on a child (members declared in board/chessboard.h).
#include <algorithm>

#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

BYTE TChessboard::CollectBlackKingFlightSquares()
{
    BYTE squares[8];
    const BYTE count = ListBlackKingFlightSquares(squares);
    // Entries past the returned count keep whatever an earlier call left there, so the stored list
    // is valid only up to that count.
    if (m_pSearchContext != nullptr)
        std::copy(squares, squares + count, m_pSearchContext->m_aBlackKingFlightSquares);
    return count;
}

BYTE TChessboard::CountBlackKingFlightSquaresAfterMove(const TMove& move)
{
    // Eight is the most squares a king can flee to, so a move that cannot be tried here counts as
    // restricting nothing.
    if (m_pSearchContext == nullptr || m_shPliesLeft == 0 || m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 8;
    TChessboard* child = PrepareChildSlot(*this);
    TMove played = move;
    const BYTE made = IsWhiteToMove() ? static_cast<BYTE>(child->MakeWhiteMove(played)) : child->MakeBlackMove(played);
    if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
        return 8;
    const int king = child->BlackKingSquare();
    if (king < 0)
        return child->CountBlackKingFlightSquares();
    // With the king standing, a rook checking on e1 against e7 would seem not to cover e8. The
    // guard must live until the count is done.
    TPieceLiftGuard lifted(*child, king);
    return child->CountBlackKingFlightSquares();
}

bool TChessboard::IsBlackKingZoneOverpowered()
{
    // Three attackers are the least that pass; with two, mobility is not counted.
    return CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing() > 2 && CountMobileBlackPieces() == 0;
}
