// Sub-searches of the auxiliary searches that the Sea snake tests call: a
// short mate search with the repetition rules, the second level of the mate
// search that follows one black man, and the Sea snake's verification of a
// white king square.
#pragma once

#include "board/chessboard.h"

struct TSeaSnakeDescriptor;
struct TSquareList24;

// White to move: a mate within n plies (at most the plies left), repeated
// positions refused and castling and en passant rights respected; the two
// squares take no part in the search.
bool SearchShortMateWithRepetitionRules(TChessboard& board, int plies, int square1, int square2);

// The second level of the mate search that follows the black man on the
// tracked square and accepts its arrival on the partner square (255 none):
// White to move, a mate within the depth, or a white move after which every
// reply the ordering keeps brings the tracked man onto the partner square or
// allows a mate within the depth less two plies.
bool SearchMateWithRepetitionCheckLevel2(TChessboard& board, int depth, int tracked, int partner);

// With White's turns passed and the white king on the square, the square
// passes the Sea snake's verification of the black blockade.
bool VerifyWhiteKingSquareForSeaSnake(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                      TSquareList24& work);
