// The state of the single-queen mate in a search context: the target squares
// tried in turn, the pattern mode that succeeded, the lists of the automatic
// choice, and the key squares the white node tries itself. A plain value,
// copied whole with its context. Its fields are private: they are read through
// the const members and written only through the named operations below, so
// the compiler refuses any other write.
#pragma once

#include <type_traits>

#include "board/chessboard.h"
#include "board/square_lists.h"

class TSingleQueenMateState {
public:
    // Reads, one for each field below: a target square by index (0..3), the
    // index in use, the pattern mode (0xFF none), the two square lists, the
    // packed key squares, the key square in use, and the single-pass flag (0
    // once the white node tries the key squares itself).
    BYTE Target(int index) const { return m_aSingleQueenTargets[index]; }
    BYTE TargetIndex() const { return m_nSingleQueenTargetIndex; }
    BYTE PatternMode() const { return m_nSingleQueenPatternMode; }
    const TSquareList65& StayList() const { return m_aSingleQueenStayList; }
    const TSquareList65& SecondList() const { return m_aSingleQueenSecondList; }
    DWORD KeySquares() const { return m_dwKeySquares; }
    BYTE KeySquareIndex() const { return m_nKeySquareIndex; }
    BYTE KeySquareSinglePass() const { return m_bKeySquareSinglePass; }

    // The operations that write the state, each named for what it does.
    // The target squares a pattern gives, packed one per byte (0xFF none), and
    // the pattern mode that found them (0xFF none).
    void SetTargets(DWORD packed)
    {
        for (int i = 0; i < 4; ++i)
            m_aSingleQueenTargets[i] = static_cast<BYTE>(packed >> (8 * i));
    }
    void SetPatternMode(BYTE mode) { m_nSingleQueenPatternMode = mode; }
    // The choice starts over: no pattern mode, the square lists empty.
    void ForgetPattern()
    {
        m_nSingleQueenPatternMode = 0xFF;
        m_aSingleQueenStayList.Clear();
        m_aSingleQueenSecondList.Clear();
    }
    // The target (by index) the search now tries.
    void SelectTarget(BYTE index) { m_nSingleQueenTargetIndex = index; }
    // Key-square searches: the key squares chosen (packed as above) for the
    // white node to try itself, the one it now tries; a node that chose them
    // itself leaves none behind.
    void ChooseKeySquares(DWORD packed) { m_dwKeySquares = packed; }
    void TryKeySquaresInOneNode() { m_bKeySquareSinglePass = 0; }
    void SelectKeySquare(BYTE index) { m_nKeySquareIndex = index; }
    void ResetKeySquares()
    {
        m_dwKeySquares = 0xFFFFFFFF;
        m_nKeySquareIndex = 0;
        m_bKeySquareSinglePass = 1;
    }
    // The squares the queen pattern keeps and the black pawns it lets go.
    void StoreSquareLists(const TSquareList65& stayList, const TSquareList65& secondList)
    {
        m_aSingleQueenStayList = stayList;
        m_aSingleQueenSecondList = secondList;
    }

private:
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
