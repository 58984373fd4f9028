// Short mate searches under a temporary set of heuristics: does a search under
// this heuristic come back empty? The position's mask, parameters, one-colour
// bits, the context's parameter bytes and the problem's pass flag are put back
// before every return.
#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/trial_search_cache.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/piece_mobility.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/predicates/sweeping_rook_patterns.h"
#include "engine/heuristics/predicates/trial_searches.h"
#include "engine/search/probes/mate_in_one_probes.h"

namespace {

// RunWithTemporaryEdgeHeuristic shifts its 0 or 1 promotedQueen argument by this much, so 1
// becomes mask value 2048.
constexpr DWORD kPromotedQueenShift = 11;

// Sets the problem's pass-without-heuristics flag for a scope.
class TPassFlagScope {
public:
    // A position without a problem is accepted, and then neither the constructor nor the
    // destructor does anything. Scopes may nest: the inner one saves the outer one's value and
    // hands it back first.
    TPassFlagScope(TChessboard& p, BYTE value) : m_problem(p.m_pProblem)
    {
        if (m_problem != nullptr) {
            m_saved = m_problem->Run().m_bPassWithoutHeuristics;
            m_problem->Run().m_bPassWithoutHeuristics = value;
        }
    }
    ~TPassFlagScope()
    {
        if (m_problem != nullptr)
            m_problem->Run().m_bPassWithoutHeuristics = m_saved;
    }
    // A copy would write the saved value back a second time, possibly after the flag had moved on.
    TPassFlagScope(const TPassFlagScope&) = delete;
    TPassFlagScope& operator=(const TPassFlagScope&) = delete;

private:
    TChessProblem* m_problem;
    BYTE m_saved = 0;
};

// Sets the context's two edge bytes for a scope; HeurParams follow both ways.
class TEdgeBytesScope {
public:
    // The context must not be null here; the functions that open this scope return early without
    // one.
    TEdgeBytesScope(TChessboard& p, BYTE strict, BYTE almost) : m_position(p), m_ctx(p.m_pSearchContext)
    {
        m_strict = m_ctx->m_heuristicParams.EdgeStrict();
        m_almost = m_ctx->m_heuristicParams.EdgeAlmostStrict();
        m_ctx->m_heuristicParams.SetEdgeStrict(strict);
        m_ctx->m_heuristicParams.SetEdgeAlmostStrict(almost);
        // The parameters are recomputed only after both bytes are set, because the trial cache is
        // keyed by them and a stale value would find another setting's verdict.
        m_position.m_dwHeurParams = ComputeHeurParams(m_position);
    }
    ~TEdgeBytesScope()
    {
        m_ctx->m_heuristicParams.SetEdgeStrict(m_strict);
        m_ctx->m_heuristicParams.SetEdgeAlmostStrict(m_almost);
        // This runs under whatever mask the position holds at that moment, so a caller that has
        // also switched the mask must put the parameters right itself.
        m_position.m_dwHeurParams = ComputeHeurParams(m_position);
    }
    TEdgeBytesScope(const TEdgeBytesScope&) = delete;
    TEdgeBytesScope& operator=(const TEdgeBytesScope&) = delete;

private:
    TChessboard& m_position;
    TSearchContext* m_ctx;
    BYTE m_strict, m_almost;
};

// At most five men may stand beside the kings, and at least two pawns must be one step from
// promotion. The colours are added together, so two white pawns on the seventh rank qualify as
// well as one of each side.
bool IsPromotionRace(const TChessboard& p)
{
    if (CountNonKingMen(p) + 2 > 7)
        return false;
    int racers = 0;
    for (int f = 0; f < 8; ++f)
        racers += (p.m_aBoard[MakeSquare(f, 6)] == WHITE_PAWN) + IsBlackPawnByte(p.m_aBoard[MakeSquare(f, 1)]);
    return racers >= 2;
}

bool HasMobileBlackHeavyPiece(const TChessboard& p)
{
    for (int s = 0; s < 64; ++s)
        if ((p.m_aBoard[s] == BLACK_ROOK || p.m_aBoard[s] == BLACK_QUEEN) && CanBlackPieceMoveLegally(p, SquareFile(s), SquareRank(s)))
            return true;
    return false;
}

// A black pawn on rank 2 that promotes onto a square White does not cover.
bool HasUnguardedBlackPromotionSquare(TChessboard& p)
{
    for (int f = 0; f < 8; ++f) {
        const int pawn = MakeSquare(f, 1);
        // A marked pawn stays out: make-move refuses its straight advance, so it never promotes by the push.
        if (p.m_aBoard[pawn] != BLACK_PAWN || p.m_aBoard[f] != PIECE_EMPTY)
            continue;
        // The pawn is lifted so that a line running through its square reaches the promotion
        // square: a white rook on e8 then covers e1 behind a pawn on e2. It goes back before the
        // result is tested, so both ways out leave the board as it was.
        p.PutPiece(pawn, PIECE_EMPTY);
        const bool bCovered = p.IsSquareAttackedByWhiteScanningLines(f, 0);
        p.PutPiece(pawn, BLACK_PAWN);
        if (!bCovered)
            return true;
    }
    return false;
}

// The edge bit must be in the mask now on the position, so during a trial this judges the
// temporary mask, with the strict byte set and the almost strict byte clear.
bool IsLongEdgeTrialWorthwhile(TChessboard& p)
{
    const TSearchContext* ctx = p.m_pSearchContext;
    return p.m_shPliesLeft >= 19 && (p.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) && ctx->m_heuristicParams.EdgeStrict() &&
           !ctx->m_heuristicParams.EdgeAlmostStrict() && p.m_byBlackKingFile != NO_SQUARE &&
           p.CanBlackKingMove(p.m_byBlackKingFile, p.m_byBlackKingRank) && WhiteOfficers(p) <= 2 && p.m_nBlackQueens != 0 &&
           KingsDistance(p) > 2;
}

} // namespace

