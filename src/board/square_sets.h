// Square sets read off the 64 squares of a position at once (bit n for
// square n): sixteen squares per step where the processor has the vector
// instructions for it, eight at a time otherwise.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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
#else
// Bit 7 of each byte of the word, gathered into the low byte in file order
// (the products of the multiplication never overlap).
constexpr std::uint64_t GatherTopBits(std::uint64_t word) { return (((word >> 7) & 0x0101010101010101ULL) * 0x0102040810204080ULL) >> 56; }
inline std::uint64_t LoadEight(const BYTE* board, int first)
{
    std::uint64_t word;
    std::memcpy(&word, board + first, sizeof word);
    return word;
}
#endif

} // namespace squaresets

// The squares holding a black man (the colour bit 0x80 set).
inline std::uint64_t BlackMenSquares(const BYTE* board)
{
    std::uint64_t set = 0;
#if defined(__SSE2__)
    for (int first = 0; first < 64; first += 16)
        set |= squaresets::TopBitsOfSixteen(squaresets::LoadSixteen(board, first), first);
#else
    static_assert(COLOR_BLACK == 0x80);
    for (int first = 0; first < 64; first += 8)
        set |= squaresets::GatherTopBits(squaresets::LoadEight(board, first)) << first;
#endif
    return set;
}

// The squares whose byte has every bit of the mask set (for example
// WHITE_BISHOP: the white bishops and queens).
inline std::uint64_t SquaresWithAllBits(const BYTE* board, BYTE mask)
{
    std::uint64_t set = 0;
#if defined(__SSE2__)
    const __m128i m = _mm_set1_epi8(static_cast<char>(mask));
    for (int first = 0; first < 64; first += 16) {
        const __m128i bytes = squaresets::LoadSixteen(board, first);
        set |= squaresets::TopBitsOfSixteen(_mm_cmpeq_epi8(_mm_and_si128(bytes, m), m), first);
    }
#else
    for (int sq = 0; sq < 64; ++sq)
        if ((board[sq] & mask) == mask)
            set |= std::uint64_t{1} << sq;
#endif
    return set;
}

// The squares holding exactly the byte.
inline std::uint64_t SquaresHolding(const BYTE* board, BYTE piece)
{
    std::uint64_t set = 0;
#if defined(__SSE2__)
    const __m128i p = _mm_set1_epi8(static_cast<char>(piece));
    for (int first = 0; first < 64; first += 16)
        set |= squaresets::TopBitsOfSixteen(_mm_cmpeq_epi8(squaresets::LoadSixteen(board, first), p), first);
#else
    for (int sq = 0; sq < 64; ++sq)
        if (board[sq] == piece)
            set |= std::uint64_t{1} << sq;
#endif
    return set;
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
