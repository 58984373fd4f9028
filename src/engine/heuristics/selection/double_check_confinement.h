// Double checks that leave the black king boxed in, with fewer than three
// flight squares: for the automatic choice of heuristics (the king stays
// boxed in after each step aside too) and for the surrounded-king verdict
// (right after the check). Declared here:
// HasDoubleCheckConfiningBlackKing, IsDoubtfulAssertBlackKingSurroundedB.
#pragma once

#include "board/chessboard.h"

enum class TDoubleCheckConfinement : BYTE {
    AtOnce,         // fewer than three flight squares right after the check
    AfterKingSteps, // and after each step of the king to a square free before the check
};

// Moves are played only on the context's child slots; the position is unchanged.
bool HasConfiningDoubleCheck(TChessboard& position, TDoubleCheckConfinement confinement);

// A double check after which the black king stays boxed in.
bool HasDoubleCheckConfiningBlackKing(TChessboard& board);

// A double check leaving the black king fewer than three flight squares (true keeps the reply).
bool IsDoubtfulAssertBlackKingSurroundedB(TChessboard& board, BYTE unused);
