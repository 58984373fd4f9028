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

// Empty squares along the given directions from the square, each line up to
// and including its first man.
int CountLineSquares(const TChessboard& p, int square, const int (&steps)[4][2])
{
    int count = 0;
    for (const auto& step : steps) {
        int file = SquareFile(square) + step[0], rank = SquareRank(square) + step[1];
        for (; file >= 0 && file < 8 && rank >= 0 && rank < 8; file += step[0], rank += step[1]) {
            ++count;
            if (p.m_aBoard[MakeSquare(file, rank)] != PIECE_EMPTY)
                break;
        }
    }
    return count;
}

constexpr int kBishopSteps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

} // namespace

BYTE CountWhiteAttacksNearBlackKing(const TChessboard& board)
{
    return SumAroundBlackKing(board, &TChessboard::ListUnpinnedWhiteAttackersExceptKing);
}

BYTE CountBlackDefendersAroundBlackKing(const TChessboard& board)
{
    return SumAroundBlackKing(board, &TChessboard::ListUnpinnedBlackAttackersExceptKing);
}

// STAND-IN: the squares a bishop on the square reaches, each line up to its
// first man, until the pre-evaluation's diagonal twin of
// CountWhiteRookMobility is built.
BYTE CountBishopLineSquares(const TChessboard& board, int square)
{
    return static_cast<BYTE>(CountLineSquares(board, square, kBishopSteps));
}

// STAND-IN: no quiet move is seen as a threat that Black must answer, until
// the pre-evaluation's threat test is built.
bool IsQuietReplyThreatMove(TChessboard& board, const TMove&) { return false; }

// STAND-IN: no pawn-chain lock is recognised until its owner is built.
bool IsPawnChainLockPosition(const TChessboard& board) { return false; }

// STAND-IN: a bishop is taken to reach the black king's zone and to step
// towards the centre until the bishop tests of the evaluators are built, so
// that only a locked-in bishop chooses the engine order.
bool CanBishopReachZoneAroundSquare(const TChessboard& board, int, int) { return true; }
bool CanBishopStepTowardsCentre(const TChessboard& board, int) { return true; }

int FindFirstWhiteBishop(const TChessboard& board)
{
    for (int square = 0; square < 64; ++square)
        if (board.m_aBoard[square] == WHITE_BISHOP)
            return square;
    return -1;
}
