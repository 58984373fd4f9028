// Ordering survey services: operations on the position defined in ordering_survey_services.cpp.
#pragma once

#include "board/chessboard.h"

// Services the ordering's surveys read (ordering_survey_services.cpp): White's
// first figure.
BYTE FindFirstWhiteFigure(const TChessboard& board);
