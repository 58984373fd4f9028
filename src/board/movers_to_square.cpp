/*
 * Finds the men of one side that could step onto an empty square by looking outward from that
 * square. ScanMovers holds the search for both colours and hands each man it finds to an offer
 * callback, whose answer true ends the search. The list methods use an offer that fills a buffer
 * until it is full; the find for White uses one that turns pinned men down and stops at the first
 * other man. The caller must pass an empty square, since its occupant is not examined here.
 */
#include "board/movers_to_square.h"

#include "board/attacks.h"
#include "board/pins.h"
#include "board/square_geometry.h"

namespace {

// The entries index g_RayLengths and kRayDelta, and their order sets the order in which the ray
// scan offers sliders.
constexpr int kDiagonals[4] = {RAY_UP_RIGHT, RAY_DOWN_RIGHT, RAY_UP_LEFT, RAY_DOWN_LEFT};
constexpr int kLines[4] = {RAY_DOWN, RAY_UP, RAY_LEFT, RAY_RIGHT};

// The movers of (file, rank) in the fixed order; each square goes to the
// offer, which answers true to stop. True when it stopped.
template <bool White, class Offer>
bool ScanMovers(const TChessboard& pos, int file, int rank, Offer& offer)
{
    if (file < 0 || file > 7 || rank < 0 || rank > 7)
        return false; // no square, no mover
    constexpr BYTE colour = White ? COLOR_WHITE : COLOR_BLACK;
    const BYTE* board = pos.m_aBoard;
    const int t = MakeSquare(file, rank);

    // One pawn at most. Exact pawn bytes: a black pawn marked as barred may
    // not advance.
    if (White ? rank >= 2 : rank <= 5) {
        // behind points back to where the pawn would come from. For White and t = 28 that is 20;
        // if 20 is empty, 12 is tried for the double step, as 28 lies on rank 3. Any other man on
        // 20 bars the double step.
        constexpr BYTE pawn = White ? WHITE_PAWN : BLACK_PAWN;
        const int behind = White ? -8 : 8;
        const int doubleStepRank = White ? 3 : 4;
        if (board[t + behind] == pawn) {
            if (offer(t + behind))
                return true;
        } else if (rank == doubleStepRank && board[t + behind] == PIECE_EMPTY && board[t + 2 * behind] == pawn) {
            if (offer(t + 2 * behind))
                return true;
        }
    }

    if ((White ? pos.m_nWhiteKnights : pos.m_nBlackKnights) != 0) {
        if (White && pos.m_bPieceSquaresValid) {
            // The count is not zero here, so one or two entries are read; an entry of 64 or more
            // is passed over.
            const int listed = pos.m_nWhiteKnights >= 2 ? 2 : 1;
            for (int i = 0; i < listed; ++i) {
                const int sq = pos.m_aWhiteKnightSquares[i];
                if (sq < 64 && IsKnightJump(sq, t) && offer(sq))
                    return true;
            }
        } else {
            // Black, or White without valid lists, is searched on the board: the row holds offsets
            // that lead from t to the squares a jump away.
            constexpr BYTE knight = colour | TYPE_KNIGHT;
            const auto& row = KnightJumpRow(t);
            for (int j = 0, n = KnightJumpCount(t); j < n; ++j)
                if (board[t + row[j]] == knight && offer(t + row[j]))
                    return true;
        }
    }

    if (White && pos.m_bPieceSquaresValid) {
        // A listed slider counts when it shares a line of its kind with the
        // target and nothing stands between.
        auto listed = [&](int sq, bool line, bool diagonal) -> bool {
            if (sq >= 64 || sq == t)
                return false;
            const int df = SquareFile(sq) - file, dr = SquareRank(sq) - rank;
            const bool onLine = df == 0 || dr == 0;
            const bool onDiagonal = df == dr || df == -dr;
            if (!((line && onLine) || (diagonal && onDiagonal)) || !IsPathClear(board, sq, t))
                return false;
            return offer(sq);
        };
        // The lists give queen, rooks, bishops, while the ray scan below takes diagonals before
        // lines. Which man comes first can therefore depend on m_bPieceSquaresValid.
        if (pos.m_nWhiteQueens != 0 && listed(pos.m_byWhiteQueenSquare, true, true))
            return true;
        for (int i = 0; i < 2 && i < pos.m_nWhiteRooks; ++i)
            if (listed(pos.m_aWhiteRookSquares[i], true, false))
                return true;
        for (int i = 0; i < 2 && i < pos.m_nWhiteBishops; ++i)
            if (listed(pos.m_aWhiteBishopSquares[i], false, true))
                return true;
        // The rays below are walked only for Black and for White without valid lists.
        return false;
    }

    // The ray length counts the steps to the edge, so the walk needs no bound test. The first man
    // met ends the ray. A false answer only sends the search on to the next ray; a man may still
    // have been offered.
    auto firstOnRay = [&](int dir, BYTE mask) -> bool {
        int sq = t;
        for (int n = g_RayLengths.length[t][dir]; n > 0; --n) {
            sq += kRayDelta[dir];
            const BYTE p = board[sq];
            if (p != PIECE_EMPTY)
                return (p & mask) == mask && offer(sq);
        }
        return false;
    };
    if ((White ? pos.m_nWhiteBishops + pos.m_nWhiteQueens : pos.m_nBlackBishops + pos.m_nBlackQueens) != 0)
        for (int d : kDiagonals)
            if (firstOnRay(d, colour | TYPE_BISHOP))
                return true;
    if ((White ? pos.m_nWhiteRooks + pos.m_nWhiteQueens : pos.m_nBlackRooks + pos.m_nBlackQueens) != 0)
        for (int d : kLines)
            if (firstOnRay(d, colour | TYPE_ROOK))
                return true;
    return false;
}

// The scan's result can be ignored because n already holds the number of men. Each takes two
// bytes, file then rank, so the second man fills bytes 2 and 3. When n reaches 16 the offer
// answers true, which limits the output to 32 bytes.
template <bool White>
BYTE ListMovers(const TChessboard& pos, int file, int rank, BYTE* outPairs)
{
    int n = 0;
    auto offer = [&](int sq) -> bool {
        outPairs[2 * n] = static_cast<BYTE>(SquareFile(sq));
        outPairs[2 * n + 1] = static_cast<BYTE>(SquareRank(sq));
        return ++n >= kMaxMoverEntries;
    };
    ScanMovers<White>(pos, file, rank, offer);
    return static_cast<BYTE>(n);
}

} // namespace

