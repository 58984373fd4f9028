// Mates by checks and checking captures that keep a square covered: services
// of the auxiliary sub-searches that the pre-evaluation's probes ask.
#pragma once

#include "board/chessboard.h"
#include "engine/search/probes/white_piece_checks.h"

// White to move forces mate within the plies by checking moves: below three
// plies a mate in one, with a single ply also a safe check that repeats no
// earlier position (HasNonRepeatingWhiteSafeCheck); a check that brings back
// the position four plies up is refused.
bool CanWhiteMateByChecksWithoutRepetition(TChessboard& position, WORD plies);

// White to move; after the checking capture White attacks the square, the capturing man is
// safe from every black man but the king (and defended next to the king), and
// after every black reply out of check White still attacks the square and
// Black does not.
bool DoesCheckingCaptureKeepSquareControlled(TChessboard& position, int square, const TMove& capture);
