// Quicker-mate deepening: White to move with p plies left, is there a mate in
// fewer plies? The white-node search runs at plies 1, 3, 5, ... up to a cap
// and the first depth that mates ends the test (TChessboard::LookForQuickerMate,
// its fixed-cap members and TChessboard::LookForQuickerMateComputedDepth,
// declared in board/chessboard.h).
#pragma once

#include "board/chessboard.h"

// The computed member's cap for the position (nesting already counted), or
// -1 when it must answer false at once. Exposed for tests.
int ComputeQuickerMateCap(TChessboard& position);

// quicker_mate.cpp holds every fixed-cap instance.
extern template bool TChessboard::LookForQuickerMateCapped<1>();
extern template bool TChessboard::LookForQuickerMateCapped<3>();
extern template bool TChessboard::LookForQuickerMateCapped<5>();
extern template bool TChessboard::LookForQuickerMateCapped<7>();
extern template bool TChessboard::LookForQuickerMateCapped<9>();
extern template bool TChessboard::LookForQuickerMateCapped<11>();
extern template bool TChessboard::LookForQuickerMateCapped<13>();
extern template bool TChessboard::LookForQuickerMateCapped<15>();
extern template bool TChessboard::LookForQuickerMateCapped<17>();
extern template bool TChessboard::LookForQuickerMateCapped<19>();
