// How White's men bear on the squares around the black king: the squares
// White covers through a battery, the lines next to the king a white rook or
// queen holds, two white sliders on a line from the king, the black officers
// guarding the zone, the free squares around the king and in the ring two
// steps out, the queen's ways onto a line next to the king, the white men
// that reach the zone, and the square between the kings in opposition.
#pragma once

#include "board/chessboard.h"

// White covers the square, line pieces seeing through white men other than
// pawns (a battery).
bool IsSquareAttackedByWhiteWithXray(const TChessboard& board, int file, int rank);

// A square next to (file, rank) Black does not guard and White attacks twice,
// the queen among them.
bool HasSupportedQueenSquareNextTo(const TChessboard& board, int file, int rank);

// From the black king's rank (file) along the file (rank): a white rook or
// queen first.
bool IsFileHeldByWhiteRookOrQueen(const TChessboard& board, int file);
bool IsRankHeldByWhiteRookOrQueen(const TChessboard& board, int rank);

// An unpinned black officer guards a free square next to the black king.
bool IsBlackKingZoneGuardedByPiece(const TChessboard& board);

// Free squares two king steps from the black king, counted up to 3.
BYTE CountFreeRingSquaresUpToThree(const TChessboard& board);

// Free squares around (file, rank) for the lifted black king, less half of
// those on the edge.
BYTE CountWeightedFreeSquaresAround(const TChessboard& board, int file, int rank);

// A white queen on `queen` takes up the line next to the black king through
// (file, rank) in one move.
bool CanWhiteQueenReachRankNextToKing(const TChessboard& board, int kingFile, int rank, int queen);
bool CanWhiteQueenReachFileNextToKing(const TChessboard& board, int file, int kingRank, int queen);

// The squares next to (file, rank) for the lifted black king: not held by a
// black man and not attacked by White (0 off the board).
BYTE CountSafeSquaresForBlackKingAround(const TChessboard& board, int file, int rank);

// On the squares from the black king's neighbour in the step (file and rank
// step each -1, 0 or 1, not both 0) to the board's edge, at least two hold a
// white bishop or queen (diagonal step) or a white rook or queen (straight
// step); other men on the way are passed over.
bool HasTwoWhiteSlidersOnKingLine(const TChessboard& position, int fileStep, int rankStep);

// The square between the kings when they stand in opposition on a file or a
// rank (two squares apart), else 0 (a1 never lies between two kings).
int GetSquareBetweenOpposedKings(const TChessboard& position);

// The white king's moves to distance two from the black king appended to the
// list when not yet listed; the listed moves kept whose officer on its target
// reaches the black king's zone. Each returns the new count.
BYTE AddWhiteKingMovesToDistanceTwo(const TChessboard& board, TMove* list, BYTE count);
BYTE KeepMovesReachingBlackKingZone(const TChessboard& board, TMove* list, BYTE count);

// The white man on the square reaches the black king's zone: a line piece
// near it or walking into it along its lines, as its type moves.
bool DoesPieceReachBlackKingZone(const TChessboard& board, int square);

// Every knight jump from the square that stays on the board lands on a black
// man other than the king (jumps off the board are ignored).
bool AreAllKnightJumpsOnBlackPieces(const TChessboard& board, int file, int rank);
