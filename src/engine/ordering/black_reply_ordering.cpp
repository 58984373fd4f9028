// The frame of Black's reply ordering: play every reply, key it, sort, trim.
#include "engine/ordering/black_reply_ordering.h"

#include <algorithm>
#include <cstdlib>

#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/special_heuristics.h"

namespace {

// Restores the context's ordering-active flag on every way out of a call.
class TOrderingActiveGuard {
public:
    explicit TOrderingActiveGuard(TChessboard& position) : m_pContext(position.m_pSearchContext)
    {
        m_byOld = m_pContext->m_bOrderingActive;
        m_pContext->m_bOrderingActive = 1;
        if (m_byOld == 0)
            m_pContext->m_pOrderingRootBoard = &position;
    }
    ~TOrderingActiveGuard() { m_pContext->m_bOrderingActive = m_byOld; }
    TOrderingActiveGuard(const TOrderingActiveGuard&) = delete;
    TOrderingActiveGuard& operator=(const TOrderingActiveGuard&) = delete;

private:
    TSearchContext* m_pContext;
    BYTE m_byOld = 0;
};

// With White down to king, one knight and pawns the list is sorted with the
// runtime's quicksort, otherwise with the standard introsort; the tie order
// of the two differs and nothing relies on it.
void SortRepliesByKey(const TChessboard& position, int count, TMove* moves)
{
    const bool bLoneKnight = position.m_nWhiteKnights == 1 && position.m_nWhiteQueens == 0 &&
                             position.m_nWhiteRooks == 0 && position.m_nWhiteBishops == 0;
    if (bLoneKnight && (position.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) != 0)
        std::qsort(moves, static_cast<std::size_t>(count), sizeof(TMove), CompareMoveOrderKeySigned);
    else
        std::sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.key < b.key; });
}

// The number of entries before the dropped ones at the tail.
int TrimDroppedReplies(int count, const TMove* moves)
{
    int kept = count;
    while (kept > 0 && moves[kept - 1].key == ordering::kDroppedKey)
        --kept;
    return kept;
}

} // namespace

template <bool Verify, bool Log, int Extent>
int TChessboard::SortBlackMoves(int count, TMove* moves)
{
    if (count <= 0)
        return 0;
    TOrderingActiveGuard activeGuard(*this);

    // The judging sections (surveys, verdict, classification, passes after
    // the loop and the tail pass) join here; until they do every legal
    // reply keeps the neutral key.
    for (int index = 0; index < count; ++index) {
        TMove reply = moves[index];
        TChessboard* replyPosition = PrepareChildSlot(*this);
        const BYTE made = replyPosition->MakeBlackMove(reply, false);
        if (made == BLACK_MOVE_REFUSED) {
            moves[index].key = ordering::kDroppedKey;
            continue;
        }
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE) {
            // This reply alone leaves White without a forced mate: only it is searched.
            moves[0] = moves[index];
            return 1;
        }
        moves[index].key = ordering::ClampOrderKey(0, 0);
    }

    SortRepliesByKey(*this, count, moves);
    return TrimDroppedReplies(count, moves);
}

// Explicit template instantiations
template int TChessboard::SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(int, TMove*);
template int TChessboard::SortBlackMoves<ordering::Verify, ordering::Log, ordering::Full>(int, TMove*);
template int TChessboard::SortBlackMoves<ordering::NoVerify, ordering::NoLog, ordering::Full>(int, TMove*);
template int TChessboard::SortBlackMoves<ordering::NoVerify, ordering::Log, ordering::Full>(int, TMove*);
template int TChessboard::SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Reduced>(int, TMove*);
template int TChessboard::SortBlackMoves<ordering::NoVerify, ordering::NoLog, ordering::Reduced>(int, TMove*);
template int TChessboard::SortBlackMoves<ordering::Verify, ordering::Log, ordering::Reduced>(int, TMove*);
template int TChessboard::SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::ReportRefutations>(int, TMove*);
template int TChessboard::SortBlackMoves<ordering::Verify, ordering::Log, ordering::ReportRefutations>(int, TMove*);
