// The men of a board as 64-bit square sets (bit n for square n), read off
// the 64 squares by the board's square-set routines, and the squares a line
// piece reaches along one direction over such a set. Black's reply ordering
// answers its line and mobility questions from them instead of walking square
// by square.
#pragma once

#include <bit>
#include <cstdint>

#include "board/chessboard.h"
#include "board/reach_sets.h"
#include "board/square_sets.h"

namespace ordering {

struct TBoardSquareSets {
    std::uint64_t occupied = 0; // every square that holds a man
    std::uint64_t white = 0;    // the squares whose man has the white colour bit
    std::uint64_t whiteMinors = 0; // the white bishops and knights
};

inline TBoardSquareSets BoardSquareSetsOf(const BYTE (&squares)[64])
{
    TBoardSquareSets sets;
    sets.occupied = OccupiedSquares(squares);
    sets.white = SquaresWithAllBits(squares, COLOR_WHITE);
    sets.whiteMinors = SquaresHolding(squares, WHITE_BISHOP) | SquaresHolding(squares, WHITE_KNIGHT);
    return sets;
}

inline TBoardSquareSets BoardSquareSetsOf(const TChessboard& board) { return BoardSquareSetsOf(board.m_aBoard); }

// The sets after a black man left `from` for `to` and nothing else moved (no
// castling, en passant or promotion): a man it took on `to` is gone.
inline TBoardSquareSets SetsAfterPlainBlackMove(TBoardSquareSets sets, int from, int to)
{
    const std::uint64_t fromBit = std::uint64_t{1} << from, toBit = std::uint64_t{1} << to;
    sets.occupied = (sets.occupied & ~fromBit) | toBit;
    sets.white &= ~toBit;
    sets.whiteMinors &= ~toBit;
    return sets;
}

// The number of squares in the set.
inline int CountSquares(std::uint64_t set)
{
    set -= (set >> 1) & 0x5555555555555555ull;
    set = (set & 0x3333333333333333ull) + ((set >> 2) & 0x3333333333333333ull);
    set = (set + (set >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((set * 0x0101010101010101ull) >> 56);
}

// The squares from `square` along the direction (kLineRays numbering) up to
// and including the first occupied one, or to the board's edge.
inline std::uint64_t RayReach(int direction, int square, std::uint64_t occupied)
{
    const std::uint64_t ray = kLineRays.ray[direction][square];
    const int first = NearestOnRay(direction, square, occupied);
    return first < 0 ? ray : ray & ~kLineRays.ray[direction][first];
}

// The same along the four straight (rook) or four diagonal (bishop) directions.
inline std::uint64_t StraightReach(int square, std::uint64_t occupied)
{
    return RayReach(0, square, occupied) | RayReach(2, square, occupied) | RayReach(4, square, occupied) |
           RayReach(6, square, occupied);
}

inline std::uint64_t DiagonalReach(int square, std::uint64_t occupied)
{
    return RayReach(1, square, occupied) | RayReach(3, square, occupied) | RayReach(5, square, occupied) |
           RayReach(7, square, occupied);
}

} // namespace ordering
