#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "engine/search/search_context.h"

// STAND-IN: plays every legal white move on the next ply slot and answers 1 when
// one of them leaves Black in check without a legal reply, until the mate search
// core brings its own test with the material shortcuts and register probes.
BYTE TChessboard::IsMateInOne()
{
    if (m_pSearchContext == nullptr || !IsWhiteToMove() || m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalWhiteMoves(*this, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(*this);
        if (!child->MakeWhiteMove(moves[i]) || child->m_chBlackKingChecker < 0)
            continue;
        TMove replies[kMaxMoves];
        if (GenerateLegalBlackMoves(*child, replies) == 0)
            return 1;
    }
    return 0;
}
