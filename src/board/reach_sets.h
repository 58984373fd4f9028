// Square sets of the men's reach on an empty board, one 64-bit set per square
// (bit n for square n), built at compile time.
#pragma once

#include <bit>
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

// The eight line directions from a square, the four that raise the square's
// number first: along a ray of those the nearest man is the lowest set bit,
// along the others the highest.
inline constexpr int kLineRayCount = 8;
inline constexpr int kLineRayFileStep[kLineRayCount] = {1, -1, 0, 1, -1, 1, 0, -1};
inline constexpr int kLineRayRankStep[kLineRayCount] = {0, 1, 1, 1, 0, -1, -1, -1};

constexpr bool IsDiagonalRay(int direction) { return kLineRayFileStep[direction] != 0 && kLineRayRankStep[direction] != 0; }

// The squares from a square outwards along each direction, the square itself
// left out.
struct TLineRays {
    std::uint64_t ray[kLineRayCount][64]{};
};

constexpr TLineRays BuildLineRays()
{
    TLineRays rays{};
    for (int d = 0; d < kLineRayCount; ++d)
        for (int a = 0; a < 64; ++a)
            for (int f = SquareFile(a) + kLineRayFileStep[d], r = SquareRank(a) + kLineRayRankStep[d];
                 f >= 0 && f < 8 && r >= 0 && r < 8; f += kLineRayFileStep[d], r += kLineRayRankStep[d])
                rays.ray[d][a] |= std::uint64_t{1} << MakeSquare(f, r);
    return rays;
}

inline constexpr TLineRays kLineRays = BuildLineRays();

// The direction from a towards b, two different squares on one line.
constexpr int LineRayDirection(int a, int b)
{
    // Indexed by (rank step + 1) x 3 + file step + 1.
    constexpr int kDirectionOfSteps[9] = {7, 6, 5, 4, -1, 0, 1, 2, 3};
    return kDirectionOfSteps[(Sign(SquareRank(b) - SquareRank(a)) + 1) * 3 + Sign(SquareFile(b) - SquareFile(a)) + 1];
}

// The nearest square of the set along the ray from the square; -1 when the
// ray meets none.
constexpr int NearestOnRay(int direction, int square, std::uint64_t set)
{
    const std::uint64_t met = kLineRays.ray[direction][square] & set;
    if (met == 0)
        return -1;
    return direction < 4 ? std::countr_zero(met) : 63 - std::countl_zero(met);
}

// For two different squares on one line, the squares strictly between them;
// empty for any other pair.
struct TSquaresBetween {
    std::uint64_t between[64][64]{};
};

constexpr TSquaresBetween BuildSquaresBetween()
{
    TSquaresBetween sets{};
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b)
            if (IsOnLineOf(a, b)) {
                const int d = LineRayDirection(a, b);
                sets.between[a][b] = kLineRays.ray[d][a] & ~kLineRays.ray[d][b] & ~(std::uint64_t{1} << b);
            }
    return sets;
}

inline constexpr TSquaresBetween kSquaresBetween = BuildSquaresBetween();

// The squares strictly between a and b, two different squares on one line.
constexpr std::uint64_t SquaresBetween(int a, int b) { return kSquaresBetween.between[a][b]; }
