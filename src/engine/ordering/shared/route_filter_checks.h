// The single-move tests of the route filter (White's moves that stop a black
// man's step): does a white move give check, which king steps uncover a white
// line piece onto a square, does a move pin the black man against its step,
// and is such a pinning move refuted after all.
#pragma once

#include "board/chessboard.h"
#include "engine/heuristics/predicates/heuristic_services_hook.h"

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
