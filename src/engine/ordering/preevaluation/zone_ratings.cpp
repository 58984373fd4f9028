#include "engine/ordering/preevaluation/zone_ratings.h"

#include "board/black_king_region.h"
#include "board/square_geometry.h"
#include "engine/ordering/pretests/black_pawn_stoppers.h"

namespace {

// White stops the black pawn on the square: a man stands on its way, a white
// piece reaches the pawn or its way (the pre-evaluation's stopper test), a
// white pawn takes it, or the white king comes in time.
bool CanWhiteStopBlackPawn(const TChessboard& board, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    for (int s = square - 8; s >= 0; s -= 8)
        if (board.m_aBoard[s] != PIECE_EMPTY)
            return true;
    for (const int side : {f - 1, f + 1})
        if (side >= 0 && side < 8 && board.m_aBoard[MakeSquare(side, r - 1)] == WHITE_PAWN)
            return true;
    if (CanWhitePieceStopBlackPawn(board, square))
        return true;
    // The pawn needs r moves; the king stops it when it stands next to the
    // promotion square by then (it takes the new queen), and with Black to
    // move the pawn makes the first move.
    const int king = board.WhiteKingSquare();
    const int moves = board.IsWhiteToMove() ? r : r - 1;
    return king >= 0 && KingDistance(king, MakeSquare(f, 0)) <= moves + 1;
}

} // namespace

BYTE FindUnstoppableBlackPawnInLowerHalf(const TChessboard& board)
{
    for (int s = 8; s < 32; ++s)
        if (board.m_aBoard[s] == BLACK_PAWN && !CanWhiteStopBlackPawn(board, s))
            return static_cast<BYTE>(s);
    return NO_SQUARE;
}
