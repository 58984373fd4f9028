// Promotion and passed-pawn tests the white-move pre-evaluation applies to a
// candidate move in pawn endings.
#pragma once

#include "board/chessboard.h"

// Black to move: every black move onto the square still leaves White a forced
// or timely promotion (true when no black move lands there, or Black has
// none); a move after which White cannot win answers false.
bool DoesEveryBlackMoveOntoSquareAllowPromotion(TChessboard& position, int square);

// Black to move after White's candidate: every black reply leaves White ahead
// (a reply taking a white figure never does); a cut-off move that turns the
// pawn below White's capture square into a runner answers for all replies.
bool DoAllBlackRepliesLeaveWhiteAhead(TChessboard& position);

// Some white pawn promotes before Black can stop it. The scratch position is
// the caller's position after the candidate move, stored where the pawn test
// may use its next node; it is put back whole before the answer.
bool CanAnyWhitePawnPromoteInTime(TChessboard& scratch);

// A white pawn on the seventh rank can advance: its promotion square empty,
// neither square attacked by Black, and no black man able to attack the
// promotion square in one move.
bool HasSafeSeventhRankPawnPush(const TChessboard& position);
