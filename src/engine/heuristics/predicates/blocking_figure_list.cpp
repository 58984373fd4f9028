// The list of SH_DONTLETFIGUREUNBLOCK: black figures walled in that must stay
// so. It lives in the search context (where the choice and the relaxation edit
// it) and, as current squares, in the position that every derived position
// copies. Filling, pruning by trial searches, and the test of a black move.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/pin_lines.h"
#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/search/search_context.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/trial_searches.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"

namespace {

constexpr int kListCapacity = 8;

bool IsPawnOrPromoted(const TChessboard& b, int square)
{
    const BYTE man = b.m_aBoard[square];
    // The unblock list's pawn rules name the unmarked pawn only: a marked one is
    // barred from advancing already.
    return man == BLACK_PAWN || (IsBlackPiece(man) && man != BLACK_KING && IsPromotedBlackPiece(b, square) != 0);
}

bool IsInPositionList(const TChessboard& b, int square)
{
    return std::find(std::begin(b.m_aBlockingFigureSquares), std::end(b.m_aBlockingFigureSquares), square) !=
           std::end(b.m_aBlockingFigureSquares);
}

bool IsConfined(const TImmobilityState& immobility, int square)
{
    const int n = std::min<int>(immobility.ImmobileFigureCount(), 16);
    const BYTE* const squares = immobility.ImmobileFigureSquares();
    return std::find(squares, squares + n, square) != squares + n;
}

void CountListedKind(const TChessboard& b, int square, TSearchContext& ctx, int& pawns)
{
    const BYTE man = square < 64 ? b.m_aBoard[square] : BYTE{PIECE_EMPTY};
    if (man == BLACK_BISHOP || man == BLACK_KNIGHT)
        ctx.m_unblockState.CountListedMinorFigure();
    else if (man == BLACK_PAWN) // the unmarked pawn, as the list's pawn rules count it
        ++pawns;
}

// A lone confined black rook that a successful trial still lets go: the king's
// own room is all away from the edge, so the edge heuristic holds it instead.
bool IsConfinedRookLeftToEdgeHeuristic(const TChessboard& b, int i)
{
    const TSearchContext& ctx = *b.m_pSearchContext;
    const int square = ctx.m_unblockState.BlockingFigureSquares()[i];
    const int n = ListedBlockingFigureCount(ctx.m_unblockState);
    return square < 64 && IsConfined(ctx.m_immobilityState, square) && b.m_aBoard[square] == BLACK_ROOK && ctx.m_immobilityState.ImmobileFigureCount() == 1 &&
           n > 1 && n == BlackOfficers(b) && (b.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) && ctx.m_heuristicParams.EdgeStrict() &&
           b.BlackKingSquare() >= 0 && CountBlackKingFlightSquaresLifted(b) == CountBlackKingInnerFlightSquaresLifted(b);
}

// Ways out of the figure on o: a direction with its next two squares on the
// board and empty, or for a knight a jump target not held by Black.
int CountExits(const TChessboard& b, int o)
{
    static constexpr int kSteps[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    static constexpr int kJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    const BYTE man = b.m_aBoard[o];
    const int f = SquareFile(o), r = SquareRank(o);
    int exits = 0;
    if (man == BLACK_KNIGHT) {
        for (const auto& j : kJumps)
            exits += OnBoard(f + j[0], r + j[1]) && !IsBlackPiece(b.m_aBoard[MakeSquare(f + j[0], r + j[1])]);
        return exits;
    }
    const int first = man == BLACK_ROOK ? 4 : 0, last = man == BLACK_BISHOP ? 4 : 8;
    for (int d = first; d < last; ++d) {
        const int f1 = f + kSteps[d][0], r1 = r + kSteps[d][1], f2 = f1 + kSteps[d][0], r2 = r1 + kSteps[d][1];
        exits += OnBoard(f2, r2) && b.m_aBoard[MakeSquare(f1, r1)] == PIECE_EMPTY && b.m_aBoard[MakeSquare(f2, r2)] == PIECE_EMPTY;
    }
    return exits;
}

bool MovesAlongLine(BYTE man, int a, int c)
{
    const bool diagonal = AreOnDiagonal(a, c), straight = AreOnFileOrRank(a, c);
    return (diagonal && (man == BLACK_BISHOP || man == BLACK_QUEEN)) || (straight && (man == BLACK_ROOK || man == BLACK_QUEEN));
}

// The figure has moved since it was listed and stands close to the mover.
BYTE JudgeMovedFigure(const TChessboard& b, BYTE man, int o, int from, int to)
{
    const bool bFileFarther = std::abs(SquareFile(to) - SquareFile(o)) > std::abs(SquareFile(from) - SquareFile(o));
    const bool bRankFarther = std::abs(SquareRank(to) - SquareRank(o)) > std::abs(SquareRank(from) - SquareRank(o));
    if (MovesAlongLine(man, o, from) && IsPathClear(b.m_aBoard, o, from) && (bFileFarther || bRankFarther))
        return 2;
    return 0;
}

// The figure still on its listed square h; 255 when this entry decides nothing.
BYTE JudgeFigureAtHome(const TChessboard& b, BYTE man, int h, int from, int to, bool bEff)
{
    if (KingDistance(from, h) == 1 && (man == BLACK_QUEEN || MovesAlongLine(man, h, from))) {
        const int f = 2 * SquareFile(from) - SquareFile(h), r = 2 * SquareRank(from) - SquareRank(h);
        return !OnBoard(f, r) || IsBlackPiece(b.m_aBoard[MakeSquare(f, r)]) ? 1 : 2;
    }
    if (bEff && KingDistance(from, h) == 2 && MovesAlongLine(man, h, from)) {
        const int m = MakeSquare((SquareFile(h) + SquareFile(from)) / 2, (SquareRank(h) + SquareRank(from)) / 2);
        if (b.m_aBoard[m] == PIECE_EMPTY && to != m)
            return 2;
    }
    return 255;
}

} // namespace

void RemoveUnblockListEntry(TChessboard& b, int i)
{
    TSearchContext& ctx = *b.m_pSearchContext;
    const int n = ListedBlockingFigureCount(ctx.m_unblockState);
    // The root squares shift with the entries: left in place, each later entry would carry the root square of
    // the figure before it into the packed parameters and the saved settings.
    RemoveBlockingFigureEntry(b, static_cast<BYTE>(i), nullptr);
    ctx.m_unblockState.UnlistBlockingFigureEntry(n - 1);
    b.m_aBlockingFigureSquares[n - 1] = NO_SQUARE;
    if (ctx.m_unblockState.BlockingFigureCount() == 0)
        b.m_dwSpecialHeuristics &= ~DWORD{SH_DONTLETFIGUREUNBLOCK};
}

BYTE FindRootSquareOfFigure(const TChessboard& board, int square)
{
    int s = square;
    for (const TChessboard* p = &board; p != nullptr && p->m_pParent != nullptr; p = p->m_pParent)
        if (p->m_LastMove.to == s)
            s = p->m_LastMove.from;
    return static_cast<BYTE>(s);
}

void SetDontLetFigureUnblockSquares(TChessboard& board, BYTE count, const BYTE* squares)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (board.m_byPassMode >= 2 || ctx == nullptr)
        return;
    const int n = std::min<int>(count, kListCapacity);
    board.m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    ctx->m_unblockState.SetBlockingFigureCount(static_cast<BYTE>(n));
    // At the root each figure stands on its root square; below it the squares are traced back.
    const bool bRoot = board.IsRoot();
    for (int i = 0; i < kListCapacity; ++i) {
        const BYTE square = i < n && squares != nullptr ? squares[i] : NO_SQUARE;
        if (bRoot && square < 64)
            ctx->m_unblockState.ListBlockingFigureAtRootSquare(i, square);
        else
            ctx->m_unblockState.SetBlockingFigureSquare(i, square);
    }
    ApplyDontLetFigureUnblock(board);
}

