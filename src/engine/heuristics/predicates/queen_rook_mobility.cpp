// Queen mobility tests the FindForcedMate rules ask (members declared in
// board/chessboard.h). Each body is a STAND-IN until the queen and rook
// mobility tests are built.
#include "board/chessboard.h"

// STAND-IN: true (every white queen counts as movable).
bool TChessboard::HasMovableWhiteQueen() { return m_nWhiteQueens != 0; }

// STAND-IN: false (no white queen counts as trapped); the out byte is 0.
bool TChessboard::IsWhiteQueenTrapped(BYTE& out)
{
    out = 0;
    return false;
}
