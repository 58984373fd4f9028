// The single-move tests of the route filter (White's moves that stop a black
// man's step): does a white move give check, which king steps uncover a white
// line piece onto a square, does a move pin the black man against its step,
// and is such a pinning move refuted after all.
#pragma once

#include "board/chessboard.h"

// The move gives check, directly or by uncovering a white line piece;
// castling by its rook alone, a queen move only directly. The man is still on
// its from square.
bool DoesWhiteMoveGiveCheck(TChessboard& position, const TMove& move);
// A pawn's move to the eighth rank: the promoted man checks (the pawn lifted
// meanwhile, so a line through its square counts), or the move uncovers a line.
bool DoesWhitePromotionGiveCheck(TChessboard& position, const TMove& move);
// An en passant capture: the pawn checks from its destination, or a line
// through its square or the taken pawn's opens onto the black king.
bool DoesWhiteEnPassantGiveCheck(const TChessboard& position, const TMove& move);

// The move leaves a white line piece with a clear line to the black king:
// the man on the move's from square stood between them and leaves the line.
bool DoesWhiteMoveUncoverCheck(const TChessboard& position, const TMove& move);

// White king steps that leave the line between the king and the square when
// the squares between are empty and the first man behind the king is a white
// line piece of the line's kind: the steps to squares Black does not attack
// with the king lifted, never onto a white man (neither along the line);
// from, to and flags 0 written, the count answered. Steps file by file, a
// file's ranks upward.
BYTE ListWhiteKingMovesUnmaskingLine(const TChessboard& position, int file, int rank, TMove* out);

// After the move the black man on manSquare is pinned to its king and its
// step to routeSquare would leave the pin line. Plays the move on the
// position for the test and takes it back.
bool DoesWhiteMovePinBlackMan(TChessboard& position, const TMove& move, int manSquare, int routeSquare);

// A pinning move found by the test above fails: with 14 plies left or more,
// the man next to the black king and its route square too, White's force thin
// (or the edge pattern of SH_KEEPKINGONTHEEDGE), the move discovering no
// check: the move is refused, it repeats an earlier position of the line, or
// a black king step next to the route square leaves White no route move but
// ones of key 1. Uses the search context's next nodes.
bool IsPinningMoveRefuted(TChessboard& position, const TMove& move, int manSquare, int routeSquare);
