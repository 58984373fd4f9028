// The operations through which the single-queen mate state of a search context is written:
// each says what it does, and the record's fields change nowhere else.
#pragma once

#include "engine/search/single_queen_mate_state.h"

// The target squares a pattern gives, packed one per byte (0xFF none), and the
// pattern mode that found them (0xFF none).
inline void SetSingleQueenTargets(TSingleQueenMateState& queen, DWORD packed)
{
    for (int i = 0; i < 4; ++i)
        queen.m_aSingleQueenTargets[i] = static_cast<BYTE>(packed >> (8 * i));
}
inline void SetSingleQueenPatternMode(TSingleQueenMateState& queen, BYTE mode) { queen.m_nSingleQueenPatternMode = mode; }
// The choice starts over: no pattern mode, the square lists empty.
inline void ForgetSingleQueenPattern(TSingleQueenMateState& queen)
{
    queen.m_nSingleQueenPatternMode = 0xFF;
    queen.m_aSingleQueenStayList.Clear();
    queen.m_aSingleQueenSecondList.Clear();
}
// The target (by index) the search now tries.
inline void SelectSingleQueenTarget(TSingleQueenMateState& queen, BYTE index) { queen.m_nSingleQueenTargetIndex = index; }
// Key-square searches: the key squares chosen (packed as above) for the white
// node to try itself, the one it now tries; a node that chose them itself
// leaves none behind.
inline void ChooseKeySquares(TSingleQueenMateState& queen, DWORD packed)
{
    queen.m_dwKeySquares = packed;
}
inline void TryKeySquaresInOneNode(TSingleQueenMateState& queen) { queen.m_bKeySquareSinglePass = 0; }
inline void SelectKeySquare(TSingleQueenMateState& queen, BYTE index) { queen.m_nKeySquareIndex = index; }
inline void ResetKeySquares(TSingleQueenMateState& queen)
{
    queen.m_dwKeySquares = 0xFFFFFFFF;
    queen.m_nKeySquareIndex = 0;
    queen.m_bKeySquareSinglePass = 1;
}
// The squares the queen pattern keeps and the black pawns it lets go.
inline void StoreSingleQueenSquareLists(TSingleQueenMateState& queen, const TSquareList65& stayList, const TSquareList65& secondList)
{
    queen.m_aSingleQueenStayList = stayList;
    queen.m_aSingleQueenSecondList = secondList;
}
