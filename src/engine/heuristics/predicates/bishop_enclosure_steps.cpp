// The blocking-figure list of SH_DONTLETFIGUREUNBLOCK: black figures walled in
// at the root, kept in three parallel arrays (the search context's squares
// when listed and root squares, the position's current squares). Declared in engine/heuristics/predicates/bishop_enclosure_steps.h.
#include <algorithm>
#include <cstdlib>

#include "engine/heuristics/predicates/bishop_enclosure_steps.h"

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "board/piece_history.h"
#include "engine/heuristics/predicates/black_confinement.h"
#include "engine/heuristics/predicates/capture_lists_rays.h"
#include "engine/search/probes/blocking_figure_enclosure.h"

namespace {

void ShiftDown(BYTE* array, int index, int n)
{
    // Closes the gap but leaves the old last entry in place behind the list, so the caller must
    // lower the count.
    for (int j = index; j + 1 < n; ++j)
        array[j] = array[j + 1];
}

// The arrays are parallel: one index must name the same figure in each, so they are shifted
// together. The count is left to the caller, and the context must not be null when a shift is
// needed.
void RemoveFromAllArrays(TChessboard& b, int index, int n)
{
    TSearchContext* ctx = b.m_pSearchContext;
    if (index + 1 >= n)
        return;
    ctx->m_unblockState.ShiftBlockingFiguresDown(index, n);
    ShiftDown(b.m_aBlockingFigureSquares, index, n);
}

// The order is fixed: the values index both the stored counts and kCodes.
enum TKind { kQueens, kRooks, kBishops, kKnights };

BYTE CountStillBlocked(TChessboard& b, TKind kind)
{
    TSearchContext* ctx = b.m_pSearchContext;
    if (ctx == nullptr)
        return 0;
    const BYTE stored = ctx->m_immobilityState.StillBlockedCounts()[kind];
    // At the root the stored count is taken as it stands, and a stored zero is never raised by a
    // recount. Elsewhere the figures are followed to their present squares and tested again; the
    // new count is returned but not stored.
    if (b.IsRoot() || stored == 0 || ctx->m_placement.Root() == nullptr)
        return stored;
    static constexpr BYTE kCodes[4] = {BLACK_QUEEN, BLACK_ROOK, BLACK_BISHOP, BLACK_KNIGHT};
    TSquareList24 first, work;
    BYTE flag = 0;
    BYTE count = 0;
    const int n = ClampedBlockingFigureCount(ctx->m_unblockState.BlockingFigureCount());
    for (int i = 0; i < n; ++i) {
        const int listed = ctx->m_unblockState.BlockingFigureSquares()[i];
        // The listed square is looked up on the root board, not on the current one, where the
        // figure may have moved away.
        if (listed >= 64 || ctx->m_placement.Root()->m_aBoard[listed] != kCodes[kind])
            continue;
        const BYTE now = TracePieceFromRoot(b, listed);
        // A figure that cannot be traced to a present square no longer counts as blocked.
        if (now == NO_SQUARE)
            continue;
        // Both lists are emptied for each figure so that squares gathered for one do not influence
        // the next.
        first.Clear();
        work.Clear();
        const int f = SquareFile(now), r = SquareRank(now);
        bool blocked;
        switch (kind) {
        case kQueens: blocked = IsBlackQueenStillBlocked(b, f, r, first, work); break;
        case kRooks: blocked = IsBlackRookStillBlocked(b, f, r, flag, work); break;
        case kBishops: blocked = IsBlackBishopStillBlocked(b, f, r, flag, work, 1); break;
        default: blocked = AreKnightTargetsAllBlack(b, f, r, 1); break;
        }
        count += blocked;
    }
    return count;
}

} // namespace

