// Mobility of White's men as the auxiliary sub-searches count it.
#include "board/chessboard.h"
#include "board/move_list.h"

// STAND-IN: the white men with at least one legal move, until the auxiliary
// sub-searches' own count is built.
BYTE TChessboard::CountMobileWhiteMen()
{
    BYTE count = 0;
    TMove moves[kMaxMovesPerMan];
    for (int s = 0; s < 64; ++s) {
        if (!IsWhitePiece(m_aBoard[s]))
            continue;
        const BYTE n = GenerateWhitePieceMoves(s, moves);
        if (n != 0 && FilterLegalWhiteMoves(moves, n) != 0)
            ++count;
    }
    return count;
}
