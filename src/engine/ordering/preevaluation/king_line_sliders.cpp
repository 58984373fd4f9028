/*
 * Walks one ray from the black king towards the board's edge until two white sliders fitting its
 * direction are counted.
 */
#include "engine/ordering/preevaluation/king_line_sliders.h"

#include "board/square_geometry.h"

bool HasTwoWhiteSlidersOnKingLine(const TChessboard& position, int fileStep, int rankStep)
{
    const int king = position.BlackKingSquare();
    // A zero step would keep the loop on the king's square forever.
    if (king < 0 || (fileStep == 0 && rankStep == 0))
        return false;
    const BYTE slider = fileStep != 0 && rankStep != 0 ? WHITE_BISHOP : WHITE_ROOK;
    int found = 0;
    for (int f = SquareFile(king) + fileStep, r = SquareRank(king) + rankStep; OnBoard(f, r); f += fileStep, r += rankStep) {
        const BYTE man = position.m_aBoard[MakeSquare(f, r)];
        // Any other man is passed over and does not end the walk.
        if ((man == slider || man == WHITE_QUEEN) && ++found == 2)
            return true;
    }
    return false;
}
