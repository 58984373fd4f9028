// For a white queen on one square and the black king on another: the squares
// the queen could move to from which it would give check, fixed for every
// pair of squares and shared read-only by all threads.
#pragma once

#include <array>

#include "board/chessboard.h"

// Total length of all groups back to back.
inline constexpr int kQueenCheckGroupBytes = 25924;
// Index entry of two equal or adjacent squares.
inline constexpr WORD kQueenCheckNoGroup = 0xFFFF;
// Set in an index entry when the queen already stands on a line of the king.
inline constexpr WORD kQueenCheckAligned = 0x8000;
// Added to a group's square byte for the first square of a direction.
inline constexpr BYTE kQueenCheckFirstInDirection = 64;

// [king square][queen square]: kQueenCheckNoGroup, or the offset of the pair's
// group in QueenCheckSquareGroups (bits 0-14) plus kQueenCheckAligned.
extern const std::array<std::array<WORD, 64>, 64>& QueenCheckSquareIndex;
// Groups in the order of the pairs (queen square outer, king square inner):
// a count byte, then that many square bytes (square + 64 when first in its
// direction). Directions run file step outer, rank step inner, -1 to +1; the
// walks ignore the men on the board, so the reader tests the path.
extern const std::array<BYTE, kQueenCheckGroupBytes>& QueenCheckSquareGroups;
