/*
 * Plays a white move on the board in place, updating the last move, plies and checker fields, and
 * looks moves up in byte lists that another thread may be extending.
 */
#include "engine/search/quick_white_move.h"

#include <atomic>

#include "engine/search/make_move.h"
#include "engine/search/make_move_hooks.h"

// A 0 from the bare-king rule comes with the move already on the board, and nothing here takes it
// back.
BYTE MakeWhiteMoveQuick(TChessboard& board, TMove& m)
{
    makemove::TWhitePlacement placed;
    if (!makemove::PlayWhiteMoveOnBoard<true>(board, m, placed))
        return 0;

    // A bare black king: only mating material may remain.
    if (!ApplyBareKingRule(board))
        return 0;

    UpdateWrongRookPawnMarker(board, m.to, placed.mover == WHITE_PAWN);

    board.m_LastMove = m;
    if (board.m_shPliesLeft != 0)
        board.m_chBlackKingChecker = makemove::ComputeCheckerAfterMove(board, m, true, placed.bEnPassant ? placed.capturedSquare : -1,
                                                                 placed.rookSquare);
    --board.m_shPliesLeft;
    board.m_chWhiteKingChecker = NO_CHECKER;
    return 1;
}

bool IsMoveInCountedMoveList(const BYTE* list, const TMove& move)
{
    if (list == nullptr)
        return false;
    // Another thread appends entries before it raises the count.
    const BYTE count = std::atomic_ref<BYTE>(const_cast<BYTE&>(list[kCountedListCountByte])).load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        // Entry 2 starts at byte 4 + 4 * 2 = 12: from at 12, to at 13, promotion type in the
        // masked byte 14.
        const BYTE* entry = list + kCountedListFirstMove + 4 * i;
        if (entry[0] == move.from && entry[1] == move.to && (entry[2] & TYPE_MASK) == move.Promotion())
            return true;
    }
    return false;
}
