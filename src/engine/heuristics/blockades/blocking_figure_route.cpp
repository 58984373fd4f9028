// Under SH_DONTLETFIGUREUNBLOCK: could a blocking black figure get away from
// its home square by moving toward the square White's last move left, or
// toward the home of another blocking figure (TestBlockingFigureRoute)?
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/validation.h"
#include "engine/search/search_context.h"
#include "board/blocking_figures.h"
#include "engine/heuristics/blockades/blocking_figure_route.h"

namespace {

// A man on a line with the black king, moving off that line, is held by a
// pin. A man on the edge is only looked at when the king stands on that same
// edge line.
bool IsHeldByPinOffLine(const TChessboard& position, int square, int fileStep, int rankStep)
{
    const int king = position.BlackKingSquare();
    if (king < 0 || !AreAligned(square, king))
        return false;
    const int lineFile = Sign(SquareFile(king) - SquareFile(square));
    const int lineRank = Sign(SquareRank(king) - SquareRank(square));
    if ((fileStep == lineFile && rankStep == lineRank) || (fileStep == -lineFile && rankStep == -lineRank))
        return false;
    if (IsEdgeSquare(square)) {
        const int kf = SquareFile(king);
        const int kr = SquareRank(king);
        const bool bOnKingsEdge = ((kf == 0 || kf == 7) && SquareFile(square) == kf) ||
                                  ((kr == 0 || kr == 7) && SquareRank(square) == kr);
        if (BlackKingEdgeDistance(position) != 0 || !bOnKingsEdge)
            return false;
    }
    return position.IsPinnedToBlackKing(SquareFile(square), SquareRank(square));
}

// The walk of a line piece from its square toward the target.
bool CanSliderGetAway(const TChessboard& position, int square, int target, int home, BYTE piece, bool bMayStayNear)
{
    const int fileStep = Sign(SquareFile(target) - SquareFile(square));
    const int rankStep = Sign(SquareRank(target) - SquareRank(square));
    if (IsHeldByPinOffLine(position, square, fileStep, rankStep))
        return false;
    int nearHome = -1;
    for (int f = SquareFile(square) + fileStep, r = SquareRank(square) + rankStep; OnBoard(f, r);
         f += fileStep, r += rankStep) {
        const int s = MakeSquare(f, r);
        const BYTE man = position.m_aBoard[s];
        if (IsBlackPiece(man))
            break;
        if (!bMayStayNear)
            return true;
        const int distance = KingDistance(s, home);
        if (distance >= 2)
            return true;
        if (distance == 1)
            nearHome = s;
        if (IsWhitePiece(man))
            break;
    }
    return nearHome >= 0 && CanBlockingFigureLeaveHomeZone(position, home, nearHome, piece, fileStep, rankStep);
}

bool CanGetAwayToward(const TChessboard& position, int square, int target, int home, bool bMayStayNear)
{
    if (target == square)
        return false;
    const BYTE piece = position.m_aBoard[square];
    if (piece == BLACK_KNIGHT)
        return IsKnightJump(square, target) &&
               !position.IsBlackPieceFrozenByPin(SquareFile(square), SquareRank(square));
    const bool bAlongFileOrRank = (piece & TYPE_ROOK) != 0 && AreOnFileOrRank(square, target);
    const bool bAlongDiagonal = (piece & TYPE_BISHOP) != 0 && AreOnDiagonal(square, target);
    if (!bAlongFileOrRank && !bAlongDiagonal)
        return false;
    return CanSliderGetAway(position, square, target, home, piece, bMayStayNear);
}

} // namespace

BYTE TestBlockingFigureRoute(const TChessboard& board, int figure, int other)
{
    const BYTE square = board.m_aBlockingFigureSquares[figure];
    if (square & 0x80)
        return 0;
    const TSearchContext* context = board.m_pSearchContext;
    const int home = context->m_unblockState.BlockingFigureSquares()[figure];
    const int otherHome = context->m_unblockState.BlockingFigureSquares()[other];
    const bool bMayStayNear = context->m_unblockState.EffParameter() != 0;
    const int lastFrom = board.m_LastMove.from;
    if (CanGetAwayToward(board, square, lastFrom, home, bMayStayNear))
        return 1;
    if (lastFrom == otherHome || lastFrom == square || otherHome == square)
        return 0;
    return CanGetAwayToward(board, square, otherHome, home, bMayStayNear) ? 1 : 0;
}
