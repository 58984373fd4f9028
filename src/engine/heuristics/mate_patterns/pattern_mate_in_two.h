// The pattern mate-in-two test: White's mate in two (at most three plies) by
// a fixed set of forcing patterns, found by building the few promising checks
// from the geometry of the men instead of generating every move. A positive
// answer is a proven mate; a negative one proves nothing.
#pragma once

#include "board/chessboard.h"

// White to move with at least 2 plies left: a mate in two by a pattern.
// The position is left as it was.
bool FindPatternMateInTwo(TChessboard& board);

// Tests of one white move made on the next ply slot; each answers false when
// the move is refused or gives no check.
// The move mates at once.
bool IsMatingMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
// The move (with the given flags: a promotion type or 0) mates at once or,
// with more than 1 ply left before it, leaves a mate in one after every reply.
bool IsCheckingPromotionMatingInTwo(TChessboard& board, int from, int to, BYTE flags);
bool IsCheckingMoveMatingInTwo(TChessboard& board, int from, int to);
// The same for the white king's castling from e1 to the target square.
bool IsCastlingMatingInTwo(TChessboard& board, int kingTo);

// After White's capture onto the square (White's man now there): the square
// lies on a pin line to the black king, or the capturing slider is aimed at
// the king through one man.
bool IsCaptureAimedAtBlackKing(const TChessboard& after, int square);
