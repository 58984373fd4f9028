// Predicates of blockades and of the mobility of single men that the locked-
// position tests call.
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/blockade_predicates.h"

// A black pawn on (file, rank) can never leave its file nor reach rank 1:
// walking down its file, every white man other than the king it could take
// stands on a square from which a pawn would itself stay blocked, until a
// black man other than the king, or the white king, stands in its way. White
// men other than the king straight ahead are no obstacle here (they may move
// away), nor is the black king.
bool IsBlackPawnBlockedForever(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank) || rank == 0)
        return false;
    for (int r = rank - 1; r >= 0; --r) {
        for (const int side : {file - 1, file + 1}) {
            if (side < 0 || side > 7)
                continue;
            const BYTE piece = board.m_aBoard[MakeSquare(side, r)];
            if (IsWhitePiece(piece) && piece != WHITE_KING && !IsBlackPawnBlockedForever(board, side, r))
                return false;
        }
        const BYTE ahead = board.m_aBoard[MakeSquare(file, r)];
        if ((IsBlackPiece(ahead) && ahead != BLACK_KING) || ahead == WHITE_KING)
            return true;
    }
    return false;
}

// STAND-IN: answers false (no black line piece gets through) until the
// blockade predicates of the heuristic catalogue are built.
bool CanBlackPieceReachSquareUnblocked(const TChessboard& board, int) { return false; }