// The first rule that fits decides, so their order matters. A promotion race with 30 plies left
// gets 6, even if a later rule would have given 10.
BYTE ChooseTrialSearchDepth(TChessboard& board)
{
    const int plies = board.m_shPliesLeft;
    const bool bHeavy = board.m_nWhiteQueens != 0 || board.m_nWhiteRooks != 0;
    if (IsPromotionRace(board))
        return plies < 25 ? 4 : 6;
    if (plies >= 25 && WhiteOfficers(board) <= 2) {
        const BYTE avoiding = CountBlackPiecesAvoidingMateInOne(board);
        // Without a white queen or rook one avoiding black piece is still tolerated; with one of
        // them on the board there must be none.
        if ((!bHeavy && avoiding <= 1) || (bHeavy && avoiding == 0))
            return 10;
    }
    if (plies >= 29) {
        if (board.m_nWhitePawns + WhiteOfficers(board) + 1 <= 3 && board.m_nBlackRooks == 0 && board.m_nBlackQueens == 0)
            return 10;
        if ((board.m_dwSpecialHeuristics & SH_DONTLETPROMOTEDQUEENMOVE) && !bHeavy && !HasMobileBlackHeavyPiece(board) &&
            HasUnguardedBlackPromotionSquare(board))
            return 10;
    }
    if (plies >= 25 && WhiteOfficers(board) <= 1 && BlackOfficers(board) == 0)
        return 8;
    // The probe for an avoiding piece runs only when Black has officers, since the count alone
    // settles the other case.
    if (plies >= 23 && board.m_nWhiteQueens == 0 && (BlackOfficers(board) == 0 || !HasBlackPieceAvoidingMateInOne(board)))
        return 6;
    return IsLongEdgeTrialWorthwhile(board) ? 6 : 4;
}

// True means that no mate was found, and it is also the answer without a search context. Depth 0
// asks for a depth chosen from the position as it stands, temporary mask included.
bool TrialSearchFindsNothing(TChessboard& board, TTrialSearchCache* cache, BYTE depth)
{
    if (board.m_pSearchContext == nullptr)
        return true;
    // On a foreign thread the trial still runs, but without reading or storing a verdict, as the
    // map has no lock.
    if (cache != nullptr && !cache->IsUsableHere())
        cache = nullptr;
    if (depth == 0)
        depth = ChooseTrialSearchDepth(board);
    // A stored verdict serves requests up to its own depth: one from 6 plies answers a request for
    // 4, while a request for 8 searches again.
    if (cache != nullptr)
        if (const TTrialSearchCache::TVerdict* v = cache->Find(board.m_dwSpecialHeuristics, board.m_dwHeurParams); v && v->depth >= depth)
            return v->found == 0;
    const BYTE result = SearchMateWithIncreasingDepth(board, 2, depth, true);
    board.m_pSearchContext->m_unblockState.SetLastTrialDepth(depth);
    if (cache != nullptr) {
        TTrialSearchCache::TVerdict& v = cache->FindOrInsert(board.m_dwSpecialHeuristics, board.m_dwHeurParams);
        // A new entry has depth 0, so a first trial fills it, and a shallower result cannot
        // replace a deeper one.
        if (depth > v.depth) {
            v.found = result != 0;
            v.depth = depth;
        }
    }
    return result == 0;
}

