// The knight geometry behind the one-colour play pre-tests.
#pragma once

#include "board/chessboard.h"

// The squares next to the black king that a knight could cover on its way in:
// count (0..2), an unused byte, then (file, rank) pairs; only the first count mean anything.
struct TKnightApproach {
    BYTE count = 0;
    BYTE unused = 0;
    BYTE squares[2][2] = {};
};

TKnightApproach GetKnightApproachSquares(int knight, int king);

// The one-colour play tests the white node calls.
bool AreAllWhiteKnightsNearBlackKing(const TChessboard& board);

BYTE TestSquareNextToBlackKing(TChessboard& board, int square);
bool HaveWhiteKnightsApproachSquares(TChessboard& board, bool bListValid);
bool AreBlackPawnsFixedOnSquareColour(TChessboard& board, int colour);
