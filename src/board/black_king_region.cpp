// The black king's region and its span. The walk is breadth-first from the
// king's square; the squares it passes through are the ones it may enter.
#include "board/black_king_region.h"

#include <algorithm>

#include "board/square_geometry.h"
#include "board/square_lists.h"

void CollectBlackKingRegion(TChessboard& board, TSquareList65& region)
{
    region.Clear();
    const int king = board.BlackKingSquare();
    if (king < 0)
        return;
    if (board.m_chBlackKingChecker == NO_CHECKER)
        region.AddUnique(static_cast<BYTE>(king));
    board.m_aBoard[king] = PIECE_EMPTY;
    TSquareList65 frontier;
    frontier.AddUnique(static_cast<BYTE>(king));
    while (frontier.Count() > 0) {
        TSquareList65 next;
        for (const BYTE s : frontier)
            AnyNeighbour(SquareFile(s), SquareRank(s), [&](int f, int r) {
                const BYTE n = static_cast<BYTE>(MakeSquare(f, r));
                if (IsBlackPiece(board.m_aBoard[n]) || region.Contains(n) || board.IsSquareAttackedByWhite(f, r))
                    return false;
                region.AddUnique(n);
                next.AddUnique(n);
                return false;
            });
        frontier = next;
    }
    board.m_aBoard[king] = BLACK_KING;
}

BYTE GetBlackKingRegionSpan(TChessboard& board)
{
    TSquareList65 region;
    CollectBlackKingRegion(board, region);
    if (region.Count() == 0)
        return 0;
    BYTE files = 0, ranks = 0;
    for (const BYTE s : region) {
        files = static_cast<BYTE>(files | 1 << SquareFile(s));
        ranks = static_cast<BYTE>(ranks | 1 << SquareRank(s));
    }
    return std::min(BitCount(files), BitCount(ranks));
}

BYTE GetBlackKingRegionSpanAfter(TChessboard& board, int from, int to)
{
    if (from < 0 || from >= 64 || to < 0 || to >= 64 || from == to)
        return GetBlackKingRegionSpan(board);
    // The whole record comes back: putting two listed white men back one by
    // one would exchange their entries in the piece-square lists.
    const TRecordRestoreGuard restore(board);
    MoveManForTest(board, from, to);
    const BYTE span = GetBlackKingRegionSpan(board);
    return span;
}

// The span of the black king's region (the smaller of its numbers of files
// and ranks) with the man on `from` moved to `to`; on a copy, so that the
// position asked stays as it is.
BYTE RateMoveEffect(const TChessboard& board, int from, int to)
{
    TChessboard trial = board;
    return GetBlackKingRegionSpanAfter(trial, from, to);
}

// The span of the black king's region: the smaller of the numbers of distinct
// files and distinct ranks among the squares the king can walk to.
BYTE CountDistinctZoneLines(const TChessboard& board)
{
    TChessboard trial = board;
    return GetBlackKingRegionSpan(trial);
}
