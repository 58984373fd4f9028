// Line, mobility and king-zone questions that Black's reply ordering asks
// when it rates replies of black line pieces. Squares are indexed rank x 8 +
// file (a1 = 0); every walk ends at the board's edge. The forms that take the
// board's square sets (which must be the board's own) save reading the squares
// again for several questions on one board. They read the position only (a
// square emptied for one inner query is back before the answer).
#pragma once

#include "board/chessboard.h"
#include "engine/ordering/reply_predicates/board_square_sets.h"

// The squares a black bishop (rook) on the square reaches along its four
// lines: every empty square, and the first man of a line when it is white.
BYTE CountBlackBishopMobility(const TChessboard& board, int square);
BYTE CountBlackRookMobility(const TChessboard& board, int square);
// The same from the board's square sets (ordering::BoardSquareSetsOf).
BYTE CountBlackBishopMobility(const ordering::TBoardSquareSets& sets, int square);
BYTE CountBlackRookMobility(const ordering::TBoardSquareSets& sets, int square);

// The distinct squares at king distance at most 1 from `target` (the target
// included) that the line piece on `slider` reaches by one walk per kind of
// line (the rook walks for a rook or queen, the bishop walks for a bishop or
// queen), each walk aimed from the slider towards the target's box and ended
// after its first man.
BYTE CountSliderSquaresAroundSquare(const TChessboard& board, int target, int slider);
BYTE CountSliderSquaresAroundSquare(const TChessboard& board, const ordering::TBoardSquareSets& sets, int target,
                                    int slider);

// Along the rank and the file from the square, the first man met is a white
// bishop or knight that White does not defend.
bool DoesLineFromSquareHitUndefendedWhiteMinor(const TChessboard& board, int square);
bool DoesLineFromSquareHitUndefendedWhiteMinor(const TChessboard& board, const ordering::TBoardSquareSets& sets,
                                               int square);

// The first white man met along the diagonals from the square, looking
// through black men; NO_SQUARE when there is none.
BYTE FindWhitePieceOnDiagonalsPassingBlack(const TChessboard& board, int square);

// White to move, in check: the white king's way to the promotion square on
// the first rank by the square S (rank 1 or 2) is attacked, judged by
// geometry and Black's attacks on the squares it would cross.
bool AreWhiteKingStepsToSquareAttacked(const TChessboard& board, int square);
