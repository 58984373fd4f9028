// The state of the single-queen mate in a search context: the target squares
// tried in turn, the pattern mode that succeeded, the lists of the automatic
// choice, and the key squares the white node tries itself. A plain record,
// copied whole with its context.
#pragma once

#include <type_traits>

#include "board/chessboard.h"
#include "board/square_lists.h"

struct TSingleQueenMateState {
    // Four target squares (0xFF none), the index in use, the pattern mode (0xFF none).
    BYTE m_aSingleQueenTargets[4] = {0xFF, 0, 0, 0};
    BYTE m_nSingleQueenTargetIndex = 0;
    BYTE m_nSingleQueenPatternMode = 0xFF;
    TSquareList65 m_aSingleQueenStayList;
    TSquareList65 m_aSingleQueenSecondList;
    // Key-square searches: four key squares, one per byte (0xFF none), the
    // index in use, and whether the white node chooses and tries them itself.
    DWORD m_dwKeySquares = 0xFFFFFFFF;
    BYTE m_nKeySquareIndex = 0;
    BYTE m_bKeySquareSinglePass = 1;
};
static_assert(std::is_trivially_copyable_v<TSingleQueenMateState>,
              "a context clone copies the single-queen-mate state as bytes");
