// Passes made on copies in the search context's child slots, for the probes
// that ask what White could do if Black were allowed to pass (and the reverse).
#pragma once

#include "board/chessboard.h"
#include "board/make_move.h"

// The context's child slot can hold a copy of the position.
bool HasChildSlot(const TChessboard& position);

// Copies the position into its child slot and lets the side to move pass there:
// plies left minus 1, last move from = to = the passing king's square, the
// ply's repetition word cleared, the other king's checker kept from the
// position. nullptr when the position has no context, no such king, no plies
// left or more plies than the context holds.
TChessboard* MakeBlackPassOnChildCopy(const TChessboard& position);
TChessboard* MakeWhitePassOnChildCopy(const TChessboard& position);

// Pins, frozen men, rays and null-move probes (board/pins.cpp; the members that
// use the search context in engine/search/probes/null_move_probes.cpp).
bool IsLastMovedBlackPieceProtectedFromKing(const TChessboard& board);
TMakeMoveResult MakeBlackNullMoveInPlace(TChessboard& board);
bool IsMateInOneAfterBlackPass(TChessboard& board);

// Probes that play Black's replies or passes on copies in the context's child
// slots (engine/search/probes/null_move_probes.cpp; the plain mobility tests in
// board/black_mobility.cpp); the position itself is left as it was.
bool IsMateInOneThreat(TChessboard& board);
bool IsMateThreatAfterBlackPass(TChessboard& board);
bool HasBlackLegalMove(TChessboard& board);
bool CanBlackPieceMoveSafely(const TChessboard& board, int square, bool bCapturesOnly);
bool CanBlackPieceAvoidMateInOne(const TChessboard& board, int square, bool bCapturesOnly);

// 1 exactly one reply avoids a mate in one (written to out); 0 two or more
// do, a reply is a known refutation, or stalemate; 2 none does, or checkmate.
BYTE ClassifyBlackRepliesAgainstMateInOne(TChessboard& board, TMove& out);
bool DoAllBlackRepliesAllowMateOrSafeQueen(TChessboard& board);
// White to move: White mates at once, or a move promotes to a queen that Black
// cannot take back, or (more than one ply left) after a move every black reply
// allows the mate or such a promotion.
bool CanWhiteForceSafeQueenPromotion(TChessboard& board);
