// Attack lists, mover lists, attacker collectors and attacker finds.
#include "board/attack_lists.h"

#include "board/attack_scan.h"

namespace {

// Collector step: the checker code goes 255 -> square -> 64, and attackers
// other than the king are appended as (file, rank) pairs when a buffer is given.
struct TCollector {
    BYTE* out;
    std::uint64_t* count;
    // 255 stands for no attacker yet, a value below 64 for the square of a single one, and 64 for
    // two or more.
    BYTE code = 255;

    void Add(int sq, bool store)
    {
        // The first man stores its square and each later one gives 64: men on 12 and then 33 take
        // the code from 255 to 12 to 64.
        code = code == 255 ? static_cast<BYTE>(sq) : BYTE{64};
        if (store && out != nullptr && count != nullptr) {
            // The caller's count is not reset here, so pairs go on after those already there: with
            // *count at 2 this man fills out[4] and out[5].
            out[2 * *count] = static_cast<BYTE>(SquareFile(sq));
            out[2 * *count + 1] = static_cast<BYTE>(SquareRank(sq));
            ++*count;
        }
    }
};

// (file, rank) deltas of the collectors' fixed knight order.
constexpr int kCollectKnightFile[8] = {-2, 2, -1, 1, -2, 2, -1, 1};
constexpr int kCollectKnightRank[8] = {-1, -1, -2, -2, 1, 1, 2, 2};
// Diagonals +9, -7, +7, -9, then lines -8, +8, -1, +1.
constexpr int kCollectDiagonals[4] = {RAY_UP_RIGHT, RAY_DOWN_RIGHT, RAY_UP_LEFT, RAY_DOWN_LEFT};
constexpr int kCollectLines[4] = {RAY_DOWN, RAY_UP, RAY_LEFT, RAY_RIGHT};

// Adds the king, pawns, knights, diagonal and line sliders in that order. No pin test is made, as
// a pinned man still gives check. The king changes the code but is never written as a pair, so the
// code can be 64 after a single pair was appended.
template <bool White>
BYTE Collect(const TChessboard& pos, int file, int rank, BYTE* out, std::uint64_t* count)
{
    const BYTE* board = pos.m_aBoard;
    constexpr BYTE colour = White ? COLOR_WHITE : COLOR_BLACK;
    const int t = MakeSquare(file, rank);
    TCollector c{out, count};
    const BYTE kf = White ? pos.m_byWhiteKingFile : pos.m_byBlackKingFile;
    const BYTE kr = White ? pos.m_byWhiteKingRank : pos.m_byBlackKingRank;
    if (AreWithinOneStep(kf, kr, file, rank))
        c.Add(MakeSquare(kf, kr), false);

    // Looks back from the target to where a capturing pawn stands: for file 4, rank 3 a white one
    // is on (3, 2) or (5, 2), a black one on (3, 4) or (5, 4).
    const int pawnRank = White ? rank - 1 : rank + 1;
    if (pawnRank >= 0 && pawnRank <= 7)
        for (int pf : {file - 1, file + 1}) {
            if (pf < 0 || pf > 7)
                continue;
            const BYTE p = board[MakeSquare(pf, pawnRank)];
            // A marked black pawn still captures: it attacks the square and gives check.
            if (White ? p == WHITE_PAWN : IsBlackPawnByte(p))
                c.Add(MakeSquare(pf, pawnRank), true);
        }

    // The piece counts gate the probes, so they must agree with the squares: a knight on the board
    // is missed while its count is zero.
    if ((White ? pos.m_nWhiteKnights : pos.m_nBlackKnights) != 0)
        for (int j = 0; j < 8; ++j) {
            const int f = file + kCollectKnightFile[j];
            const int r = rank + kCollectKnightRank[j];
            if (f >= 0 && f < 8 && r >= 0 && r < 8 && board[MakeSquare(f, r)] == (colour | TYPE_KNIGHT))
                c.Add(MakeSquare(f, r), true);
        }

    const int bishopsAndQueens = White ? pos.m_nWhiteBishops + pos.m_nWhiteQueens : pos.m_nBlackBishops + pos.m_nBlackQueens;
    const int rooksAndQueens = White ? pos.m_nWhiteRooks + pos.m_nWhiteQueens : pos.m_nBlackRooks + pos.m_nBlackQueens;
    auto scan = [&](const int (&dirs)[4], BYTE mask) {
        for (int d : dirs) {
            int sq = t;
            for (int n = g_RayLengths.length[t][d]; n > 0; --n) {
                sq += kRayDelta[d];
                const BYTE p = board[sq];
                if (p == 0)
                    continue;
                // A queen passes both masks. Any other man, of either colour, just blocks: the ray
                // ends at the first man met, so nothing behind it is collected.
                if ((p & mask) == mask)
                    c.Add(sq, true);
                break;
            }
        }
    };
    if (bishopsAndQueens != 0)
        scan(kCollectDiagonals, colour | TYPE_BISHOP);
    if (rooksAndQueens != 0)
        scan(kCollectLines, colour | TYPE_ROOK);
    return c.code;
}

using attackscan::IsPinnedOffLine;
using attackscan::OfferKnights;
using attackscan::TSideCounts;

// Men that can step onto the empty (file, rank), unpinned ones only, in the
// mover lists' order. Returns true when the sink stopped.
template <bool White, class Sink>
bool ScanUnpinnedMovers(const TChessboard& pos, int file, int rank, Sink& sink)
{
    constexpr BYTE colour = White ? COLOR_WHITE : COLOR_BLACK;
    const BYTE* board = pos.m_aBoard;
    const int t = MakeSquare(file, rank);
    const TSideCounts<White> counts(pos);

    // The second argument is there because OfferKnights passes one. A pinned man yields false
    // without reaching the sink, so the scan goes on; true comes from the sink and ends the scan.
    auto offer = [&](int sq, int) -> bool { return !IsPinnedOffLine<White>(pos, sq, t) && sink(static_cast<BYTE>(sq)); };

    // Pushes: exact pawn bytes, as a black pawn marked 0x20 may not advance.
    // A pinned pawn ends the pawn step: nothing stands behind it.
    if (White ? rank >= 2 : rank <= 5) {
        constexpr BYTE pawn = White ? WHITE_PAWN : BLACK_PAWN;
        // Points from the target back to the pawn. For White and target 28 the single push comes
        // from 20 and, with 20 empty, the double push from 12.
        const int step = White ? -8 : 8;
        const int doubleRank = White ? 3 : 4;
        if (board[t + step] == pawn) {
            if (offer(t + step, 0))
                return true;
        } else if (board[t + step] == 0 && rank == doubleRank && board[t + 2 * step] == pawn) {
            if (offer(t + 2 * step, 0))
                return true;
        }
    }

    // The king is never offered by this scan, so a king move onto the square is not reported.
    if (counts.knights != 0 && OfferKnights<White>(pos, t, offer))
        return true;

    auto takeListed = [&](int sq, bool line, bool diagonal) -> bool {
        if (sq >= 64 || sq == t)
            return false;
        const int df = SquareFile(sq) - file, dr = SquareRank(sq) - rank;
        const bool onLine = df == 0 || dr == 0;
        const bool onDiagonal = df == dr || df == -dr;
        // The walk below relies on reaching sq, so a man off the allowed lines has to be refused
        // first.
        if (!((line && onLine) || (diagonal && onDiagonal)))
            return false;
        // From target 27 to a bishop on 45 both differences are 2, so the step is 8 + 1 = 9 and
        // the one square between, 36, must be empty.
        const int step = ((dr > 0) - (dr < 0)) * 8 + ((df > 0) - (df < 0));
        for (int s = t + step; s != sq; s += step)
            if (board[s] != 0)
                return false;
        return offer(sq, 0);
    };
    // The lists give queen, rooks, bishops, while the ray walk further down goes by direction, so
    // the order of White's sliders depends on this flag.
    if (White && pos.m_bPieceSquaresValid) {
        if (pos.m_nWhiteQueens != 0 && takeListed(pos.m_byWhiteQueenSquare, true, true))
            return true;
        for (int i = 0; i < pos.m_nWhiteRooks && i < 2; ++i)
            if (takeListed(pos.m_aWhiteRookSquares[i], true, false))
                return true;
        for (int i = 0; i < pos.m_nWhiteBishops && i < 2; ++i)
            if (takeListed(pos.m_aWhiteBishopSquares[i], false, true))
                return true;
        // Leaving here keeps the ray walk from offering the same sliders a second time.
        return false;
    }
    // The nearest man decides: it is offered if it is a slider of the ray's kind, otherwise the
    // ray is blocked. A pinned slider ends its ray too, as nothing behind it can reach the square.
    auto first = [&](int dir, BYTE mask) -> bool {
        int sq = t;
        for (int n = g_RayLengths.length[t][dir]; n > 0; --n) {
            sq += kRayDelta[dir];
            const BYTE p = board[sq];
            if (p != 0)
                return (p & mask) == mask && offer(sq, 0);
        }
        return false;
    };
    if (counts.bishopsAndQueens != 0)
        for (int d : attackscan::kDiagonalsDownRightFirst)
            if (first(d, colour | TYPE_BISHOP))
                return true;
    if (counts.rooksAndQueens != 0)
        for (int d : attackscan::kLines)
            if (first(d, colour | TYPE_ROOK))
                return true;
    return false;
}

// Mover lists are written as (file, rank) pairs.
struct TPairListSink {
    // No bound is checked while writing, so the buffer must hold kMaxMoverListPairs pairs, that is
    // 34 bytes.
    BYTE* out;
    int n = 0;
    bool operator()(BYTE sq)
    {
        out[2 * n] = static_cast<BYTE>(SquareFile(sq));
        out[2 * n + 1] = static_cast<BYTE>(SquareRank(sq));
        ++n;
        return false;
    }
};

using attackscan::TScanOptions;

// Writes one byte per man, square plus marks, and not a pair. File and rank must lie in 0 to 7, as
// nothing here tests them before they index the board.
template <bool White, TScanOptions O>
BYTE ListAttackers(const TChessboard& pos, int file, int rank, BYTE* out)
{
    attackscan::TListSink<kMaxAttackListEntries> sink{out};
    attackscan::ScanAttackers<White, O>(pos, file, rank, sink);
    return static_cast<BYTE>(sink.n);
}

// Gives the entry ListAttackers would write first under the same options, then stops. On false,
// out is left as it was.
template <bool White, TScanOptions O>
bool FindAttacker(const TChessboard& pos, int file, int rank, BYTE* out)
{
    attackscan::TFirstSink sink{out};
    return attackscan::ScanAttackers<White, O>(pos, file, rank, sink);
}

//                                 king   mark   x-rays
constexpr TScanOptions kMarkPinnedWithXRays{true, true, true};
constexpr TScanOptions kMarkPinned{true, true, false};
constexpr TScanOptions kMarkPinnedExceptKing{false, true, false};
constexpr TScanOptions kUnpinned{true, false, false};
constexpr TScanOptions kUnpinnedExceptKing{false, false, false};
// A pinned slider left out still makes the one behind it an x-ray. With target 35, a rook on 27
// pinned along its rank and an unpinned rook on 19, the list holds 19 + 128 = 147 and nothing for
// 27.
constexpr TScanOptions kUnpinnedWithXRays{true, false, true};

} // namespace

