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

// Services the white node calls, declared here until their owners declare them; the
// bodies live with their owners, those still marked STAND-IN say what they answer.
bool AreAllWhiteKnightsNearBlackKing(const TChessboard& board);

// STAND-IN declarations of services whose owners are not built yet (see their bodies).
BYTE TestSquareNextToBlackKing(TChessboard& board, int square);
bool HaveWhiteKnightsApproachSquares(TChessboard& board, bool bListValid);
bool AreBlackPawnsFixedOnSquareColour(TChessboard& board, int colour);
