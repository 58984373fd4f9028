#include "board/chessboard.h"
#include "board/move_list.h"

// STAND-IN: generates the man's moves and keeps the legal ones, until the
// heuristic position predicates bring their own test.
bool TChessboard::CanBlackPieceMoveLegally(int file, int rank) const
{
    if (file < 0 || file > 7 || rank < 0 || rank > 7)
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = GenerateBlackPieceMoves(MakeSquare(file, rank), moves);
    return FilterLegalBlackMoves(moves, n) != 0;
}
