// Tests a strong check and the queen-against-rook search ask of the position
// after White's move (Black to move): can White always take a black man,
// do the replies to a check only hang a rook or queen or allow a mate.
#pragma once

#include "board/chessboard.h"

// After every legal black reply White has a capture onto the square (onto the
// man's new square when the reply moves it away) that Black cannot win back at
// once. With no legal reply: true exactly when Black is in check. A reply that
// make-move answers with the top bit set: false.
bool CanWhiteAlwaysCaptureBlackPiece(TChessboard& position, int square);

// Every legal black reply is a rook or queen move to a square that no black
// man other than the king guards (the mover lifted), with at least two white
// attackers of it when it is next to the black king. True with no legal reply.
bool DoAllBlackRepliesHangRookOrQueen(TChessboard& position);

// Every legal black reply is a king move after which White mates in one, or a
// rook or queen move whose man White can then take. A reply that make-move
// answers with the top bit set, or any other reply: false.
bool DoAllBlackRepliesAllowMateOrCapture(TChessboard& position);

// A black pawn can step (once, or twice onto the fourth rank) to a square
// from which it attacks the square, the step not leaving a pin to its king.
// False for every square on the sixth rank and above.
bool CanBlackPawnGuardSquare(const TChessboard& position, int square);

// Black to move, not in check, queen against rook with the kings two squares
// apart: a black pawn can guard the queen square the defence search stored,
// the queen standing safe, Black having no check White cannot take, and
// White having no mate in one if Black could pass. A line search then looks
// three plies deeper and keeps looking for a win without it.
bool CanBlackPawnGuardStoredQueenSquare(TChessboard& position);
