// The white king's route searches, the black bishop's distance board and the
// knight-against-pawn race.
#include "engine/heuristics/routes/king_path_searches.h"

#include <cstdlib>
#include <cstring>

#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/scheduler_requests.h"

// Attack answers depend on the position and on where the white king stands, so they must be
// cleared when either changes. In `searched`, 0 closes a square and 1 marks it as leading to the
// target; a fill of 0xFF means not searched yet, whereas a fill of 0 would close every square not
// beside the target.
void TKingPathCaches::Reset(BYTE searchedFill)
{
    std::memset(attacked, 0xFF, sizeof attacked);
    std::memset(searched, searchedFill, sizeof searched);
}

namespace {

bool IsRouteCalledOff(const TChessboard& board)
{
    // A board without a problem is never called off.
    return board.m_pProblem != nullptr && IsStopForBranch(board.m_pProblem->Run().m_schedulerState, board.m_pSearchContext);
}

// Black attacks the square with the white king lifted, through the cache.
bool IsAttackedByBlackWithWhiteKingLiftedCached(const TChessboard& board, int square, TKingPathCaches& caches)
{
    // The king is lifted so that squares behind him on a black line count as attacked; he would
    // still be on that line after stepping back.
    if (caches.attacked[square] == 0xFF) {
        caches.attacked[square] = board.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(square), SquareRank(square), board.WhiteKingSquare()) ? 1 : 0;
    }
    return caches.attacked[square] == 1;
}

bool IsInPath(const BYTE* path, int count, int square)
{
    for (int i = 0; i < count; ++i)
        if (path[i] == square)
            return true;
    return false;
}

// The squares the king may step to from `from`, nearest the target first.
TSquareList24 KingPathCandidates(const TChessboard& board, int depth, const BYTE* path, int from, int target,
                                 TKingPathCaches& caches)
{
    TSquareList24 candidates;
    AnyNeighbour(SquareFile(from), SquareRank(from), [&](int f, int r) {
        const int square = MakeSquare(f, r);
        // The detour test gets depth - 1 squares, leaving out the one the king stands on. Every
        // candidate is adjacent to that square, so including it would reject them all.
        if (!IsWhitePiece(board.m_aBoard[square]) && !IsAttackedByBlackWithWhiteKingLiftedCached(board, square, caches) &&
            !IsInPath(path, depth, square) && !IsDetourOfKingPath(board, path, depth - 1, square))
            candidates.AddUnique(static_cast<BYTE>(square));
        return false;
    });
    SortSquareListByDistance(candidates, target);
    return candidates;
}

// The shared walk of both route searches; `bRetryOpen` chooses the safe
// route's rule for squares already searched.
template <bool bRetryOpen>
bool SearchKingRoute(const TChessboard& board, int depth, BYTE (&path)[kKingPathCapacity], int from, int target,
                     TKingPathCaches& caches)
{
    // The path must already hold `depth` squares ending in `from`. The target may be written at
    // depth + 1, hence the room for two more entries.
    if (IsRouteCalledOff(board) || depth < 1 || depth + 2 > kKingPathCapacity || from < 0 || from >= 64 || target < 0 ||
        target >= 64)
        return false;
    const TSquareList24 candidates = KingPathCandidates(board, depth, path, from, target, caches);
    for (const BYTE square : candidates) {
        path[depth] = square;
        if (KingDistance(square, target) <= 1) {
            path[depth + 1] = static_cast<BYTE>(target);
            return true;
        }
        // The two searches differ only for squares marked 1. The plain search returns true at
        // once, so the path behind such a square is not filled in. The safe route searches it
        // again and so writes its squares up to the target. Both skip squares marked 0.
        BYTE& searched = caches.searched[square];
        if constexpr (bRetryOpen) {
            if (searched == 0)
                continue;
        } else {
            if (searched == 1)
                return true;
            if (searched == 0)
                continue;
        }
        const bool bFound = SearchKingRoute<bRetryOpen>(board, depth + 1, path, square, target, caches);
        searched = bFound ? 1 : 0;
        if (bFound)
            return true;
    }
    return false;
}

// White controls the square against a bishop stopping there.
bool DoesWhiteControlSquare(const TChessboard& board, int square, int target)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    const int king = board.WhiteKingSquare();
    const bool bKingNext = king >= 0 && KingDistance(king, square) == 1;
    // The king alone controls the square if Black does not guard it, judged first with the target
    // square emptied and then with the king's own square emptied. Either answer is enough.
    if (bKingNext) {
        if (!board.IsSquareAttackedByBlackWithSquareEmptied(file, rank, target))
            return true;
    }
    bool bKingGuards = false;
    if (bKingNext) {
        bKingGuards = !board.IsSquareAttackedByBlackWithSquareEmptied(file, rank, king);
    }
    if (bKingGuards)
        return true;
    // While the king is in check from elsewhere, no other white man is free to capture here; only
    // taking the checker on this very square still counts.
    const int checker = board.m_chWhiteKingChecker;
    if (checker != NO_CHECKER && checker != square)
        return false;
    BYTE attacker = 0;
    return board.FindUnpinnedWhiteAttackerExceptKing(file, rank, &attacker);
}