void ApplyDontLetFigureUnblock(TChessboard& board)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr)
        return;
    board.m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    int n = ListedBlockingFigureCount(ctx->m_unblockState);
    std::memset(board.m_aBlockingFigureSquares, NO_SQUARE, sizeof board.m_aBlockingFigureSquares);
    std::memcpy(board.m_aBlockingFigureSquares, ctx->m_unblockState.BlockingFigureSquares(), static_cast<std::size_t>(n));
    ctx->m_unblockState.SetUnblockMinorCount(0);
    int pawns = 0;
    for (int i = 0; i < n; ++i)
        CountListedKind(board, ctx->m_unblockState.BlockingFigureSquares()[i], *ctx, pawns);
    const bool bRoot = board.IsRoot();
    const int confined = std::min<int>(ctx->m_immobilityState.ImmobileFigureCount(), 16);
    for (int c = 0; c < confined && n < kListCapacity; ++c) {
        const BYTE s = ctx->m_immobilityState.ImmobileFigureSquares()[c];
        if (IsInPositionList(board, s))
            continue;
        board.m_aBlockingFigureSquares[n] = s;
        ctx->m_unblockState.ListBlockingFigure(n, s, bRoot || s >= 64 ? s : FindRootSquareOfFigure(board, s));
        CountListedKind(board, s, *ctx, pawns);
        ++n;
    }
    ctx->m_unblockState.SetBlockingFigureCount(static_cast<BYTE>(n));
    ctx->m_unblockState.SetUnblockListAtRoot(bRoot);
    ctx->m_unblockState.SetUnblockListPlies(board.m_shPliesLeft);
    // At the root every entry keeps the root square it was listed with (an entry
    // added below the root keeps the square it was traced back to).
    if (bRoot)
        ctx->m_unblockState.SetUnblockPawnsAllowed(pawns > 0);
    else
        for (int i = 0; i < n; ++i) {
            const BYTE s = ctx->m_unblockState.BlockingFigureSquares()[i];
            if (s < 64)
                ctx->m_unblockState.SetBlockingFigureRootSquare(i, FindRootSquareOfFigure(board, s));
        }
    board.m_dwHeurParams = ComputeHeurParams(board);
}

