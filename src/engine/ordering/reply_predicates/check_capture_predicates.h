// White's checks and captures after a black reply, as Black's reply ordering
// asks about them (check_capture_predicates.cpp). The position has White to
// move; trial moves are played on copies in the search context's next-ply
// slot, and a square emptied for a query is back before the answer.
#pragma once

#include "board/chessboard.h"

// A sound check: a legal White move that gives check and whose checking man
// Black cannot simply take (a king step counts only as a discovered check; a
// discovered check fails when the black king can take the man that moved).
// With bRequireCheck false a move that gives no check is judged as if the
// moved man gave it.
bool IsSoundWhiteCheck(TChessboard& position, const TMove& move, bool bRequireCheck = true);

// (loose figures) x 256 + (white figures next to the black king). A figure is
// loose when no white man defends it, or when its only defender is loose;
// with fewer than two figures next to the king only their number is given.
WORD CountLooseWhiteFiguresNextToBlackKing(const TChessboard& position);

// The sound checks of the search context's current move list (its count and
// pointer at the position's plies left), written to `out` in their order
// (out may be that list itself); their number. The second argument is not read.
BYTE FilterSoundChecksInMoveList(TChessboard& position, BYTE unused, TMove* out);

// The number of sound checks among White's checking moves; no list is written.
BYTE CountSoundWhiteChecks(TChessboard& position, BYTE unused = 255, BYTE unused2 = 0);

// The highest class (pawn 1, bishop and knight 2 or 3, rook 3, queen 4) of a
// black man that a move of the context's current move list takes safely: the
// white king onto a square Black does not attack, another man unless a pin
// forbids the capture; 0 when none. The class correction applies only when
// bPromotingPawn is clear.
int GetBestSafeCaptureClassInMoveList(const TChessboard& position, BYTE unused, bool bPromotingPawn);

// A white pawn can move to attack the black king (rank 4 or higher): a
// capture onto a black man diagonally below the king, a step or a free double
// step onto an empty such square, by a pawn that no pin holds back.
bool CanWhitePawnStrikeNextToBlackKing(const TChessboard& position);

// White's only queen can check and win the square (file, rank): a safe
// queen check onto it, or a safe queen check from which the queen also
// attacks it while the black king stands too far to help.
bool TestWhiteQueenReachToSquare(TChessboard& position, int file, int rank);
