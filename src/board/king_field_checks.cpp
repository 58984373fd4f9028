// Position tests the evaluation pass asks about the black king's field and the
// lines White holds against it. They only read the position.
#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/king_field_checks.h"
#include "board/pawn_mobility.h"

namespace {

// How a white rook's line (one rank or one file) bears on the black king:
// a check along it, a cut right next to the king, or a cut one line further.
// `lineDistance` is how far the rook's line lies from the king's line; the
// line counts only where the rook reaches the king's square or the three
// squares across it that the king would have to step over.
BYTE ClassifyLine(const TChessboard& p, int rook, int king, bool bRank)
{
    const int rookLine = bRank ? SquareRank(rook) : SquareFile(rook);
    const int kingLine = bRank ? SquareRank(king) : SquareFile(king);
    const int lineDistance = std::abs(rookLine - kingLine);
    if (lineDistance > 2)
        return 0;
    const int across = bRank ? SquareFile(king) : SquareRank(king);
    const auto square = [&](int along) { return bRank ? MakeSquare(along, rookLine) : MakeSquare(rookLine, along); };
    if (lineDistance == 0)
        return IsPathClear(p.m_aBoard, rook, king) ? 3 : 0;
    // Every square of the line beside the king (clamped to the board) must be
    // reachable: the rook's own square counts as held.
    for (int along = std::max(across - 1, 0); along <= std::min(across + 1, 7); ++along) {
        const int target = square(along);
        if (target != rook && !IsPathClear(p.m_aBoard, rook, target))
            return 0;
    }
    return lineDistance == 1 ? 2 : 1;
}

} // namespace

bool HasActiveBlackPawnNextToKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    return king >= 0 && AnyNeighbour(SquareFile(king), SquareRank(king), [&](int file, int rank) {
               const int square = MakeSquare(file, rank);
               return IsBlackPawnByte(board.m_aBoard[square]) && CanBlackPawnMove(board, square);
           });
}

BYTE ClassifyRookLines(const TChessboard& board, int file, int rank)
{
    const int rook = MakeSquare(file, rank);
    const int king = board.BlackKingSquare();
    if (king < 0 || (board.m_aBoard[rook] != WHITE_ROOK && board.m_aBoard[rook] != WHITE_QUEEN))
        return 0;
    const BYTE byRank = ClassifyLine(board, rook, king, true);
    const BYTE byFile = ClassifyLine(board, rook, king, false);
    // The king cannot win a rook that stands two steps away; no black man
    // taking it makes the line firm.
    BYTE bySafety = 0;
    if (KingDistance(rook, king) >= 2)
        bySafety = board.IsSquareAttackedByBlackExceptKing(file, rank) ? 1 : 2;
    const BYTE byBest = std::max(byRank, byFile);
    return static_cast<BYTE>(byBest | (byRank << 2) | (byFile << 4) | (bySafety << 6));
}
