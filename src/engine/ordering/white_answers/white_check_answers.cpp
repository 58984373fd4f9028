// White in check: can White answer at all, can the king step out, how much
// room has the king? Geometric tests on one position, for the ordering's
// check block; no move is played and pins are read from the lines.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/check_evasion.h"
#include "board/square_geometry.h"
#include "engine/ordering/white_answers/white_check_answers.h"

namespace {

// The neighbours of the white king in the order the safe-step test tries them:
// the rank below, the rank above, then the two beside it.
constexpr int kKingStepOrder[8][2] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};

// Visits the white king's safe steps (with the king lifted, so Black's line
// pieces see through its square) until visit answers true.
template <class Visit>
bool AnyWhiteKingSafeStep(const TChessboard& b, Visit&& visit)
{
    const int kf = b.m_byWhiteKingFile, kr = b.m_byWhiteKingRank;
    const int w = MakeSquare(kf, kr);
    for (const auto& d : kKingStepOrder) {
        const int f = kf + d[0], r = kr + d[1];
        if (OnBoard(f, r) && !IsWhitePiece(b.m_aBoard[MakeSquare(f, r)]) && !b.IsSquareAttackedByBlackWithSquareEmptied(f, r, w) &&
            visit())
            return true;
    }
    return false;
}

} // namespace

bool HasWhiteKingSafeStep(const TChessboard& board)
{
    return AnyWhiteKingSafeStep(board, [] { return true; });
}

BYTE CountWhiteKingFreeSquares(const TChessboard& board)
{
    BYTE count = 0;
    AnyWhiteKingSafeStep(board, [&] {
        ++count;
        return false;
    });
    return count;
}

bool CanWhiteAnswerCheck(const TChessboard& board)
{
    return HasWhiteKingSafeStep(board) || CanWhiteTakeOrBlockChecker(board);
}
