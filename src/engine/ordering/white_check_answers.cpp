// White in check: can White answer at all, can the king step out, how much
// room has the king? Geometric tests on one position, for the ordering's
// check block; no move is played and pins are read from the lines.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/square_geometry.h"
#include "engine/ordering/white_check_answers.h"

namespace {

// The neighbours of the white king in the order the safe-step test tries them:
// the rank below, the rank above, then the two beside it.
constexpr int kKingStepOrder[8][2] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};

// Visits the white king's safe steps (with the king lifted, so Black's line
// pieces see through its square) until visit answers true.
template <class Visit>
bool AnyWhiteKingSafeStep(const TChessboard& b, Visit&& visit)
{
    const int kf = b.m_byWhiteKingFile, kr = b.m_byWhiteKingRank;
    const int w = MakeSquare(kf, kr);
    for (const auto& d : kKingStepOrder) {
        const int f = kf + d[0], r = kr + d[1];
        if (OnBoard(f, r) && !IsWhitePiece(b.m_aBoard[MakeSquare(f, r)]) && !b.IsSquareAttackedByBlackWithSquareEmptied(f, r, w) &&
            visit())
            return true;
    }
    return false;
}

// A man on an edge square can be pinned to a king only along that edge.
bool MayBePinnedFromEdge(int af, int ar, int kf, int kr)
{
    if (!IsEdgeSquare(MakeSquare(kf, kr)))
        return false;
    return (af == kf && (af == 0 || af == 7)) || (ar == kr && (ar == 0 || ar == 7));
}

} // namespace

bool HasWhiteKingSafeStep(const TChessboard& board)
{
    return AnyWhiteKingSafeStep(board, [] { return true; });
}

BYTE CountWhiteKingFreeSquares(const TChessboard& board)
{
    BYTE count = 0;
    AnyWhiteKingSafeStep(board, [&] {
        ++count;
        return false;
    });
    return count;
}

bool CanWhiteAnswerCheck(const TChessboard& board)
{
    return HasWhiteKingSafeStep(board) || CanWhiteTakeOrBlockChecker(board);
}

bool CanWhiteTakeOrBlockChecker(const TChessboard& board)
{
    const int c = board.m_chWhiteKingChecker;
    if (c == NO_CHECKER || c == DOUBLE_CHECK)
        return false;
    const int kf = board.m_byWhiteKingFile, kr = board.m_byWhiteKingRank;
    const int cf = SquareFile(c), cr = SquareRank(c);
    BYTE pairs[2 * kMaxAttackListEntries];
    std::uint64_t count = 0;
    board.CollectWhiteAttackersOfSquare(cf, cr, pairs, &count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const int af = pairs[2 * i], ar = pairs[2 * i + 1];
        const int df = af - kf, dr = ar - kr;
        if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr))
            return true;
        if (IsEdgeSquare(MakeSquare(af, ar)) && !MayBePinnedFromEdge(af, ar, kf, kr))
            return true;
        if ((af - cf) * dr == (ar - cr) * df)
            return true;
        if (!board.IsPinnedToWhiteKing(af, ar))
            return true;
    }
    const int adf = std::abs(cf - kf), adr = std::abs(cr - kr);
    if ((adf == adr) || (cf == kf && adr > 1) || (cr == kr && adf > 1)) {
        const int step = LineStep(MakeSquare(kf, kr), c);
        BYTE mover[2];
        for (int q = MakeSquare(kf, kr) + step; step != 0 && q != c; q += step)
            if (board.FindUnpinnedWhiteMoverToSquare(SquareFile(q), SquareRank(q), mover))
                return true;
    }
    if (cr == 4 && board.m_aBoard[c] == BLACK_PAWN && board.m_LastMove.from == c + 16) {
        for (const int pf : {cf - 1, cf + 1}) {
            if (pf < 0 || pf > 7 || board.m_aBoard[MakeSquare(pf, 4)] != WHITE_PAWN)
                continue;
            const int df = pf - kf;
            if (df < -1 || df > 1)
                return true;
            if ((pf == 0 || pf == 7) && (!IsEdgeSquare(MakeSquare(kf, kr)) || pf != kf))
                return true;
            if (!board.IsPinnedToWhiteKing(pf, 4))
                return true;
        }
    }
    return false;
}
