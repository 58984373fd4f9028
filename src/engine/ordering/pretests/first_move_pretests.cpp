// Tests of the white-move pre-evaluation and of the first-move preparation.
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "engine/ordering/pretests/first_move_pretests.h"

namespace {

// Sum of the attackers that an attack list gives over the squares at king
// distance 1 or 2 from the black king.
template <typename List>
BYTE SumAroundBlackKing(const TChessboard& p, List list)
{
    const int king = p.BlackKingSquare();
    if (king < 0)
        return 0;
    int sum = 0;
    BYTE out[kMaxAttackListEntries];
    for (int rank = SquareRank(king) - 2; rank <= SquareRank(king) + 2; ++rank)
        for (int file = SquareFile(king) - 2; file <= SquareFile(king) + 2; ++file)
            if (file >= 0 && file < 8 && rank >= 0 && rank < 8 && (file != SquareFile(king) || rank != SquareRank(king)))
                sum += (p.*list)(file, rank, out);
    return static_cast<BYTE>(sum > 255 ? 255 : sum);
}

} // namespace

BYTE CountWhiteAttacksNearBlackKing(const TChessboard& board)
{
    return SumAroundBlackKing(board, &TChessboard::ListUnpinnedWhiteAttackersExceptKing);
}

BYTE CountBlackDefendersAroundBlackKing(const TChessboard& board)
{
    return SumAroundBlackKing(board, &TChessboard::ListUnpinnedBlackAttackersExceptKing);
}

// STAND-IN: no quiet move is seen as a threat that Black must answer, until
// the pre-evaluation's threat test is built.
bool IsQuietReplyThreatMove(TChessboard& board, const TMove&) { return false; }

// STAND-IN: no pawn-chain lock is recognised until its owner is built.
bool IsPawnChainLockPosition(const TChessboard& board) { return false; }

int FindFirstWhiteBishop(const TChessboard& board)
{
    for (int square = 0; square < 64; ++square)
        if (board.m_aBoard[square] == WHITE_BISHOP)
            return square;
    return -1;
}
