// Line reach of the black line pieces and the king-zone questions of Black's
// reply ordering (declared in line_piece_predicates.h).
#include "engine/ordering/reply_predicates/line_piece_predicates.h"

#include <cstdint>
#include <cstdlib>

#include "board/attacks.h"
#include "board/reach_sets.h"
#include "board/square_geometry.h"

namespace {

struct TStep {
    int df, dr;
};
// The order decides the answer when white men stand on several diagonals: down-left is searched
// first, then up-left, down-right and up-right.
constexpr TStep kDiagonalSearchSteps[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// The line directions of kLineRays by their file and rank steps, indexed by
// (rank step + 1) x 3 + file step + 1; -1 for the zero step.
constexpr int kDirectionOfSteps[9] = {7, 6, 5, 4, -1, 0, 1, 2, 3};

// The squares a line piece's walk from the slider with the given step notes:
// those up to and including the first man, or the slider's own square alone
// for the zero step.
std::uint64_t WalkReach(int slider, int df, int dr, std::uint64_t occupied)
{
    // A step of no file and one rank up gives index (1 + 1) x 3 + 0 + 1 = 7 and so direction 2,
    // the ray up the file.
    const int direction = kDirectionOfSteps[(dr + 1) * 3 + df + 1];
    // The zero step has no ray, so -1 must be caught before it is used as a direction.
    return direction < 0 ? std::uint64_t{1} << slider : ordering::RayReach(direction, slider, occupied);
}

// A black line piece's squares: empty ones and a first man that is white.
BYTE CountReachable(std::uint64_t reach, const ordering::TBoardSquareSets& sets)
{
    // Occupied but not white means black. A reach of five squares that ends on a black man
    // therefore counts 4, and one that ends on a white man counts 5.
    return static_cast<BYTE>(ordering::CountSquares(reach & ~(sets.occupied & ~sets.white)));
}

// A diagonal step needs both parts. When the slider shares the target's file or rank one sign is 0
// and borrows from the other: a target straight above gives (0, 1), walked as (1, 1). Only a
// slider on the target itself keeps the zero step.
int OrFallback(int step, int fallback) { return step != 0 ? step : fallback; }

// The promotion square for the white king's way by S, or -1 (see the header's rule).
int PromotionSquareBy(const TChessboard& board, int square)
{
    const int file = SquareFile(square);
    // On the first rank a square's index equals its file, so the file doubles as the promotion
    // square. For square 12 the answer is 4 unless a white man stands there; then it is 3 or 5,
    // whichever holds a white man, with 3 asked first.
    if (!IsWhitePiece(board.m_aBoard[file]))
        return file;
    if (file > 0 && IsWhitePiece(board.m_aBoard[file - 1]))
        return file - 1;
    if (file < 7 && IsWhitePiece(board.m_aBoard[file + 1]))
        return file + 1;
    return -1;
}

bool IsSameOrOnLineOf(int a, int b) { return a == b || AreAligned(a, b); }

} // namespace

BYTE CountBlackBishopMobility(const ordering::TBoardSquareSets& sets, int square)
{
    if (square < 0 || square > 63)
        return 0;
    return CountReachable(ordering::DiagonalReach(square, sets.occupied), sets);
}

BYTE CountBlackRookMobility(const ordering::TBoardSquareSets& sets, int square)
{
    if (square < 0 || square > 63)
        return 0;
    return CountReachable(ordering::StraightReach(square, sets.occupied), sets);
}

BYTE CountBlackBishopMobility(const TChessboard& board, int square)
{
    return CountBlackBishopMobility(ordering::BoardSquareSetsOf(board), square);
}

BYTE CountBlackRookMobility(const TChessboard& board, int square)
{
    return CountBlackRookMobility(ordering::BoardSquareSetsOf(board), square);
}

// Gathers the walks as one bit set and clips it to the target's box at the end, so a square
// reached by two walks counts once. The result is at most 9.
BYTE CountSliderSquaresAroundSquare(const TChessboard& board, const ordering::TBoardSquareSets& sets, int target,
                                    int slider)
{
    if (target < 0 || target > 63 || slider < 0 || slider > 63)
        return 0;
    const BYTE man = board.m_aBoard[slider];
    const int pf = SquareFile(slider), pr = SquareRank(slider);
    const int af = SquareFile(target), ar = SquareRank(target);
    const std::uint64_t occupied = sets.occupied;
    std::uint64_t reach = 0;
    if (PieceType(man) & TYPE_ROOK) {
        // A walk along the file can meet the 3 x 3 box only from the target's file or one next to
        // it; the rank test below mirrors this.
        if (std::abs(pf - af) <= 1)
            reach |= WalkReach(slider, 0, Sign(ar - pr), occupied);
        if (std::abs(pr - ar) <= 1)
            reach |= WalkReach(slider, Sign(af - pf), 0, occupied);
    }
    if (PieceType(man) & TYPE_BISHOP) {
        // File minus rank stays constant along this diagonal, and within the box it differs from
        // the target's by at most 2. For a target on e4 the value is 1, while d5 has -1 and f3 has
        // 3.
        if (std::abs((pf - pr) - (af - ar)) <= 2)
            reach |= WalkReach(slider, OrFallback(Sign(af - pf), Sign(ar - pr)), OrFallback(Sign(ar - pr), Sign(af - pf)),
                               occupied);
        // Here file plus rank is constant, so the two steps need opposite signs and the borrowed
        // sign is reversed: a target straight above gives (-1, 1). A slider diagonally next to the
        // target passes both tests with the same step, which the union absorbs.
        if (std::abs((pf + pr) - (af + ar)) <= 2)
            reach |= WalkReach(slider, OrFallback(Sign(af - pf), Sign(pr - ar)), OrFallback(Sign(ar - pr), Sign(pf - af)),
                               occupied);
    }
    const std::uint64_t box = kReachSets.kingSteps[target] | std::uint64_t{1} << target;
    return static_cast<BYTE>(ordering::CountSquares(reach & box));
}

BYTE CountSliderSquaresAroundSquare(const TChessboard& board, int target, int slider)
{
    return CountSliderSquaresAroundSquare(board, ordering::BoardSquareSetsOf(board), target, slider);
}

bool DoesLineFromSquareHitUndefendedWhiteMinor(const TChessboard& board, const ordering::TBoardSquareSets& sets,
                                               int square)
{
    // With no white minor anywhere on the rank or file no ray can succeed, so the rays need not be
    // searched.
    if (square < 0 || square > 63 || (kReachSets.straights[square] & sets.whiteMinors) == 0)
        return false;
    // Along the rank to the right and to the left, then up and down the file.
    for (const int direction : {0, 4, 2, 6}) {
        if ((kLineRays.ray[direction][square] & sets.whiteMinors) == 0)
            continue;
        const int first = NearestOnRay(direction, square, sets.occupied);
        // A minor behind another man does not count. The attack question comes last, so it is
        // asked only for a minor that is the first man met.
        if (first >= 0 && (sets.whiteMinors >> first & 1) != 0 &&
            !board.IsSquareAttackedByWhite(SquareFile(first), SquareRank(first)))
            return true;
    }
    return false;
}

bool DoesLineFromSquareHitUndefendedWhiteMinor(const TChessboard& board, int square)
{
    return DoesLineFromSquareHitUndefendedWhiteMinor(board, ordering::BoardSquareSetsOf(board), square);
}

BYTE FindWhitePieceOnDiagonalsPassingBlack(const TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return NO_SQUARE;
    for (const TStep& step : kDiagonalSearchSteps)
        for (int f = SquareFile(square) + step.df, r = SquareRank(square) + step.dr; OnBoard(f, r);
             f += step.df, r += step.dr)
            if (IsWhitePiece(board.m_aBoard[MakeSquare(f, r)]))
                return static_cast<BYTE>(MakeSquare(f, r));
    return NO_SQUARE;
}

bool AreWhiteKingStepsToSquareAttacked(const TChessboard& board, int square)
{
    const int king = board.WhiteKingSquare();
    // Squares from 16 up are refused because the promotion square is derived from the file alone,
    // which makes sense only for the two lowest ranks.
    if (board.m_chWhiteKingChecker == NO_CHECKER || king < 0 || square < 0 || square >= 16)
        return false;
    const int promotion = PromotionSquareBy(board, square);
    // A king already on the promotion square, or on a line with it, is outside this question and
    // answers false.
    if (promotion < 0 || IsSameOrOnLineOf(promotion, king))
        return false;
    // A king beside the square can simply step there when Black does not attack it.
    if (KingDistance(king, square) == 1 && !IsAttackedByBlack(board, square))
        return false;
    const int landed = board.m_LastMove.to;
    // The man that just moved must bear on the promotion square by geometry, standing on it or in
    // line with it.
    if (landed > 63 || !IsSameOrOnLineOf(landed, promotion))
        return false;
    // A moved man on the promotion square or next to it could be taken there, so Black must cover
    // that square, counting lines that open once the given square is empty.
    if (KingDistance(landed, promotion) <= 1 &&
        !board.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(promotion), SquareRank(promotion), square))
        return false;
    if (KingDistance(king, promotion) <= 2) {
        // Entry 0 holds the count and the squares follow from index 1. One unattacked common
        // neighbour gives the king a way and refutes.
        BYTE common[4] = {};
        GetCommonNeighbourSquares(king, promotion, common);
        for (int i = 1; i <= common[0]; ++i)
            if (!IsAttackedByBlack(board, common[i]))
                return false;
    }
    return true;
}
