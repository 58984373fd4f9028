// The engine's move in free play: not a mate search but a one-ply choice by
// material after a short capture sequence, with a small opening term for the
// first plies of a game.
#pragma once

#include <cstdint>
#include <vector>

#include "board/chessboard.h"

// The effective number of attackers in a list of ListWhite/BlackAttackersMark-
// PinnedWithXRays: pinned attackers and the x-rays behind a pinned x-ray do not count.
int EffectiveAttackerCount(const BYTE* list, BYTE count);

// No piece of the colour (COLOR_WHITE or COLOR_BLACK) can be won: none is
// attacked by a cheaper man or by more attackers than it has defenders.
bool ArePiecesSafe(const TChessboard& position, BYTE colour);
// Material the side to move wins by captures (at least 0).
std::int32_t WhiteCaptureGain(TChessboard& position);
std::int32_t BlackCaptureGain(TChessboard& position);
// Score of the position after the move for the side that made it.
std::int32_t EvaluateFreePlayMove(TChessboard& after, const TMove& move);

// Appends the engine's move for the side to move in the position (its pass
// mode becomes 2); nothing when that side has no playable move. With the
// list's unique flag a move already in it is not appended again.
void ChooseFreePlayMove(TChessboard& position, std::vector<TMove>& out, bool bUnique = false);
