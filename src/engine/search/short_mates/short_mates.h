// Short exact mate tests (IsMateInOne to IsMateInFour, declared in
// board/chessboard.h) and the register probe and store that they share.
#pragma once

#include "board/chessboard.h"
#include "board/move_list.h"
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

// White to move: does White mate within the given number of moves (1 to 4)?
// The tests look no deeper than the plies left: one ply left is the one-move
// test, and the two-move test runs on a copy with 3 plies when more are left.
bool DoesWhiteMateWithinMoves(TChessboard& position, int moves);

// The problem's temporary register on the position (White to move) within its
// plies left p, deep in a long search as the short mate tests ask it: 1 a mate
// within p, 0 no mate for at least p, 254 nothing known. With depth 6 or more
// a position the register does not know still answers 1 when White mates in
// one (one ply left) or in two.
TSearchResult ProbeMateWithinDepth(TChessboard& position, WORD depth);

// White forces mate within seven plies (at most the plies left) by checks,
// each answered by a single reply that avoids a mate in one (the depth
// argument has no effect; engine/heuristics/verdict/forced_line_searches.cpp).
bool IsMateInThree(TChessboard& board);
bool IsMateInFour(TChessboard& board);
