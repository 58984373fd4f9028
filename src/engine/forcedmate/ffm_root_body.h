// The body of the FindForcedMate root members (included only by
// ffm_root_members.cpp). The template strings the ordinary steps of
// ffm_root_steps.h together; what its parameters add or remove is marked
// with if constexpr: the knight-check cycle and the level-3 retry of levels
// 0 to 2, the check-only shape of level 0, the pre-stage of levels 7 to 9,
// the generator and ordering forms of VerifyHeuristics and the log lines.
#pragma once

#include "engine/forcedmate/ffm_node.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/ffm_root.h"
#include "engine/forcedmate/ffm_root_steps.h"
#include "engine/forcedmate/root_candidates.h"
#include "engine/forcedmate/search_protocol.h"
#include "board/piece_history.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/analysis_log.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace ffmroot {

// The member of the variant list for V; a logging variant the list does not
// hold is searched by its member without log.
template <TFFMVariant V>
constexpr TFFMNodeMember NodeMemberOf()
{
    if constexpr (IsListedFFMVariant(V)) {
        return &FindMateFFM<V>;
    } else {
        constexpr TFFMVariant plain{V.level, V.verify, false, V.useTmpReg, V.queenMoveDepthCap, V.quickerMateDepth};
        static_assert(IsListedFFMVariant(plain), "the roots call listed node members only");
        return &FindMateFFM<plain>;
    }
}

// The nodes the root of a level calls.
template <int Level, int Verify, bool Log>
struct TRootMembers {
    static constexpr signed char kVerify = static_cast<signed char>(Verify);
    static constexpr TFFMVariant kNode{static_cast<BYTE>(Level), kVerify, Log, true, false, Level <= 6 ? short{9} : short{11}};
    static constexpr TFFMVariant kFallback3{3, kVerify, Log, true, false, 9};
    // What the pre-stage node searches each black reply to its candidate
    // with, and its level-3 retry after a knight-check cycle.
    static constexpr TFFMVariant kPreStageReply{2, kVerify, false, true, false, 11};
    static constexpr TFFMVariant kPreStageFallback3{3, kVerify, false, true, false, 11};

    static constexpr TRootNodes kNodes{NodeMemberOf<kNode>(), Level <= 2 ? NodeMemberOf<kFallback3>() : nullptr, Log};
    static constexpr TRootNodes kPreStageNodes{NodeMemberOf<kPreStageReply>(), NodeMemberOf<kPreStageFallback3>(), false};
};

// The root's candidates: the handed-over moves (handed: their count, taken
// at the root's entry; -1 none), or the level's generator. A logging root
// whose generator finds none names the forced-mate heuristic as the reason
// of its doubtful line.
template <int Level, int Verify, bool Log>
inline int GenerateRootCandidates(TChessboard& root, TMove* list, const TMove& hint, BYTE knightCycle, int handed)
{
    if (handed >= 0)
        return handed;
    int count = 0;
    if constexpr (Level == 0)
        count = GenerateFFMRootCandidates<0, ffm::NoVerify>(root, list, &hint, knightCycle);
    else
        count = GenerateFFMRootCandidates<Level, Verify == 1 ? ffm::Verify : ffm::NoVerify>(root, list, &hint, knightCycle);
    if constexpr (Log)
        if (count == 0)
            NoteEmptyRootCandidates(root);
    return count;
}

// The hint move is made in afterHint: decide it at once when it mates, else
// order Black's replies and search each of them with the nodes.
template <int Verify, bool Log>
inline TRootVerdict SearchHintMove(TChessboard& root, const TMove& hint, TChessboard& afterHint, BYTE knightCycle,
                                   const TRootNodes& nodes, bool bCheckOnly)
{
    const bool bInCheck = afterHint.m_chBlackKingChecker != NO_CHECKER;
    if (bInCheck && !afterHint.CanBlackEscapeCheck())
        return TRootVerdict::Mates;
    TMove replies[kReplyCapacity];
    int count = CollectRootReplies(afterHint, replies);
    if (count == kTooManyRootReplies)
        return TRootVerdict::Fails;
    if (count > 1 && root.m_shPliesLeft > 3) {
        count = SortBlackMoves<Verify == 1 ? ordering::Verify : ordering::NoVerify, Log ? ordering::Log : ordering::NoLog,
                               ordering::Full>(afterHint, count, replies);
        if (count < 0)
            return TRootVerdict::Fails;
    }
    return SearchRootReplies(root, hint, afterHint, replies, count, nodes, knightCycle != 0, bCheckOnly);
}

