#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/capture_safety.h"
#include "board/locked_positions.h"
#include "board/pawn_mobility.h"
#include "board/legality.h"
#include "board/piece_mobility.h"

namespace {

// The black pawn may move from -> to as far as a pin on its king allows.
bool IsPawnMoveFreeOfPin(const TChessboard& b, int from, int to) { return !IsBlackMoveBlockedByPin(b, from, to); }

// En passant onto the file beside: the white pawn there has just made its
// double step, the capturing pawn's pin allows the capture, and taking the
// white pawn off opens no line onto the black king.
bool CanTakeEnPassant(const TChessboard& b, int pawn, int side)
{
    const int f = SquareFile(pawn) + side, r = SquareRank(pawn);
    const int beside = MakeSquare(f, r);
    if (b.m_aBoard[beside] != WHITE_PAWN || b.m_LastMove.to != beside || b.m_LastMove.from != MakeSquare(f, 1))
        return false;
    const TMove capture{static_cast<BYTE>(pawn), static_cast<BYTE>(MakeSquare(f, r - 1)), 0, 0};
    return IsPawnMoveFreeOfPin(b, pawn, capture.to) && !DoesBlackEnPassantOpenLineToKing(b, capture);
}

} // namespace
#include "board/square_lists.h"

bool CanBlackPawnMove(const TChessboard& board, int square)
{
    if (square < 8 || square >= 64)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    // A marked pawn is barred from advancing (make-move refuses its push): only its captures count.
    if (board.m_aBoard[square - 8] == PIECE_EMPTY && (board.m_aBoard[square] & BLACK_PAWN_NO_PUSH) == 0 &&
        IsPawnMoveFreeOfPin(board, square, square - 8))
        return true;
    for (const int side : {-1, 1}) {
        if (f + side < 0 || f + side > 7)
            continue;
        const int target = MakeSquare(f + side, r - 1);
        if (IsWhitePiece(board.m_aBoard[target]) && IsPawnMoveFreeOfPin(board, square, target))
            return true;
    }
    if (r != 3)
        return false;
    for (const int side : {-1, 1})
        if (f + side >= 0 && f + side <= 7 && CanTakeEnPassant(board, square, side))
            return true;
    return false;
}

namespace {

// A white piece that cannot leave its squares stands in a black pawn's way for good.
bool IsWhitePieceLockedIn(const TChessboard& b, int square)
{
    switch (b.m_aBoard[square]) {
    case WHITE_BISHOP: return IsWhiteBishopLockedIn(b, square);
    case WHITE_ROOK: return IsWhiteRookLockedIn(b, square);
    case WHITE_KNIGHT: return IsWhiteKnightLockedIn(b, square);
    case WHITE_QUEEN: return IsWhiteBishopLockedIn(b, square) && IsWhiteRookLockedIn(b, square);
    default: return false;
    }
}

// The white piece beside the pawn's file bears on a square of that file below the pawn.
bool DoesWhitePieceCoverFileBelow(const TChessboard& b, int piece, int file, int rank)
{
    for (int r = rank - 1; r >= 0; --r)
        if (DoesPieceAttackSquare(b, MakeSquare(file, r), piece))
            return true;
    return false;
}

bool DoesManBarBlackPawn(const TChessboard& b, int square, int file, int rank)
{
    const BYTE man = b.m_aBoard[square];
    if (man == WHITE_KING || man == WHITE_PAWN)
        return true;
    const bool bOnFile = SquareFile(square) == file;
    if (IsBlackPiece(man))
        return bOnFile && b.IsPinnedToBlackKing(SquareFile(square), SquareRank(square));
    if (!IsWhitePiece(man))
        return false;
    const bool bInTheWay = bOnFile || DoesWhitePieceCoverFileBelow(b, square, file, rank);
    return bInTheWay && IsWhitePieceLockedIn(b, square);
}

} // namespace

bool CanBlackPawnRunFreely(const TChessboard& board, int file, int rank)
{
    if (rank == 0) {
        const int king = board.WhiteKingSquare();
        return king < 0 || KingDistance(king, MakeSquare(file, rank)) > 1;
    }
    for (int f = file - 1; f <= file + 1; ++f)
        for (int r = rank - 1; r >= 0 && f >= 0 && f < 8; --r)
            if (DoesManBarBlackPawn(board, MakeSquare(f, r), file, rank))
                return false;
    return true;
}

namespace {

// Below the black pawn on the square: more black pawns, then an empty square
// or the white king.
bool IsFileOpenBelowBlackPawn(const TChessboard& board, int square)
{
    for (int s = square - 8; s >= 0; s -= 8) {
        const BYTE man = board.m_aBoard[s];
        if (man == PIECE_EMPTY || man == WHITE_KING)
            return true;
        if (man != BLACK_PAWN) // a marked pawn closes the file: it cannot step on
            return false;
    }
    return false;
}

} // namespace

// The list is built square by square, each square's neighbourhood from the
// lower file and rank up.
bool CollectOpenBlackPawnsNearSquares(const TChessboard& board, int count, const BYTE* squares,
                                      const signed char* weights, TSquareList24& out)
{
    for (int i = 0; i < count; ++i) {
        const int centre = squares[i];
        if (centre < 0 || centre >= 64)
            continue;
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                const int f = SquareFile(centre) + df, r = SquareRank(centre) + dr;
                if (!OnBoard(f, r))
                    continue;
                const int s = MakeSquare(f, r);
                // Pawns free to advance only: a marked pawn never steps down its file.
                if (board.m_aBoard[s] == BLACK_PAWN && weights[s] != 0 && IsFileOpenBelowBlackPawn(board, s))
                    out.AddUnique(static_cast<BYTE>(s));
            }
    }
    return out.Count() != 0;
}
