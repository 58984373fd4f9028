#include "engine/search/search_repetition.h"

namespace {

// The last move of the position, played from its parent, moved a pawn or took a man.
bool IsIrreversible(const TChessboard& position)
{
    const TChessboard* parent = position.m_pParent;
    if (parent == nullptr)
        return true;
    const TMove& m = position.m_LastMove;
    if (m.IsNull())
        return false;
    if (m.from > 63 || m.to > 63)
        return true;
    return PieceType(parent->m_aBoard[m.from]) == TYPE_PAWN || parent->m_aBoard[m.to] != PIECE_EMPTY;
}

// 2 for the queen-side and 1 for the king-side castling right Black keeps.
int BlackCastlingState(const TChessboard& position)
{
    return (position.HasBlackCastlingRight(false) ? 2 : 0) + (position.HasBlackCastlingRight(true) ? 1 : 0);
}

bool IsSameBoardAndCastlingState(const TChessboard& a, const TChessboard& b)
{
    for (int s = 0; s < 64; ++s)
        if (a.m_aBoard[s] != b.m_aBoard[s])
            return false;
    return BlackCastlingState(a) == BlackCastlingState(b);
}

// Two plies up from the position, or nullptr when either move is irreversible.
const TChessboard* TwoPliesUp(const TChessboard& position)
{
    const TChessboard* parent = position.m_pParent;
    if (parent == nullptr || IsIrreversible(position) || IsIrreversible(*parent))
        return nullptr;
    return parent->m_pParent;
}

} // namespace

bool DoesPositionRepeatInSearch(const TChessboard& position)
{
    const TChessboard* twoUp = TwoPliesUp(position);
    for (const TChessboard* earlier = twoUp != nullptr ? TwoPliesUp(*twoUp) : nullptr; earlier != nullptr;
         earlier = TwoPliesUp(*earlier))
        if (IsSameBoardAndCastlingState(position, *earlier))
            return earlier->m_shPliesLeft <= position.m_shPliesAtStart && earlier->m_shPliesLeft != 0;
    return false;
}
