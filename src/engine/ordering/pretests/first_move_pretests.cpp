// Tests of the white-move pre-evaluation and of the first-move preparation.
#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "engine/ordering/pretests/first_move_pretests.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"

namespace {

// Sum of the attackers that an attack list gives over the squares at king
// distance 1 or 2 from the black king.
template <typename List>
BYTE SumWithinTwoOfBlackKing(const TChessboard& p, List list)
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
    return SumWithinTwoOfBlackKing(board, &TChessboard::ListUnpinnedWhiteAttackersExceptKing);
}

BYTE CountBlackDefendersAroundBlackKing(const TChessboard& board)
{
    return SumWithinTwoOfBlackKing(board, &TChessboard::ListUnpinnedBlackAttackersExceptKing);
}

bool IsQuietReplyThreatMove(TChessboard& board, const TMove& move)
{
    if (board.m_pSearchContext == nullptr || move.from > 63 || move.to > 63 || move.to == move.from ||
        board.m_aBoard[move.to] != PIECE_EMPTY || move.Promotion() != 0 ||
        board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    // The move is played on the child slot, which the caller may still read: it is put back.
    TChessboard* slot = board.m_pSearchContext->ChildSlot(board.m_shPliesLeft);
    TPositionRestore keep(*slot);
    TChessboard* after = PrepareChildSlot(board);
    TMove played = move;
    if (!MakeWhiteMove(*after, played))
        return false;
    return IsMateInOneThreat(*after);
}

namespace {

// A pawn that can neither advance nor take: the square ahead holds a pawn of
// the other side and no man of the other side stands on its capture squares.
bool IsLockedPawn(const TChessboard& p, int square)
{
    const BYTE pawn = p.m_aBoard[square];
    const bool bWhite = pawn == WHITE_PAWN;
    const int ahead = square + (bWhite ? 8 : -8);
    if (ahead < 0 || ahead > 63 || p.m_aBoard[ahead] != (bWhite ? BLACK_PAWN : WHITE_PAWN))
        return false;
    for (const int df : {-1, 1}) {
        const int f = SquareFile(square) + df;
        if (f < 0 || f > 7)
            continue;
        const BYTE target = p.m_aBoard[MakeSquare(f, SquareRank(ahead))];
        if (target != PIECE_EMPTY && (bWhite ? IsBlackPiece(target) : IsWhitePiece(target)))
            return false;
    }
    return true;
}

// A black pawn guarded by another black pawn diagonally behind it (above it).
bool IsChainedBlackPawn(const TChessboard& p, int square)
{
    const int rank = SquareRank(square) + 1;
    if (rank > 7)
        return false;
    for (const int df : {-1, 1}) {
        const int f = SquareFile(square) + df;
        if (f >= 0 && f < 8 && IsBlackPawnByte(p.m_aBoard[MakeSquare(f, rank)]))
            return true;
    }
    return false;
}

} // namespace

bool IsPawnChainLockPosition(const TChessboard& board)
{
    if (board.m_nBlackPawns == 0 || board.m_nWhiteQueens + board.m_nBlackQueens + board.m_nWhiteRooks +
                                            board.m_nBlackRooks !=
                                        0)
        return false;
    // Only a knight can work its way through the locked chains.
    if (board.m_nWhiteKnights == 0)
        return false;
    bool bChain = false;
    for (int square = 0; square < 64; ++square) {
        const BYTE man = board.m_aBoard[square];
        if (man != WHITE_PAWN && !IsBlackPawnByte(man))
            continue;
        if (!IsLockedPawn(board, square))
            return false;
        bChain = bChain || (IsBlackPawnByte(man) && IsChainedBlackPawn(board, square));
    }
    return bChain;
}

int FindFirstWhiteBishop(const TChessboard& board)
{
    for (int square = 0; square < 64; ++square)
        if (board.m_aBoard[square] == WHITE_BISHOP)
            return square;
    return -1;
}
