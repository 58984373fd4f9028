// Tests of a black king that has just been driven onto the edge, read by the
// white nodes to try the king-on-the-edge search first.
#include <algorithm>
#include <cstdlib>

#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "board/special_heuristics.h"
#include "engine/search/nodes/black_node_edge.h"

namespace {

int Colour(int square) { return (SquareFile(square) + SquareRank(square)) & 1; }

int FindMan(const TChessboard& position, BYTE piece)
{
    for (int square = 0; square < 64; ++square)
        if (position.m_aBoard[square] == piece)
            return square;
    return -1;
}

// The material in which a black king on the edge may be stuck: no rook or
// queen on either side; Black one bishop and no knight (or nothing while the
// one-colour play stands for the bishop); White at most one bishop, with the
// lists valid; the two bishops on squares of different colours.
bool IsEdgeMaterial(const TChessboard& position)
{
    if (position.m_nWhiteRooks + position.m_nWhiteQueens + position.m_nBlackRooks + position.m_nBlackQueens != 0)
        return false;
    const bool bBishop = position.m_nBlackBishops == 1 && position.m_nBlackKnights == 0;
    const bool bNone = position.m_nBlackBishops == 0 && position.m_nBlackKnights == 0 &&
                       (position.m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE) && IsOneColourPlay(position);
    if (!bBishop && !bNone)
        return false;
    if (position.m_nWhiteBishops > 1 || !position.m_bPieceSquaresValid)
        return false;
    if (position.m_nWhiteBishops == 1 && position.m_nBlackBishops == 1) {
        const int white = position.m_aWhiteBishopSquares[0];
        const int black = FindMan(position, BLACK_BISHOP);
        if (white >= 64 || black < 0 || Colour(white) == Colour(black))
            return false;
    }
    return true;
}

bool CannotBlackKingMove(const TChessboard& position)
{
    return position.CanBlackKingMove(position.m_byBlackKingFile, position.m_byBlackKingRank) == 0;
}

} // namespace

bool TestLastBlackKingMoveSpecialCase(TChessboard& board)
{
    const TSearchContext* X = board.m_pSearchContext;
    if (X == nullptr || !X->m_solveFlags.KingMoveSpecialCaseEnabled() || board.m_pParent == nullptr || board.m_pParent->m_pParent == nullptr)
        return false;
    const TChessboard& A = *board.m_pParent;
    const int kingTo = A.m_LastMove.to;
    if (board.m_aBoard[kingTo] != BLACK_KING || !IsInnerSquare(A.m_LastMove.from))
        return false;

    // White's king stepped onto the first rank behind a black pawn and closed in
    // (either pawn byte: one marked as barred from advancing stands there as well).
    const int whiteTo = board.m_LastMove.to;
    const int whiteKing = board.WhiteKingSquare();
    const int blackKing = board.BlackKingSquare();
    if (whiteTo == whiteKing && SquareRank(whiteTo) == 0 && (board.m_aBoard[whiteTo + 8] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN &&
        KingDistance(whiteKing, blackKing) == 2 && A.WhiteKingSquare() >= 0 &&
        KingDistance(A.WhiteKingSquare(), A.BlackKingSquare()) > 2 && CannotBlackKingMove(board))
        return true;

    if (!IsEdgeSquare(kingTo) || !IsEdgeMaterial(board))
        return false;
    return CannotBlackKingMove(board);
}

bool IsBlackKingStuckAfterEdgeStep(const TChessboard& board)
{
    const TSearchContext* X = board.m_pSearchContext;
    // The king-on-edge search is a heuristic fallback: the dialog's "Enable heur.fallback" gates it.
    if (X == nullptr || !X->m_solveFlags.HeuristicsFallback() || board.m_pParent == nullptr)
        return false;
    const int kingTo = board.m_LastMove.to;
    if (board.m_aBoard[kingTo] != BLACK_KING || kingTo != board.BlackKingSquare() || !IsInnerSquare(board.m_LastMove.from) ||
        !IsEdgeSquare(kingTo))
        return false;
    return IsEdgeMaterial(board) && CannotBlackKingMove(board);
}
