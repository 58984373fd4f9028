// Where should the white king head while a black man is pinned and the black
// king has no flight square? Whether a pinned black rook, once gone, opens the
// king's way to a target, which rook that is, and the route the king can walk
// while a white bishop keeps a black man pinned (declared in
// engine/heuristics/routes/king_route_targets.h). Every temporary change is undone before
// the answer.
#include <optional>

#include "board/attack_lists_marked.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/search/probes/null_move_probes.h"
#include "board/black_king_box.h"
#include "board/capture_safety.h"
#include "engine/heuristics/routes/king_route_targets.h"

namespace {

bool IsDescriptorEmpty(const TPieceLocator& d) { return d.squareA == NO_SQUARE || d.squareB == NO_SQUARE; }

// The square holding the descriptor's piece: its first square, its second, or
// the descriptor's own search; NO_SQUARE when the piece is gone.
BYTE LocateDescribedPiece(const TChessboard& b, const TPieceLocator& d)
{
    if (d.squareA < 64 && b.m_aBoard[d.squareA] == d.piece)
        return d.squareA;
    if (d.squareB < 64 && b.m_aBoard[d.squareB] == d.piece)
        return d.squareB;
    return b.FindPieceSquareByDescriptor(d);
}

// Black's king lifted, it finds no flight square.
bool HasLiftedBlackKingNoFlight(TChessboard& b)
{
    const int bk = b.BlackKingSquare();
    if (bk < 0)
        return false;
    b.m_aBoard[bk] = PIECE_EMPTY;
    const bool none = CountBlackKingFlightSquares(b) == 0;
    b.m_aBoard[bk] = BLACK_KING;
    return none;
}

// The white king may use s: no white man on it, no black attack on it with the
// man on x lifted (and the rook on r, when given), and the man on x, about to
// go to y, bears on it neither now nor from there. Without y the plain attack
// test decides.
bool IsOpenForWhiteKing(TChessboard& b, int s, int x, int y, int r)
{
    if (IsWhitePiece(b.m_aBoard[s]))
        return false;
    std::optional<TPieceLiftGuard> rook;
    if (r >= 0 && r < 64 && b.m_aBoard[r] != PIECE_EMPTY)
        rook.emplace(b, r);
    if (y == 0)
        return !b.IsSquareAttackedByBlack(SquareFile(s), SquareRank(s));
    {
        TPieceLiftGuard lifted(b, x);
        BYTE found[kMaxMarkedAttackEntries];
        if (b.FindBlackAttackerMarkPinned(SquareFile(s), SquareRank(s), found) != 0)
            return false;
    }
    if (s == x || s == y || !DoesPieceAttackSquare(b, s, x))
        return true;
    TTemporaryMoveGuard moved(b, x, y);
    return !DoesPieceAttackSquare(b, s, y);
}

bool HasRouteTo(TChessboard& b, int target, const BYTE* allowed)
{
    const int wk = b.WhiteKingSquare();
    BYTE route[kMaxKingRoute];
    const BYTE n = FindKingRoute(b, SquareFile(wk), SquareRank(wk), SquareFile(target), SquareRank(target), allowed, route, 0,
                                   nullptr, kNoKingRoute);
    return IsKingRouteLength(n);
}

// The first man on the ray from the rook away from the black king, when it is
// a white bishop or queen; -1 otherwise.
int FindDiagonalPinner(const TChessboard& b, int rook, int bk)
{
    const int df = Sign(SquareFile(rook) - SquareFile(bk)), dr = Sign(SquareRank(rook) - SquareRank(bk));
    for (int f = SquareFile(rook) + df, r = SquareRank(rook) + dr; OnBoard(f, r); f += df, r += dr) {
        const BYTE man = b.m_aBoard[MakeSquare(f, r)];
        if (man != PIECE_EMPTY)
            return (man & (COLOR_WHITE | TYPE_BISHOP)) == (COLOR_WHITE | TYPE_BISHOP) ? MakeSquare(f, r) : -1;
    }
    return -1;
}

// The pinner stays where it is: Black cannot take it now.
bool DoesPinnerStand(TChessboard& b, int p, int bk)
{
    const int pf = SquareFile(p), pr = SquareRank(p);
    if (b.m_chBlackKingChecker != NO_CHECKER && b.m_chBlackKingChecker != p) {
        if (KingDistance(p, bk) > 1)
            return true;
        b.m_aBoard[bk] = PIECE_EMPTY;
        const bool covered = b.IsSquareAttackedByWhiteScanningLines(pf, pr);
        b.m_aBoard[bk] = BLACK_KING;
        return covered;
    }
    if (KingDistance(p, bk) == 1 && !b.IsSquareAttackedByWhite(pf, pr))
        return false;
    BYTE found = 0;
    return !b.FindUnpinnedBlackAttackerExceptKing(pf, pr, &found);
}

} // namespace