// The knight's arrival square catches the pawn on rank p at file distance w.
bool DoesKnightSquareCatchPawn(int w, int arrivalRank, int p)
{
    const int a = arrivalRank;
    // Ranks count from 0 and w is the file distance. At w = 1 the rank p + 1 is refused for every
    // p, because the white pawn attacks that square: with p = 4, arriving on 3, 4 or 7 is enough,
    // but 5 is not.
    switch (w) {
    case 0: return a >= p;
    case 1:
        switch (p) {
        case 4: return a == 3 || a == 4 || a == 7;
        case 5: return a == 4 || a == 5;
        case 6: return a == 5;
        default: return a >= p - 1 && a != p + 1;
        }
    case 2: return p == 6 ? a == 6 : a >= p;
    default: return false;
    }
}

} // namespace

BYTE FindWhiteKingPathToSquare(const TChessboard& board, int depth, BYTE (&path)[kKingPathCapacity], int from, int target,
                               TKingPathCaches& caches)
{
    return SearchKingRoute<false>(board, depth, path, from, target, caches) ? 1 : 0;
}

bool FindSafeWhiteKingRoute(const TChessboard& board, int depth, BYTE (&route)[kKingPathCapacity], int from, int target,
                            TKingPathCaches& caches)
{
    return SearchKingRoute<true>(board, depth, route, from, target, caches);
}

bool IsDetourOfKingPath(const TChessboard& board, const BYTE* path, int count, int square)
{
    for (int i = 0; i < count; ++i) {
        const int p = path[i];
        const int distance = KingDistance(p, square);
        if (distance < 2)
            return true;
        // The last entry is the square before the current one, which lies two steps away by way of
        // the current square, so it is exempt. With the path d4, e5 and the king now on d6, c6 is
        // two steps from d4; if c5 or d5 is open, going there directly saves a step and c6 is a
        // detour.
        if (distance != 2 || i == count - 1)
            continue;
        BYTE between[4];
        GetCommonNeighbourSquares(p, square, between);
        for (int j = 1; j <= between[0]; ++j) {
            const int q = between[j];
            if (!IsWhitePiece(board.m_aBoard[q]) && !board.IsSquareAttackedByBlack(SquareFile(q), SquareRank(q)))
                return true;
        }
    }
    return false;
}

int FillBlackBishopDistanceBoard(const TChessboard& board, signed char (&distance)[64], TSquareList65& frontier,
                                 int target)
{
    // Each pass is one bishop move. The frontier squares must already carry their distance and all
    // unreached squares a negative one. The result is left in `distance`, and the caller's
    // frontier ends up empty.
    while (frontier.Count() > 0) {
        TSquareList65 next;
        for (const BYTE from : frontier) {
            for (const auto& step : kDiagonalNeighbourSteps) {
                for (int f = SquareFile(from) + step[0], r = SquareRank(from) + step[1]; OnBoard(f, r);
                     f += step[0], r += step[1]) {
                    const int square = MakeSquare(f, r);
                    const BYTE man = board.m_aBoard[square];
                    if (IsBlackPiece(man) && square != target)
                        break;
                    // The first distance written is the smallest, as passes go in order of moves.
                    // A square White controls gets its distance but is not extended, since the
                    // bishop would be lost there; the target is exempt.
                    if (distance[square] < 0) {
                        distance[square] = static_cast<signed char>(distance[from] + 1);
                        if (square == target || !DoesWhiteControlSquare(board, square, target))
                            next.AddUnique(static_cast<BYTE>(square));
                    }
                    // A white man can be captured, so his square is numbered before the slide
                    // ends. The white king does not end it, and the squares behind him are reached
                    // too.
                    if (man != PIECE_EMPTY && man != WHITE_KING)
                        break;
                }
            }
        }
        frontier = next;
    }
    return 0;
}

bool CanBlackKnightCatchPawn(TChessboard& board, int knight, int pawnFile, int pawnRank, int previous)
{
    if (knight < 0 || knight >= 64 || !OnBoard(pawnFile, pawnRank))
        return false;
    const int pawn = MakeSquare(pawnFile, pawnRank);
    const int reach = KingDistance(knight, pawn);
    // Only the coordinates of knight and pawn advance with the recursion; the men on the board
    // stay where they are. Jumps that take the knight further from the pawn, or straight back to
    // `previous`, are dropped.
    for (const auto& jump : kKnightJumpSteps) {
        const int f = SquareFile(knight) + jump[0], r = SquareRank(knight) + jump[1];
        if (!OnBoard(f, r))
            continue;
        const int square = MakeSquare(f, r);
        if (IsBlackPiece(board.m_aBoard[square]) || square == previous || KingDistance(square, pawn) > reach)
            continue;
        if (board.IsSquareAttackedByWhite(f, r)) {
            // The knight attacks its own landing square from here, so it is lifted first;
            // otherwise it would count as its own protector.
            const TSquareLift lift(board, knight);
            if (!board.IsSquareAttackedByBlack(f, r))
                continue;
        }
        if (DoesKnightSquareCatchPawn(std::abs(pawnFile - f), r, pawnRank))
            return true;
        // The pawn gains one rank per knight jump, which bounds the depth: from rank 4 the knight
        // gets at most four jumps, against the pawn on 4, 5, 6 and 7.
        if (pawnRank != 7 && CanBlackKnightCatchPawn(board, square, pawnFile, pawnRank + 1, knight))
            return true;
    }
    return false;
}
