// Tests that play one ply (sometimes two) in the search context's child slots
// and look at the result: Black's figure mobility, guarding a threatened man,
// White's safe captures with a threat, and rook captures of a black pawn with
// a mate or a mating threat (black_reply_predicates.cpp). The position asked
// about is left as it was.
#pragma once

#include "board/chessboard.h"

// 1 when a black man other than a pawn (the king included) has a legal move,
// else 0; with White to move, asked of the position after a white pass.
BYTE HasBlackNonPawnMove(TChessboard& board);

// Black to move: some reply keeps the black man on the square guarded (moved
// to a square White attacks where Black covers it, or guarded on its square
// after another man's move), or is cut off as a refutation.
bool HasBlackReplyGuardingMan(TChessboard& board, int square);

// White to move: White takes a black bishop, rook, queen or knight where
// Black cannot take back, and the capture checks or threatens mate in one.
bool HasSafeCaptureOfBlackPieceWithThreat(TChessboard& board);

// After a black pass (none when Black is in check) the pattern mate-in-one
// scan finds a mate; its move is left in the search context.
bool HasPatternMateAfterBlackPass(TChessboard& board);

// Black to move: some reply covers the mating square, or threatens to cover
// it with the man that moved, or is cut off. Replies onto the square of the
// white man that just moved (taking it was judged already) are passed over.
bool CanBlackReplyCoverMatingSquare(TChessboard& board, int matingSquare, int movedManSquare);

// The first man above the square on its file (up to the seventh rank) is an
// undefended black pawn that a white rook can take with a mate or a forced
// mating threat, or that the side-pawn and between-square tests let through:
// its square, else 0. The rook capture is tried on the position itself and
// undone exactly.
BYTE FindBlackPawnForRookCaptureWithMate(TChessboard& board, int square);
