// Recursive material-gain and checking searches that the per-move evaluators
// and the first-move preparation run after a white candidate move
// (material_gain_searches.cpp). Every move is made on the next node; the
// position asked about is unchanged.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Plies odd: White to move; even: Black to move. Balance and gain in pawn
// units. White wins at least the required gain within the plies and leaves
// Black without a bishop, rook, queen or knight (promotions worth their
// value less the pawn's).
bool CanWhiteForceGainOfAllBlackFigures(TChessboard& board, int plies, std::int16_t requiredGain, std::int16_t balance);
// White wins at least the required gain by a capture worth more than a pawn
// (promotions worth their value less 3; Black's capture of a white pawn on
// the seventh rank costs 3); after such a capture the plain search
// (CanWhiteForceMaterialGain, engine/ordering/pretests/forced_material_gain.h)
// goes on.
bool CanWhiteForceMaterialGainAbovePawn(TChessboard& board, int plies, std::int16_t requiredGain, std::int16_t balance);
// White keeps giving safe checks that repeat nothing, against every defence,
// for the given number of White moves (a mate ends the line with success).
bool CanWhiteKeepCheckingSafely(TChessboard& board, int depth);
