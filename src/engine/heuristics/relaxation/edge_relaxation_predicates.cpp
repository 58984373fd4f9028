// The position tests behind giving up SH_KEEPKINGONTHEEDGE: which weaker
// heuristic follows it (the extended edge or the surrounded king), whether the
// corner zone counts as edge, and whether the lone-queen setting still holds.
// Nothing changes the position; a lifted king is put back.
#include <algorithm>
#include <cstdlib>

#include "board/attacks.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/predicates/relaxation_predicates.h"
#include "engine/heuristics/relaxation/edge_relaxation_predicates.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

// A white key rook standing on the black king's edge line.
bool IsKeyRookOnKingsEdgeLine(const TChessboard& p)
{
    const TSearchContext* X = p.m_pSearchContext;
    if (!(p.m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) || !IsBlackKingOnEdge(p) || X == nullptr || X->m_heuristicParams.KeyFigureSquare() >= 64 ||
        p.m_aBoard[X->m_heuristicParams.KeyFigureSquare()] != WHITE_ROOK)
        return false;
    const int rook = X->m_heuristicParams.KeyFigureSquare();
    const int kf = p.m_byBlackKingFile, kr = p.m_byBlackKingRank;
    return (SquareFile(rook) == kf && (kf == 0 || kf == 7)) || (SquareRank(rook) == kr && (kr == 0 || kr == 7));
}

// Black's only figure is one rook, next to its king.
bool IsLoneBlackRookBesideKing(const TChessboard& p)
{
    if (BlackOfficers(p) != 1 || p.m_nBlackRooks != 1)
        return false;
    for (int square = 0; square < 64; ++square)
        if (p.m_aBoard[square] == BLACK_ROOK)
            return KingDistance(square, p.BlackKingSquare()) == 1;
    return false;
}

// The edge king with a neighbour off the edge lines, free of black men.
bool HasInwardNeighbour(const TChessboard& p)
{
    const int kf = p.m_byBlackKingFile, kr = p.m_byBlackKingRank;
    for (int f = kf - 1; f <= kf + 1; ++f)
        for (int r = kr - 1; r <= kr + 1; ++r)
            if (f > 0 && f < 7 && r > 0 && r < 7 && !IsBlackPiece(p.m_aBoard[MakeSquare(f, r)]))
                return true;
    return false;
}

// The white king stands in opposition two lines in from the black king's edge.
bool IsWhiteKingInOpposition(const TChessboard& p)
{
    const int kf = p.m_byBlackKingFile, kr = p.m_byBlackKingRank;
    const int wf = p.m_byWhiteKingFile, wr = p.m_byWhiteKingRank;
    if (kf == 0)
        return wf == 2;
    if (kf == 7)
        return wf == 5;
    if (kr == 0)
        return wr == 2;
    if (kr == 7)
        return wr == 5;
    return false;
}

// Squares of the 7x7 box around the black king free of black men (its own
// square counted) that White does not attack.
int CountOpenBoxSquares(const TChessboard& p)
{
    const int kf = p.m_byBlackKingFile, kr = p.m_byBlackKingRank;
    const int king = p.BlackKingSquare();
    int count = 0;
    for (int f = std::max(kf - 3, 0); f <= std::min(kf + 3, 7); ++f)
        for (int r = std::max(kr - 3, 0); r <= std::min(kr + 3, 7); ++r) {
            const int square = MakeSquare(f, r);
            if ((square == king || !IsBlackPiece(p.m_aBoard[square])) && !p.IsSquareAttackedByWhite(f, r))
                ++count;
        }
    return count;
}

// A square between the king's quadrant and the centre is closed to the king's men.
bool IsClosedSquare(const TChessboard& p, int file, int rank)
{
    if (CanWhitePawnCaptureOnSquare(p, file, rank))
        return true;
    // A plain black pawn only (0x82): a marked one does not close the square.
    if (p.m_aBoard[MakeSquare(file, rank)] != BLACK_PAWN || rank == 0)
        return false;
    if (p.m_aBoard[MakeSquare(file, rank - 1)] != WHITE_PAWN)
        return false;
    for (const int side : {-1, 1}) {
        const int f = file + side;
        if (f < 0 || f > 7)
            continue;
        if (IsWhitePiece(p.m_aBoard[MakeSquare(f, rank - 1)]) || IsBlackPiece(p.m_aBoard[MakeSquare(f, rank)]))
            return false;
    }
    return true;
}

} // namespace

