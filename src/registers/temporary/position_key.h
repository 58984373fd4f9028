// The register key of a position: its 64 square bytes, their order and hash.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/chessboard.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The 64 square bytes of a position (index rank * 8 + file, a1 = 0); side to
// move, castling and en passant rights are not part of it.
struct TChessboardRegisterItem {
    BYTE m_aBoard[64];

    TChessboardRegisterItem() : m_aBoard{} {}
    explicit TChessboardRegisterItem(const BYTE* squares) { std::memcpy(m_aBoard, squares, 64); }
    explicit TChessboardRegisterItem(const TChessboard& position) : TChessboardRegisterItem(position.m_aBoard) {}
    friend bool operator==(const TChessboardRegisterItem& a, const TChessboardRegisterItem& b)
    {
        return std::memcmp(a.m_aBoard, b.m_aBoard, 64) == 0;
    }
};
static_assert(sizeof(TChessboardRegisterItem) == 64);

inline std::uint64_t KeyWord(const BYTE* key, int i)
{
    std::uint64_t w;
    std::memcpy(&w, key + 8 * i, 8);
    return w;
}

// Strict order of keys: eight little-endian 64-bit words compared as signed
// numbers, the first differing pair deciding.
inline bool IsPositionKeyLess(const BYTE* a, const BYTE* b)
{
    for (int i = 0; i < 8; ++i) {
        const auto wa = static_cast<std::int64_t>(KeyWord(a, i));
        const auto wb = static_cast<std::int64_t>(KeyWord(b, i));
        if (wa != wb)
            return wa < wb;
    }
    return false;
}

inline bool IsPositionKeyEqual(const BYTE* a, const BYTE* b)
{
    for (int i = 0; i < 8; ++i)
        if (KeyWord(a, i) != KeyWord(b, i))
            return false;
    return true;
}

struct TPositionKeyLess {
    bool operator()(const TChessboardRegisterItem& a, const TChessboardRegisterItem& b) const
    {
        return IsPositionKeyLess(a.m_aBoard, b.m_aBoard);
    }
};

// The weight (k + 1)^2 of square k in the register hash; 4096 at most, so
// each fits a signed 16-bit lane.
struct alignas(16) TRegisterHashWeights {
    std::int16_t w[64];
};
inline constexpr TRegisterHashWeights kRegisterHashWeights = [] {
    TRegisterHashWeights t{};
    for (int k = 0; k < 64; ++k)
        t.w[k] = static_cast<std::int16_t>((k + 1) * (k + 1));
    return t;
}();

// Sum over the squares k of (k + 1)^2 times the square's byte. The SSE2 form
// multiplies 16-bit lanes pairwise and adds neighbours into 32-bit lanes:
// every product and pair sum is below 2^21, the total below 2^25, so it is
// the same sum.
inline DWORD ComputeRegisterHash(const BYTE* squares)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto* weights = reinterpret_cast<const __m128i*>(kRegisterHashWeights.w);
    __m128i sum = zero;
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(squares + 16 * i));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), _mm_load_si128(weights + 2 * i)));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), _mm_load_si128(weights + 2 * i + 1)));
    }
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
    return static_cast<DWORD>(_mm_cvtsi128_si32(sum));
#else
    DWORD hash = 0;
    for (int k = 0; k < 64; ++k)
        hash += static_cast<DWORD>(kRegisterHashWeights.w[k]) * squares[k];
    return hash;
#endif
}
inline DWORD ComputeRegisterHash(const TChessboard& position) { return ComputeRegisterHash(position.m_aBoard); }

// A square byte that a stored position may hold: empty, one of the twelve
// men, or a black pawn carrying the no-push mark.
inline bool IsValidRegisterSquareByte(BYTE b)
{
    if (b == 0 || b == (BLACK_PAWN | BLACK_PAWN_NO_PUSH))
        return true;
    const BYTE colour = b & (COLOR_WHITE | COLOR_BLACK);
    if (colour != COLOR_WHITE && colour != COLOR_BLACK)
        return false;
    switch (b & 0x3F) {
    case TYPE_KING: case TYPE_PAWN: case TYPE_BISHOP: case TYPE_ROOK: case TYPE_QUEEN: case TYPE_KNIGHT:
        return true;
    default:
        return false;
    }
}

inline bool IsValidRegisterKey(const BYTE* squares)
{
    for (int k = 0; k < 64; ++k)
        if (!IsValidRegisterSquareByte(squares[k]))
            return false;
    return true;
}
