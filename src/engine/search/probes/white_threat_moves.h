// Which of White's moves check or threaten: the checks and threats the search
// core's probes collect, and the list routine the forcing-move lists above it
// extend with tests of their own.
#pragma once

#include "board/chessboard.h"

// Whether a candidate is forcing by itself before the threat tests run: the
// position, the position after the candidate (Black to move), the candidate,
// and whether it checks.
using TForcingCandidateTest = bool (*)(const TChessboard& parent, TChessboard& child, const TMove& move, bool bCheck);

// White's candidates (every man's moves in square order, or the evasions in
// check) that are forcing by `forcing`, threaten (a mate in one, or a mate
// after a black pass) or win material with the last flight taken, appended
// after `count` listed ones (kMaxMoves records, a listed move is not added
// again); the new count. With a null `forcing` a check counts only by the
// tests after it. Needs a search context and White to move with plies left.
BYTE AppendWhiteThreatMoves(TChessboard& board, BYTE count, TMove* list, TForcingCandidateTest forcing);

// White's forcing moves (mate threats, material with the last flight taken)
// from an empty list, without the checks and single replies as such; the
// second argument is not read.
BYTE CollectWhiteChecksAndThreats(TChessboard& board, BYTE, TMove* out);

// White to move can take a black queen now: the king next to her where Black
// does not guard her, or an unpinned man other than the king (not while another
// man checks); the queens are looked at in square order.
bool CanWhiteTakeBlackQueen(TChessboard& board);
