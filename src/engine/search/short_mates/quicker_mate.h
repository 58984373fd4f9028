// Quicker-mate deepening: White to move with p plies left, is there a mate in
// fewer plies? The white-node search runs at plies 1, 3, 5, ... up to a cap
// and the first depth that mates ends the test (LookForQuickerMate,
// its fixed-cap members and LookForQuickerMateComputedDepth,
// declared here).
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// The computed member's cap for the position (nesting already counted), or
// -1 when it must answer false at once. Exposed for tests.
int ComputeQuickerMateCap(TChessboard& position);

// The defence analysis (engine/search/nodes/refutation_search.cpp): with Black to
// move, which replies refute White's mate, or which one resists longest?
// The root marks refutations and the most stubborn defence in the problem.
bool LookForQuickerMateInRefutationSearch(TChessboard& board);

// A mate within a cap computed from the position (engine/search/short_mates/quicker_mate.cpp).
bool LookForQuickerMateComputedDepth(TChessboard& board);

// Quicker-mate deepening (engine/search/short_mates/quicker_mate.cpp): White to move, a mate
// within min(cap, plies left)? The position is left as it was.
template <int Cap>
bool LookForQuickerMateCapped(TChessboard& board);
bool LookForQuickerMate(TChessboard& board, std::int16_t depth);
bool LookForQuickerMateDepth1(TChessboard& board);
bool LookForQuickerMateDepth3(TChessboard& board);
bool LookForQuickerMateDepth5(TChessboard& board);
bool LookForQuickerMateDepth7(TChessboard& board);
bool LookForQuickerMateDepth9(TChessboard& board);
bool LookForQuickerMateDepth11(TChessboard& board);
bool LookForQuickerMateDepth13(TChessboard& board);
bool LookForQuickerMateDepth15(TChessboard& board);
bool LookForQuickerMateDepth17(TChessboard& board);
bool LookForQuickerMateDepth19(TChessboard& board);

// The answer of a quicker-mate test that may stay open: a mate within the
// cap, none, or no verdict (the deepest try answered neither, or a try was
// given up for a scheduler request). An open answer is never a mate.
enum class TQuickerMateAnswer : BYTE { NoMate, Mate, Undecided };

// The 13-ply deepening of LookForQuickerMateDepth13 with its open answer
// kept apart from no mate (that member reads it as false).
TQuickerMateAnswer LookForQuickerMateDepth13Answer(TChessboard& board);

// White to move: a mate within min(9, plies left), the main search run once at
// that depth with the deepening's bookkeeping (the pinned-rook try first when
// due). Everything it changes in the position, the context and the problem's
// node counter (only this thread's own nodes) is put back.
bool LookForQuickerMateFixedDepth9(TChessboard& board);

// The additional moves a quicker-mate test's mate may have taken up: a
// caller clears the credit before its test and, when the test mated, stores
// the mate within its own bound plus twice the credit (the test's end has
// put the allowance itself back by then).
void ClearQuickerMateCredit(TChessboard& board);
std::int16_t QuickerMateCredit(const TChessboard& board);

// Test seam: called with the position and the white search's answer after
// each deepening step; its answer stands in for the search's (so that a test
// can accept a mate through the additional moves as a register would).
// nullptr (the default) calls nothing.
using TQuickerMateStepHook = TSearchResult (*)(TChessboard& position, TSearchResult result);
void SetQuickerMateStepHookForTesting(TQuickerMateStepHook hook);

// quicker_mate.cpp holds every fixed-cap instance.
extern template bool LookForQuickerMateCapped<1>(TChessboard&);
extern template bool LookForQuickerMateCapped<3>(TChessboard&);
extern template bool LookForQuickerMateCapped<5>(TChessboard&);
extern template bool LookForQuickerMateCapped<7>(TChessboard&);
extern template bool LookForQuickerMateCapped<9>(TChessboard&);
extern template bool LookForQuickerMateCapped<11>(TChessboard&);
extern template bool LookForQuickerMateCapped<13>(TChessboard&);
extern template bool LookForQuickerMateCapped<15>(TChessboard&);
extern template bool LookForQuickerMateCapped<17>(TChessboard&);
extern template bool LookForQuickerMateCapped<19>(TChessboard&);