BYTE TChessboard::ListWhiteMoversToSquare(int file, int rank, BYTE* outPairs) const
{
    return ListMovers<true>(*this, file, rank, outPairs);
}

BYTE TChessboard::ListBlackMoversToSquare(int file, int rank, BYTE* outPairs) const
{
    return ListMovers<false>(*this, file, rank, outPairs);
}

// Returns 1 with the file and rank of the first man not pinned against the step, or 0 with
// outFileRank left untouched.
BYTE TChessboard::FindUnpinnedWhiteMoverToSquare(int file, int rank, BYTE* outFileRank) const
{
    // Worked out before ScanMovers checks the range, which does no harm: for a file or rank off
    // the board no offer is made and t goes unused.
    const int t = MakeSquare(file, rank);
    const int k = WhiteKingSquare();
    const bool kingOnEdge = IsWhiteKingOnEdge(*this);
    auto offer = [&](int sq) -> bool {
        // Without a white king there is nothing to be pinned to. CanPinMatter comes first, so the
        // pin test itself runs only for steps where it answers true.
        if (k >= 0 && CanPinMatter(sq, t, k, kingOnEdge) && IsPinnedToWhiteKing(SquareFile(sq), SquareRank(sq)))
            return false; // pinned: pass over it
        outFileRank[0] = static_cast<BYTE>(SquareFile(sq));
        outFileRank[1] = static_cast<BYTE>(SquareRank(sq));
        return true;
    };
    return ScanMovers<true>(*this, file, rank, offer) ? 1 : 0;
}
