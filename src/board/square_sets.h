// Square sets read off the 64 squares of a position at once (bit n for
// square n): sixteen squares per step where the processor has the vector
// instructions for it, one at a time otherwise.
#pragma once

#include <bit>
#include <cstdint>

#include "board/chessboard.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace squaresets {

static_assert(std::endian::native == std::endian::little, "square a1 is the low byte of the first word");

#if defined(__SSE2__)
inline __m128i LoadSixteen(const BYTE* board, int first) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(board + first)); }
inline std::uint64_t TopBitsOfSixteen(__m128i bytes, int first)
{
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(bytes))) << first;
}
// The squares whose byte the marking sets to its top bit, sixteen at a time.
template <class Mark>
std::uint64_t SquaresMarked(const BYTE* board, Mark mark)
{
    std::uint64_t set = 0;
    for (int first = 0; first < 64; first += 16)
        set |= TopBitsOfSixteen(mark(LoadSixteen(board, first)), first);
    return set;
}
#else
// The squares whose byte passes the test, one at a time.
template <class Test>
std::uint64_t SquaresPassing(const BYTE* board, Test test)
{
    std::uint64_t set = 0;
    for (int sq = 0; sq < 64; ++sq)
        if (test(board[sq]))
            set |= std::uint64_t{1} << sq;
    return set;
}
#endif

} // namespace squaresets

// The squares holding a black man (the colour bit 0x80 set).
inline std::uint64_t BlackMenSquares(const BYTE* board)
{
#if defined(__SSE2__)
    static_assert(COLOR_BLACK == 0x80, "the colour bit is the byte's top bit");
    return squaresets::SquaresMarked(board, [](__m128i bytes) { return bytes; });
#else
    return squaresets::SquaresPassing(board, [](BYTE p) { return (p & COLOR_BLACK) != 0; });
#endif
}

// The squares whose byte has every bit of the mask set (for example
// WHITE_BISHOP: the white bishops and queens).
inline std::uint64_t SquaresWithAllBits(const BYTE* board, BYTE mask)
{
#if defined(__SSE2__)
    const __m128i m = _mm_set1_epi8(static_cast<char>(mask));
    return squaresets::SquaresMarked(board, [m](__m128i bytes) { return _mm_cmpeq_epi8(_mm_and_si128(bytes, m), m); });
#else
    return squaresets::SquaresPassing(board, [mask](BYTE p) { return (p & mask) == mask; });
#endif
}

// The squares holding exactly the byte.
inline std::uint64_t SquaresHolding(const BYTE* board, BYTE piece)
{
#if defined(__SSE2__)
    const __m128i p = _mm_set1_epi8(static_cast<char>(piece));
    return squaresets::SquaresMarked(board, [p](__m128i bytes) { return _mm_cmpeq_epi8(bytes, p); });
#else
    return squaresets::SquaresPassing(board, [piece](BYTE p) { return p == piece; });
#endif
}

// The squares holding any man.
inline std::uint64_t OccupiedSquares(const BYTE* board) { return ~SquaresHolding(board, PIECE_EMPTY); }

// The occupied squares and the squares of one side's line men: those whose
// byte carries every bit of the diagonal mask (bishops and queens) and of the
// straight mask (rooks and queens), read in one pass.
struct TLineMenSquares {
    std::uint64_t occupied = 0;
    std::uint64_t diagonal = 0;
    std::uint64_t straight = 0;
};

inline TLineMenSquares LineMenSquares(const BYTE* board, BYTE diagonalMask, BYTE straightMask)
{
    TLineMenSquares men;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = _mm_set1_epi8(static_cast<char>(diagonalMask));
    const __m128i s = _mm_set1_epi8(static_cast<char>(straightMask));
    for (int first = 0; first < 64; first += 16) {
        const __m128i bytes = squaresets::LoadSixteen(board, first);
        men.occupied |= squaresets::TopBitsOfSixteen(_mm_cmpeq_epi8(bytes, zero), first);
        men.diagonal |= squaresets::TopBitsOfSixteen(_mm_cmpeq_epi8(_mm_and_si128(bytes, d), d), first);
        men.straight |= squaresets::TopBitsOfSixteen(_mm_cmpeq_epi8(_mm_and_si128(bytes, s), s), first);
    }
    men.occupied = ~men.occupied;
#else
    men.occupied = OccupiedSquares(board);
    men.diagonal = SquaresWithAllBits(board, diagonalMask);
    men.straight = SquaresWithAllBits(board, straightMask);
#endif
    return men;
}
