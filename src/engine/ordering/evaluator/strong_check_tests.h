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

// Black to move: the queen-against-rook pattern around the key square holds,
// which lets a key-square line search three plies deeper.
bool IsQueenAgainstRookKeyPattern(TChessboard& position);