bool SuitsAssertBlackKingSurrounded(const TChessboard& board)
{
    if (IsKeyRookOnKingsEdgeLine(board))
        return false;
    bool q = board.m_nWhiteQueens != 0 && board.m_nWhiteKnights + board.m_nWhiteBishops != 0;
    if (IsLoneBlackRookBesideKing(board))
        q = false;
    if ((board.m_wStatus & kStatusChosenByMaterial) && !q)
        return false;
    const int n = WhiteOfficers(board);
    if (n <= 2) {
        if (!q)
            return false;
        if (IsBlackKingOnEdge(board)) {
            if (!HasInwardNeighbour(board))
                return false;
            const int d = KingsDistance(board);
            // Both the corner and the opposition test belong to the kings two apart with a black queen on the board.
            if (d == 2 && board.m_nBlackQueens != 0) {
                const int dd = std::abs(board.m_byBlackKingFile - board.m_byWhiteKingFile) + std::abs(board.m_byBlackKingRank - board.m_byWhiteKingRank);
                if (IsCornerSquare(board.BlackKingSquare()))
                    return false;
                if (dd <= 3 && IsWhiteKingInOpposition(board))
                    return false;
            }
        }
    }
    if (board.m_nWhiteQueens + board.m_nWhiteRooks >= 2 && BlackMaterialScore(board) < WhiteMaterialScore(board))
        return false;
    if (IsCornerSquare(board.BlackKingSquare()) && n >= 4 && HasWhiteLinePieceNextToBlackKing(board))
        return false;
    return CountBlackKingFlightSquaresLifted(board) <= 2;
}

bool ShouldSwitchToExtEdge(TChessboard& board)
{
    BYTE men = 0, pawns = 0, whiteMen = 0, whitePawns = 0;
    CountMenByKind(board, men, pawns, whiteMen, whitePawns);
    if ((men + pawns <= 12 || whiteMen + whitePawns <= 5) && CountWhitePiecesNearBlackKingWide(board) < 3 &&
        (board.m_nWhiteQueens + board.m_nWhiteRooks != 0 || CanWhiteForcePawnPromotion(board))) {
        const int flights = CountBlackKingFlightSquaresLifted(board);
        const int twoAway = CountFreeSquaresTwoFromBlackKing(board);
        if (WhiteMaterialScore(board) > BlackMaterialScore(board) || board.m_nBlackQueens == 0 || flights < 2 ||
            twoAway < 4 || CountBlackMenNextToBlackKing(board) > 1)
            return true;
    }
    if (whiteMen > 3 || board.m_nWhiteQueens + board.m_nWhiteRooks != 0)
        return false;
    const int open = CountOpenBoxSquares(board);
    if (IsCornerSquare(board.BlackKingSquare()))
        return open >= 7;
    return IsBlackKingOnEdge(board) && open >= 9;
}

bool TrySetEdgeInclCorner(TChessboard& board)
{
    const int kf = board.m_byBlackKingFile, kr = board.m_byBlackKingRank;
    if (kf == 3 || kf == 4 || kr == 3 || board.m_pSearchContext == nullptr)
        return false;
    const int F = kf > 2 ? 5 : 2, E = kf > 2 ? 4 : 3;
    const int R = kr > 2 ? 5 : 2, Q = kr > 2 ? 4 : 3;
    if (!IsClosedSquare(board, E, R) || !IsClosedSquare(board, F, Q) || !IsClosedSquare(board, E, Q))
        return false;
    board.m_pSearchContext->m_heuristicParams.SetEdgeCornerIncluded(1);
    return true;
}

bool IsLoneQueenEdgeSettingIntact(TChessboard& board)
{
    if (board.m_nWhiteQueens != 1 || board.m_nWhiteRooks + board.m_nWhiteBishops + board.m_nWhiteKnights != 0)
        return false;
    if (CanWhiteForcePawnPromotion(board) || !IsBlackKingOnEdge(board) || board.m_pSearchContext == nullptr)
        return false;
    return BlackOfficers(board) == board.m_pSearchContext->m_immobilityState.ImmobileFigureCount();
}
