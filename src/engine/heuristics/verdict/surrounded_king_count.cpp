// The black king's free squares as the surrounded-king heuristic counts them:
// the squares it could step to, lowered when White visibly holds the king's
// surroundings (a row White closes, black men next to the king that White
// wins, free squares that are dead ends). The section compares the count
// with its threshold.

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/heuristics/king_zone/king_zone_predicates.h"
#include "engine/heuristics/verdict/surrounded_king_count.h"

namespace {

// The mode of the full form of the section.
constexpr BYTE kFullFormMode = 255;

// The rook checks from `at`, reached along its own line, and Black cannot take it there.
bool IsSafeRookCheckFrom(const TChessboard& p, int rook, int at)
{
    const int king = p.BlackKingSquare();
    return at != king && at != rook && !IsWhitePiece(p.m_aBoard[at]) && IsPathClear(p.m_aBoard, at, king) &&
           IsPathClear(p.m_aBoard, rook, at) && !p.IsSquareAttackedByBlack(SquareFile(at), SquareRank(at));
}

bool HasSafeRookCheck(const TChessboard& p)
{
    const int kf = p.m_byBlackKingFile, kr = p.m_byBlackKingRank;
    return AnyWhiteQueenOrRook(p, false, [&](int rook) {
        return IsSafeRookCheckFrom(p, rook, MakeSquare(SquareFile(rook), kr)) ||
               IsSafeRookCheckFrom(p, rook, MakeSquare(kf, SquareRank(rook)));
    });
}

// The file (rank) that cuts off a king one step from the edge, or -1.
int CuttingLine(int kingCoordinate)
{
    return kingCoordinate == 1 ? 3 : kingCoordinate == 6 ? 4 : -1;
}

bool HasHeavyPieceOnCuttingLine(const TChessboard& p)
{
    const int file = CuttingLine(p.m_byBlackKingFile);
    const int rank = CuttingLine(p.m_byBlackKingRank);
    return AnyWhiteQueenOrRook(p, true, [&](int s) { return SquareFile(s) == file || SquareRank(s) == rank; });
}

// White's previous move checked and Black met it neither by taking the
// checker nor by a king move.
bool DidBlackBlockPreviousCheck(const TChessboard& p)
{
    const TChessboard* parent = p.m_pParent;
    if (parent == nullptr || parent->m_chBlackKingChecker == NO_CHECKER)
        return false;
    return p.m_LastMove.to != parent->m_chBlackKingChecker && p.m_aBoard[p.m_LastMove.to] != BLACK_KING;
}

// The conditions under which the full form looks at each free square.
bool DeservesTightnessTest(const TChessboard& p)
{
    const int heavy = p.m_nWhiteQueens + p.m_nWhiteRooks;
    const int edge = BlackKingEdgeDistance(p);
    if (heavy >= 2 && IsWhiteQueenAlignedWithBlackKing(p))
        return true;
    if (p.m_nWhiteQueens != 0 && WhiteOfficers(p) >= 2 && (edge <= 1 || KingsDistance(p) == 2))
        return true;
    if (HasSafeRookCheck(p))
        return true;
    if (edge == 1 && heavy != 0 && WhiteOfficers(p) >= 2 && HasHeavyPieceOnCuttingLine(p))
        return true;
    return DidBlackBlockPreviousCheck(p);
}

BYTE CountSurroundedKingFreeSquares(const TChessboard& p, BYTE threshold, BYTE mode, bool bWeighted)
{
    if (p.BlackKingSquare() < 0)
        return 0;
    const TFreeSquareTally tally = TallyFreeSquaresAroundBlackKing(p, threshold, bWeighted, true);
    if (tally.bDecided || tally.count <= threshold || mode == 0)
        return static_cast<BYTE>(tally.count);
    if (mode != 1 && !DeservesTightnessTest(p))
        return static_cast<BYTE>(tally.count);
    return static_cast<BYTE>(JudgeFreeSquaresTightness(p, tally.list, threshold, tally.count, bWeighted));
}

} // namespace

BYTE IsDoubtfulAssertBlackKingSurroundedA(const TChessboard& board, BYTE threshold, BYTE mode)
{
    return CountSurroundedKingFreeSquares(board, threshold, mode, false);
}

BYTE IsDoubtfulAssertBlackKingSurroundedC(const TChessboard& board, BYTE threshold, BYTE)
{
    return CountSurroundedKingFreeSquares(board, threshold, kFullFormMode, true);
}
