// Small tests the heuristic verdict and the forcing passes ask: a promoted
// black man within a step limit, a white pawn queening against the bare king,
// how short Black is of replies, a reply making the mate doubtful (with the
// forced-mate heuristic or without it: a reply spoiling the quick mate) and a
// single black defence.
#pragma once

#include "board/chessboard.h"

// The black man on `square` came from a promotion: walking back over Black's
// last move and at most 33 black moves before it, the man's path starts at a
// black pawn. At the root only when the problem carries moves made before it.
bool IsPromotedBlackPieceWithinLimit(const TChessboard& board, int square);

// White has a pawn and two pieces, Black only the king, and some white pawn
// needs no more moves to reach the last rank than White has left (obstacles on
// its way are not looked at).
bool CanWhitePawnPromoteAgainstBareKing(const TChessboard& board);

// Whether Black without a legal move is short of replies only in check (the
// short-of-replies test), or also stalemated (after White's pass).
enum class TNoReplyShort : BYTE { InCheck, Always };

// Black to move: 1 when Black has exactly one legal move, or none (in check,
// or always); 2 for exactly two, both by pawns, with the black king on the
// edge and unable to move; else 0 (three or more moves are not all listed).
// Only the men's moves count, never the one-colour-play pass.
BYTE ClassifyBlackReplyCount(TChessboard& board, TNoReplyShort noReply = TNoReplyShort::InCheck);

// Black to move: some reply is a draw cut-off, the verdict rates the position
// after it doubtful, or White finds no mate within two plies there. With no
// legal reply, mated or stalemated, no reply does so: false.
bool HasBlackReplyMakingMateDoubtful(TChessboard& board);

// Black to move: 1 when some reply spoils White's quick mate (make-move cuts
// it off, the heuristic verdict rates the position after it doubtful, or the
// two-ply mate search there finds Black an escape), else 0, also when Black
// has no legal reply at all (mated or stalemated). Under SH_FINDFORCEDMATE the replies are judged without it:
// the bit is taken off and the packed parameters recomputed meanwhile, and
// both are put back before it returns.
BYTE HasBlackReplySpoilingMate(TChessboard& board);
// The same replies judged under the position's heuristics as they stand.
BYTE HasBlackReplySpoilingMateCore(TChessboard& board);

// Black to move: exactly one reply defends (White has neither a mate in one,
// nor a narrow mate in three, nor a mate by checks with forced replies after
// it), written to `out`; false with a draw cut-off among the replies.
bool FindSingleBlackDefence(TChessboard& board, TMove& out);
