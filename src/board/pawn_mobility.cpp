#include "board/chessboard.h"
#include "board/move_list.h"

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