BYTE TChessboard::CollectWhiteAttackersOfSquare(int file, int rank, BYTE* outPairs, std::uint64_t* pairCount) const
{
    return Collect<true>(*this, file, rank, outPairs, pairCount);
}

BYTE TChessboard::CollectBlackAttackersOfSquare(int file, int rank, BYTE* outPairs, std::uint64_t* pairCount) const
{
    return Collect<false>(*this, file, rank, outPairs, pairCount);
}

BYTE TChessboard::ListWhiteAttackersMarkPinnedWithXRays(int file, int rank, BYTE* out) const
{
    return ListAttackers<true, kMarkPinnedWithXRays>(*this, file, rank, out);
}

BYTE TChessboard::ListWhiteAttackersMarkPinned(int file, int rank, BYTE* out) const
{
    return ListAttackers<true, kMarkPinned>(*this, file, rank, out);
}

// The king is left out here, whereas ListBlackAttackersOfSquareWithPins includes Black's.
BYTE TChessboard::ListWhiteAttackersOfSquareWithPins(int file, int rank, BYTE* out) const
{
    return ListAttackers<true, kMarkPinnedExceptKing>(*this, file, rank, out);
}

// The king is listed when it stands next to the square; whether Black covers that square is not
// tested.
BYTE TChessboard::ListUnpinnedWhiteAttackers(int file, int rank, BYTE* out) const
{
    return ListAttackers<true, kUnpinned>(*this, file, rank, out);
}

