// Services of the black mobility and escape tests that other predicates ask.
#include "board/chessboard.h"

namespace {

bool IsBlackOfficer(BYTE man) { return IsBlackPiece(man) && man != BLACK_KING && PieceType(man) != TYPE_PAWN; }

} // namespace

// STAND-IN: black officers with a move that does not simply lose them, until
// the black mobility tests are built.
BYTE TChessboard::CountBlackPiecesWithSafeMove()
{
    BYTE count = 0;
    for (int s = 0; s < 64; ++s)
        if (IsBlackOfficer(m_aBoard[s]) && CanBlackPieceMoveSafely(s, false))
            ++count;
    return count;
}

// STAND-IN: black officers with a move after which White has no mate in one
// (at most 127), until the black mobility tests are built.
BYTE TChessboard::CountBlackPiecesAvoidingMateInOne()
{
    BYTE count = 0;
    for (int s = 0; s < 64 && count < 127; ++s)
        if (IsBlackOfficer(m_aBoard[s]) && CanBlackPieceAvoidMateInOne(s, false))
            ++count;
    return count;
}

// STAND-IN: see CountBlackPiecesAvoidingMateInOne.
bool TChessboard::HasBlackPieceAvoidingMateInOne()
{
    for (int s = 0; s < 64; ++s)
        if (IsBlackOfficer(m_aBoard[s]) && CanBlackPieceAvoidMateInOne(s, false))
            return true;
    return false;
}
