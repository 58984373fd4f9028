// Position tests only the scoring pass of the white-move pre-evaluation asks
// (scoring_pass_predicates.cpp). Those that try moves play them in the next ply
// slot of the search context; none leaves the position it is given changed.
// CanWinLoneBlackFigureInstead and DoesEveryBlackReplyAllowSeventhRankPromotion
// use the slot of the scoring pass's trial position: the caller saves and
// restores that position around them where it still needs it.
#pragma once

#include "board/chessboard.h"

// White to move, m a white capture of a black pawn far from the black king:
// White does better to win Black's only figure instead (a capture of it that
// keeps the pawn in White's grasp and that Black cannot answer by saving the pawn).
bool CanWinLoneBlackFigureInstead(TChessboard& position, const TMove& m);

// Black to move: after every legal black reply White has a safe seventh-rank
// promotion. No legal reply: true when Black is mated; a cut-off reply refutes.
bool DoesEveryBlackReplyAllowSeventhRankPromotion(TChessboard& position);

// Black to move after a white capture (the parent is the position before it):
// the capture removed the last obstacle in front of some white pawn, whose way
// to the eighth rank is then free.
bool DoesCaptureFreePawnRoad(const TChessboard& position);

// Black to move: with the king lifted, a neighbouring square White does not
// reach is empty and farther from the edge than the king now stands, or holds
// a white man the king may take.
bool CanBlackKingStepOffEdgeOrCapture(TChessboard& position);

// Black to move: Black wins the man on the square within plies (1 or 3),
// following it when White moves it away; a cut-off black move counts for Black.
bool CanBlackWinManWithin(TChessboard& position, int square, int plies);

// The first occupied square below (file, rank) on the file, down to rank
// index 1, holds a white pawn that runs through outside the black king's square.
bool IsInFrontOfUncatchableWhitePawn(TChessboard& position, int file, int rank);

// A neighbour of the black king on files and ranks b-g / 2-7 (inner) or c-f /
// 3-6 (centre) that White does not attack, whatever stands on it.
bool HasBlackKingFreeInnerSquare(const TChessboard& position);
bool HasBlackKingFreeCentreSquare(const TChessboard& position);

// DoesPieceAttackSquare with the emptied square cleared for the question.
bool DoesPieceAttackSquareThrough(TChessboard& position, int target, int pieceSquare, int emptied);
