// Position tests the scoring pass of the white-move pre-evaluation asks of the
// node and of the positions after White's moves (scoring_pass_services.cpp).
#pragma once

#include "board/chessboard.h"

// Under a one-colour play mode: White can take (CanWhiteCaptureOnSquare) a
// black man other than the king on a square of the mode's colour (both
// colours in the separated-bishop mode). False outside one-colour play.
bool CanWhiteCaptureOnPlayColour(const TChessboard& position);

// With the queen (on queenSquare, NO_SQUARE when none) lifted: the fewest
// bishop moves from a square next to the black king of the target's colour,
// holding no black man, to the target square; 255 when there is none.
BYTE GetBishopDistanceToKingZone(TChessboard& position, int target, int queenSquare);

// White to move wins a black bishop, rook, queen or knight with one capture.
bool CanWhiteWinBlackFigureNow(TChessboard& position);

// Black to move: some black reply takes the black man on the square to
// safety or covers it, or is answered with the cut-off code.
bool CanBlackRescueManOnSquare(TChessboard& position, int square);

// White attacks the square with two or more men (pinned and x-ray attackers
// counted), or with one that does not stand on `from`.
bool IsSquareAttackedByOtherWhiteMan(const TChessboard& position, int square, int from);

// Black to move: every legal black reply concedes material to White. A reply
// that takes a white figure or that make-move cuts off holds; the others
// concede when the man moved hangs, a white pawn promotes in time, or (three
// plies or more left) a pawn moved and White then wins a black figure with a
// capture. Without a legal reply: true only when Black is mated.
bool DoesEveryBlackReplyConcedeGain(TChessboard& position);

// After a white move: some white pawn promotes in time.
bool CanWhitePawnPromoteAfterMove(TChessboard& after);

// SH_DONTLETFIGUREUNBLOCK is on and the square is a listed figure that must
// not unblock (the same entry in the position's and the context's lists).
bool IsUnblockFigureSquare(const TChessboard& position, int square);