BYTE TChessboard::ListUnpinnedWhiteAttackersExceptKing(int file, int rank, BYTE* out) const
{
    return ListAttackers<true, kUnpinnedExceptKing>(*this, file, rank, out);
}

BYTE TChessboard::ListUnpinnedWhiteAttackersWithXRays(int file, int rank, BYTE* out) const
{
    return ListAttackers<true, kUnpinnedWithXRays>(*this, file, rank, out);
}

BYTE TChessboard::ListBlackAttackersMarkPinnedWithXRays(int file, int rank, BYTE* out) const
{
    return ListAttackers<false, kMarkPinnedWithXRays>(*this, file, rank, out);
}

BYTE TChessboard::ListUnpinnedBlackAttackers(int file, int rank, BYTE* out) const
{
    return ListAttackers<false, kUnpinned>(*this, file, rank, out);
}

BYTE TChessboard::ListUnpinnedBlackAttackersExceptKing(int file, int rank, BYTE* out) const
{
    return ListAttackers<false, kUnpinnedExceptKing>(*this, file, rank, out);
}

BYTE TChessboard::ListUnpinnedBlackAttackersWithXRays(int file, int rank, BYTE* out) const
{
    return ListAttackers<false, kUnpinnedWithXRays>(*this, file, rank, out);
}

