/*
 * Packs the parameters of a position's active special heuristics into one 32-bit word.
 * ComputeHeurParams starts with the code of the blocking figures, then shifts the word left once
 * per field and adds the next one, so the order of the tests is the format itself. Only heuristics
 * set in the mask add their bits, which means a word can be read only together with the mask it
 * was made for. Most values come from the search context and a few from marks on the position, so
 * the word has to be computed again after either changes.
 */
#include "engine/search/heur_params.h"

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/special_heuristics.h"

bool IsProblemSolvedFromLaterPosition(const TChessProblem* problem)
{
    return problem != nullptr && problem->Run().Mode().m_bHasMoveHistory != 0;
}

namespace {

// Appends v in k bits: W * 2^k + v, v added as a (possibly negative) number.
inline void AppendBits(DWORD& w, int bits, int v)
{
    // A negative v borrows from the bits already packed: w = 5, bits = 6, v = -1 gives 320 - 1 =
    // 319. Unsigned arithmetic wraps, so once more than 32 bits are packed the earliest ones drop
    // out at the top.
    w = (w << bits) + static_cast<DWORD>(v);
}

inline bool IsCountedBlackMan(BYTE piece, bool bPawnsCount)
{
    if ((piece & COLOR_BLACK) == 0)
        return false;
    const BYTE type = PieceType(piece);
    if (type == TYPE_KING)
        return false;
    return type != TYPE_PAWN || bPawnsCount;
}

// Code of the list of figures that must not unblock.
DWORD BlockingListCode(const TChessboard& pos, const TSearchContext& ctx)
{
    // Figures are numbered on the root board. Without one, or when the solve began at a later
    // position, the top of the parent chain takes its place.
    const TChessboard* reference = ctx.m_placement.Root();
    if (IsProblemSolvedFromLaterPosition(pos.m_pProblem) || reference == nullptr) {
        reference = &pos;
        while (reference->m_pParent != nullptr)
            reference = reference->m_pParent;
    }
    const bool bPawns = ctx.m_unblockState.UnblockPawnsAllowed() != 0;
    const bool bAtRoot = ctx.m_unblockState.UnblockListAtRoot() != 0;
    const BYTE n = static_cast<BYTE>(BlackOfficers(*reference) + (bPawns ? reference->m_nBlackPawns : 0));
    // The marker for a list taken as it stands goes above the bits of the counted men. Masking
    // with 31 keeps the shift count valid for a 32-bit word.
    DWORD a = static_cast<DWORD>(bAtRoot ? 1 : 0) << ((n + 1) & 31);
    DWORD f = 0;
    int k = 0;
    const int count = ctx.m_unblockState.BlockingFigureCount() < 8 ? ctx.m_unblockState.BlockingFigureCount() : 8;
    for (int i = 0; i < count; ++i) {
        const BYTE current = ctx.m_unblockState.BlockingFigureSquares()[i];
        const BYTE root = ctx.m_unblockState.BlockingFigureRootSquares()[i];
        const BYTE s = bAtRoot ? current : root;
        int idx = 0;
        // The index is the number of counted black men standing before square s. If s holds none
        // of them, the loop runs to the end and the index is their total.
        for (int sq = 0; sq < 64; ++sq) {
            if (!IsCountedBlackMan(reference->m_aBoard[sq], bPawns))
                continue;
            if (sq == s)
                break;
            ++idx;
        }
        a |= DWORD{1} << (idx & 31);
        // A figure that has left its root square also adds its present square in 6 bits. Two moved
        // figures on squares 10 and 20 give f = 10 * 64 + 20 = 660 and k = 12.
        if (!bAtRoot && current != root) {
            f = f * 64 + current;
            k += 6;
        }
    }
    if (ctx.m_unblockState.EffParameter() != 0)
        a += 1;
    if (!bAtRoot) {
        if (k == 0)
            a = a * 2 + 1;
        else
            a = (a << ((k + 1) & 31)) + f;
    }
    return a;
}

} // namespace

