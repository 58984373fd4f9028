// Short searches the Sea snake candidates run at particular moments of a
// line, each from White's point of view: the white moves that leave Black
// nothing better than a short mate or a harmless swing back, the mate after a
// black promotion (stored in the temporary register), and the moves of one
// white man that threaten a short mate were Black to pass. Scratch positions
// are the search context's slots of the next plies.
#pragma once

#include "board/chessboard.h"

// White to move: the moves (generated order kept) after which every black
// reply either swings the man Black just moved back without repeating a
// position, or brings some man back to its square with Black then short of
// moves, or allows a mate within two moves. Moves that leave Black without a
// reply are collected too. The count written to out (room for kMaxMoves).
BYTE CollectWhiteMovesForcingMateOrRepetition(TChessboard& board, TMove* out);
// The same collection with the quicker-mate search of the computed depth as
// the mate test.
BYTE CollectWhiteMovesForcingQuickMate(TChessboard& board, TMove* out);

// White to move after a black promotion: a mate within four moves against
// the replies the ordering keeps; the mating first move goes to the search
// context's mating-move slot. Found and not-found answers (the latter only
// when no reply list was cut short) are stored in the temporary register.
bool FindMateAfterBlackPromotion(TChessboard& board);

// Appends to moves (after count; room for kMaxMoves) the moves of the white
// man on the square that give no check, leave it where Black cannot take it
// and would mate within two moves were Black to pass; a move already in the
// array is not added again. The new count.
BYTE AddRookMovesThreateningMateInOne(TChessboard& board, int square, BYTE count, TMove* moves);