BYTE TChessboard::ListUnpinnedWhiteMoversToSquare(int file, int rank, BYTE* outPairs) const
{
    TPairListSink sink{outPairs};
    ScanUnpinnedMovers<true>(*this, file, rank, sink);
    return static_cast<BYTE>(sink.n);
}

BYTE TChessboard::ListUnpinnedBlackMoversToSquare(int file, int rank, BYTE* outPairs) const
{
    TPairListSink sink{outPairs};
    ScanUnpinnedMovers<false>(*this, file, rank, sink);
    return static_cast<BYTE>(sink.n);
}

bool TChessboard::FindUnpinnedBlackAttackerExceptKing(int file, int rank, BYTE* out) const
{
    return FindAttacker<false, kUnpinnedExceptKing>(*this, file, rank, out);
}

bool TChessboard::FindUnpinnedBlackAttacker(int file, int rank, BYTE* out) const
{
    return FindAttacker<false, kUnpinned>(*this, file, rank, out);
}

bool TChessboard::FindBlackAttackerExceptKingMarkPinned(int file, int rank, BYTE* out) const
{
    return FindAttacker<false, kMarkPinnedExceptKing>(*this, file, rank, out);
}

// Stops at the first man in the order pawn push, knight, slider. Its square goes through a local
// because the caller gets a pair: 20 becomes (4, 2). On false the caller's bytes stay untouched.
bool TChessboard::FindUnpinnedBlackMoverToSquare(int file, int rank, BYTE* outFileRank) const
{
    BYTE sq = 0;
    attackscan::TFirstSink sink{&sq};
    if (!ScanUnpinnedMovers<false>(*this, file, rank, sink))
        return false;
    outFileRank[0] = static_cast<BYTE>(SquareFile(sq));
    outFileRank[1] = static_cast<BYTE>(SquareRank(sq));
    return true;
}

bool TChessboard::FindUnpinnedWhiteAttackerExceptKing(int file, int rank, BYTE* out) const
{
    return FindAttacker<true, kUnpinnedExceptKing>(*this, file, rank, out);
}

bool TChessboard::FindWhiteAttackerMarkPinned(int file, int rank, BYTE* out) const
{
    return FindAttacker<true, kMarkPinned>(*this, file, rank, out);
}

bool TChessboard::FindWhiteAttackerExceptKingMarkPinned(int file, int rank, BYTE* out) const
{
    return FindAttacker<true, kMarkPinnedExceptKing>(*this, file, rank, out);
}

// The result can be 128 or more: when the nearest slider is pinned and left out, the one behind it
// may be the first entry, still marked as an x-ray.
bool TChessboard::FindUnpinnedWhiteAttackerWithXRays(int file, int rank, BYTE* out) const
{
    return FindAttacker<true, kUnpinnedWithXRays>(*this, file, rank, out);
}
