// Does a black reply refute a short forced line, and in which order of danger are Black's replies
// tried?
#pragma once

#include "board/chessboard.h"

// Black's replies in short forced lines: 255 when one refutes, else the legal count
// with the list sorted by danger; the refutation test on the position after a reply.
BYTE ScoreAndSortBlackReplies(TChessboard& board, BYTE count, TMove* moves);
bool DoesBlackReplyRefute(TChessboard& board);

// The same two with one more refutation rule, placed before the final one on
// repeated positions: a reply by the context's watched black pawn refutes
// unless White mates at once.
BYTE ScoreAndSortBlackRepliesWatched(TChessboard& board, BYTE count, TMove* moves);
bool DoesBlackReplyRefuteWatched(TChessboard& board);

// The same in the lines aimed at a key square guarded by a single black pawn:
// a reply by the man on the guard pawn's square (m_chKeySquareGuardPawn)
// refutes as well, unless White then mates in one.
BYTE ScoreAndSortBlackRepliesGuardPawn(TChessboard& board, BYTE count, TMove* moves);
bool DoesBlackReplyRefuteGuardPawn(TChessboard& board);
