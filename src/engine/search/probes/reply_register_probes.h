// Do the registers know every black reply to be mated, and can White recapture into a known result?
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// Register probes of Black's replies (engine/search/probes/reply_register_probes.cpp):
// with Black to move, 1 every legal reply leads to a mate the registers know
// within the plies left, 0 some reply is known to escape (or stalemate),
// 255 some reply is not decided by the registers.
TSearchResult ProbeBlackRepliesInRegisters(TChessboard& board);

// With White to move: a recapture on the square of Black's last move after
// which the registers know every reply to be mated.
bool CanWhiteRecaptureIntoKnownResult(TChessboard& board);
