// Locks of single white figures and the forced promotion of a white pawn, as
// the material and promotion tests ask them. Members declared in
// board/chessboard.h.
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"

namespace {

// Every step from the square leads off the board or onto a white man.
template <int N>
bool AreStepsClosedForWhite(const TChessboard& b, int square, const int (&steps)[N][2])
{
    if (square < 0 || square > 63)
        return false;
    for (const auto& s : steps) {
        const int f = SquareFile(square) + s[0], r = SquareRank(square) + s[1];
        if (OnBoard(f, r) && !IsWhitePiece(b.m_aBoard[MakeSquare(f, r)]))
            return false;
    }
    return true;
}


} // namespace

// STAND-IN: the bishop's diagonal neighbours all hold white men (or lie off
// the board); closed squares and immobile white men further on are not seen.
bool TChessboard::IsWhiteBishopLockedIn(int square) const { return AreStepsClosedForWhite(*this, square, kDiagonalNeighbourSteps); }

// STAND-IN: the rook's orthogonal neighbours all hold white men (or lie off the board).
bool TChessboard::IsWhiteRookLockedIn(int square) const { return AreStepsClosedForWhite(*this, square, kStraightNeighbourSteps); }

// STAND-IN: every jump square holds a white man (or lies off the board).
bool TChessboard::IsWhiteKnightLockedIn(int square) const { return AreStepsClosedForWhite(*this, square, kKnightJumpSteps); }

// STAND-IN: the pawn's promotion is unstoppable by the plain race rule.
bool TChessboard::IsWhitePawnPromotionThreat(int square) const { return IsWhitePawnPromotionUnstoppable(square); }

// STAND-IN: the figure has a pseudo-legal move that no pin to its own king
// bars (the side to move and the later barring rules are not looked at).
bool TChessboard::HasWhiteFigureDirectionalMove(int square, BYTE) const
{
    if (square < 0 || square > 63 || !IsWhitePiece(m_aBoard[square]))
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = GenerateWhitePieceMoves(square, moves);
    for (BYTE i = 0; i < count; ++i)
        if (!IsWhiteMoveBlockedByPin(*this, moves[i].from, moves[i].to))
            return true;
    return false;
}
