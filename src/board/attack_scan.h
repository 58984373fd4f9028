// The walk over the attackers of one square shared by the attack lists and
// the marked attack lists: the side's king, pawns (each followed by the
// diagonal behind it), knights, then diagonal and straight sliders, in a fixed
// order that the lists' callers rely on. Entries are squares, +64 for a man
// pinned off the line to the target, +128 for an x-ray behind an attacker.
#pragma once

#include "board/attacks.h"
#include "board/pins.h"

namespace attackscan {

// Which men a list holds and how.
struct TScanOptions {
    bool withKing;   // the side's king first, when next to the target
    bool markPinned; // pinned men listed with +64 (else left out)
    bool xrays;      // sliders behind an attacker of their line listed with +128
};

inline constexpr BYTE kPinnedMark = 64;
inline constexpr BYTE kXRayMark = 128;

// Diagonal orders: White's lists take +9, -7, +7, -9, Black's +9, +7, -7, -9.
inline constexpr int kDiagonalsDownRightFirst[4] = {RAY_UP_RIGHT, RAY_DOWN_RIGHT, RAY_UP_LEFT, RAY_DOWN_LEFT};
inline constexpr int kDiagonalsUpLeftFirst[4] = {RAY_UP_RIGHT, RAY_UP_LEFT, RAY_DOWN_RIGHT, RAY_DOWN_LEFT};
inline constexpr int kLines[4] = {RAY_DOWN, RAY_UP, RAY_LEFT, RAY_RIGHT};

template <bool White>
constexpr bool IsOwnPawn(BYTE p)
{
    if constexpr (White)
        return p == WHITE_PAWN;
    else
        return IsBlackPawnByte(p); // a pawn barred from advancing still captures
}

// The man on s, attacking or stepping onto t, may not go there because it
// shields its king from an enemy slider off the line of its move. The
// geometric shortcut of CanPinMatter spares the walk where no pin can matter.
template <bool White>
bool IsPinnedOffLine(const TChessboard& pos, int s, int t)
{
    const int k = White ? pos.WhiteKingSquare() : pos.BlackKingSquare();
    if (k < 0)
        return false;
    const int kf = SquareFile(k), kr = SquareRank(k);
    const bool kingOnEdge = kf == 0 || kf == 7 || kr == 0 || kr == 7;
    if (!CanPinMatter(s, t, k, kingOnEdge))
        return false;
    return White ? pos.IsPinnedToWhiteKing(SquareFile(s), SquareRank(s))
                 : pos.IsPinnedToBlackKing(SquareFile(s), SquareRank(s));
}

template <bool White>
struct TSideCounts {
    int pawns, knights, bishopsAndQueens, rooksAndQueens;
    explicit TSideCounts(const TChessboard& pos)
        : pawns(White ? pos.m_nWhitePawns : pos.m_nBlackPawns),
          knights(White ? pos.m_nWhiteKnights : pos.m_nBlackKnights),
          bishopsAndQueens(White ? pos.m_nWhiteBishops + pos.m_nWhiteQueens : pos.m_nBlackBishops + pos.m_nBlackQueens),
          rooksAndQueens(White ? pos.m_nWhiteRooks + pos.m_nWhiteQueens : pos.m_nBlackRooks + pos.m_nBlackQueens)
    {
    }
};

// Offers every knight of the side a jump away from t, in the lists' order:
// the white piece-square lists while they are valid, else the jump table.
template <bool White, class Offer>
bool OfferKnights(const TChessboard& pos, int t, Offer& offer)
{
    if (White && pos.m_bPieceSquaresValid) {
        const int n = pos.m_nWhiteKnights >= 2 ? 2 : 1;
        for (int i = 0; i < n; ++i) {
            const int sq = pos.m_aWhiteKnightSquares[i];
            if (sq < 64 && IsKnightJump(sq, t) && offer(sq, 0))
                return true;
        }
        return false;
    }
    constexpr BYTE knight = (White ? COLOR_WHITE : COLOR_BLACK) | TYPE_KNIGHT;
    const auto& row = KnightJumpRow(t);
    for (int j = 0, n = KnightJumpCount(t); j < n; ++j)
        if (pos.m_aBoard[t + row[j]] == knight && offer(t + row[j], 0))
            return true;
    return false;
}

// The attackers of (file, rank) on the board in the lists' order; each entry
// goes to the sink, which answers true to stop. True when the sink stopped.
template <bool White, TScanOptions O, class Sink>
bool ScanAttackers(const TChessboard& pos, int file, int rank, Sink& sink)
{
    constexpr BYTE colour = White ? COLOR_WHITE : COLOR_BLACK;
    constexpr BYTE diagonalMask = colour | TYPE_BISHOP;
    constexpr BYTE lineMask = colour | TYPE_ROOK;
    const BYTE* board = pos.m_aBoard;
    const int t = MakeSquare(file, rank);
    const TSideCounts<White> counts(pos);

    // A pinned man still counts as the first slider of its ray when it is
    // left out, so the sliders behind it stay x-rays.
    auto offer = [&](int sq, int xray) -> bool {
        const bool pinned = IsPinnedOffLine<White>(pos, sq, t);
        if (pinned && !O.markPinned)
            return false;
        return sink(static_cast<BYTE>(sq | xray | (pinned ? kPinnedMark : 0)));
    };
    // From `from` outwards: the first slider of the ray's kind is plain
    // unless behindAttacker; with x-rays every further one, with only empty
    // squares or such sliders between, is an x-ray entry.
    auto walk = [&](int from, int dir, BYTE mask, bool behindAttacker) -> bool {
        int sq = from;
        for (int n = g_RayLengths.length[from][dir]; n > 0; --n) {
            sq += kRayDelta[dir];
            const BYTE p = board[sq];
            if (p == PIECE_EMPTY)
                continue;
            if ((p & mask) != mask)
                return false;
            if (offer(sq, behindAttacker ? kXRayMark : 0))
                return true;
            if (!O.xrays)
                return false;
            behindAttacker = true;
        }
        return false;
    };

    if constexpr (O.withKing) {
        const BYTE kf = White ? pos.m_byWhiteKingFile : pos.m_byBlackKingFile;
        const BYTE kr = White ? pos.m_byWhiteKingRank : pos.m_byBlackKingRank;
        if (AreWithinOneStep(kf, kr, file, rank) && sink(static_cast<BYTE>(MakeSquare(kf, kr))))
            return true;
    }

    if (counts.pawns != 0 && (White ? rank >= 2 : rank <= 5)) {
        // Lower file first: the pawn, then (x-rays) the diagonal behind it.
        const int dirs[2] = {White ? RAY_DOWN_LEFT : RAY_UP_LEFT, White ? RAY_DOWN_RIGHT : RAY_UP_RIGHT};
        const bool onBoard[2] = {file > 0, file < 7};
        for (int i = 0; i < 2; ++i) {
            if (!onBoard[i])
                continue;
            const int s = t + kRayDelta[dirs[i]];
            if (!IsOwnPawn<White>(board[s]))
                continue;
            if (offer(s, 0))
                return true;
            if (O.xrays && counts.bishopsAndQueens != 0 && walk(s, dirs[i], diagonalMask, true))
                return true;
        }
    }

    if (counts.knights != 0 && OfferKnights<White>(pos, t, offer))
        return true;

    if (counts.bishopsAndQueens != 0)
        for (int d : (White ? kDiagonalsDownRightFirst : kDiagonalsUpLeftFirst))
            if (walk(t, d, diagonalMask, false))
                return true;
    if (counts.rooksAndQueens != 0)
        for (int d : kLines)
            if (walk(t, d, lineMask, false))
                return true;
    return false;
}

// Sinks: append entries up to a capacity (never past it), or keep the first
// and stop.
template <int Capacity>
struct TListSink {
    BYTE* out;
    int n = 0;
    bool operator()(BYTE entry)
    {
        out[n++] = entry;
        return n >= Capacity;
    }
};
struct TFirstSink {
    BYTE* out;
    bool operator()(BYTE entry)
    {
        *out = entry;
        return true;
    }
};

} // namespace attackscan
