// What does the first-move preparation ask of the pre-evaluation: White's attacks and Black's
// defenders near the black king, quiet mate threats?
#pragma once

#include "board/chessboard.h"

// Services of the first-move preparation whose owner is the pre-evaluation
// (engine/ordering/pretests).
// The sum, over the squares at king distance 1 or 2 from the black king, of
// the white men other than the king that attack the square and are not
// pinned to their king.
BYTE CountWhiteAttacksNearBlackKing(const TChessboard& board);
BYTE CountBlackDefendersAroundBlackKing(const TChessboard& board);
// The move neither takes nor promotes, gives no check, and threatens a mate in
// one should Black pass: the threat that makes every black answer take the
// moved man. The position and its child slot are as they were afterwards.
bool IsQuietReplyThreatMove(TChessboard& board, const TMove& move);
// Black has pawns, no queen or rook stands on the board, White has a knight,
// every pawn of both sides is locked (the square ahead holds an enemy pawn
// and it has nothing to take), and some black pawn is guarded by another:
// locked chains that only the knight's manoeuvres can break.
bool IsPawnChainLockPosition(const TChessboard& board);
int FindFirstWhiteBishop(const TChessboard& board);
