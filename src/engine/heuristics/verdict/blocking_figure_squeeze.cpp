// The squeeze and only-move tests of the SH_DONTLETFIGUREUNBLOCK section.
#include "board/chessboard.h"

// STAND-IN: no squeeze is found (the section then fires) until the test is built.
bool TChessboard::IsDoubtfulDontLetFigureUnblockB() { return false; }

// STAND-IN: Black is taken to have had other moves until the test is built.
bool TChessboard::IsDoubtfulDontLetFigureUnblockC(const TMove&) const { return false; }
