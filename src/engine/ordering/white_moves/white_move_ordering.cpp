// Pre-evaluation and ordering of White's candidate moves at the white nodes.
#include <algorithm>

#include "board/special_heuristics.h"
#include "board/chessboard.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"
#include "engine/search/search_context.h"
#include "engine/ordering/white_moves/white_move_ordering.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"

namespace {

// Holds the context's pre-evaluation nesting raised for the length of a call,
// so that every way out lowers it again.
class TPreEvaluationNesting {
public:
    explicit TPreEvaluationNesting(TSearchContext* ctx) : m_pContext(ctx)
    {
        if (m_pContext != nullptr)
            m_pContext->m_preEvaluationState.EnterPreEvaluation();
    }
    TPreEvaluationNesting(const TPreEvaluationNesting&) = delete;
    TPreEvaluationNesting& operator=(const TPreEvaluationNesting&) = delete;
    ~TPreEvaluationNesting()
    {
        if (m_pContext != nullptr)
            m_pContext->m_preEvaluationState.LeavePreEvaluation();
    }

private:
    TSearchContext* m_pContext;
};

signed char ClampComputedKey(int k)
{
    return static_cast<signed char>(std::clamp(k, static_cast<int>(kWhiteKeyLowest), static_cast<int>(kWhiteKeyHighest)));
}

} // namespace

// Insertion sort: moves of equal keys keep the order they were given in, it
// allocates nothing, and a list that is mostly in order costs one pass.
void SortMovesKeepingTies(TMove* moves, int count, int (*compare)(const void*, const void*))
{
    for (int i = 1; i < count; ++i) {
        const TMove m = moves[i];
        int j = i;
        for (; j > 0 && compare(&moves[j - 1], &m) > 0; --j)
            moves[j] = moves[j - 1];
        moves[j] = m;
    }
}

TWhiteMoveSortCall::TWhiteMoveSortCall(TChessboard& position, int count, TMove* list, bool bMid)
    : node(position), nMoves(count), moves(list), bMidDepth(bMid), nKept(count)
{
    tablebaseKey.fill(kNoTablebaseKey);
}

void TWhiteMoveSortCall::AttachTablebaseKeys()
{
    nTablebaseKeys = nMoves;
    for (int i = 0; i < nMoves; ++i) {
        tablebaseMove[i] = moves[i];
        tablebaseKey[i] = static_cast<BYTE>(moves[i].key);
    }
}

BYTE TWhiteMoveSortCall::TablebaseKeyOf(const TMove& move) const
{
    for (int i = 0; i < nTablebaseKeys; ++i)
        if (IsSameMove(tablebaseMove[i], move))
            return tablebaseKey[i];
    return kNoTablebaseKey;
}

signed char ComposeScoringKey(const TWhiteMoveSortCall& call, int index, int fine, int coarse)
{
    // The fine score and the offset are summed in an int, not cast back to a
    // signed byte first: a fine score of 127 plus the offset would wrap to -128
    // there and put a poor move first. The sum is clamped once, below.
    int k = fine + (call.bKeyOffset ? 1 : 0) + 4 * coarse;
    const BYTE t = call.bTablebaseOrdered ? call.TablebaseKeyOf(call.moves[index]) : kNoTablebaseKey;
    if (t != kNoTablebaseKey)
        k += t - 5;
    return ClampComputedKey(k);
}

int TrimWorstWhiteMoves(DWORD specialHeuristics, int nKept)
{
    if ((specialHeuristics & SH_SKIPWORSTWHITEMOVES) == 0 || nKept < kSkipWorstWhiteMovesFloor)
        return nKept;
    return std::max(kSkipWorstWhiteMovesFloor, 4 * nKept / 5);
}

int FinishScoringPass(TWhiteMoveSortCall& call)
{
    if (call.bKeyOffset && !call.bFirstKeyGiven)
        for (int i = 0; i < call.nMoves; ++i)
            --call.moves[i].key;
    SortMovesKeepingTies(call.moves, call.nMoves, CompareMoveOrderKeySigned);
    return TrimWorstWhiteMoves(call.node.m_dwSpecialHeuristics, call.nKept);
}

// The counts a caller reads come back in the order, not through out-arguments whose meaning changed at each call.
TWhiteMoveOrder SortWhiteMoves(TChessboard& board, int nMoves, TMove* moves, bool bMidDepth)
{
    TQ_CHECK(board.m_pSearchContext != nullptr && board.IsWhiteToMove() && board.m_shPliesLeft < TSearchContext::kPlyStackSize);
    TQ_CHECK(nMoves >= 0 && nMoves <= kMaxMoves);
    const TPreEvaluationNesting nesting(board.m_pSearchContext);
    // The sections of the call count into the order it hands back.
    TWhiteMoveSortCall call(board, nMoves, moves, bMidDepth);
    SwitchOnSaveQueenRookAfterPromotion(board);
    if (ApplyRegisterGateAndTablebase(call)) {
        call.order.nToTry = call.nMoves;
        return call.order;
    }
    TestPromotionChancesAfterCapture(board);
    if (SetUpWhiteMovePreEvaluation(call) && RunWhiteMoveEvaluationPass(call)) {
        call.order.nToTry = call.nKept;
        return call.order;
    }
    RunWhiteMoveScoringPass(call);
    call.order.nToTry = FinishScoringPass(call);
    return call.order;
}
