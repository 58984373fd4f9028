// Tests that lift or move men. On a position the caller owns and may write,
// the scoped guards put back what the test changed; a test on a position it
// may only read works on a copy (the Copy... helpers), so that the position
// itself, perhaps read by another thread meanwhile, is never written.
#pragma once

#include <cstring>

#include "board/chessboard.h"

// Scoped restore of a whole position record, for predicates that lift or move
// men for a test: whatever the test changed (counters, piece-square lists,
// king squares) comes back byte for byte when the scope ends.
class TPositionRestore {
public:
    explicit TPositionRestore(TChessboard& position) : m_pPosition(&position)
    {
        std::memcpy(static_cast<void*>(&m_saved), &position, sizeof m_saved);
    }
    ~TPositionRestore() { std::memcpy(static_cast<void*>(m_pPosition), &m_saved, sizeof m_saved); }
    TPositionRestore(const TPositionRestore&) = delete;
    TPositionRestore& operator=(const TPositionRestore&) = delete;

    TChessboard& Position() const { return *m_pPosition; }

private:
    TChessboard* m_pPosition;
    TChessboard m_saved;
};

// Takes the black king off its square for the length of a scope.
class TBlackKingLift {
public:
    explicit TBlackKingLift(TChessboard& position) : m_pPosition(&position), m_nSquare(position.BlackKingSquare())
    {
        if (m_nSquare >= 0)
            m_pPosition->m_aBoard[m_nSquare] = PIECE_EMPTY;
    }
    ~TBlackKingLift()
    {
        if (m_nSquare >= 0)
            m_pPosition->m_aBoard[m_nSquare] = BLACK_KING;
    }
    TBlackKingLift(const TBlackKingLift&) = delete;
    TBlackKingLift& operator=(const TBlackKingLift&) = delete;

private:
    TChessboard* m_pPosition;
    int m_nSquare;
};

// Empties a square for the length of a scope and puts its man back on exactly
// that square; counters and lists are not touched.
class TSquareLift {
public:
    TSquareLift(TChessboard& position, int square) : m_pPosition(&position), m_nSquare(square)
    {
        if (square >= 0 && square < 64) {
            m_byMan = position.m_aBoard[square];
            m_pPosition->m_aBoard[square] = PIECE_EMPTY;
        }
    }
    ~TSquareLift()
    {
        if (m_nSquare >= 0 && m_nSquare < 64)
            m_pPosition->m_aBoard[m_nSquare] = m_byMan;
    }
    TSquareLift(const TSquareLift&) = delete;
    TSquareLift& operator=(const TSquareLift&) = delete;

private:
    TChessboard* m_pPosition;
    int m_nSquare;
    BYTE m_byMan = PIECE_EMPTY;
};

// A copy of the position with a square emptied (nothing for a square off the
// board); counters and lists are not touched, as under TSquareLift.
inline TChessboard CopyWithSquareEmptied(const TChessboard& position, int square)
{
    TChessboard copy = position;
    if (square >= 0 && square < 64)
        copy.m_aBoard[square] = PIECE_EMPTY;
    return copy;
}

// A copy of the position with the black king off its square, as under TBlackKingLift.
inline TChessboard CopyWithBlackKingLifted(const TChessboard& position)
{
    return CopyWithSquareEmptied(position, position.BlackKingSquare());
}
