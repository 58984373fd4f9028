// Line and king-zone measures of the white-move pre-evaluation: the open
// lines of a rook square and their backers, squares of a ray Black does not
// guard, a rook swing to a black figure beside the king, a black figure's step
// next to its king, recently promoted black pieces, and recorded immobile
// figures standing undefended next to a square.
#pragma once

#include "board/chessboard.h"

// Bits of EvaluateRookLinesThroughSquare.
enum : BYTE {
    ROOK_LINE_RANK_OPEN = 1,
    ROOK_LINE_FILE_OPEN = 2,
    ROOK_LINE_RANK_BACKER = 4,
    ROOK_LINE_FILE_BACKER = 8,
    ROOK_LINE_RANK_BACKER_ATTACKED = 16,
    ROOK_LINE_FILE_BACKER_ATTACKED = 32,
    ROOK_LINE_RANK_BACKER_NEAR_KING = 64,
    ROOK_LINE_FILE_BACKER_NEAR_KING = 128,
};

// Whether a rook on (file, rank) finds its rank (files b-g) and its file
// (ranks 2-7) open of black men it cannot pass, and which white rook or queen
// backs it on each line. Nothing in the program calls it: the rook-lift rule
// of the evaluation pass compares a rook move's lines with ClassifyRookLines
// instead. It is kept with its tests for the measures it shares with the
// others here.
BYTE EvaluateRookLinesThroughSquare(const TChessboard& position, int file, int rank);

// The squares (file + k * fileStep, rank + k * rankStep), k = 1, 2 ... on the
// board, occupied or not, that no black man but the king guards, an attacking
// pawn that no black man but the king defends not counting as a guard.
BYTE CountRaySquaresFreeOfBlackGuard(const TChessboard& position, int file, int rank, int fileStep, int rankStep);

// From the square a line piece can go along its file to a rank next to the
// black king's and along that rank to a black figure next to the king.
bool CanSwingToBlackFigureBesideKing(const TChessboard& position, int square);

// The black knight, rook, bishop or queen on (file, rank) can step next to its king.
bool CanBlackFigureReachKingZone(const TChessboard& position, int file, int rank);

// The black man on the square came there by a black pawn's moves within
// Black's last seven moves (the last move and those 2, 4, ... 12 plies before).
bool IsRecentlyPromotedBlackPiece(const TChessboard& position, int square);

// A listed black figure, recorded immobile on its listed square, stands next
// to the square without black protection.
bool IsUndefendedRecordedFigureNextTo(const TChessboard& position, int square);
