// Tests of white men boxed in by black pawns (members declared in board/chessboard.h).
#include "board/attack_lists.h"
#include "board/chessboard.h"

// STAND-IN: every white man except the queens (pawns only when White has a
// queen) stands on ranks 1-6 below a black pawn that an unpinned black man
// other than the king protects; a protecting pawn counts without the chain
// test of the heuristic catalogue, until the boxed-in tests are built.
bool TChessboard::AreWhiteMenExceptQueenBlocked() const
{
    for (int square = 0; square < 64; ++square) {
        const BYTE piece = m_aBoard[square];
        if (!IsWhitePiece(piece) || piece == WHITE_QUEEN || (piece == WHITE_PAWN && m_nWhiteQueens == 0))
            continue;
        if (square >= 48 || m_aBoard[square + 8] != BLACK_PAWN)
            return false;
        const int above = square + 8;
        BYTE attackers[kMaxAttackListEntries];
        const BYTE count = ListUnpinnedBlackAttackers(SquareFile(above), SquareRank(above), attackers);
        bool bProtected = false;
        for (BYTE i = 0; i < count && !bProtected; ++i)
            bProtected = m_aBoard[attackers[i] & 63] != BLACK_KING;
        if (!bProtected)
            return false;
    }
    return true;
}
