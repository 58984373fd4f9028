// The register key of a position: its 64 square bytes, their order and hash.
#pragma once

#include <cstdint>
#include <cstring>

#include "board/chessboard.h"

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

// Sum over the squares k of (k + 1)^2 times the square's byte.
inline DWORD ComputeRegisterHash(const BYTE* squares)
{
    DWORD hash = 0;
    for (DWORD k = 0; k < 64; ++k)
        hash += (k + 1) * (k + 1) * squares[k];
    return hash;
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
