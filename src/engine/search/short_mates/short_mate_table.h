// The probe of the problem's temporary register and the store into it that
// the short exact mate tests share.
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

namespace shortmates {

// Neither probe nor store below this many plies at the start of the search.
inline constexpr WORD kMinStartPlies = 10;

// What the problem's main register table knows of the position (with the
// one-colour marker in place): SEARCH_MATE within maxMatePlies, SEARCH_NO_MATE
// for at least minNoMatePlies, SEARCH_UNDECIDED nothing usable. The caller has
// checked that the position's squares determine it.
TSearchResult ProbeMainTable(TChessboard& position, WORD maxMatePlies, WORD minNoMatePlies);
// The probe of a short mate test deep in a long search: only with at least
// kMinStartPlies at the start, more than 2 plies left (or the quicker-mate
// deepening adding moves) and a position whose squares determine it;
// SEARCH_UNDECIDED otherwise.
TSearchResult ProbeAtDeepLevel(TChessboard& position, WORD maxMatePlies, WORD minNoMatePlies);
// The main table's stored mate length and no-mate length of the position (0
// none), read under the table's shared lock; false when it is not there.
bool ReadMainTableLengths(TChessboard& position, WORD& mate, WORD& noMate);

// Stores the verdict for the given plies when the store rules allow it: enough
// plies, no stop or pause for this thread, no no-store request, the squares
// determine the position, and room in the register (after one purge).
void StoreVerdict(TChessboard& position, WORD plies, bool bMate);
} // namespace shortmates