BYTE AddBlockingFigureSquare(TChessboard& board, int square)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || square < 0 || square >= 64)
        return NO_SQUARE;
    const bool bPawn = IsPawnOrPromoted(board, square);
    if (board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) {
        if (IsInPositionList(board, square))
            return NO_SQUARE;
    } else {
        board.m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
        if (!board.IsRoot()) {
            ctx->m_unblockState.SetUnblockListPlies(board.m_shPliesLeft);
            ctx->m_unblockState.SetUnblockListAtRoot(0);
            if (bPawn)
                ctx->m_unblockState.SetUnblockPawnsAllowed(1);
        }
    }
    if (board.IsRoot() && bPawn)
        ctx->m_unblockState.SetUnblockPawnsAllowed(1);
    if ((bPawn && !ctx->m_unblockState.UnblockPawnsAllowed()) || ctx->m_unblockState.BlockingFigureCount() >= kListCapacity)
        return NO_SQUARE;
    const int i = ctx->m_unblockState.BlockingFigureCount();
    ctx->m_unblockState.ListBlockingFigure(i, static_cast<BYTE>(square), FindRootSquareOfFigure(board, square));
    board.m_aBlockingFigureSquares[i] = static_cast<BYTE>(square);
    ctx->m_unblockState.SetBlockingFigureCount(static_cast<BYTE>(i + 1));
    // HeurParams is the caller's: the forced-mate fallback, which lists one figure for one search, recomputes it
    // before that search, and the fillers and the closing rules once after adding (the value a recompute per entry gives).
    return static_cast<BYTE>(i);
}

BYTE AddBlackPiecesToBlockingList(TChessboard& board)
{
    BYTE added = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if ((man == BLACK_BISHOP || man == BLACK_ROOK || man == BLACK_QUEEN || man == BLACK_KNIGHT) &&
            AddBlockingFigureSquare(board, s) != NO_SQUARE)
            ++added;
    }
    if (added != 0)
        board.m_dwHeurParams = ComputeHeurParams(board);
    return added;
}

BYTE AddBlackPawnsToBlockingList(TChessboard& board)
{
    BYTE added = 0;
    for (int s = 0; s < 64; ++s)
        if (board.m_aBoard[s] == BLACK_PAWN && AddBlockingFigureSquare(board, s) != NO_SQUARE) // unmarked pawns
            ++added;
    if (added != 0)
        board.m_dwHeurParams = ComputeHeurParams(board);
    return added;
}

