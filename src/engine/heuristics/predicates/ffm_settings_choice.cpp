// Services of the choice of the FindForcedMate settings that other predicates ask.
#include "board/chessboard.h"

// STAND-IN: white pawns whose square ahead holds no pawn of either colour,
// until the choice of the FindForcedMate settings is built.
BYTE TChessboard::CountWhitePawnsNotBlockedByPawns() const
{
    BYTE count = 0;
    for (int s = 0; s < 56; ++s)
        if (m_aBoard[s] == WHITE_PAWN && PieceType(m_aBoard[s + 8]) != TYPE_PAWN)
            ++count;
    return count;
}
