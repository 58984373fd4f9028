// Square sets of the men's reach on an empty board, one 64-bit set per square
// (bit n for square n), built at compile time.
#pragma once

#include <cstdint>

#include "board/square_geometry.h"

struct TReachSets {
    std::uint64_t kingSteps[64]{};
    std::uint64_t knightJumps[64]{};
    std::uint64_t whitePawnAttacks[64]{}; // the squares a white pawn on the square attacks
    std::uint64_t diagonals[64]{};
    std::uint64_t straights[64]{}; // the square's rank and file
};

constexpr TReachSets BuildReachSets()
{
    TReachSets sets{};
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            if (a == b)
                continue;
            const int df = SquareFile(b) - SquareFile(a), dr = SquareRank(b) - SquareRank(a);
            const std::uint64_t bit = std::uint64_t{1} << b;
            if (KingDistance(a, b) == 1)
                sets.kingSteps[a] |= bit;
            if (df * dr == 2 || df * dr == -2)
                sets.knightJumps[a] |= bit;
            if (dr == 1 && (df == 1 || df == -1))
                sets.whitePawnAttacks[a] |= bit;
            if (df == dr || df == -dr)
                sets.diagonals[a] |= bit;
            if (df == 0 || dr == 0)
                sets.straights[a] |= bit;
        }
    return sets;
}

inline constexpr TReachSets kReachSets = BuildReachSets();

// b lies on a rank, file or diagonal through a (and differs from it).
constexpr bool IsOnLineOf(int a, int b) { return ((kReachSets.diagonals[a] | kReachSets.straights[a]) >> b & 1) != 0; }
