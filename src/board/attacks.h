// Board geometry tables shared by the square-attacked tests, the pin tests,
// the attack lists and the attacker finds: the padded knight-jump table and
// the ray lengths of the eight line directions.
#pragma once

#include <array>
#include <cstdint>

#include "board/chessboard.h"

// Directions of the line walks, named from White's side.
enum TRayDirection : int {
    RAY_UP_RIGHT = 0, // +9
    RAY_UP_LEFT,      // +7
    RAY_DOWN_RIGHT,   // -7
    RAY_DOWN_LEFT,    // -9
    RAY_DOWN,         // -8
    RAY_UP,           // +8
    RAY_LEFT,         // -1
    RAY_RIGHT,        // +1
    RAY_COUNT
};

inline constexpr int kRayDelta[RAY_COUNT] = {9, 7, -7, -9, -8, 8, -1, 1};
inline constexpr int kRayFileStep[RAY_COUNT] = {1, -1, 1, -1, 0, 0, -1, 1};
inline constexpr int kRayRankStep[RAY_COUNT] = {1, 1, -1, -1, -1, 1, 0, 0};

// Number of squares from a square to the board's edge in each direction, so
// that a walk needs no bound test per step.
struct TRayLengths {
    std::array<std::array<BYTE, RAY_COUNT>, 64> length{};
};
constexpr TRayLengths MakeRayLengths()
{
    TRayLengths t{};
    for (int sq = 0; sq < 64; ++sq)
        for (int d = 0; d < RAY_COUNT; ++d) {
            int f = SquareFile(sq) + kRayFileStep[d];
            int r = SquareRank(sq) + kRayRankStep[d];
            int n = 0;
            while (f >= 0 && f < 8 && r >= 0 && r < 8) {
                ++n;
                f += kRayFileStep[d];
                r += kRayRankStep[d];
            }
            t.length[sq][d] = static_cast<BYTE>(n);
        }
    return t;
}
inline constexpr TRayLengths g_RayLengths = MakeRayLengths();

// Knight jumps that stay on the board. The squares fall into 25 classes by
// their distance from the edges (5 kinds of file times 5 kinds of rank; class
// 0 is the centre c3-f6). Each class row lists its jumps in ascending offset
// order, padded to eight entries by repeating the last, so a test can probe
// all eight entries without a count or a bound test.
struct TKnightJumpTable {
    std::array<BYTE, 64> classOf{};
    std::array<BYTE, 25> count{};
    std::array<std::array<signed char, 8>, 25> offsets{};
};
constexpr int KnightCoordinateClass(int c)
{
    return (c >= 2 && c <= 5) ? 0 : c == 0 ? 1 : c == 1 ? 2 : c == 6 ? 3 : 4;
}
constexpr TKnightJumpTable MakeKnightJumpTable()
{
    constexpr int kOffsets[8] = {-17, -15, -10, -6, 6, 10, 15, 17};
    constexpr int kFileDelta[8] = {-1, 1, -2, 2, -2, 2, -1, 1};
    constexpr int kRankDelta[8] = {-2, -2, -1, -1, 1, 1, 2, 2};
    TKnightJumpTable t{};
    for (int sq = 0; sq < 64; ++sq) {
        const int cls = KnightCoordinateClass(SquareRank(sq)) * 5 + KnightCoordinateClass(SquareFile(sq));
        t.classOf[sq] = static_cast<BYTE>(cls);
        int n = 0;
        for (int j = 0; j < 8; ++j) {
            const int f = SquareFile(sq) + kFileDelta[j];
            const int r = SquareRank(sq) + kRankDelta[j];
            if (f >= 0 && f < 8 && r >= 0 && r < 8)
                t.offsets[cls][n++] = static_cast<signed char>(kOffsets[j]);
        }
        t.count[cls] = static_cast<BYTE>(n);
        for (int j = n; j < 8; ++j)
            t.offsets[cls][j] = t.offsets[cls][n - 1];
    }
    return t;
}
inline constexpr TKnightJumpTable g_KnightJumps = MakeKnightJumpTable();

// The padded row of eight jump offsets for a square, and its true length.
constexpr const std::array<signed char, 8>& KnightJumpRow(int sq) { return g_KnightJumps.offsets[g_KnightJumps.classOf[sq]]; }
constexpr int KnightJumpCount(int sq) { return g_KnightJumps.count[g_KnightJumps.classOf[sq]]; }

constexpr bool IsKnightJump(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b);
    const int dr = SquareRank(a) - SquareRank(b);
    return df * dr == 2 || df * dr == -2;
}

