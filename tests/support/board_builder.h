// Hand-built positions for the board tests.
#pragma once

#include <initializer_list>

#include "board/chessboard.h"
#include "squares.h"

namespace testboard {

struct TPlacement {
    const char* square;
    BYTE piece;
};

// A new record with the men put on their squares through PutPiece. With
// listsValid the white piece-square lists are kept while the men are put.
inline TChessboard MakeBoard(std::initializer_list<TPlacement> men, bool listsValid = true)
{
    TChessboard b;
    b.m_bPieceSquaresValid = listsValid ? 1 : 0;
    for (const auto& m : men)
        b.PutPiece(Sq(m.square), m.piece);
    return b;
}

} // namespace testboard
