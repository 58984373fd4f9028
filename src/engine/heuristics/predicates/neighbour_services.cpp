// Services of other parts of the engine that the FindForcedMate rules and the
// forcing-move lists call (members declared in board/chessboard.h). Each body
// is a STAND-IN until its owner is built, saying what it answers until then.
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"

// STAND-IN: the legal moves of Black counted by the legal move generator
// (Black to move), exactly one.
bool TChessboard::HasBlackExactlyOneLegalMove()
{
    if (IsWhiteToMove())
        return false;
    TMove moves[kMaxMoves];
    return ::GenerateLegalBlackMoves(*this, moves) == 1;
}

// STAND-IN: false (no white man counts as the only guard of a promotion square).
bool TChessboard::IsOnlyGuardOfBlackPromotion(int) const { return false; }

// STAND-IN: false (no mate in two by a checking move is looked for) until the
// heuristic verdict's services are built.
bool TChessboard::HasMateInTwoByCheckingMove() { return false; }
