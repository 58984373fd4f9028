// The post-move heuristics of the white nodes: after White's move, on the
// child (Black to move), the SH_ heuristics that may cut the move from the
// search. They run as ApplyPostMoveHeuristics (declared in
// board/chessboard.h, defined in engine/search/nodes/post_move_heuristics.cpp).
#pragma once

#include "board/chessboard.h"
#include "board/special_heuristics.h"

// The heuristics that take part; a child with none of them in its mask needs no call.
constexpr DWORD kPostMoveHeuristics = SH_DONTLETPROMOTEDFIGUREMOVE | SH_ASSERTBLACKKINGSURROUNDED |
                                      SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETFIGUREUNBLOCK | SH_DONTLEAVEMAINDIAGONAL |
                                      SH_KEEPKINGONTHEEDGE | SH_SWEEPINGWHITEROOK;
static_assert(kPostMoveHeuristics == 0x20808A6);

// Whose tests they are: the white nodes of the solve (and the verification
// search), or the refutation and root-filter white nodes, whose sweeping-rook
// test keeps the heuristic inside the white-move pre-evaluation for a man that
// Black's last move brought onto the capture square.
enum class TPostMoveCaller : BYTE { WhiteNode, RefutationOrRootFilter };

// The mode of the free-field count of the surrounded-king test, Black not in
// check: 1 when White's queens and rooks (all rooks counting as one) are two,
// or one with a pawn that promotes safely; else 0.
BYTE FreeFieldCountMode(const TChessboard& child);

// The post-move heuristics on this child of parent (engine/search/nodes/post_move_heuristics.cpp):
// true when one cuts White's move, its SH_ bit in *pReason. Not a pure test: it may lift
// SH_SWEEPINGWHITEROOK from this child's mask, or set the lost-figure bit of its position bits.
bool ApplyPostMoveHeuristics(TChessboard& board, const TChessboard& parent, DWORD* pReason,
                             TPostMoveCaller caller = TPostMoveCaller::WhiteNode);
// The same tests as the solve entry runs them on a first move (board) of the
// root: the tests that a marked black move defers to White's node are due
// whenever the root was reached by a black move.
bool ApplyFirstMovePreTests(TChessboard& board, const TChessboard& root, DWORD* pReason,
                            TPostMoveCaller caller = TPostMoveCaller::WhiteNode);