// A black pawn whose straight advance is barred (0xA2) still captures, so the attack
// tests recognise it too. The board's other questions compare whole bytes: where
// they ask for a black pawn they mean the unmarked byte 0x82, and a marked pawn is
// left out. This wide test is kept only where the narrow one would give a wrong
// chess fact (a legal move, a check, an attack, a capture, en passant) or take the
// pawn for another man (a range test such as "byte >= 0x84"); each such place says
// which fact it protects.
constexpr bool IsBlackPawnByte(BYTE p) { return (p & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN; }

// Whether two squares share a rank, file or diagonal (equal squares do not).
constexpr bool AreSquaresAligned(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b);
    const int dr = SquareRank(a) - SquareRank(b);
    return (a != b) && (df == 0 || dr == 0 || df == dr || df == -dr);
}

// Chebyshev distance of two squares is at most one (equal squares included).
constexpr bool AreWithinOneStep(int fileA, int rankA, int fileB, int rankB)
{
    const int df = fileA - fileB;
    const int dr = rankA - rankB;
    return df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
}

// The direction of the line from a towards b (a TRayDirection), or
// kNoRayDirection when the two squares share no rank, file or diagonal (equal
// squares included). On a board of 16 files (rank * 16 + file) the difference
// of two squares tells their direction apart from every other, so one table
// of 239 entries, read at that difference, answers for every pair.
inline constexpr BYTE kNoRayDirection = 0xFF;
constexpr int SquareOnWideBoard(int sq) { return sq + (sq & 0x38); }
struct TRayDirections {
    std::array<BYTE, 239> byDifference{};
};
constexpr TRayDirections MakeRayDirections()
{
    TRayDirections t{};
    t.byDifference.fill(kNoRayDirection);
    for (int a = 0; a < 64; ++a)
        for (int d = 0; d < RAY_COUNT; ++d)
            for (int n = 1, sq = a + kRayDelta[d]; n <= g_RayLengths.length[a][d]; ++n, sq += kRayDelta[d])
                t.byDifference[SquareOnWideBoard(sq) - SquareOnWideBoard(a) + 119] = static_cast<BYTE>(d);
    return t;
}
inline constexpr TRayDirections g_RayDirections = MakeRayDirections();

constexpr int RayDirection(int a, int b) { return g_RayDirections.byDifference[SquareOnWideBoard(b) - SquareOnWideBoard(a) + 119]; }
constexpr bool IsDiagonalRayDirection(int d) { return d < RAY_DOWN; }

// The first occupied square from `from` outwards along the ray, or -1 at the edge.
inline int FirstManOnRay(const BYTE* board, int from, int direction)
{
    const int delta = kRayDelta[direction];
    int sq = from;
    for (int n = g_RayLengths.length[from][direction]; n > 0; --n) {
        sq += delta;
        if (board[sq] != PIECE_EMPTY)
            return sq;
    }
    return -1;
}

// Black attacks the square (the record's own test, by file and rank).
inline bool IsAttackedByBlack(const TChessboard& board, int square)
{
    return board.IsSquareAttackedByBlack(SquareFile(square), SquareRank(square));
}

inline bool IsAttackedByWhite(const TChessboard& board, int square)
{
    return board.IsSquareAttackedByWhite(SquareFile(square), SquareRank(square));
}

// Every square strictly between a and b is empty, for b on the ray from a in
// the given direction.
inline bool IsRayClearUpTo(const BYTE* board, int a, int b, int direction)
{
    const int delta = kRayDelta[direction];
    for (int sq = a + delta; sq != b; sq += delta)
        if (board[sq] != PIECE_EMPTY)
            return false;
    return true;
}

// White's square-attacked test asked about several squares of one position
// that does not change meanwhile: what does not depend on the square (the
// knights, and the line men while the piece-square lists are not valid) is
// read off the squares once. IsAttacked answers as IsSquareAttackedByWhite,
// or, given an emptied square, as IsSquareAttackedByWhiteWithSquareEmptied.
class TWhiteAttackView {
public:
    explicit TWhiteAttackView(const TChessboard& pos, int emptiedSquare = -1);
    bool IsAttacked(int file, int rank) const;

private:
    template <class Board>
    bool IsAttackedOn(const Board& board, int file, int rank) const;

    const TChessboard& m_pos;
    int m_nEmptied;
    std::uint64_t m_knights = 0;
    std::uint64_t m_occupied = 0;
    std::uint64_t m_diagonal = 0;
    std::uint64_t m_straight = 0;
    bool m_bDiagonals = false;
    bool m_bStraights = false;
};
