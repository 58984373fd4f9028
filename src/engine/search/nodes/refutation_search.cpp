// The black nodes of the defence analysis: with Black to move, does White
// still mate against every reply? The root examines every reply, reports each
// refutation to the problem as soon as it is known and, when every reply is
// mated, has the most stubborn one marked; the nodes below it stop at the
// first reply that escapes. Both are instances of the black-node template.
#include "board/position_flags.h"
#include <new>
#include <stdexcept>

#include "engine/search/nodes/black_node_body.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/nodes/refutation_search.h"

using enum TSearchResult;

namespace blacknode {

namespace {

// Replies at the root that need no more than this many plies to be mated
// count as quickly mated (two more when the position asks for long lines).
constexpr WORD kQuickMatePlies = 11;
constexpr WORD kQuickMatePliesLong = 13;

enum class TRootProbe : BYTE {
    Search,    // nothing known: the quicker mate, then White's search
    Mated,     // White's mate is known
    Answer,    // the register decides the root at once
    SkipQuick, // go on from the quicker-mate test
};

// The temporary register for a reply's child at the root. A known mate counts
// only when the node-count cache knows the child as well, so that the
// reply's measurement stays comparable with the searched ones.
TRootProbe ProbeRootRegister(const TChessboard& position, TChessboard& child, TMoveTimer& timer, TRegisterVerdict& answer)
{
    const TSearchContext* X = position.m_pSearchContext;
    TChessProblem* Q = position.m_pProblem;
    TAggregatedTemporaryChessboardRegister* reg = Q->GetTemporaryRegister();
    const bool bAdditional = X->m_quickerMateState.QuickerMateExtraGainInForce();
    if (reg == nullptr || child.m_shPliesAtStart <= 9 || (child.m_shPliesLeft < 3 && !bAdditional) || !MayUseRegister(child))
        return TRootProbe::Search;
    TRegisterVerdict found;
    {
        TOneColourMarkerGuard marker(child);
        found = reg->Find(child.m_shPliesLeft, child, child.m_dwSpecialHeuristics, child.m_dwHeurParams);
    }
    if (found == REGISTER_UNDECIDED || (found == REGISTER_DOUBTFUL && position.m_byPassMode >= 2))
        return TRootProbe::Search;
    if (found == REGISTER_NO_MATE || found == REGISTER_DOUBTFUL) {
        answer = found;
        return TRootProbe::Answer;
    }
    if (Q->Run().Mode().m_bDefenceAnalysis == 0)
        return TRootProbe::Mated;
    WORD shortest = child.m_shPliesLeft;
    if (child.m_shPliesLeft != 1) {
        TOneColourMarkerGuard marker(child);
        const std::int16_t plies = reg->FindShortestMatePlies(static_cast<WORD>(child.m_shPliesLeft - 2), child,
                                                              child.m_dwSpecialHeuristics, child.m_dwHeurParams);
        if (plies > 0)
            shortest = static_cast<WORD>(plies);
    }
    const WORD quick = HasStatus(position, kStatusEarlyMultithreading) ? kQuickMatePliesLong : kQuickMatePlies;
    if (shortest <= quick)
        timer.bQuickMate = true;
    else if (!(child.m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) && (child.m_byPlayBits & 3) == 0 &&
             LookForQuickerMateInRefutationSearch(child))
        return TRootProbe::SkipQuick;
    if (X->m_quickerMateState.QuickerMateNesting() == 0 &&
        !Q->FindNodeCountInCacheCounted(child, child.m_dwSpecialHeuristics, child.m_dwHeurParams))
        return TRootProbe::SkipQuick;
    return TRootProbe::Mated;
}

} // namespace

TRootRecord<kSearchKindRefutationRoot>::TRootRecord(TChessboard& root) : position(root)
{
    counts.pProblem = position.m_pProblem;
    counts.entries.reserve(kReplyListSize);
}

TRootRecord<kSearchKindRefutationRoot>::~TRootRecord()
{
    if (!counts.FlushToProblem() && position.m_pSearchContext != nullptr)
        position.m_pSearchContext->m_solveFlags.NoteReplyMeasurementsLost();
}

bool IsMarkedReplyToSearch(TChessboard& position, const TMove& reply, TRefutationRoot& root)
{
    TChessProblem& Q = *position.m_pProblem;
    bool bMarked = false;
    for (const TMove& m : Q.GetMarkedMoves())
        bMarked = bMarked || IsSameProblemMove(m, reply);
    if (!bMarked || Q.RemoveMoveIfMarked(reply))
        return true;
    root.bRefuted = true;
    return false;
}

void NoteKnownEscape(TChessboard& position, const TMove& reply, TRefutationRoot& root, TMoveTimer& timer)
{
    position.m_pProblem->SetMoveMark(reply, false);
    root.bRefuted = true;
    root.Forget();
    timer.bDiscard = true;
}

std::optional<TSearchResult> AnswerRootReply(TChessboard& position, TChessboard& child, const TMove& reply, TRefutationRoot& root,
                                    TMoveTimer& timer, TReplyMated& mated)
{
    mated = TReplyMated::Elsewhere;
    TChessProblem& Q = *position.m_pProblem;
    if (position.m_shPliesLeft > 2) {
        TRegisterVerdict known = REGISTER_UNDECIDED;
        const TRootProbe probe = ProbeRootRegister(position, child, timer, known);
        if (probe == TRootProbe::Answer)
            return SearchResultFromRegister(known);
        if (probe == TRootProbe::Mated)
            return std::nullopt;
        if (!(child.m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) && IsQuickerMateFound(child, true)) {
            timer.bQuickMate = true;
            return std::nullopt;
        }
    }
    // The quicker-mate tests above search this position at other depths and
    // may leave the promotion-capture flag set; a mate of the search below
    // that does not set it would then drop this pawn's other promotions
    // unsearched, one of which may escape. Only the search below sets it.
    position.m_pSearchContext->m_blackMoveSwitches.ClearSkipOtherPromotions();
    const TSearchResult result = IsUnblockFirstDue(position, child)
                            ? SearchWithFigureUnblockFirst<kSearchKindRefutationRoot, false>(child)
                            : SearchWhiteChild<kSearchKindRefutationRoot, false>(child);
    if (IsMateResult(result)) {
        mated = TReplyMated::BySearch;
        return std::nullopt;
    }
    // Given up for a reorder: neither mated nor a refutation; the root's next
    // poll serves the request (the reply is searched again) or gives up.
    // As in the nodes below it, the reply stays marked past that poll only where a
    // request served at the root (a skip) leaves it unsearched.
    if (result == SEARCH_INTERRUPTED) {
        root.interrupted.NoteInterrupted();
        return std::nullopt;
    }
    if (result == SEARCH_NO_MATE) {
        // A stop for every branch cut the search short: no refutation is known.
        const TSchedulerState& S = Q.Run().m_schedulerState;
        if (S.State() != SCHEDULER_NORMAL && S.Owner() == kAllBranches)
            return std::nullopt;
        root.bRefuted = true;
        root.Forget();
        timer.bDiscard = true;
        Q.ReportRefutation(position, reply);
        return std::nullopt;
    }
    // Undecided: reported as a refutation only where no heuristic can be to blame.
    if (position.m_byPassMode == 2 || position.m_dwSpecialHeuristics == 0)
        Q.ReportRefutation(position, reply);
    root.Forget();
    timer.bDiscard = true;
    if (result == SEARCH_REPETITION)
        root.bRepetition = true;
    else
        root.bDoubtful = true;
    return std::nullopt;
}

TSearchResult ConcludeRoot(const TChessboard& position, const TRefutationRoot& root, bool bLegalPlayed)
{
    if (root.bRefuted)
        return SEARCH_NO_MATE;
    // A reply whose search gave up for a reorder and was not searched again
    // (a skip served here) leaves the analysis without a verdict at all.
    if (root.interrupted.Any())
        return SEARCH_INTERRUPTED;
    // A reply not searched to its end is no proof of a mate.
    if (root.bDoubtful)
        return SEARCH_DOUBTFUL;
    if (root.bRepetition)
        return SEARCH_REPETITION;
    if (bLegalPlayed)
        return SEARCH_MATE;
    return position.m_chBlackKingChecker != NO_CHECKER ? SEARCH_MATE : SEARCH_NO_MATE;
}

} // namespace blacknode

