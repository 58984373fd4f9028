// Black king field tests: the squares around the black king, white men that can
// arrive next to it, and White's hold on a block of squares (black_king_field_predicates.cpp).
#pragma once

#include "board/chessboard.h"

// A white pawn on the seventh rank, on the black king's file or a file beside it,
// with the square in front of it empty.
bool HasWhitePawnOnSeventhNearBlackKing(const TChessboard& board);

// Black men other than pawns on the squares next to the black king (0..8).
BYTE CountBlackPiecesNextToBlackKing(const TChessboard& board);

// Some black man, pawns included, stands next to the black king.
bool HasBlackManNextToBlackKing(const TChessboard& board);

// The white man on the square can come next to the black king: a knight by
// distance alone (king distance at most 3, files plus ranks at most 5), a rook or
// queen along a file or rank over empty squares, a bishop or queen along a
// diagonal. The square found next to the king is not looked at.
bool CanWhitePieceComeNextToBlackKing(const TChessboard& board, int file, int rank);

// Some square of files firstFile..lastFile on ranks 0..lastRank that no black man
// but the king attacks is held by White: next to the white king, or next to the
// black king by two attackers one of them direct and free, or elsewhere by a white
// man other than the king.
bool HasWhiteControlledSquareInRegion(const TChessboard& board, int firstFile, int lastFile, int lastRank);

// The same question with the man on the square lifted for it; the position is
// put back byte for byte.
bool HasWhiteControlledSquareInRegionWithoutMan(TChessboard& board, int firstFile, int lastFile, int lastRank, int square);
