// Tests the Sea snake candidates ask while they build a white node: may the
// white king go to a square, how its walk to the approach square goes on,
// whether every black reply lets White win at once, two tests of the walk's
// end, and a two-level mate search that follows one black man. Scratch
// positions are the search context's slots of the next plies; the position
// asked about is left as it was.
#pragma once

#include "board/chessboard.h"
#include "engine/search/probes/null_move_probes.h"

struct TKingFieldSet;
struct TSeaSnakeDescriptor;
struct TSquareList24;

// The white king may go to the square: after White's turn is passed (when
// White is to move) the square is empty, holds the white king, a black pawn
// or the pendulum man on pendulum field 1, Black does not attack it with the
// king lifted, and the Sea snake verification passes it.
bool TestWhiteKingSquareForSeaSnake(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                    TSquareList24& work);

// The plan of the white king's walk to the approach square: 0 or 1 (1 when
// the walk must go on elsewhere first: towards open black pawns near the
// watch squares, or a walk over the field set). routeStep (may be null) gets
// the next square of the walk (255 none) where the plan names one; push
// tells whether a white pawn stands on a watch square or on the route.
// fieldSet may be null: the parity of the pendulum, the king's distance to
// the approach square and the plies left decides. pendulum is the pendulum
// man's square (255 none).
BYTE PlanSeaSnakeKingRoute(TChessboard& board, const TKingFieldSet* fieldSet, BYTE pendulum, BYTE& push,
                           BYTE* routeStep);

// Black to move after White's move: every black reply lets White mate in one,
// promote safely to a queen or force either; with no legal reply only a mate
// counts (the same test as DoAllBlackRepliesAllowMateOrSafeQueen).
inline bool DoAllBlackRepliesFailAfterPendulumMove(TChessboard& board)
{
    return DoAllBlackRepliesAllowMateOrSafeQueen(board);
}

// The black pawns of the second rank (marked or not), taken in square order
// until the first pawn above it, whose square in front is empty (a pawn free
// to advance) or which can take a white man diagonally in front.
BYTE CountBlackPawnsNotBlockedOnSecondRank(const TChessboard& board);

// White to move: a white king step off the first rank forces mate (searched
// with SH_SEASNAKE off).
bool CanWhiteKingReachSeventhByMatingStep(TChessboard& board);

// White to move: a mate found by the short searches, the temporary register
// or a two-level search over the pre-scored white moves and the replies the
// ordering keeps; the black man on the tracked square is followed, and its
// arrival on the partner square ends a line as won. Both squares may be 255.
bool SearchMateWithRepetitionCheck(TChessboard& board, int tracked, int partner);
