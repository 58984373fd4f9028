#include "engine/search/pinned_rook_try.h"

#include <algorithm>
#include <cstdlib>

#include "engine/search/root_services.h"

int FindQueenPinningRookNextToKing(const TChessboard& position)
{
    const int king = position.BlackKingSquare();
    if (king < 0)
        return -1;
    for (int queen = 0; queen < 64; ++queen) {
        if (position.m_aBoard[queen] != WHITE_QUEEN)
            continue;
        const int df = SquareFile(king) - SquareFile(queen);
        const int dr = SquareRank(king) - SquareRank(queen);
        const int distance = std::abs(df);
        if (distance != std::abs(dr) || distance < 2)
            continue;
        const int step = (df > 0 ? 1 : -1) + 8 * (dr > 0 ? 1 : -1);
        // Walk from the king towards the queen: the first man must be a rook right next to the king.
        bool bPinned = position.m_aBoard[king - step] == BLACK_ROOK;
        for (int sq = king - 2 * step; bPinned && sq != queen; sq -= step)
            bPinned = position.m_aBoard[sq] == PIECE_EMPTY || position.m_aBoard[sq] == BLACK_ROOK;
        if (bPinned)
            return queen;
    }
    return -1;
}

int PinnedRookProbeDepthLimit(WORD plies) { return std::min((plies / 3 | 1) + 1, 14); }

bool IsPinnedRookTryDue(const TChessboard& position)
{
    if (position.m_shPliesLeft < kPinnedRookTryMinPlies || position.m_byPassMode == 2 ||
        position.GetCheckState() != 0)
        return false;
    return FindQueenPinningRookNextToKing(position) >= 0;
}

// STAND-IN: the conditions above are checked, but the zugzwang probes, the
// queen-versus-rook pattern and the root-filter search they lead to are not
// built yet, so every try answers that it found no key.
bool TryMateWithDiagonallyPinnedRook(TChessboard& root, TMove&)
{
    if (!IsPinnedRookTryDue(root))
        return false;
    return false;
}
