// Pawn advances that keep the threat: after White has taken Black's queen,
// the white pawn moves from the sixth and seventh ranks to the seventh rank
// or to a queen after which every black defence still leaves White a threat
// of the level's strength. Appends after the `count` entries the list holds;
// the position is left as it was.
#pragma once

#include "board/chessboard.h"

template <int Level>
BYTE AddWhitePawnMovesKeepingThreat(TChessboard& board, BYTE count, TMove* list);
extern template BYTE AddWhitePawnMovesKeepingThreat<3>(TChessboard&, BYTE, TMove*);
extern template BYTE AddWhitePawnMovesKeepingThreat<4>(TChessboard&, BYTE, TMove*);
extern template BYTE AddWhitePawnMovesKeepingThreat<5>(TChessboard&, BYTE, TMove*);
extern template BYTE AddWhitePawnMovesKeepingThreat<6>(TChessboard&, BYTE, TMove*);
extern template BYTE AddWhitePawnMovesKeepingThreat<7>(TChessboard&, BYTE, TMove*);
extern template BYTE AddWhitePawnMovesKeepingThreat<8>(TChessboard&, BYTE, TMove*);
extern template BYTE AddWhitePawnMovesKeepingThreat<9>(TChessboard&, BYTE, TMove*);

// The pawn moves the members try, in their order (at most 48).
BYTE CollectPawnAdvances(TChessboard& board, TMove* out);
