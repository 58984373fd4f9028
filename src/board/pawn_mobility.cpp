#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/square_geometry.h"

// STAND-IN: generates the pawn's moves (en passant included) and keeps the
// legal ones, until the per-move evaluators bring their own test.
bool TChessboard::CanBlackPawnMove(int square) const
{
    if (square < 0 || square >= 64)
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = GenerateBlackPawnMoves(SquareFile(square), SquareRank(square), moves);
    return FilterLegalBlackMoves(moves, n) != 0;
}

namespace {

// A white piece that cannot leave its squares stands in a black pawn's way for good.
bool IsWhitePieceLockedIn(const TChessboard& b, int square)
{
    switch (b.m_aBoard[square]) {
    case WHITE_BISHOP: return b.IsWhiteBishopLockedIn(square);
    case WHITE_ROOK: return b.IsWhiteRookLockedIn(square);
    case WHITE_KNIGHT: return b.IsWhiteKnightLockedIn(square);
    case WHITE_QUEEN: return b.IsWhiteBishopLockedIn(square) && b.IsWhiteRookLockedIn(square);
    default: return false;
    }
}

// The white piece beside the pawn's file bears on a square of that file below the pawn.
bool DoesWhitePieceCoverFileBelow(const TChessboard& b, int piece, int file, int rank)
{
    for (int r = rank - 1; r >= 0; --r)
        if (b.DoesPieceAttackSquare(MakeSquare(file, r), piece))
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

bool TChessboard::CanBlackPawnRunFreely(int file, int rank) const
{
    if (rank == 0) {
        const int king = WhiteKingSquare();
        return king < 0 || KingDistance(king, MakeSquare(file, rank)) > 1;
    }
    for (int f = file - 1; f <= file + 1; ++f)
        for (int r = rank - 1; r >= 0 && f >= 0 && f < 8; --r)
            if (DoesManBarBlackPawn(*this, MakeSquare(f, r), file, rank))
                return false;
    return true;
}
