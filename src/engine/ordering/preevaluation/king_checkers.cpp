// Checkers of either king found on the board, and the checker a king's
// checker field names.
#include "engine/ordering/preevaluation/king_checkers.h"

#include "board/attacks.h"
#include "board/square_geometry.h"

namespace {

// The checker of the king of the side given (bWhiteKing: the white king, found
// among Black's men), in the order the header gives.
template <bool bWhiteKing>
BYTE FindCheckerOf(const TChessboard& board)
{
    const int king = bWhiteKing ? board.WhiteKingSquare() : board.BlackKingSquare();
    if (king < 0)
        return NO_SQUARE;
    const BYTE colour = bWhiteKing ? COLOR_BLACK : COLOR_WHITE;
    const int f = SquareFile(king), r = SquareRank(king);
    // A pawn checks from the rank above the white king or below the black one.
    const int pawnRank = bWhiteKing ? r + 1 : r - 1;
    if (bWhiteKing ? r < 6 : r > 1)
        for (const int side : {-1, 1}) {
            if (!OnBoard(f + side, pawnRank))
                continue;
            const BYTE man = board.m_aBoard[MakeSquare(f + side, pawnRank)];
            if (bWhiteKing ? IsBlackPawnByte(man) : man == WHITE_PAWN)
                return static_cast<BYTE>(MakeSquare(f + side, pawnRank));
        }
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            int lf = f + df, lr = r + dr;
            while (OnBoard(lf, lr) && board.m_aBoard[MakeSquare(lf, lr)] == PIECE_EMPTY) {
                lf += df;
                lr += dr;
            }
            if (!OnBoard(lf, lr))
                continue;
            const BYTE man = board.m_aBoard[MakeSquare(lf, lr)];
            const BYTE slider = colour | (df != 0 && dr != 0 ? TYPE_BISHOP : TYPE_ROOK);
            if (man == slider || man == (colour | TYPE_QUEEN))
                return static_cast<BYTE>(MakeSquare(lf, lr));
        }
    for (const auto& j : kKnightJumpSteps)
        if (OnBoard(f + j[0], r + j[1]) && board.m_aBoard[MakeSquare(f + j[0], r + j[1])] == (colour | TYPE_KNIGHT))
            return static_cast<BYTE>(MakeSquare(f + j[0], r + j[1]));
    return NO_SQUARE;
}

// The checker's square a king's checker field names; in a double check the
// last mover, or without a parent the first checker found.
template <bool bWhiteKing>
BYTE CheckerSquareOf(const TChessboard& board)
{
    const signed char c = bWhiteKing ? board.m_chWhiteKingChecker : board.m_chBlackKingChecker;
    if (c != DOUBLE_CHECK)
        return c >= 0 && c < 64 ? static_cast<BYTE>(c) : NO_SQUARE;
    return board.m_pParent != nullptr ? board.m_LastMove.to : FindCheckerOf<bWhiteKing>(board);
}

} // namespace

BYTE FindBlackCheckerOfWhiteKing(const TChessboard& board) { return FindCheckerOf<true>(board); }

BYTE FindWhiteCheckerOfBlackKing(const TChessboard& board) { return FindCheckerOf<false>(board); }

BYTE GetWhiteKingCheckerPiece(const TChessboard& board, BYTE& file, BYTE& rank)
{
    const BYTE square = CheckerSquareOf<true>(board);
    if (square >= 64) {
        file = rank = NO_SQUARE;
        return PIECE_EMPTY;
    }
    file = static_cast<BYTE>(SquareFile(square));
    rank = static_cast<BYTE>(SquareRank(square));
    return board.m_aBoard[square];
}

BYTE GetBlackKingCheckerSquare(const TChessboard& board) { return CheckerSquareOf<false>(board); }