namespace {

// The temporary mask, the one-colour bits and the pass flag around one trial.
bool RunUnderTemporaryMask(TChessboard& p, DWORD mask, TTrialSearchCache* cache, BYTE depth)
{
    const DWORD savedMask = p.m_dwSpecialHeuristics;
    // A trial of the edge heuristic keeps a key-figure bit that was already set. Only at the root
    // does a sweeping rook position drop it, and the pattern is not tested elsewhere.
    if ((mask & SH_KEEPKINGONTHEEDGE) && (savedMask & SH_KEYWHITEFIGURE) && (!p.IsRoot() || !IsSweepingWhiteRookPosition(p)))
        mask |= SH_KEYWHITEFIGURE;
    p.m_dwSpecialHeuristics = mask;
    const BYTE savedMode = OneColourMode(p);
    SetOneColourMode(p, 0);
    // Mask and one-colour mode must be in place first, because both the search and the cache key
    // use the recomputed parameters.
    p.m_dwHeurParams = ComputeHeurParams(p);
    bool bNothing;
    {
        TPassFlagScope pass(p, 1);
        bNothing = TrialSearchFindsNothing(p, cache, depth);
    }
    p.m_dwSpecialHeuristics = savedMask;
    SetOneColourMode(p, savedMode);
    // Recomputed last, from the restored mask and mode.
    p.m_dwHeurParams = ComputeHeurParams(p);
    return bNothing;
}

} // namespace

bool TrialSearchUnderMask(TChessboard& board, DWORD mask, TTrialSearchCache* cache, BYTE depth)
{
    if (board.m_pSearchContext == nullptr)
        return true;
    return RunUnderTemporaryMask(board, mask, cache, depth);
}

bool RunWithTemporaryEdgeHeuristic(TChessboard& board, BYTE strict, BYTE almostStrict, BYTE promotedQueen, TTrialSearchCache* cache)
{
    if (board.m_pSearchContext == nullptr)
        return true;
    // The edge bytes outlive the whole inner trial, so the parameters that RunUnderTemporaryMask
    // computes on its way in and out both see them. The destructor then recomputes once more from
    // the old bytes.
    TEdgeBytesScope edge(board, strict, almostStrict);
    TPassFlagScope pass(board, 1);
    const DWORD mask = (static_cast<DWORD>(promotedQueen & 1) << kPromotedQueenShift) + SH_KEEPKINGONTHEEDGE;
    return RunUnderTemporaryMask(board, mask, cache, 0);
}

// Unlike RunWithTemporaryEdgeHeuristic, this fixes the depth at 6, leaves the one-colour mode
// alone and does not carry over a key-figure bit.
bool TrialSearchStrictEdge(TChessboard& board, TTrialSearchCache* cache)
{
    if (board.m_pSearchContext == nullptr)
        return true;
    const DWORD savedMask = board.m_dwSpecialHeuristics;
    const DWORD savedParams = board.m_dwHeurParams;
    bool bNothing;
    {
        board.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
        TEdgeBytesScope edge(board, 1, 1);
        TPassFlagScope pass(board, 1);
        bNothing = TrialSearchFindsNothing(board, cache, 6);
    }
    board.m_dwSpecialHeuristics = savedMask;
    // The edge scope has just recomputed the parameters under the temporary mask, so the saved
    // value has to be written after the block closes.
    board.m_dwHeurParams = savedParams;
    return bNothing;
}

