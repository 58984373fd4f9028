// White's mate threats and the black threats to White's king shelter, asked
// by the forcing-line steps of Black's reply ordering about the position
// after a reply (White to move).
#pragma once

#include "board/chessboard.h"

// White has a check after which every black reply allows a mate in one (or
// that mates at once), or a quiet move after which White would mate in one
// if Black passed. False with one ply left. Moves are tried on copies in the
// context's child slots; the position is left as it was.
bool HasWhiteMateInTwoOrMateThreat(TChessboard& position);

// The black man that just moved attacks a white man next to the white king
// that is frozen by a pin, that no other white man covers or can cover, that
// Black attacks twice and that White cannot save by taking the moved man or
// by a safe check: the highest value (pawn 1, bishop and knight 3, rook 5,
// queen 9) of such a man, 0 when there is none. The strict form also wants a
// direct black attacker that could take along the pin line (a queen; a
// bishop off the king's file, a rook on it).
BYTE GetThreatenedWhitePieceValueNearWhiteKing(TChessboard& position);
BYTE GetThreatenedWhitePieceValueNearWhiteKingStrict(TChessboard& position);
