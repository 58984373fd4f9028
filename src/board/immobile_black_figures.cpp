// Tests of black figures that cannot move now (declared in board/immobile_black_figures.h).
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/immobile_black_figures.h"

namespace {

bool HoldsWhiteManOtherThanKing(const TChessboard& b, int f, int r)
{
    const BYTE v = b.m_aBoard[MakeSquare(f, r)];
    return IsWhitePiece(v) && v != WHITE_KING;
}

// A free diagonal step of a bishop onto an edge square next to the black king
// leads nowhere when White would not cover that square without the bishop.
bool IsEdgeStepBesideBlackKingUseless(const TChessboard& b, int square, int f, int r)
{
    const int bk = b.BlackKingSquare();
    const int t = MakeSquare(f, r);
    if (bk < 0 || !(f == 0 || f == 7 || r == 0 || r == 7) || KingDistance(t, bk) != 1)
        return false;
    TChessboard lifted = b;
    lifted.PutPiece(square, PIECE_EMPTY);
    return !lifted.IsSquareAttackedByWhiteScanningLines(f, r);
}

} // namespace

// Every white pawn counts as immobile here: the callers route pieces only.
bool IsWhitePieceImmobile(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    const BYTE man = board.m_aBoard[square];
    if (!IsWhitePiece(man) || man == WHITE_KING)
        return false;
    if (man == WHITE_PAWN)
        return true;
    const int file = SquareFile(square), rank = SquareRank(square);
    if (man == WHITE_KNIGHT) {
        for (const auto& j : kKnightJumpSteps)
            if (OnBoard(file + j[0], rank + j[1]) && !HoldsWhiteManOtherThanKing(board, file + j[0], rank + j[1]))
                return false;
        return true;
    }
    if ((man & WHITE_ROOK) == WHITE_ROOK)
        for (const auto& s : kStraightNeighbourSteps)
            if (OnBoard(file + s[0], rank + s[1]) && !HoldsWhiteManOtherThanKing(board, file + s[0], rank + s[1]))
                return false;
    if ((man & WHITE_BISHOP) == WHITE_BISHOP)
        for (const auto& s : kDiagonalNeighbourSteps) {
            const int f = file + s[0], r = rank + s[1];
            if (OnBoard(f, r) && !HoldsWhiteManOtherThanKing(board, f, r) &&
                !IsEdgeStepBesideBlackKingUseless(board, square, f, r))
                return false;
        }
    return true;
}
