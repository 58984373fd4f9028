// The walk the material-gain searches share (material_gain_searches.cpp): a
// full-width search over White's moves and Black's replies in which each
// member counts promotions and Black's captures its own way and may ask more
// of a winning move. Every move is made on the next node; the position asked
// about is unchanged. Plies odd: White to move; even: Black to move.
#pragma once

#include "board/chessboard.h"

namespace material_gain {

enum class TGainMember {
    AllBlackFigures, // promotions less 1; success leaves Black no figure
    AbovePawn,       // promotions less 3; success needs a move worth more than a pawn
    Plain,           // promotions less 3; no further condition
    ForcingList,     // promotions less 1; while Black keeps a figure success needs a net 11
};

// The member's search from the position: White (plies odd) or Black (even) to move.
template <TGainMember Member>
bool SearchMaterialGain(TChessboard& board, int plies, int required, int balance);

// One white move of the walk: played on the next node, it wins the required
// gain at once or the search goes on after it (false when it is rejected).
template <TGainMember Member>
bool TryWhiteGainMove(TChessboard& board, const TMove& move, int plies, int required, int balance);

extern template bool TryWhiteGainMove<TGainMember::ForcingList>(TChessboard&, const TMove&, int, int, int);
extern template bool SearchMaterialGain<TGainMember::AllBlackFigures>(TChessboard&, int, int, int);
extern template bool SearchMaterialGain<TGainMember::AbovePawn>(TChessboard&, int, int, int);
extern template bool SearchMaterialGain<TGainMember::Plain>(TChessboard&, int, int, int);
extern template bool SearchMaterialGain<TGainMember::ForcingList>(TChessboard&, int, int, int);

} // namespace material_gain
