// Predicates of blockades and of the mobility of single men that the locked-
// position tests call (members declared in board/chessboard.h). Each body is a
// STAND-IN until its owner is built.
#include "board/chessboard.h"
#include "board/square_geometry.h"

namespace {


} // namespace

// STAND-IN: the walk down the file as its callers state it: each white man
// other than the king that the pawn could take leads to a pawn that stays
// blocked, until a black man other than the king or the white king stands in
// front; false past row 0. The recursion goes one row down per call.
bool TChessboard::WouldBlackPawnStayBlocked(int file, int rank) const
{
    if (!OnBoard(file, rank) || rank == 0)
        return false;
    for (int j = rank - 1; j >= 0; --j) {
        for (const int side : {file - 1, file + 1}) {
            if (side < 0 || side > 7)
                continue;
            const BYTE piece = m_aBoard[MakeSquare(side, j)];
            if (IsWhitePiece(piece) && piece != WHITE_KING && !WouldBlackPawnStayBlocked(side, j))
                return false;
        }
        const BYTE ahead = m_aBoard[MakeSquare(file, j)];
        if ((IsBlackPiece(ahead) && ahead != BLACK_KING) || ahead == WHITE_KING)
            return true;
    }
    return false;
}

// STAND-IN: the king-zone counters' test: a square next to the white king, on
// the board, not held by White and not attacked by Black (the king stays put).
bool TChessboard::HasWhiteKingUnattackedNeighbour() const
{
    const int king = WhiteKingSquare();
    return king >= 0 && AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        return !IsWhitePiece(m_aBoard[MakeSquare(f, r)]) && !IsSquareAttackedByBlack(f, r);
    });
}

// STAND-IN: the white king, lifted for the test, has a neighbour not held by
// White that Black does not attack.
bool TChessboard::CanWhiteKingMove() const
{
    const int king = WhiteKingSquare();
    if (king < 0)
        return false;
    TChessboard& self = const_cast<TChessboard&>(*this);
    self.m_aBoard[king] = PIECE_EMPTY;
    bool bMoves = false;
    for (int df = -1; df <= 1 && !bMoves; ++df)
        for (int dr = -1; dr <= 1 && !bMoves; ++dr) {
            const int f = m_byWhiteKingFile + df;
            const int r = m_byWhiteKingRank + dr;
            bMoves = (df != 0 || dr != 0) && OnBoard(f, r) && !IsWhitePiece(m_aBoard[MakeSquare(f, r)]) &&
                     !IsSquareAttackedByBlack(f, r);
        }
    self.m_aBoard[king] = WHITE_KING;
    return bMoves;
}

// STAND-IN: answers false (no black line piece gets through) until the
// blockade predicates of the heuristic catalogue are built.
bool TChessboard::CanBlackPieceReachSquareUnblocked(int) const { return false; }
