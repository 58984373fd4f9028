// Services of other parts of the engine that the FindForcedMate rules and the
// forcing-move lists call (declared in engine/heuristics/predicates/neighbour_services.h). Each
// body
// is a STAND-IN until its owner is built, saying what it answers until then.
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "engine/heuristics/predicates/neighbour_services.h"

// STAND-IN: the legal moves of Black counted by the legal move generator
// (Black to move), exactly one.
bool HasBlackExactlyOneLegalMove(TChessboard& board)
{
    if (board.IsWhiteToMove())
        return false;
    TMove moves[kMaxMoves];
    return ::GenerateLegalBlackMoves(board, moves) == 1;
}

// STAND-IN: false (no white man counts as the only guard of a promotion square).
bool IsOnlyGuardOfBlackPromotion(const TChessboard& board, int) { return false; }