TSearchResult FindBlackDefenceAtRefutationRoot(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_pProblem == nullptr)
        return SEARCH_NO_MATE;
    // The reply measurements could not be had or kept: the analysis ends
    // with a reported error rather than a guess.
    board.m_pSearchContext->m_solveFlags.ForgetReplyMeasurementsLost();
    TSearchResult result;
    try {
        result = FindBlackDefenceNode<kSearchKindRefutationRoot, false>(board);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Cannot allocate memory");
    }
    if (board.m_pSearchContext->m_solveFlags.ReplyMeasurementsLost()) {
        board.m_pSearchContext->m_solveFlags.ForgetReplyMeasurementsLost();
        throw std::runtime_error("Cannot allocate memory");
    }
    return result;
}

TSearchResult FindBlackDefenceInRefutationSearch(TChessboard& board) { return FindBlackDefenceNode<kSearchKindRefutation, false>(board); }

TSearchResult FindBlackDefenceInRefutationSearchWithKingOnEdgeFirst(TChessboard& board)
{
    return blacknode::RunWithKingOnEdgeFirst<kSearchKindRefutation, false>(board);
}

// Explicit template instantiations
template TSearchResult FindBlackDefenceNode<kSearchKindRefutationRoot, false>(TChessboard&);
template TSearchResult FindBlackDefenceNode<kSearchKindRefutation, false>(TChessboard&);
