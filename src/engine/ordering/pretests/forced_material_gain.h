// Forced material-gain searches of the white-move pre-evaluation
// (forced_material_gain.cpp), members of the walk the auxiliary material
// searches share (engine/heuristics/material_gain/material_gain_walk.h). Plies odd: White
// to move; even: Black to move. Every move is made on the next node; the
// position asked about is unchanged.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// White's first moves that win at least the minimum gain against every
// defence within the plies (promotions worth their value less 1); a move
// wins at once only with a net lead of 11 while Black keeps a bishop, rook,
// queen or knight. With an output buffer (kMaxMoves records) every such move
// is written in generation order and their number returned; without one, 1
// at the first and 0 when there is none.
BYTE ListWhiteMovesForcingMaterialGain(TChessboard& board, BYTE plies, std::int16_t minimumGain,
                                       std::int16_t balance, TMove* out);

// Some white move wins at least the minimum gain against every defence
// within the plies: promotions count their value less 3, and Black taking a
// white pawn on the seventh rank costs White 3.
bool CanWhiteForceMaterialGain(TChessboard& board, int plies, std::int16_t minimumGain, std::int16_t balance);

// Black to move: after every legal black move White wins back what Black
// took (plus 2) with a capture worth more than a pawn within the plies, or,
// when the moved man hangs and checks or attacks a white figure and plies
// enough are left, within two plies more. No legal move: true only when
// Black is mated; a cut-off reply refutes.
bool CanWhiteRegainMaterialAfterEveryBlackMove(TChessboard& board, BYTE plies);
