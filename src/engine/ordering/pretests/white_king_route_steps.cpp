// Route steps of the white king.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "board/black_exits.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/routes/king_path_searches.h"
#include "engine/heuristics/routes/king_routes.h"
#include "board/promotion_guards.h"
#include "engine/ordering/preevaluation/board_routines.h"
#include "engine/ordering/pretests/white_king_route_steps.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"

namespace {

// Finds the white king's next step towards the black king, tests what opens that way, and searches
// king paths over restricted squares. The step comes from the plain route if there is one;
// otherwise a map of usable squares is built with an exception for seventh-rank pawns, and the
// route is searched again over it. The tests for a cleared square and for an opening piece move
// both ask for this step on a changed position. The last two functions work alone, on barred or
// allowed squares given by the caller. A step below 128 is a square, and a higher value means no
// route.
constexpr int kSeventhRank = 6;

// Each black move left is answered: the man that makes it is the only guard of
// the promotion square of one of the seventh-rank white pawns and leaves it.
bool DoesEveryMoveGiveUpPromotionGuard(TChessboard& b, const TMove* moves, BYTE count)
{
    int pawns[8];
    int n = 0;
    for (int f = 0; f < 8; ++f)
        if (b.m_aBoard[MakeSquare(f, kSeventhRank)] == WHITE_PAWN)
            pawns[n++] = MakeSquare(f, kSeventhRank);
    if (n == 0)
        return false;
    // Different moves may release different pawns: it is enough that each move gives up the guard
    // of at least one of them.
    for (BYTE i = 0; i < count; ++i) {
        bool bAnswered = false;
        for (int p = 0; p < n && !bAnswered; ++p)
            bAnswered = DoesBlackMoveReleasePromotionSquare(b, moves[i], pawns[p]);
        if (!bAnswered)
            return false;
    }
    return true;
}

bool HasSeventhRankWhitePawn(const TChessboard& b)
{
    for (int f = 0; f < 8; ++f)
        if (b.m_aBoard[MakeSquare(f, kSeventhRank)] == WHITE_PAWN)
            return true;
    return false;
}

// The order of the tests matters. The black king's square is accepted before the safety tests
// because it is the goal of the route, and the white king's own square is not rejected as occupied
// by a white man.
bool IsUsableForRoute(TChessboard& b, int s, int blackKing)
{
    const BYTE man = b.m_aBoard[s];
    if (IsWhitePiece(man) && man != WHITE_KING)
        return false;
    if (s == blackKing)
        return true;
    const TSearchContext* ctx = b.m_pSearchContext;
    if (ctx != nullptr && ctx->m_preEvaluationState.BarredWhiteKingSquares().Contains(static_cast<BYTE>(s)))
        return false;
    const int f = SquareFile(s), r = SquareRank(s);
    // A square that Black attacks passes here only if a white pawn can promote on it, and it must
    // still pass the test of Black's moves below.
    if (b.IsSquareAttackedByBlackExceptKing(f, r) && !CanWhitePawnPromoteOnSquare(b, s))
        return false;
    TMove moves[kMaxMoves];
    BYTE n = GenerateBlackMovesAttackingSquare(b, f, r, moves);
    n = RemoveKingMovesNextToSquare(moves, n, blackKing, s);
    return n == 0 || DoesEveryMoveGiveUpPromotionGuard(b, moves, n);
}

} // namespace

BYTE GetWhiteKingStepTowardsBlackKing(TChessboard& board)
{
    const BYTE plain = GetWhiteKingRouteStepToBlackKing(board);
    // Without a seventh-rank white pawn the exception admits no square: the map
    // would be the plain route's own.
    if (plain < 128 || !HasSeventhRankWhitePawn(board))
        return plain;
    // A king square below 0 means that king is not on the board, so there is no route to search.
    const int wk = board.WhiteKingSquare(), bk = board.BlackKingSquare();
    if (wk < 0 || bk < 0)
        return kNoKingRoute;
    BYTE usable[64] = {};
    for (int s = 0; s < 64; ++s)
        usable[s] = IsUsableForRoute(board, s, bk) ? 1 : 0;
    BYTE route[kMaxKingRoute];
    const BYTE length = FindKingRoute(board, SquareFile(wk), SquareRank(wk), SquareFile(bk), SquareRank(bk), usable, route, 0,
                                      nullptr, kNoKingRoute);
    // route[1] is the square after the start, so a shorter route has no step to return.
    if (!IsKingRouteLength(length) || length < 2)
        return kNoKingRoute;
    return route[1];
}