// The pre-stage, on the hint alone: the search the pre-stage node makes of
// one candidate, the hint, against every black reply. Given its whole list,
// or left to its shortcuts about the root position, the node could mate by
// another move and make the hint a key. That is why no root calls the
// pre-stage members of the node (quicker-mate depth -11): they stay compiled
// for the member tables, and the root searches the hint as the member would:
// only when the member's own list (the level-2 candidates, raised where the
// line repeats) holds it, each reply with the member it would have used
// (level 2, quicker-mate depth 11) and, after a knight-check cycle, its
// level-3 retry.
template <int Level, int Verify>
inline bool RunPreStage(TChessboard& root, const TMove& hint)
{
    const bool bKnightCycle = ffmnode::IsKnightCheckCycleNode(root);
    TMove list[ffm::kListCapacity];
    const BYTE count = ffmnode::BuildFFMCandidates<2, Verify == 1>(root, ffmnode::THandOver{},
                                                                   ffmnode::ComputeEscalation(root), bKnightCycle, list);
    bool bListed = false;
    for (BYTE i = 0; i < count && !bListed; ++i)
        bListed = IsSameMove(list[i], hint);
    if (!bListed)
        return false;
    TChessboard* afterHint = PrepareChildSlot(root);
    TMove played = hint;
    if (!MakeWhiteMove(*afterHint, played) || IsFFMLineRepetition(*afterHint))
        return false;
    return SearchHintMove<Verify, false>(root, played, *afterHint, bKnightCycle ? 1 : 0,
                                         TRootMembers<Level, Verify, false>::kPreStageNodes, false) == TRootVerdict::Mates;
}

} // namespace ffmroot

template <int Level, int Verify, bool Log>
TSearchResult FindMateFFMRoot(TChessboard& root, WORD)
{
    using namespace ffmroot;
    static_assert(Level >= 0 && Level <= 9 && (Verify == 1 || Verify == 0 || Verify == -1), "a listed root member");
    TQ_CHECK(root.m_pSearchContext != nullptr && root.m_shPliesLeft < TSearchContext::kPlyStackSize);
    if (root.m_pSearchContext == nullptr)
        return TSearchResult::SEARCH_NO_MATE;
    const TRootStateGuard guard(root);
    const TMove hint = root.m_pSearchContext->m_forcedMateState.ForcedMateFirstMove();
    // The hand-over is the root's own: taken before any node below (the
    // pre-stage's) could take it for its candidates.
    TMove candidates[kCandidateCapacity];
    const int handed = TakeHandedOverMoves(root, candidates);
    BYTE knightCycle = 0;
    if constexpr (Level <= 2)
        knightCycle = IsKnightCheckCycle(root, 8);
    if constexpr (Level >= 7)
        if (IsPreStageDue(root) && RunPreStage<Level, Verify>(root, hint)) {
            // The pre-stage member's mate exit stores the position it mated
            // from, the root: the stand-in stores it as the hint path does.
            StoreRootMate(root);
            return TSearchResult::SEARCH_MATE;
        }
    const int count = GenerateRootCandidates<Level, Verify, Log>(root, candidates, hint, knightCycle, handed);
    for (int i = 0; i < count; ++i) {
        // Only the hint is searched, at every place the list holds it, until
        // one search mates; the other candidates hold their places, where a
        // reorder may move it.
        if (!IsSameMove(candidates[i], hint))
            continue;
        // A skip, or a request met at the first index, leaves the list and
        // the entries for the root's plies as they stand. A reorder above the
        // root, one ply above included, ends it with no mate: a 1 there would
        // make a first move a key that nothing proved.
        if (PollBeforeFFMCandidate(root, candidates, static_cast<BYTE>(count), i, TFFMRepublish::WhenMoved) != TFFMPoll::Go)
            return TSearchResult::SEARCH_NO_MATE;
        if (!IsSameMove(candidates[i], hint))
            continue;
        TChessboard* afterHint = PrepareChildSlot(root);
        TMove played = candidates[i];
        if (!MakeWhiteMove(*afterHint, played))
            continue;
        // Level 0 searches checks only; a quiet move is dropped unlogged.
        if constexpr (Level == 0)
            if (afterHint->m_chBlackKingChecker == NO_CHECKER)
                continue;
        if constexpr (Log)
            LogMoveToMovesLogger(*afterHint, &played, true);
        if (IsFFMLineRepetition(*afterHint))
            continue;
        const TRootVerdict verdict =
            SearchHintMove<Verify, Log>(root, played, *afterHint, knightCycle, TRootMembers<Level, Verify, Log>::kNodes, Level == 0);
        // A reply's search given up for a reorder below the root is passed by
        // and searched again after the others. A reorder for the root's own
        // plies: the hint fails here, as any unproved hint does (a later
        // place of it serves the request), and the thread keeps the request
        // for the loop over the first moves, which serves it and postpones
        // the move. Otherwise (a reorder above the root, or a stop, for which
        // no reply is set aside) the root ends with 0 and no line, as its
        // next poll would: the move stays undecided.
        if (verdict == TRootVerdict::Interrupted) {
            if (IsReorderGivenUpAtNode(root))
                continue;
            return TSearchResult::SEARCH_NO_MATE;
        }
        if (verdict == TRootVerdict::Fails)
            continue;
        // The store comes before the mate line of the hint move.
        StoreRootMate(root);
        if constexpr (Log)
            LogResultToMovesLogger(*afterHint, TSearchResult::SEARCH_MATE);
        return TSearchResult::SEARCH_MATE;
    }
    // No hint move mated: the doubtful line of the root.
    if constexpr (Log)
        LogResultToMovesLogger(root, TSearchResult::SEARCH_DOUBTFUL);
    return TSearchResult::SEARCH_NO_MATE;
}
