#include "board/chessboard.h"

// STAND-IN: answers 0 open squares, which makes the mate-in-one test examine
// every white man (never a wrong answer, only a slower one), until the black
// king box analysis of the flight-square tests is built.
BYTE TChessboard::AnalyseBlackKingBox(BYTE& pairShape, BYTE& rowShape) const
{
    pairShape = 0;
    rowShape = 0;
    return 0;
}
