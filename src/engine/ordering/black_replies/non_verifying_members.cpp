// The FindForcedMate narrowing and the surrounded-king verdict of the
// ordering's members without verification (declared in non_verifying_members.h).
#include "engine/ordering/black_replies/non_verifying_members.h"

#include "board/black_king_box.h"
#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/search_context.h"

namespace {

constexpr BYTE kEnoughFlightSquares = 5;

// Counts the verdict as running while the scope lasts.
class TVerdictNestingScope {
public:
    explicit TVerdictNestingScope(TSearchContext& context) : m_context(context) { m_context.m_nesting.EnterVerdict(); }
    ~TVerdictNestingScope() { m_context.m_nesting.LeaveVerdict(); }
    // Copying is deleted because a copy's destructor would leave the verdict a second time for one
    // entry.
    TVerdictNestingScope(const TVerdictNestingScope&) = delete;
    TVerdictNestingScope& operator=(const TVerdictNestingScope&) = delete;

private:
    TSearchContext& m_context;
};

// Lifts the king on a copy, so neither the reply nor its parent is changed by the count.
BYTE FlightSquaresWithKingLifted(const TChessboard& position)
{
    const TChessboard lifted = CopyWithBlackKingLifted(position);
    return CountBlackKingFlightSquares(lifted);
}

// With one ply or less there is room for an immediate mate only, so the search through checks is
// used from two plies on.
bool HasShortWhiteMate(TChessboard& reply)
{
    return reply.m_shPliesLeft <= 1 ? IsMateInOne(reply) : HasQuickMateByChecks(reply);
}

void NarrowToFindForcedMate(TChessboard& position)
{
    // The mask is set before this call because the parameters are computed from the position as it
    // now stands.
    position.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    position.m_dwHeurParams = ComputeHeurParams(position);
}

} // namespace

// Looks at no more than the first eight entries, even if the context counts more. Empty entries
// are skipped, so asking for NO_SQUARE gives -1 and never matches an unused one.
signed char FindBlockingFigureEntry(const TChessboard& position, int square)
{
    if ((position.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0)
        return -1;
    const int count = position.m_pSearchContext->m_unblockState.BlockingFigureCount();
    for (int i = 0; i < count && i < 8; ++i)
        if (position.m_aBlockingFigureSquares[i] != NO_SQUARE && position.m_aBlockingFigureSquares[i] == square)
            return static_cast<signed char>(i);
    return -1;
}

// The tests go from the mask bit through the two counts to the mate search, and the first that
// fails ends it with false. Five free squares after the reply but four before it is not doubtful,
// and neither is a reply without a parent, as there is no earlier count to compare. The nesting
// scope covers the mate search and is left on each return.
template <bool Log>
bool IsMateDoubtfulBySurroundedKing(TChessboard& reply)
{
    TSearchContext& context = *reply.m_pSearchContext;
    const TVerdictNestingScope nesting(context);
    if ((reply.m_dwSpecialHeuristics & SH_ASSERTBLACKKINGSURROUNDED) == 0)
        return false;
    if (FlightSquaresWithKingLifted(reply) < kEnoughFlightSquares)
        return false;
    if (reply.m_pParent == nullptr || FlightSquaresWithKingLifted(*reply.m_pParent) < kEnoughFlightSquares)
        return false;
    if (HasShortWhiteMate(reply))
        return false;
    if constexpr (Log)
        context.m_analysisLog.NoteDoubtfulReason(static_cast<std::int32_t>(SH_ASSERTBLACKKINGSURROUNDED));
    return true;
}

template bool IsMateDoubtfulBySurroundedKing<false>(TChessboard&);
template bool IsMateDoubtfulBySurroundedKing<true>(TChessboard&);

namespace ordering {

// Members are initialised in the order they are declared, so the full mask is already saved when
// m_bNarrowed reads it, and both full values are saved before the body overwrites them.
TFindForcedMateNarrowing::TFindForcedMateNarrowing(TChessboard& position, bool bNarrow)
    : m_position(position), m_dwFullMask(position.m_dwSpecialHeuristics), m_dwFullParams(position.m_dwHeurParams),
      m_bNarrowed(bNarrow && (m_dwFullMask & SH_FINDFORCEDMATE) != 0)
{
    if (m_bNarrowed)
        NarrowToFindForcedMate(position);
}

TFindForcedMateNarrowing::~TFindForcedMateNarrowing()
{
    // The full values go back only if the narrowed bit is still set; a mask that lost it while the
    // scope lasted is left alone.
    if (m_bNarrowed && (m_position.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) != 0) {
        m_position.m_dwSpecialHeuristics = m_dwFullMask;
        m_position.m_dwHeurParams = m_dwFullParams;
    }
}

template <bool Log>
bool AskSurroundedKingVerdict(const TChessboard& position, TChessboard& reply, const TMove& move, DWORD fullMask,
                              DWORD fullParams)
{
    const TSearchContext& context = *position.m_pSearchContext;
    if (position.m_byPassMode >= 2 || (position.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) == 0 ||
        context.m_forcedMateState.VerifyHeuristicsSource() >= 0 || context.m_forcedMateState.ForcedMateCustomMode() != 0)
        return false;
    // The reply carries the narrowed mask and parameters at this point. The parameters are saved
    // here, but the mask is later reset to the constant, so callers must pass a reply whose mask
    // is SH_FINDFORCEDMATE alone.
    const DWORD narrowedParams = reply.m_dwHeurParams;
    reply.m_dwSpecialHeuristics = fullMask;
    reply.m_dwHeurParams = fullParams;
    // The full mask must be in place before this lookup: the narrowed one lacks
    // SH_DONTLETFIGUREUNBLOCK, and the answer would be -1 each time. The new square stays listed
    // in the reply after the verdict.
    const signed char entry = FindBlockingFigureEntry(reply, move.from);
    if (entry >= 0)
        reply.m_aBlockingFigureSquares[entry] = move.to;
    const bool bDoubtful = IsMateDoubtfulBySurroundedKing<Log>(reply);
    reply.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    reply.m_dwHeurParams = narrowedParams;
    return bDoubtful;
}

template bool AskSurroundedKingVerdict<false>(const TChessboard&, TChessboard&, const TMove&, DWORD, DWORD);
template bool AskSurroundedKingVerdict<true>(const TChessboard&, TChessboard&, const TMove&, DWORD, DWORD);

} // namespace ordering