bool DoesWhiteKingRouteOpenWithoutRook(TChessboard& board, int rookSquare, int target, int second)
{
    if (board.WhiteKingSquare() < 0 || target < 0 || target >= 64 || second < 0 || second >= 64)
        return false;
    TRecordRestoreGuard restore(board);
    BYTE allowed[64] = {};
    for (int s = 0; s < 64; ++s)
        allowed[s] = IsOpenForWhiteKing(board, s, target, second, -1) ? 1 : 0;
    if (HasRouteTo(board, target, allowed))
        return false;
    for (int s = 0; s < 64; ++s)
        if (allowed[s] == 0 && !IsWhitePiece(board.m_aBoard[s]) && IsOpenForWhiteKing(board, s, target, second, rookSquare))
            allowed[s] = 1;
    return HasRouteTo(board, target, allowed);
}

BYTE FindPinnedBlackRookForKingRoute(TChessboard& board, const TPieceLocator& locator)
{
    const int bk = board.BlackKingSquare();
    if (IsDescriptorEmpty(locator) || board.m_nBlackRooks == 0 || bk < 0 || board.WhiteKingSquare() < 0 || !HasLiftedBlackKingNoFlight(board))
        return 0;
    const BYTE x = LocateDescribedPiece(board, locator);
    if (x == NO_SQUARE)
        return 0;
    const BYTE y = x == locator.squareA ? locator.squareB : locator.squareA;
    for (int r = 0; r < 64; ++r) {
        if (board.m_aBoard[r] != BLACK_ROOK || board.IsBlackPieceFrozenByPin(SquareFile(r), SquareRank(r)) == 0)
            continue;
        const int p = FindDiagonalPinner(board, r, bk);
        if (p >= 0 && DoesPinnerStand(board, p, bk) && DoesWhiteKingRouteOpenWithoutRook(board, r, x, y))
            return static_cast<BYTE>(r);
    }
    return 0;
}

bool CollectWhiteKingRouteWithBishopPin(TChessboard& board, int bishopSquare, int pinnedSquare, const TPieceLocator& locator,
                                        std::vector<TKingRouteRecord>& route)
{
    route.clear();
    if (bishopSquare < 0 || bishopSquare >= 64 || pinnedSquare < 0 || pinnedSquare >= 64 ||
        board.m_aBoard[bishopSquare] != WHITE_BISHOP || board.WhiteKingSquare() < 0 || board.BlackKingSquare() < 0)
        return false;
    if (!board.IsWhiteToMove()) {
        if (board.m_chBlackKingChecker != NO_CHECKER || board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0)
            return false;
        TChessboard* passed = MakeBlackPassOnChildCopy(board);
        return passed != nullptr && CollectWhiteKingRouteWithBishopPin(*passed, bishopSquare, pinnedSquare, locator, route);
    }
    const BYTE x = LocateDescribedPiece(board, locator);
    if (x == NO_SQUARE)
        return false;
    TRecordRestoreGuard restore(board);
    TMove moves[kMaxMovesPerMan + 1];
    BYTE n = board.GenerateWhitePieceMoves(bishopSquare, moves);
    moves[n++] = TMove{static_cast<BYTE>(bishopSquare), static_cast<BYTE>(bishopSquare), 0, 0};
    BYTE allowed[64] = {};
    TSquareList24 destinations[64];
    int tried = 0;
    for (BYTE i = 0; i < n; ++i) {
        const int to = moves[i].to;
        if (to != bishopSquare && board.m_aBoard[to] != PIECE_EMPTY)
            continue;
        ++tried;
        std::optional<TTemporaryMoveGuard> moved;
        if (to != bishopSquare)
            moved.emplace(board, bishopSquare, to);
        const int wk = board.WhiteKingSquare();
        if (board.IsSquareAttackedByBlack(SquareFile(wk), SquareRank(wk)))
            continue;
        for (int s = 0; s < 64; ++s) {
            if (IsWhitePiece(board.m_aBoard[s]) || s == board.BlackKingSquare())
                continue;
            {
                TPieceLiftGuard lifted(board, x);
                if (board.IsSquareAttackedByBlack(SquareFile(s), SquareRank(s)))
                    continue;
            }
            if (s != locator.squareA && s != locator.squareB && locator.squareB < 64 && DoesPieceAttackSquare(board, s, x)) {
                TTemporaryMoveGuard second(board, x, locator.squareB);
                if (DoesPieceAttackSquare(board, s, locator.squareB))
                    continue;
            }
            TTemporaryMoveGuard king(board, wk, s);
            if (board.IsBlackPieceFrozenByPin(SquareFile(pinnedSquare), SquareRank(pinnedSquare)) != 0 && HasLiftedBlackKingNoFlight(board)) {
                allowed[s] = 1;
                destinations[s].AddUnique(static_cast<BYTE>(to));
            }
        }
    }
    const int wk = board.WhiteKingSquare();
    const int target = locator.squareA;
    BYTE squares[kMaxKingRoute];
    const BYTE k = FindKingRoute(board, SquareFile(wk), SquareRank(wk), SquareFile(target), SquareRank(target), allowed, squares, 0,
                                 nullptr, kNoKingRoute);
    if (!IsKingRouteLength(k))
        return false;
    for (BYTE i = 0; i < k; ++i) {
        TKingRouteRecord record;
        record.square = squares[i];
        record.bishopMoves = destinations[squares[i]];
        if (record.bishopMoves.Count() == tried)
            record.bishopMoves.Clear();
        route.push_back(record);
    }
    return true;
}