DWORD ComputeHeurParams(const TChessboard& board)
{
    const DWORD mask = board.m_dwSpecialHeuristics;
    if (mask == 0)
        return 0;
    // Stands in for a missing search context, so the fields below can be read without a null test.
    static const TSearchContextBlock kDefaults{};
    const TSearchContextBlock& ctx = board.m_pSearchContext ? *board.m_pSearchContext : kDefaults;

    DWORD w = 0;
    if ((mask & SH_DONTLETFIGUREUNBLOCK) && board.m_pSearchContext)
        w = BlockingListCode(board, *board.m_pSearchContext);
    w = w * 2 + (ctx.m_unblockState.UnblockAppliedDynamically() ? 1 : 0);

    // The signed cast turns a byte of 255 into -1, so w = 1 becomes 64 - 1 = 63.
    if (mask & SH_KEYWHITEFIGURE)
        AppendBits(w, 6, static_cast<signed char>(ctx.m_heuristicParams.KeyFigureSquare()));

    if (mask & SH_KEEPKINGONTHEEDGE)
        AppendBits(w, 4, ((ctx.m_heuristicParams.EdgeStrict() && !HasMark(board, kMarkStrictEdgeRelaxed)) ? 8 : 0) +
                         (ctx.m_heuristicParams.EdgeAlmostStrict() ? 4 : 0) + (HasMark(board, kMarkEdgeException) ? 2 : 0) +
                         (ctx.m_heuristicParams.EdgeCornerIncluded() ? 1 : 0));
    if (mask & SH_ONECOLORPLAYPOSSIBLE)
        AppendBits(w, 2, OneColourMode(board));
    if (mask & SH_ZUGZWANGTRIANGLES) {
        AppendBits(w, 6, static_cast<signed char>(ctx.m_pinnedRookState.PinnedRookQueenSquares()[3]));
        AppendBits(w, 6, static_cast<signed char>(ctx.m_pinnedRookState.PinnedRookRookSquares()[0]));
    }
    // Only whether the capture count is nonzero is packed: counts 1 and 3 give the same word.
    if (mask & SH_KEEPKINGWITHINEXTEDGE)
        AppendBits(w, 4, (ctx.m_heuristicParams.BandCaptureCount() ? 8 : 0) + (ctx.m_heuristicParams.EdgeCornerIncluded() ? 4 : 0) + (ctx.m_heuristicParams.ExtendedEdgeStrict() ? 2 : 0) +
                         (HasMark(board, kMarkEdgeException) ? 1 : 0));
    if (mask & SH_SAVEQUEENROOK)
        AppendBits(w, 2, (ctx.m_heuristicParams.SaveQueenRookGeneral() ? 2 : 0) + (HasMark(board, kMarkSaveQueenChosen) ? 1 : 0));
    if (mask & SH_DONTLOSEANYFIGURES)
        AppendBits(w, 2, ctx.m_heuristicParams.LostFiguresMode());
    if (mask & SH_ASSERTBLACKKINGSURROUNDED)
        AppendBits(w, 1, ctx.m_heuristicParams.SurroundedStrict() ? 1 : 0);
    if (mask & SH_CAPTUREKNIGHT)
        AppendBits(w, 1, ctx.m_preEvaluationState.InnerSolve() ? 1 : 0);
    if (mask & SH_SKIPWORSTWHITEMOVES)
        AppendBits(w, 1, 1);
    // Squares and moves share one signed limit: 2 squares pack as 3, while 3 moves (-3) pack as -1
    // and borrow from the bits above.
    if (mask & SH_KEEPKINGNEARCORNER) {
        const int v = ctx.m_heuristicParams.NearCornerLimit();
        AppendBits(w, 3, static_cast<signed char>(v >= 0 ? v + 1 : v + 2));
    }

    if (mask & SH_FINDFORCEDMATE) {
        // Levels 2 to 9 fill the three bits as 0 to 7.
        AppendBits(w, 3, static_cast<int>(ctx.m_forcedMateState.ForcedMateLevel()) - 2);
        AppendBits(w, 3,
                   ctx.m_forcedMateState.ForcedMateCustomMode() ? 7 : static_cast<int>(ctx.m_forcedMateState.VerifyHeuristicsSource()) + 2);
        AppendBits(w, 1, ctx.m_forcedMateState.PreliminaryForcedMate());
    }
    if (mask & SH_SINGLEQUEENMATE)
        AppendBits(w, 2, ctx.m_singleQueenState.TargetIndex());
    return w;
}

void ClearKeyFigureAndFFMHeuristics(TChessboard& board)
{
    // A board with neither flag keeps its stored word untouched, even if a fresh computation would
    // differ.
    for (const DWORD flag : {static_cast<DWORD>(SH_KEYWHITEFIGURE), static_cast<DWORD>(SH_FINDFORCEDMATE)})
        if (board.m_dwSpecialHeuristics & flag) {
            board.m_dwSpecialHeuristics &= ~flag;
            board.m_dwHeurParams = ComputeHeurParams(board);
        }
}
