// A man lifted off its square for the length of a scope, for the questions
// that read a square as empty (the single-queen mate's promotion tests, the
// predicates' capture and promotion steps).
#pragma once

#include "board/chessboard.h"

// Reads the square as empty for the length of a scope: the man is lifted off the
// squares only (counters and piece lists untouched) and written back at the end.
class TLiftedMan {
public:
    TLiftedMan(TChessboard& b, int square) : m_b(b), m_square(square), m_man(square >= 0 ? b.m_aBoard[square] : static_cast<BYTE>(PIECE_EMPTY))
    {
        if (m_square >= 0)
            b.m_aBoard[m_square] = PIECE_EMPTY;
    }
    ~TLiftedMan()
    {
        if (m_square >= 0)
            m_b.m_aBoard[m_square] = m_man;
    }
    TLiftedMan(const TLiftedMan&) = delete;
    TLiftedMan& operator=(const TLiftedMan&) = delete;

private:
    TChessboard& m_b;
    int m_square;
    BYTE m_man;
};
