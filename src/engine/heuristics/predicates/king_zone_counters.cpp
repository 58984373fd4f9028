// Services of the king-zone counters that other predicates ask.
#include "board/chessboard.h"
#include "board/square_geometry.h"

// STAND-IN: white men other than pawns and the king within two king steps of
// the black king, until the king-zone counters are built.
BYTE TChessboard::CountWhitePiecesNearBlackKing() const
{
    const int king = BlackKingSquare();
    BYTE count = 0;
    for (int s = 0; king >= 0 && s < 64; ++s)
        if (IsWhitePiece(m_aBoard[s]) && m_aBoard[s] != WHITE_KING && m_aBoard[s] != WHITE_PAWN && KingDistance(s, king) <= 2)
            ++count;
    return count;
}
