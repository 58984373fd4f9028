// Pre-evaluation and ordering of White's candidate moves at the white nodes.
#include "board/chessboard.h"
#include "board/legality.h"
#include "engine/heuristics/single_queen_mate.h"

// STAND-IN: keeps the list and its order, finds no mate, gives no scheduler
// hint and no retry, until the white-move pre-evaluation is built.
BYTE TChessboard::SortWhiteMoves(BYTE count, TMove*, bool& bMateFound, BYTE& hint, bool, bool& bRetry)
{
    bMateFound = false;
    hint = 0;
    bRetry = false;
    return count;
}

// STAND-IN: every legal White move, no mate found, until the candidate-move
// preparation of the per-move evaluators is built. The buffer holds kMaxMoves.
BYTE TChessboard::GenerateWhiteCandidateMoves(TMove* moves, bool& bMateFound)
{
    bMateFound = false;
    return GenerateLegalWhiteMovesUnderSingleQueenMate(*this, moves);
}