// Runs the unblock trial with the figure list cut down to the entry at index. With a single listed
// figure, or an index beyond the list, nothing is cut and the trial uses the list as it is.
bool TrialSearchSingleBlockingFigure(TChessboard& board, BYTE index, DWORD extraMask, TTrialSearchCache* cache)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr)
        return true;
    // Capped at 8, the size of the local copies; the uncapped count is saved separately for the
    // restore.
    const int count = std::min<int>(ctx->m_unblockState.BlockingFigureCount(), 8);
    const bool bCut = count > 1 && index < count;
    BYTE savedPosition[8], savedContext[8];
    std::memcpy(savedPosition, board.m_aBlockingFigureSquares, 8);
    std::memcpy(savedContext, ctx->m_unblockState.BlockingFigureSquares(), 8);
    const BYTE savedCount = ctx->m_unblockState.BlockingFigureCount();
    if (bCut) {
        BYTE omitted = 0;
        for (int i = 0; i < count; ++i) {
            const BYTE s = savedContext[i];
            // The range test keeps an entry that is no square from indexing the board.
            if (i != index && s < 64 && (board.m_aBoard[s] & 0x88) == 0x88)
                ++omitted;
        }
        ctx->m_unblockState.SetUnblockOmittedHeavyCount(omitted);
        // Position and context each hold a list, and both must change together. From squares 12,
        // 20, 33 and index 1, slot 0 becomes 20, the other two become NO_SQUARE and the count
        // becomes 1.
        ctx->m_unblockState.SetBlockingFigureSquare(0, savedContext[index]);
        board.m_aBlockingFigureSquares[0] = savedPosition[index];
        for (int i = 1; i < count; ++i) {
            board.m_aBlockingFigureSquares[i] = NO_SQUARE;
            ctx->m_unblockState.SetBlockingFigureSquare(i, NO_SQUARE);
        }
        ctx->m_unblockState.SetBlockingFigureCount(1);
        board.m_dwHeurParams = ComputeHeurParams(board);
    }
    const bool bNothing = RunUnderTemporaryMask(board, extraMask | SH_DONTLETFIGUREUNBLOCK, cache, 0);
    if (bCut) {
        std::memcpy(board.m_aBlockingFigureSquares, savedPosition, 8);
        ctx->m_unblockState.RestoreBlockingFigureSquares(savedContext);
        ctx->m_unblockState.SetBlockingFigureCount(savedCount);
        ctx->m_unblockState.SetUnblockOmittedHeavyCount(0);
        board.m_dwHeurParams = ComputeHeurParams(board);
    }
    return bNothing;
}

// Returns 1 when the pair finds nothing, 0 when the pair finds a mate but b alone does not, and
// 255 when b alone finds one too. With b equal to 0 there is no second trial and a successful pair
// gives 0.
BYTE TrialSearchHeuristicPair(TChessboard& board, DWORD a, DWORD b, TTrialSearchCache* cache)
{
    if (TrialSearchUnderMask(board, a | b, cache, 0))
        return 1;
    if (b == 0 || board.m_pSearchContext == nullptr)
        return 0;
    // A depth is passed on from the context, so that it is not chosen afresh under the different
    // mask.
    return TrialSearchUnderMask(board, b, cache, board.m_pSearchContext->m_unblockState.LastTrialDepth()) ? 0 : 255;
}

// A memo of 255 means not asked yet; afterwards it holds 0 or 1. It carries no key, so the caller
// needs a separate memo for each position.
bool TrialSearchExtEdgeCached(TChessboard& board, BYTE, BYTE* memo, TTrialSearchCache* cache)
{
    if (memo != nullptr && *memo != 255)
        return *memo != 0;
    const bool bNothing = TrialSearchUnderMask(board, SH_KEEPKINGWITHINEXTEDGE, cache, 0);
    if (memo != nullptr)
        *memo = bNothing ? 1 : 0;
    return bNothing;
}

// The memo does not record the two edge bytes either, so each combination of them needs its own.
bool RunWithTemporaryEdgeHeuristicCached(TChessboard& board, BYTE strict, BYTE almostStrict, BYTE* memo, TTrialSearchCache* cache)
{
    if (memo != nullptr && *memo != 255)
        return *memo != 0;
    const bool bNothing = RunWithTemporaryEdgeHeuristic(board, strict, almostStrict, 0, cache);
    if (memo != nullptr)
        *memo = bNothing ? 1 : 0;
    return bNothing;
}
