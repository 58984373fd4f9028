#include "board/attack_lists_marked.h"

#include "board/attacks.h"
#include "board/pins.h"

namespace {

// Which men a member lists and how.
struct TMarkedScan {
    bool withKing;   // the side's king first, when next to the target
    bool markPinned; // pinned men listed with +64 (else left out)
    bool xrays;      // sliders behind an attacker of their line listed with +128
};

template <bool White>
constexpr bool IsOwnPawn(BYTE p)
{
    if constexpr (White)
        return p == WHITE_PAWN;
    else
        return IsBlackPawnByte(p); // a pawn barred from advancing still captures
}

// The man on s, attacking t, is tied to its king: it shares a line with the
// king, t is off that line and an enemy slider stands behind it. The edge
// shortcut of CanPinMatter spares the walk where no pinner can fit.
template <bool White>
bool IsPinnedAgainst(const TChessboard& pos, int s, int t)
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

// Diagonal orders of the two sides; the line order is shared.
constexpr int kBlackDiagonals[4] = {RAY_UP_RIGHT, RAY_UP_LEFT, RAY_DOWN_RIGHT, RAY_DOWN_LEFT};
constexpr int kWhiteDiagonals[4] = {RAY_UP_RIGHT, RAY_DOWN_RIGHT, RAY_UP_LEFT, RAY_DOWN_LEFT};
constexpr int kLines[4] = {RAY_DOWN, RAY_UP, RAY_LEFT, RAY_RIGHT};

// Walks the attackers of (file, rank) in the fixed phase order and hands each
// entry to the sink; the sink answers true to stop. True when it stopped.
template <bool White, TMarkedScan O, class Sink>
bool ScanMarkedAttackers(const TChessboard& pos, int file, int rank, Sink& sink)
{
    constexpr BYTE colour = White ? COLOR_WHITE : COLOR_BLACK;
    constexpr BYTE diagonalMask = colour | TYPE_BISHOP;
    constexpr BYTE lineMask = colour | TYPE_ROOK;
    const BYTE* board = pos.m_aBoard;
    const int t = MakeSquare(file, rank);
    const int pawns = White ? pos.m_nWhitePawns : pos.m_nBlackPawns;
    const int knights = White ? pos.m_nWhiteKnights : pos.m_nBlackKnights;
    const int diagonalSliders = White ? pos.m_nWhiteBishops + pos.m_nWhiteQueens : pos.m_nBlackBishops + pos.m_nBlackQueens;
    const int lineSliders = White ? pos.m_nWhiteRooks + pos.m_nWhiteQueens : pos.m_nBlackRooks + pos.m_nBlackQueens;

    // A pinned man still counts as the first slider of its ray when it is
    // left out, so the sliders behind it stay x-rays.
    auto offer = [&](int sq, BYTE xray) -> bool {
        const bool pinned = IsPinnedAgainst<White>(pos, sq, t);
        if (pinned && !O.markPinned)
            return false;
        return sink(static_cast<BYTE>(sq | xray | (pinned ? kAttackEntryPinned : 0)));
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
            if (offer(sq, behindAttacker ? kAttackEntryXRay : 0))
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

    if (pawns != 0 && (White ? rank >= 2 : rank <= 5)) {
        // Lower file first; each pawn is followed by the diagonal behind it.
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
            if (O.xrays && diagonalSliders != 0 && walk(s, dirs[i], diagonalMask, true))
                return true;
        }
    }

    if (knights != 0) {
        if (White && pos.m_bPieceSquaresValid) {
            const int listed = pos.m_nWhiteKnights >= 2 ? 2 : 1;
            for (int i = 0; i < listed; ++i) {
                const int sq = pos.m_aWhiteKnightSquares[i];
                if (sq < 64 && IsKnightJump(sq, t) && offer(sq, 0))
                    return true;
            }
        } else {
            constexpr BYTE knight = colour | TYPE_KNIGHT;
            const auto& row = KnightJumpRow(t);
            for (int j = 0, n = KnightJumpCount(t); j < n; ++j)
                if (board[t + row[j]] == knight && offer(t + row[j], 0))
                    return true;
        }
    }

    if (diagonalSliders != 0)
        for (int d : (White ? kWhiteDiagonals : kBlackDiagonals))
            if (walk(t, d, diagonalMask, false))
                return true;
    if (lineSliders != 0)
        for (int d : kLines)
            if (walk(t, d, lineMask, false))
                return true;
    return false;
}

// Appends entries, stopping (never overrunning) at the buffer's capacity.
struct TEntryList {
    BYTE* out;
    int n = 0;
    bool operator()(BYTE entry)
    {
        out[n++] = entry;
        return n >= kMaxMarkedAttackEntries;
    }
};
struct TFirstEntry {
    BYTE* out;
    bool operator()(BYTE entry)
    {
        *out = entry;
        return true;
    }
};

// Squares off the board have no attackers (and must not index the tables).
constexpr bool OnBoard(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

template <bool White, TMarkedScan O>
BYTE ListMarked(const TChessboard& pos, int file, int rank, BYTE* out)
{
    if (!OnBoard(file, rank))
        return 0;
    TEntryList sink{out};
    ScanMarkedAttackers<White, O>(pos, file, rank, sink);
    return static_cast<BYTE>(sink.n);
}

template <bool White, TMarkedScan O>
BYTE FindMarked(const TChessboard& pos, int file, int rank, BYTE* out)
{
    if (!OnBoard(file, rank))
        return 0;
    TFirstEntry sink{out};
    return ScanMarkedAttackers<White, O>(pos, file, rank, sink) ? 1 : 0;
}

//                                            king   mark   x-rays
constexpr TMarkedScan kUnpinnedExceptKingXRays{false, false, true};
constexpr TMarkedScan kMarkedExceptKingXRays{false, true, true};
constexpr TMarkedScan kMarkedWithKing{true, true, false};
constexpr TMarkedScan kMarkedExceptKing{false, true, false};
constexpr TMarkedScan kUnpinnedWithKing{true, false, false};

} // namespace

BYTE TChessboard::ListUnpinnedBlackAttackersExceptKingWithXRays(int file, int rank, BYTE* out) const
{
    return ListMarked<false, kUnpinnedExceptKingXRays>(*this, file, rank, out);
}

BYTE TChessboard::ListBlackAttackersExceptKingMarkPinnedWithXRays(int file, int rank, BYTE* out) const
{
    return ListMarked<false, kMarkedExceptKingXRays>(*this, file, rank, out);
}

BYTE TChessboard::ListBlackAttackersOfSquareWithPins(int file, int rank, BYTE* out) const
{
    return ListMarked<false, kMarkedWithKing>(*this, file, rank, out);
}

BYTE TChessboard::ListBlackAttackersExceptKingMarkPinned(int file, int rank, BYTE* out) const
{
    return ListMarked<false, kMarkedExceptKing>(*this, file, rank, out);
}

BYTE TChessboard::FindBlackAttackerMarkPinned(int file, int rank, BYTE* out) const
{
    return FindMarked<false, kMarkedWithKing>(*this, file, rank, out);
}

BYTE TChessboard::ListUnpinnedWhiteAttackersExceptKingWithXRays(int file, int rank, BYTE* out) const
{
    return ListMarked<true, kUnpinnedExceptKingXRays>(*this, file, rank, out);
}

BYTE TChessboard::ListWhiteAttackersExceptKingMarkPinnedWithXRays(int file, int rank, BYTE* out) const
{
    return ListMarked<true, kMarkedExceptKingXRays>(*this, file, rank, out);
}

BYTE TChessboard::FindUnpinnedWhiteAttacker(int file, int rank, BYTE* out) const
{
    return FindMarked<true, kUnpinnedWithKing>(*this, file, rank, out);
}

BYTE TChessboard::HasWhiteAttackerExceptKingMarkPinned(int file, int rank, BYTE* out) const
{
    return FindMarked<true, kMarkedExceptKing>(*this, file, rank, out);
}
