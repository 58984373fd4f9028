// Where does White's first figure stand (for the ordering's surveys)?
#pragma once

#include "board/chessboard.h"

// Services the ordering's surveys read (ordering_survey_services.cpp): White's
// first figure.
BYTE FindFirstWhiteFigure(const TChessboard& board);
