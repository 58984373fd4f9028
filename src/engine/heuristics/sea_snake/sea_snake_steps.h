// Steps the Sea snake descriptor, fields and detection share.
#pragma once

#include "board/chessboard.h"

// Sets the position's SH_ mask (HeurParams recomputed) for the length of a
// scope and puts the mask and the parameters back when it ends.
class THeuristicMaskGuard {
public:
    THeuristicMaskGuard(TChessboard& position, DWORD mask);
    THeuristicMaskGuard(const THeuristicMaskGuard&) = delete;
    THeuristicMaskGuard& operator=(const THeuristicMaskGuard&) = delete;
    ~THeuristicMaskGuard();

private:
    TChessboard* m_pPosition;
    DWORD m_dwMask;
    DWORD m_dwParams;
};

// The searches of the tests run without heuristics.
class THeuristicsOffGuard : public THeuristicMaskGuard {
public:
    explicit THeuristicsOffGuard(TChessboard& position) : THeuristicMaskGuard(position, 0) {}
};

// Only kings, queens and rooks: the ten piece counters sum to the queen and
// rook counters (in byte arithmetic, as the counters are bytes).
bool HasOnlyKingsQueensAndRooks(const TChessboard& position);

// Black to move: every flight square of the black king (king lifted) leads on
// to at most one safe square (none when Black is in check).
bool PassesSeaSnakeFlightTest(TChessboard& position);

// Black men other than the king and the pawns (the king too when bWithKing)
// that can move, counted up to 2, with White to move after White passes. With
// bMateTest a move counts only when it is rated 255 or leaves no mate in one;
// after a pass made in check the checking man counts without a test and every
// other man when it has any legal move. lastCounted (may be null) gets the
// square of the last man counted.
BYTE CountMovableBlackMen(TChessboard& position, bool bMateTest, bool bWithKing, BYTE* lastCounted);

// Lifting the man on the square opens a line from a slider of the other side
// onto the king on kingSquare (bOnBlackKing: a white slider onto the black king).
bool WouldLiftingDiscoverCheck(const TChessboard& position, int square, int kingSquare, bool bOnBlackKing);
