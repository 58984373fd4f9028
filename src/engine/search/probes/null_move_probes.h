// The probes that ask what White could do if Black were allowed to pass (and
// the reverse), built on the passes of child_passes.h, which come with them.
#pragma once

#include "board/chessboard.h"
#include "board/make_move.h"
#include "engine/search/probes/child_passes.h"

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
