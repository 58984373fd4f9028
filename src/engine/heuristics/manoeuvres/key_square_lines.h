// Short forcing lines towards the search context's key square: a white move
// after which White stands in a won pattern at once (a strong check, or the
// key square reached with every reply allowing a quick mate), or can meet
// every black reply with another such move, within a number of white moves.
// Every move is tried on the next nodes; the position is left as it was.
#pragma once

#include "board/chessboard.h"

// White to move. True when a forcing line of at most depth white moves exists;
// its first move is then left in the context's m_mvForcedLineMove (not written
// otherwise). False at once with no key square, or while a pause, reorder or
// stop concerns this thread. A line needs free ply-stack slots below the
// position: a level without one is not searched.
bool FindForcedLineToKeySquare(TChessboard& position, WORD depth);
// The same where a single black pawn guards the key square: a reply by that
// pawn refutes unless White mates in one.
bool FindForcedLineToKeySquareGuardPawn(TChessboard& position, WORD depth);
// The same, searching three plies deeper after a move that sets up the
// queen-against-rook pattern and preferring a line without it.
bool FindForcedLineToKeySquareQueenVsRook(TChessboard& position, WORD depth);

// The inner levels of the searches above: no scheduler test, no move recorded.
bool HasForcedLineToKeySquare(TChessboard& position, WORD depth);
bool HasForcedLineToKeySquareGuardPawn(TChessboard& position, WORD depth);

// Black to move: the position is won for White by a material pattern (a safe
// white queen against no black rook, Black without a promotion gain) or by a
// check Black cannot meet well.
bool IsStrongCheck(TChessboard& position);

// Black to move: White's last move reached the key square without check, and
// every black reply leaves a quick mate or a rook White wins.
bool DoAllBlackRepliesAllowQuickMate(TChessboard& position);

// White to move: keys each move by how hard it is to answer (0x80 mates,
// 0xC0 takes a rook keeping the queen safe, 0xE0 a strong check, 0x7F
// illegal, else unchanged), sorts ascending by signed key (equal keys in no
// fixed order) and returns the number of legal moves, which stand first.
BYTE OrderWhiteMovesByCheck(TChessboard& position, TMove* moves, BYTE count);
