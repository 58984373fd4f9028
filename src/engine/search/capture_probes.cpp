// Capture tests that play moves on the search context's child slots (members
// declared in board/chessboard.h).
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"

bool TChessboard::CanBlackCaptureOnSquareWithoutMateInOne(int file, int rank)
{
    if (!OnBoard(file, rank) || m_pSearchContext == nullptr || m_shPliesLeft == 0 ||
        m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    BYTE attacker = 0;
    if (!IsWhiteToMove()) {
        if (!FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker))
            return false;
        const int target = MakeSquare(file, rank);
        TMove moves[kMaxMovesPerMan];
        const BYTE count = GenerateBlackPieceMoves(attacker & 63, moves);
        for (BYTE i = 0; i < count; ++i) {
            if (moves[i].to != target)
                continue;
            TChessboard* child = PrepareChildSlot(*this);
            const BYTE made = child->MakeBlackMove(moves[i]);
            if ((made & 0x80) || (made != 0 && !child->IsMateInOne()))
                return true;
        }
        return false;
    }
    if (m_chWhiteKingChecker != NO_CHECKER)
        return FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
    // White passes so that Black is to move.
    TChessboard* passed = PrepareChildSlot(*this);
    passed->MakeNullMoveForWhite();
    return passed->CanBlackCaptureOnSquareWithoutMateInOne(file, rank);
}
