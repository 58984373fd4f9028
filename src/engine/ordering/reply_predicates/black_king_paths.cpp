// How much room has the black king: its steps to the centre over squares
// White does not attack, its unattacked walks, and a square's score measured
// from it. The king is lifted for the length of a query and put back.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/black_king_zone.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/black_confinement.h"
#include "engine/ordering/reply_predicates/black_king_paths.h"

namespace {

constexpr BYTE kUnknown = 255;
constexpr BYTE kOnPath = 254;
constexpr BYTE kUnreachable = 64;
constexpr BYTE kMostSteps = 6;

constexpr bool IsCentreSquare(int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    return f >= 2 && f <= 5 && r >= 2 && r <= 5;
}

} // namespace

namespace {

// The depth-first walk of both step counts. With bEnterWhiteMan the first step
// away from the king may also go onto a white man (and reach the centre there).
// Results are memoised per square in visiting order, also while other squares
// are on the path, so the neighbour order matters.
template <bool bEnterWhiteMan>
BYTE SearchPathToCentre(const TChessboard& board, int square, BYTE* attackTable, BYTE* stepTable, int depth)
{
    if (stepTable[square] < 128)
        return stepTable[square];
    if (attackTable[square] == kUnknown)
        attackTable[square] = board.IsSquareAttackedByWhite(SquareFile(square), SquareRank(square)) ? 1 : 0;
    if (depth >= 1 && attackTable[square] != 0)
        return kUnreachable;
    auto enterable = [&](int s) {
        return board.m_aBoard[s] == PIECE_EMPTY || (bEnterWhiteMan && depth == 1 && IsWhitePiece(board.m_aBoard[s]));
    };
    if (IsCentreSquare(square) && enterable(square))
        return 0;
    stepTable[square] = kOnPath;
    int best = kUnreachable;
    AnyNeighbour(SquareFile(square), SquareRank(square), [&](int f, int r) {
        const int n = MakeSquare(f, r);
        if (stepTable[n] != kOnPath && enterable(n))
            best = std::min(best, SearchPathToCentre<bEnterWhiteMan>(board, n, attackTable, stepTable, depth + 1) + 1);
        return false;
    });
    stepTable[square] = static_cast<BYTE>(std::min(best, static_cast<int>(kUnreachable)));
    return stepTable[square];
}

template <bool bEnterWhiteMan>
BYTE CountStepsToCentre(const TChessboard& board)
{
    if (board.BlackKingSquare() < 0)
        return kMostSteps;
    // The walk reads a copy with the black king off its square.
    const TChessboard lifted = CopyWithBlackKingLifted(board);
    BYTE attack[64];
    BYTE steps[64];
    std::memset(attack, kUnknown, sizeof attack);
    std::memset(steps, kUnknown, sizeof steps);
    const BYTE s = SearchPathToCentre<bEnterWhiteMan>(lifted, board.BlackKingSquare(), attack, steps, 0);
    return std::min(s, kMostSteps);
}

} // namespace

BYTE CountBlackKingStepsToCentre(const TChessboard& board) { return CountStepsToCentre<true>(board); }

BYTE SearchBlackKingPathToCentre(const TChessboard& board, int square, BYTE* attackTable, BYTE* stepTable, int depth)
{
    return SearchPathToCentre<true>(board, square, attackTable, stepTable, depth);
}

BYTE CountBlackKingStepsToCentreOverEmptySquares(const TChessboard& board) { return CountStepsToCentre<false>(board); }

BYTE SearchBlackKingPathToCentreOverEmptySquares(const TChessboard& board, int square, BYTE* attackTable,
                                                 BYTE* stepTable, int depth)
{
    return SearchPathToCentre<false>(board, square, attackTable, stepTable, depth);
}

bool HasBlackPawnNearKingLostDefence(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    const TChessboard* parent = board.m_pParent;
    if (king < 0 || parent == nullptr)
        return false;
    const int kf = SquareFile(king), kr = SquareRank(king);
    for (int f = std::max(0, kf - 3); f <= std::min(7, kf + 3); ++f)
        for (int r = std::max(0, kr - 3); r <= std::min(7, kr + 3); ++r) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            if (IsBlackPiece(man) && PieceType(man) == TYPE_PAWN && !board.IsSquareAttackedByBlack(f, r) &&
                parent->IsSquareAttackedByBlack(f, r))
                return true;
        }
    return false;
}

bool CanBlackKingWalkUnattacked(const TChessboard& board, int steps, int file, int rank)
{
    return AnyNeighbour(file, rank, [&](int f, int r) {
        if (board.IsSquareAttackedByWhite(f, r))
            return false;
        if (steps <= 1)
            return CountSafeSquaresForBlackKingAround(board, f, r) > 3;
        return CanBlackKingWalkUnattacked(board, steps - 1, f, r);
    });
}

BYTE GetBlackKingDistanceScore(const TChessboard& board, int file, int rank)
{
    const int k = board.m_byBlackKingFile, r = board.m_byBlackKingRank;
    if (r < rank)
        return static_cast<BYTE>(12 * (rank - r));
    if (file == k)
        return rank == r ? 255 : 0;
    const int df = std::abs(k - file);
    if (r >= 6 && df == 1)
        return 0;
    return static_cast<BYTE>(df + std::max(df, std::abs(r - 7)));
}
