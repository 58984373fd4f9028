// Whether a black man has a legal move, read from the board without
// generating moves, and whether Black's en passant capture would open a line
// onto the black king (declared in board/piece_mobility.h); and whether
// Black is stalemated (TChessboard::IsBlackStalemated).
#include "board/black_mobility.h"
#include "board/chessboard.h"
#include "board/pawn_mobility.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/piece_mobility.h"

namespace {

// The white pawn beside the black pawn on (file, 3) has just made its double
// step on the neighbouring file df away.
bool IsEnPassantVictimBeside(const TChessboard& b, int file, int df)
{
    const int f = file + df;
    if (f < 0 || f > 7)
        return false;
    const TMove& last = b.m_LastMove;
    return b.m_aBoard[MakeSquare(f, 3)] == WHITE_PAWN && last.from == MakeSquare(f, 1) && last.to == MakeSquare(f, 3) &&
           b.m_aBoard[MakeSquare(f, 2)] == PIECE_EMPTY;
}

bool CanBlackPawnMoveLegally(const TChessboard& b, int file, int rank)
{
    if (rank == 0)
        return false;
    const int below = MakeSquare(file, rank - 1);
    // A marked pawn is barred from advancing (make-move refuses its push): only its captures count.
    if (b.m_aBoard[below] == PIECE_EMPTY && (b.m_aBoard[MakeSquare(file, rank)] & BLACK_PAWN_NO_PUSH) == 0 &&
        IsBlackMoveFreeOfPin(b, file, rank, file, rank - 1))
        return true;
    for (const int df : {-1, 1}) {
        const int f = file + df;
        if (f < 0 || f > 7)
            continue;
        if (IsWhitePiece(b.m_aBoard[MakeSquare(f, rank - 1)]) && IsBlackMoveFreeOfPin(b, file, rank, f, rank - 1))
            return true;
        if (rank == 3 && IsEnPassantVictimBeside(b, file, df) && IsBlackMoveFreeOfPin(b, file, rank, f, rank - 1)) {
            TMove move;
            move.from = static_cast<BYTE>(MakeSquare(file, rank));
            move.to = static_cast<BYTE>(MakeSquare(f, rank - 1));
            if (!DoesBlackEnPassantOpenLineToKing(b, move))
                return true;
        }
    }
    return false;
}

} // namespace

bool CanBlackPieceMoveLegally(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    const BYTE man = board.m_aBoard[MakeSquare(file, rank)];
    if (!IsBlackPiece(man))
        return false;
    switch (PieceType(man)) {
    case TYPE_KING: return board.CanBlackKingMove(file, rank) != 0;
    case TYPE_ROOK: return CanBlackPieceStepOrthogonally(board, file, rank);
    case TYPE_BISHOP: return CanBlackPieceStepDiagonally(board, file, rank);
    case TYPE_QUEEN: return CanBlackPieceStepOrthogonally(board, file, rank) || CanBlackPieceStepDiagonally(board, file, rank);
    case TYPE_KNIGHT: return CanBlackKnightMove(board, file, rank);
    case TYPE_PAWN: return CanBlackPawnMoveLegally(board, file, rank);
    default: return false;
    }
}

bool DoesBlackEnPassantOpenLineToKing(const TChessboard& board, const TMove& move)
{
    const int king = board.BlackKingSquare();
    if (king < 0 || move.from > 63 || move.to > 63)
        return false;
    const int captured = MakeSquare(SquareFile(move.to), SquareRank(move.from));
    if (AreOnDiagonal(captured, king)) {
        if (!IsPathClear(board.m_aBoard, captured, king))
            return false;
        const int df = Sign(SquareFile(captured) - SquareFile(king)), dr = Sign(SquareRank(captured) - SquareRank(king));
        const BYTE first = FirstManMetByStep(board, SquareFile(captured), SquareRank(captured), df, dr);
        return IsWhitePiece(first) && (first & WHITE_BISHOP) == WHITE_BISHOP && PieceType(first) != TYPE_KNIGHT;
    }
    if (SquareRank(king) != SquareRank(move.from) || captured == king)
        return false;
    // The capturing pawn leaves the rank too: the line is looked along on a copy without it.
    const TChessboard lifted = CopyWithSquareEmptied(board, move.from);
    if (!IsPathClear(lifted.m_aBoard, captured, king))
        return false;
    const int df = Sign(SquareFile(captured) - SquareFile(king));
    const BYTE first = FirstManMetByStep(lifted, SquareFile(captured), SquareRank(captured), df, 0);
    return IsWhitePiece(first) && (first & WHITE_ROOK) == WHITE_ROOK && PieceType(first) != TYPE_KNIGHT;
}

bool TChessboard::IsBlackStalemated() const
{
    if (m_chBlackKingChecker >= 0 || CanBlackKingMove(m_byBlackKingFile, m_byBlackKingRank))
        return false;
    for (int sq = 0; sq < 64; ++sq) {
        const BYTE piece = m_aBoard[sq];
        // Wide pawn test: a marked pawn may still have a capture, so every pawn is asked.
        if ((piece & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN) {
            if (CanBlackPawnMove(*this, sq))
                return false;
        } else if (piece == BLACK_BISHOP || piece == BLACK_ROOK || piece == BLACK_QUEEN || piece == BLACK_KNIGHT) {
            if (CanBlackPieceMoveLegally(*this, SquareFile(sq), SquareRank(sq)))
                return false;
        }
    }
    return true;
}