// Tells whether a white pawn holds as part of the wall around a black figure. Early refusals come
// first: three black attackers, X-rays included, or a black pawn able to take it. For a wall pawn
// on d4, a black pawn on e5 refuses it; otherwise a white pawn on c3 is enough to confirm it.
bool IsSolidWhitePawnWall(const TChessboard& b, int nf, int nr)
{
    if (!OnBoard(nf, nr) || b.m_aBoard[MakeSquare(nf, nr)] != WHITE_PAWN)
        return false;
    BYTE attackers[kMaxAttackListEntries];
    if (b.ListBlackAttackersMarkPinnedWithXRays(nf, nr, attackers) >= 3)
        return false;
    auto holds = [&](int f, int r, BYTE piece) { return OnBoard(f, r) && b.m_aBoard[MakeSquare(f, r)] == piece; };
    // Wide pawn test: a marked pawn still takes diagonally, so it too can take the wall pawn.
    auto holdsBlackPawn = [&](int f, int r) { return OnBoard(f, r) && IsBlackPawnByte(b.m_aBoard[MakeSquare(f, r)]); };
    // At rank index 6 the squares above are on the last rank, where no black pawn can stand.
    if (nr < 6 && (holdsBlackPawn(nf - 1, nr + 1) || holdsBlackPawn(nf + 1, nr + 1)))
        return false;
    if (nr >= 2 && (holds(nf - 1, nr - 1, WHITE_PAWN) || holds(nf + 1, nr - 1, WHITE_PAWN)))
        return true;
    BYTE guards[kMaxAttackListEntries];
    const BYTE n = b.ListWhiteAttackersMarkPinnedWithXRays(nf, nr, guards);
    if (n >= 2)
        return true;
    if (n == 1) {
        const int g = guards[0] & 63;
        // A single guard counts only while Black does not attack the guard itself.
        return !b.IsSquareAttackedByBlack(SquareFile(g), SquareRank(g));
    }
    return false;
}

// Shifts the arrays and lowers one count: the caller's if a pointer is given, otherwise the
// context's own. index must be below that count, because the count drops even when nothing is
// shifted and the last entry would be lost instead.
void RemoveBlockingFigureEntry(TChessboard& board, BYTE index, BYTE* count)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr)
        return;
    const BYTE n = count != nullptr ? *count : ctx->m_unblockState.BlockingFigureCount();
    if (n == 0)
        return;
    RemoveFromAllArrays(board, index, ClampedBlockingFigureCount(n));
    // Clamping before the subtraction also brings an oversized count back into range.
    const BYTE left = static_cast<BYTE>(ClampedBlockingFigureCount(n) - 1);
    if (count != nullptr)
        *count = left;
    else
        ctx->m_unblockState.SetBlockingFigureCount(left);
}

void RemoveFarthestBlackKnightEntry(TChessboard& board, BYTE* squares, BYTE* count)
{
    if (squares == nullptr || count == nullptr || *count == 0)
        return;
    const int bk = board.BlackKingSquare();
    const int n = ClampedBlockingFigureCount(*count);
    int chosen = -1, farthest = -1;
    for (int i = 0; i < n; ++i) {
        const int s = squares[i];
        if (s >= 64 || board.m_aBoard[s] != BLACK_KNIGHT)
            continue;
        // Without a black king all distances are 0, so the first listed knight is chosen.
        const int d = bk < 0 ? 0 : KingDistance(s, bk);
        // The strict comparison keeps the earlier entry when two knights are equally far away.
        if (d > farthest) {
            farthest = d;
            chosen = i;
        }
    }
    if (chosen < 0)
        return;
    TSearchContext* ctx = board.m_pSearchContext;
    // The pointer comparison tells the context's own list from a private one. Only the former has
    // parallel arrays that must move with it; for another array just that array is shifted. In
    // both cases only *count is lowered.
    if (ctx != nullptr && squares == ctx->m_unblockState.BlockingFigureSquares())
        RemoveFromAllArrays(board, chosen, n);
    else
        ShiftDown(squares, chosen, n);
    *count = static_cast<BYTE>(n - 1);
}

bool IsSquareNearListedPiece(const TChessboard& board, int square)
{
    const TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || square < 0 || square >= 64)
        return false;
    const int n = ClampedBlockingFigureCount(ctx->m_unblockState.BlockingFigureCount());
    for (int i = 0; i < n; ++i) {
        const int s = ctx->m_unblockState.BlockingFigureSquares()[i];
        if (s >= 64 || s == square)
            continue;
        const BYTE p = board.m_aBoard[s];
        const int df = std::abs(SquareFile(s) - SquareFile(square)), dr = std::abs(SquareRank(s) - SquareRank(square));
        if (p & TYPE_KNIGHT) {
            // A product of 2 arises only from steps of 1 and 2, which is exactly a knight's jump.
            if (df * dr == 2)
                return true;
        } else if (std::max(df, dr) == 1) {
            const bool diagonal = df == 1 && dr == 1;
            if ((diagonal && (p & TYPE_BISHOP)) || (!diagonal && (p & TYPE_ROOK)))
                return true;
        }
    }
    return false;
}