BYTE CountBlockingListPawns(const TChessboard& board)
{
    const TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || ctx->m_unblockState.BlockingFigureCount() < 1)
        return 0;
    const TChessboard* root = !board.IsRoot() && ctx->m_placement.Root() != nullptr ? ctx->m_placement.Root() : &board;
    BYTE pawns = 0;
    for (int i = 0; i < ListedBlockingFigureCount(ctx->m_unblockState); ++i) {
        const BYTE s = ctx->m_unblockState.BlockingFigureSquares()[i];
        pawns += s < 64 && root->m_aBoard[s] == BLACK_PAWN; // the unmarked pawn, as the list's pawn rules count it
    }
    return pawns;
}

BYTE PruneBlockingFigureList(TChessboard& board, BYTE index, TTrialSearchCache* cache)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr)
        return 0;
    const bool bEdgeHelps = BlackMaterialScore(board) > 2 * WhiteMaterialScore(board) &&
                            (board.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) && ctx->m_heuristicParams.EdgeStrict() &&
                            WhiteOfficers(board) <= 2 && board.m_nWhiteRooks == 0 && board.m_nWhiteQueens == 0;
    const DWORD extra = bEdgeHelps ? DWORD{SH_KEEPKINGONTHEEDGE} : DWORD{0};
    BYTE removed = 0;
    for (int i = 0; i < ListedBlockingFigureCount(ctx->m_unblockState); ++i) {
        if (index != NO_SQUARE && i != index)
            continue;
        const bool bNothing = TrialSearchSingleBlockingFigure(board, static_cast<BYTE>(i), extra, cache);
        if (!bNothing || IsConfinedRookLeftToEdgeHeuristic(board, i)) {
            RemoveUnblockListEntry(board, i);
            --i;
            ++removed;
            if (!bNothing && index != NO_SQUARE)
                break;
        }
    }
    // Recomputed once the trials have shortened the list: trial verdicts are cached under the mask and these
    // parameters, and a stale value would hand a later trial the verdict found with the longer list.
    board.m_dwHeurParams = ComputeHeurParams(board);
    return removed;
}

BYTE DoesMoveUnblockListedFigure(const TChessboard& board, int from, int to)
{
    const TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || from < 0 || from >= 64 || to < 0 || to >= 64)
        return 0;
    const bool bEff = ctx->m_unblockState.EffParameter() != 0;
    for (int i = 0; i < ListedBlockingFigureCount(ctx->m_unblockState); ++i) {
        const int h = ctx->m_unblockState.BlockingFigureSquares()[i];
        const int o = bEff ? board.m_aBlockingFigureSquares[i] : h;
        if (h >= 64 || o >= 64 || o == from)
            continue;
        const BYTE man = board.m_aBoard[o];
        if (man != BLACK_BISHOP && man != BLACK_ROOK && man != BLACK_QUEEN && man != BLACK_KNIGHT)
            continue;
        if (CountExits(board, o) >= 2)
            continue;
        if (man == BLACK_KNIGHT) {
            if (std::abs(SquareRank(from) - SquareRank(h)) * std::abs(SquareFile(from) - SquareFile(h)) == 2)
                return 2;
            continue;
        }
        if (bEff && o != h) {
            if (KingDistance(from, h) > 2)
                continue;
            if (JudgeMovedFigure(board, man, o, from, to) == 2)
                return 2;
            continue;
        }
        const BYTE verdict = JudgeFigureAtHome(board, man, h, from, to, bEff);
        if (verdict != 255)
            return verdict;
    }
    return 0;
}

bool IsListedBlockingFigureSquare(const TChessboard& board, int square)
{
    const int count = ListedBlockingFigureCount(board.m_pSearchContext->m_unblockState);
    for (int i = 0; i < count; ++i)
        if (board.m_aBlockingFigureSquares[i] == square)
            return true;
    return false;
}

bool DoesUnpinnedListedFigureAttackSquare(const TChessboard& board, int target)
{
    if (board.m_pSearchContext == nullptr)
        return false;
    const int listed = std::min<int>(board.m_pSearchContext->m_unblockState.BlockingFigureCount(), 8);
    for (int k = 0; k < listed; ++k) {
        const int square = board.m_aBlockingFigureSquares[k];
        if (square == NO_SQUARE || square == target || !DoesPieceAttackSquare(board, target, square))
            continue;
        if (IsFreeOfPinFor(board, square, target, IsWhitePiece(board.m_aBoard[square])))
            return true;
    }
    return false;
}
