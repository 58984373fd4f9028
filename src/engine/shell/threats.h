// Threats of a position and of a key move: the quickest white mates (up to
// four moves) that would follow if Black did nothing, found by letting Black
// pass and listing White's shortest mating moves.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "board/chessboard.h"
#include "board/move_text.h"

// Threats by mate length in plies, as the threat search fills them.
using TThreatMap = std::map<std::int16_t, std::vector<TMoveWithText>>;

// White to move: adds White's mating moves of the smallest length within
// min(limit, plies left) plies (limit at most 7) and answers their count, 0
// when there is none.
BYTE FindShortestMates(TChessboard& position, WORD limitPlies, TThreatMap& threats);
// Black to move: the threats after a Black pass, as FindShortestMates counts
// them; 0 with no plies left or Black in check.
BYTE FindThreats(TChessboard& position, WORD limitPlies, TThreatMap& threats);
// White to move: the threats after the key (up to 7 plies); false when the
// position has 1 ply left, the key is refused or mates at once.
bool FindThreatsAfterKey(TChessboard& position, const TMove& key, TThreatMap& threats);