bool IsSquareNextWhiteKingStepWhenCleared(TChessboard& board, int square)
{
    if (square < 0 || square >= 64)
        return false;
    // An empty square needs no lifting. A missing route gives 255, which never equals a square
    // from 0 to 63.
    if (board.m_aBoard[square] == PIECE_EMPTY)
        return GetWhiteKingStepTowardsBlackKing(board) == square;
    // The guard lives until the function returns, so the step is worked out while the man is still
    // off the board.
    const TPieceLiftGuard lift(board, square);
    return GetWhiteKingStepTowardsBlackKing(board) == square;
}

bool FindPieceMoveOpeningWhiteKingRoute(TChessboard& board, int square, TMove& out)
{
    if (board.m_pSearchContext == nullptr || square < 0 || square >= 64)
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = board.GenerateWhitePieceMoves(square, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        // A working copy goes to make-move, and out receives the move as it was generated. A
        // refused move is skipped before the route is asked for.
        TMove move = moves[i];
        if (MakeWhiteMove(*child, move) && GetWhiteKingStepTowardsBlackKing(*child) < 128) {
            out = moves[i];
            return true;
        }
    }
    return false;
}

bool FindWhiteKingPathAvoidingSquares(const TChessboard& board, int from, int target, BYTE* routeOut,
                                      const TSquareList65* barred)
{
    if (from < 0 || from >= 64 || target < 0 || target >= 64 || board.WhiteKingSquare() < 0)
        return false;
    TKingPathCaches caches;
    caches.Reset(0xFF);
    // The barred squares are marked as attacked after the reset, which would otherwise wipe the
    // marks. Entries from 64 up name no square and are skipped.
    if (barred != nullptr)
        for (const BYTE s : *barred)
            if (s < 64)
                caches.attacked[s] = 1;
    BYTE route[kKingPathCapacity] = {};
    // The start fills entry 0, so the search begins writing at index 1.
    route[0] = static_cast<BYTE>(from);
    if (!FindSafeWhiteKingRoute(board, 1, route, from, target, caches))
        return false;
    // The copy is made only on success, so a failed search leaves the caller's buffer untouched.
    if (routeOut != nullptr)
        std::memcpy(routeOut, route, 64);
    return true;
}

BYTE CountWhiteKingStepsToSquare(const TChessboard& board, int kingFile, int kingRank, int targetFile, int targetRank,
                                 const BYTE* allowed)
{
    if (allowed == nullptr || !OnBoard(kingFile, kingRank) || !OnBoard(targetFile, targetRank))
        return kNoKingRoute;
    BYTE steps[64];
    // kNoKingRoute also marks a square not yet reached, so each square enters the queue at most
    // once and 64 entries are enough.
    std::fill(std::begin(steps), std::end(steps), kNoKingRoute);
    BYTE frontier[64];
    int head = 0, tail = 0;
    const int start = MakeSquare(kingFile, kingRank), target = MakeSquare(targetFile, targetRank);
    steps[start] = 0;
    frontier[tail++] = static_cast<BYTE>(start);
    // Squares leave the queue in order of their step count, so the target's count is the smallest
    // when it comes up. From a1 to c1 with b1 closed and b2 and c1 allowed, b2 gets 1 and c1 gets
    // 2. If start and target are the same, the answer is 0 even when that square is not allowed.
    while (head < tail) {
        const int s = frontier[head++];
        if (s == target)
            return steps[s];
        AnyNeighbour(SquareFile(s), SquareRank(s), [&](int f, int r) {
            const int n = MakeSquare(f, r);
            if (steps[n] == kNoKingRoute && allowed[n] != 0) {
                steps[n] = static_cast<BYTE>(steps[s] + 1);
                frontier[tail++] = static_cast<BYTE>(n);
            }
            return false;
        });
    }
    return kNoKingRoute;
}
