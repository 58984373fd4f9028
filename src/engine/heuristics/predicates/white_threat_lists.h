// Which forcing moves has White: checks, single replies, mate threats, a pawn about to promote?
#pragma once

#include "board/chessboard.h"
#include "engine/search/probes/white_threat_moves.h"

// A white pawn promotes in time; *pNearKing (when given) 0 when some such pawn is
// clear of the black king, else 1.
bool HasWhitePawnAboutToPromote(TChessboard& board, BYTE* pNearKing = nullptr);

// White's forcing moves (checks, single replies, mate threats, material with the
// last flight taken) appended after `count` listed ones (kMaxMoves records); the new count.
BYTE AddWhiteChecksAndThreatsToList(TChessboard& board, BYTE count, TMove* list);
