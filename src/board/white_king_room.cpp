// Room for the white king: its neighbours not held by White and not attacked
// by Black, with the king on its square or lifted. Members declared in
// board/chessboard.h.
#include "board/chessboard.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/white_king_room.h"

namespace {

constexpr int kWhiteKingSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

// Neighbours of the white king not held by White and not attacked by Black,
// up to the limit.
BYTE CountWhiteKingOpenNeighbours(const TChessboard& b, BYTE limit)
{
    const int king = b.WhiteKingSquare();
    if (king < 0)
        return 0;
    BYTE count = 0;
    for (const auto& step : kWhiteKingSteps) {
        const int f = SquareFile(king) + step[0], r = SquareRank(king) + step[1];
        if (!OnBoard(f, r) || IsWhitePiece(b.m_aBoard[MakeSquare(f, r)]) || b.IsSquareAttackedByBlack(f, r))
            continue;
        if (++count >= limit)
            break;
    }
    return count;
}

} // namespace

BYTE CountWhiteKingUnattackedNeighbours(const TChessboard& board) { return CountWhiteKingOpenNeighbours(board, 8); }
bool HasWhiteKingUnattackedNeighbour(const TChessboard& board) { return CountWhiteKingOpenNeighbours(board, 1) != 0; }

// Lifted, the king no longer shields the squares behind it on a checking line.
bool CanWhiteKingMove(const TChessboard& board)
{
    return CountWhiteKingOpenNeighbours(CopyWithSquareEmptied(board, board.WhiteKingSquare()), 1) != 0;
}