BYTE CountStillBlockedBlackQueens(TChessboard& board) { return CountStillBlocked(board, kQueens); }
BYTE CountStillBlockedBlackRooks(TChessboard& board) { return CountStillBlocked(board, kRooks); }
BYTE CountStillBlockedBlackBishops(TChessboard& board) { return CountStillBlocked(board, kBishops); }
BYTE CountStillBlockedBlackKnights(TChessboard& board) { return CountStillBlocked(board, kKnights); }

// True when each diagonal neighbour on the board is closed. Squares off the board are skipped, so
// a figure on a1 needs only b2 closed. An empty neighbour is open unless the bishop test vouches
// for the figure.
bool AreDiagonalNeighboursBlocked(TChessboard& board, int file, int rank, BYTE* out, TSquareList24& list, BYTE bKingCounts,
                                  BYTE bNoPawnWall, BYTE bBishopTest, BYTE extra)
{
    if (out != nullptr)
        *out = 1;
    if (!OnBoard(file, rank))
        return false;
    BYTE flag = 1;
    // Gives the bishop test a valid flag to write to even when the caller passes no out.
    BYTE& o = out != nullptr ? *out : flag;
    for (int df : {-1, 1})
        for (int dr : {-1, 1}) {
            const int nf = file + df, nr = rank + dr;
            if (!OnBoard(nf, nr))
                continue;
            const BYTE v = board.m_aBoard[MakeSquare(nf, nr)];
            const bool closed = (IsBlackPiece(v) && v != BLACK_KING) || (v == BLACK_KING && bKingCounts != 0) ||
                                (bNoPawnWall == 0 && IsSolidWhitePawnWall(board, nf, nr));
            // The bishop test looks at the figure's own square, not at the neighbour, and runs
            // only when a neighbour is open.
            if (!closed && !(bBishopTest != 0 && IsBlackBishopStillBlocked(board, file, rank, o, list, extra)))
                return false;
        }
    return true;
}

// Walks the four diagonals from the square until a man or the edge stops them. One clear escape
// answers at once; weaker ones are added up over all four rays. The list pawns is passed to each
// attacker test and is not emptied here.
bool HasDiagonalEscapeSquare(TChessboard& board, int file, int rank, int refFile, int refRank, BYTE bFigure, TSquareList24& pawns)
{
    if (!OnBoard(file, rank))
        return false;
    // Without a valid reference square the value -1 switches off the neighbourhood exclusion.
    const int reference = OnBoard(refFile, refRank) ? MakeSquare(refFile, refRank) : -1;
    int single = 0;
    for (int df : {-1, 1})
        for (int dr : {-1, 1})
            for (int f = file + df, r = rank + dr; OnBoard(f, r); f += df, r += dr) {
                const int q = MakeSquare(f, r);
                const BYTE man = board.m_aBoard[q];
                if (IsBlackPiece(man))
                    break;
                // Empty squares next to the reference square are no escape, but the ray runs on
                // past them.
                if (man == PIECE_EMPTY && reference >= 0 && KingDistance(q, reference) <= 1)
                    continue;
                if (IsWhitePiece(man) && (bFigure == 0 ? (man & TYPE_ROOK) != 0 : man > 0x43))
                    return true;
                // Reset for each square, so that a mark from one square is not counted again for
                // the next.
                BYTE one = 0;
                if (PickCheapestWhiteAttacker(board, f, r, refFile, refRank, one, pawns))
                    return true;
                single += one != 0;
                // A white man is examined as a target first and only then ends the ray; a black
                // man ends it before any test.
                if (man != PIECE_EMPTY)
                    break;
            }
    // Two squares with the weaker mark are not enough; the third makes an escape.
    return single > 2;
}
