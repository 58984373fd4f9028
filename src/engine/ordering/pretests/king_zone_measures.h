// King-zone and geometry measures the white-move pre-evaluation folds into
// its order keys: the black king's edge side and distances along it, White's
// pressure around the black king, black pawns near a square, safe squares
// between two squares, covered file segments, a bishop's step off the edge, a
// diagonal distance to the black king's zone, and the blocked-figure list.
#pragma once

#include "board/chessboard.h"

// The edge the black king stands on (or on the second line of): 0 the first
// rank, 1 the a-file, 2 the eighth rank, 3 the h-file; 255 in a corner, on
// b2, g2, b7 or g7, or farther from the edge.
BYTE GetBlackKingEdgeSide(const TChessboard& position);

// Along the black king's edge side: the square's rank (against the a- or
// h-file) or file (against the first or eighth rank) is two or more lines
// (three or more for the second) from the king's: 1, else 0; 255 without side.
BYTE IsSquareOffBlackKingAlongEdge(const TChessboard& position, int square);
BYTE IsSquareFarFromBlackKingAlongEdge(const TChessboard& position, int square);

// White's attackers summed over the squares next to the black king: unpinned
// with x-rays; and every attacker, pinned ones and x-rays included.
int CountWhiteAttacksOnBlackKingField(const TChessboard& position);
BYTE CountAllWhiteAttacksAroundBlackKing(const TChessboard& position);

// Black pawns within two files and two ranks of the square.
BYTE CountBlackPawnsNearSquare(const TChessboard& position, int square);

// The first square of the rectangle the two squares span (widened by a line
// on each side where they share one), file by file and upward, other than the
// two, that Black does not attack; 255 when none.
BYTE FindSquareNotAttackedByBlackBetween(const TChessboard& position, int a, int b);

// A white pawn stands on the file below the rank.
bool HasWhitePawnBelowSquare(const TChessboard& position, int file, int rank);

// With the lifted square emptied, White attacks a square of the files from
// first to last on ranks 1 up to the top rank.
bool DoesWhiteAttackFileSegment(TChessboard& position, int firstFile, int lastFile, int topRank, int liftedSquare);

// The bishop on the square can step diagonally to a square of files b-g and
// ranks 2-7 not held by its own side, no pin to its king forbidding it.
bool CanBishopStepToInnerSquare(const TChessboard& position, int square);

// With the white queen lifted, the fewest diagonal moves from a square next
// to the black king (of the bishop's colour, not held by a black man) to the
// black bishop's square; 255 when none.
BYTE GetDiagonalDistanceFromBlackKingZone(TChessboard& position, int bishopSquare, int queenSquare);

// Under SH_DONTLETFIGUREUNBLOCK: the square is a listed blocked figure's, at
// an index where the position's list and the search context's list agree.
bool IsBlockedFigureStillListed(const TChessboard& position, int square);
