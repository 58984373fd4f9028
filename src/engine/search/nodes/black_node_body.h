// Body of the black-node template, included by the two files that
// instantiate it (black_node.cpp and black_node_log.cpp) and nowhere else.
// The templated steps that run for every move are declared inline so that
// the compiler folds them back into the node; the steps that do not depend
// on the template parameters are ordinary functions.
#pragma once

#include <chrono>
#include <cstddef>
#include <new>
#include <optional>
#include <thread>

#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "engine/search/reply_ordering_hook.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/white_node.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/heur_params.h"
#include "engine/search/nodes/interrupted_moves.h"
#include "engine/search/analysis_log.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/nodes/node_entry.h"
#include "engine/search/node_services.h"

namespace blacknode {

// Room for every reply of one side plus the pass of one-colour play.
inline constexpr int kReplyListSize = kMaxMoves + 1;

// Appends the pseudo-legal moves of the black man on the square; never past the list.
void AppendBlackManMoves(const TChessboard& position, int square, TMove* list, int& count);
// The pass of one-colour play, when it applies (mode set, Black not in check).
void AppendPassIfOneColourPlay(const TChessboard& position, TMove* list, int& count);
// Pinned-rook observation directly after White's first move (may set m_sqPinningQueen).
void ObservePinnedRook(TChessboard& position);
// SH_ZUGZWANGTRIANGLES is kept on the child only while it matches the
// pinned-rook reference board.
void UpdateZugzwangTriangles(TChessboard& child);
// The squares of the child determine its register key (no en passant, castling agrees).
bool MayUseRegister(const TChessboard& child);

enum class TPoll {
    Go,
    Served, // go on: a reorder at this node's level was served (the list reordered when bReorder is set)
    Stop,   // a stop for this thread or an abort: the node answers no mate
    GiveUp, // a reorder above the node: the node answers interrupted
};

// Polls the problem's scheduler state before reply j. A stop for this
// thread abandons the node, and so does a reorder request whose level lies
// above the node's plies left; any other reorder request is consumed, after
// reordering the list (and stepping j back) when bReorder is set.
TPoll PollScheduler(const TChessboard& position, TMove* list, int count, int& j, bool bReorder);

// What becomes of the replies with reply j's squares that follow it directly.
enum class TFollowingPromotions : BYTE {
    PassedOver, // they stay in the list and j moves onto the last of them
    Removed,    // they leave the list like the later ones
};
// The replies with the same from and to squares as reply j: those further
// down are removed, those right after it as `following` says.
void DropOtherPromotions(TMove* list, int& count, int& j, TFollowingPromotions following);

// Black's replies of one batch, and where the node stands in generating them.
//
// The list starts out unwritten (a node that answers from its first replies
// would otherwise clear a kilobyte for nothing): the generators write the
// squares and flags of the entries they fill, and MarkFilled gives every
// entry that is filled for the first time the zero order key it would have
// had in a cleared list. Entries from `fresh` on were never filled.
struct TReplyBatch {
    TReplyBatch() = default;
    TReplyBatch(const TReplyBatch&) = delete;
    TReplyBatch& operator=(const TReplyBatch&) = delete;

    // Entries [0, count) are filled: those filled for the first time get key 0.
    void MarkFilled()
    {
        // Byte stores only (a wider read of entries just written byte by byte
        // would wait for those stores); locals, as the stores could otherwise
        // alias the counts.
        TMove* const entries = list;
        const int filled = count;
#pragma GCC unroll 4
        for (int i = fresh; i < filled; ++i)
            entries[i].key = 0;
        if (fresh < filled)
            fresh = filled;
    }

    alignas(TMove) std::byte storage[sizeof(TMove) * kReplyListSize];
    TMove* const list = std::launder(reinterpret_cast<TMove*>(storage));
    int fresh = 0;
    int count = 0;
    int scan = 0;               // the next square of the man-by-man generation
    bool bFurtherBatch = false; // man by man: the next black man's replies follow
    bool bDeep = false;         // all replies at once, ordered
    bool bInCheck = false;
};

// Waits while the thread is paused. False: an abort, or a stop for this
// branch, ends the node (the thread keeps it until it has unwound), and so
// does a stop the thread gave up for before.
inline bool WaitWhilePaused(const TChessboard& position)
{
    const TSearchContext* X = position.m_pSearchContext;
    if (X->m_stopUnwinding.IsSet())
        return false;
    while (!X->m_pause.IsRunning()) {
        if (IsThreadStopped(position))
            return false;
        // Woken by the scheduler level's resume or abort; a stop is seen within the 10 ms step.
        X->m_pause.WaitForChange(10, [X] { return X->m_pause.IsPaused(); });
    }
    return true;
}

// Every black man's replies at once.
void CollectAllReplies(const TChessboard& position, TReplyBatch& replies);
// The replies of the next black man that has any, so that the first refutation is found early.
void CollectNextManReplies(const TChessboard& position, TReplyBatch& replies);
// The ply's list, for the scheduler and the ordering of deeper nodes.
void PublishReplies(const TChessboard& position, TReplyBatch& replies);

// The ordering decided the node, but a reorder for this branch above the
// deepening board sets its verdict aside.
bool IsReorderAboveDeepening(const TChessboard& position);
// The ordering found a repetition: the node passes the reach of the ply
// above on, or answers doubtful when it lies within the node's plies.
TSearchResult AnswerOrderingRepetition(TChessboard& position);

// What the registers know of the child after a reply.
enum class TReplyLookup : BYTE {
    Open,           // nothing: White's search decides
    Refuted,        // the reply holds (the register's answer comes with it)
    MateInRegister, // the temporary register knows White's mate
    QuickerMate,    // a quicker mate was found
};
// The global register (whose use is only stamped here) stands in the way of
// a quicker-mate test of the search kind; true when that test finds White's mate.
bool IsQuickerMateFound(TChessboard& child, bool bRefutationKind);
// The temporary register, then the global register's gate and the quicker
// mate of the search kind.
TReplyLookup LookUpReply(const TChessboard& position, TChessboard& child, TRegisterVerdict& known, bool bRefutationKind);

// Which test keeps SH_ZUGZWANGTRIANGLES on the child: the solve's node
// compares it with the pinned-rook reference board square by square, the
// defence analysis's nodes match it against the queen-against-rook pattern
// (the two differ where the reference board holds a marked black pawn).
enum class TZugzwangTriangleTest : BYTE { ReferenceBoard, QueenVsRookPattern };
template <int Kind>
inline constexpr TZugzwangTriangleTest kZugzwangTriangleTest =
    Kind == kSearchKindMain ? TZugzwangTriangleTest::ReferenceBoard : TZugzwangTriangleTest::QueenVsRookPattern;

// The child's heuristics after Black's reply.
void UpdateChildHeuristics(const TChessboard& position, TChessboard& child, TZugzwangTriangleTest test);
// White's search of the child with SH_DONTLETFIGUREUNBLOCK first: deep, early, and the blockers still enclosed.
bool IsUnblockFirstDue(const TChessboard& position, TChessboard& child);
// White's search ran into a repetition or the forcing-depth end: the node
// passes the reach of the ply above on, or answers doubtful (pass mode 1) or no mate.
TSearchResult AnswerRepetitionBelow(TChessboard& position, TSearchResult result);
// The other promotions of an answered promotion reply j need no search: the
// later ones are removed, those right after it as `following` says.
void DropAnsweredPromotions(const TChessboard& position, TReplyBatch& replies, int& j, TFollowingPromotions following);

// The solve's node removes every other promotion of the pawn move from its
// list; the defence analysis passes over the ones right after the answered one.
template <int Kind>
inline constexpr TFollowingPromotions kFollowingPromotions =
    Kind == kSearchKindMain ? TFollowingPromotions::Removed : TFollowingPromotions::PassedOver;

// What the root of the defence analysis gathers over its replies: the
// measurements of the mated ones (flushed into the problem, which may mark
// the most stubborn defence, on every way out) and what the others did.
// The other kinds keep nothing.
template <int Kind>
struct TRootRecord {
    explicit TRootRecord(TChessboard&) {}
    void Forget() {}
};
template <>
struct TRootRecord<kSearchKindRefutationRoot> {
    // Room for every reply is reserved here, so that a timer never allocates.
    explicit TRootRecord(TChessboard& position);
    // A flush that fails (no memory for the problem's counts) is noted in the
    // context: the root's caller ends the analysis with a reported error.
    ~TRootRecord();
    TRootRecord(const TRootRecord&) = delete;
    TRootRecord& operator=(const TRootRecord&) = delete;
    // No defence is to be marked: a refutation, or the analysis was stopped.
    void Forget() { counts.entries.clear(); }

    TChessboard& position;
    TMoveCountList counts;
    bool bRefuted = false;
    bool bDoubtful = false;
    bool bRepetition = false;
    // The replies whose White search gave up for a reorder and was not searched again.
    TInterruptedMoves interrupted;
};
using TRefutationRoot = TRootRecord<kSearchKindRefutationRoot>;

// What answered Black's reply when the node goes on.
enum class TReplyMated : BYTE {
    Elsewhere, // a register, a quicker-mate test, or no answer (a search given up)
    BySearch,  // White's own search of the child answered mate
};

// The root's steps for one reply (refutation_search.cpp).
// A reply that an earlier run marked: false skips it (a known refutation);
// true searches it again (the former most stubborn defence, its mark gone).
bool IsMarkedReplyToSearch(TChessboard& position, const TMove& reply, TRefutationRoot& root);
// Make-move knew the reply escapes: marked as a refutation, and examined all the same.
void NoteKnownEscape(TChessboard& position, const TMove& reply, TRefutationRoot& root, TMoveTimer& timer);
// The registers, the quicker mate and White's search of the child. The
// root's answer when a register decides it at once; none when it goes on
// (mated says whether White's own search of the reply answered mate).
std::optional<TSearchResult> AnswerRootReply(TChessboard& position, TChessboard& child, const TMove& reply, TRefutationRoot& root,
                                    TMoveTimer& timer, TReplyMated& mated);
// The root's answer once every reply is examined.
TSearchResult ConcludeRoot(const TChessboard& position, const TRefutationRoot& root, bool bLegalPlayed);

// The node's answer when the ordering decided it (kept: -2 no mate, -3 a
// repetition, else doubtful); a reorder above the deepening board has set
// that verdict aside before.
template <bool Log>
inline TSearchResult AnswerFromOrdering(TChessboard& position, int kept)
{
    if (kept == -3)
        return AnswerOrderingRepetition(position);
    const TSearchResult result = kept == -2 ? TSearchResult::SEARCH_NO_MATE : TSearchResult::SEARCH_DOUBTFUL;
    if constexpr (Log)
        LogResultToMovesLogger(position, result);
    return result;
}

// The node gives up at a scheduler request: a node given up has no verdict,
// for a reorder or a stop, neither a refutation nor a mate, the root of the
// defence analysis included (its caller then reports nothing and stores
// nothing). A stopped analysis marks no defence, also when the stop it gave
// up for is gone by now; a reorder keeps what the root measured so far.
template <int Kind>
inline TSearchResult AbandonNode(const TChessboard& position, TRootRecord<Kind>& root, TPoll poll)
{
    (void)poll;
    if constexpr (Kind == kSearchKindRefutationRoot) {
        if (IsThreadStopped(position))
            root.Forget();
    } else {
        (void)position;
        (void)root;
    }
    return TSearchResult::SEARCH_INTERRUPTED;
}

// The replies that gave up for a reorder: the root's record keeps them, the
// other kinds a local of the node.
template <int Kind>
inline TInterruptedMoves& InterruptedRepliesOf(TRootRecord<Kind>& root, TInterruptedMoves& local)
{
    if constexpr (Kind == kSearchKindRefutationRoot)
        return root.interrupted;
    else {
        (void)root;
        return local;
    }
}

// The poll before reply `before` answered Go, leaving the loop at j. A reply
// whose White search gave up for a reorder is searched again only when the
// reorder, served here, stepped the loop back onto it (a swap or a
// postponement). A skip steps nothing back: the skipped reply was never
// searched to its end, so it stays without a verdict and so does the node;
// it is never counted as mated.
inline void NotePollServed(TInterruptedMoves& interrupted, TPoll poll, int before, int j)
{
    interrupted.NotePoll(poll == TPoll::Served && j < before);
}

// The ordering of Black's replies for the search kind and log flag: the root
// has the refutations it proves reported, the nodes below it use the reduced
// set; with the analysis log each writes its reply lines.
template <int Kind, bool Log>
inline int OrderReplies(TChessboard& position, TReplyBatch& replies)
{
    constexpr int extent = Kind == kSearchKindRefutationRoot ? ordering::ReportRefutations
                           : Kind == kSearchKindRefutation   ? ordering::Reduced
                                                             : ordering::Full;
    return services::OrderBlackReplies<ordering::Verify, Log, extent>(position, replies.count, replies.list);
}

// Black's replies of the next batch: all at once and ordered when deep, else
// one man at a time (all evasions at once when in check). The node's answer
// when the ordering decides it.
template <int Kind, bool Log>
inline std::optional<TSearchResult> CollectReplies(TChessboard& position, TReplyBatch& replies, TRootRecord<Kind>& root)
{
    replies.count = 0;
    replies.bFurtherBatch = false;
    if (replies.bInCheck)
        replies.count = position.GenerateBlackMovesOutOfCheck(replies.list);
    else if (replies.bDeep)
        CollectAllReplies(position, replies);
    else
        CollectNextManReplies(position, replies);
    replies.MarkFilled();
    if (replies.bDeep) {
        const int kept = OrderReplies<Kind, Log>(position, replies);
        if (kept < 0) {
            root.Forget();
            // Set aside for a reorder above the deepening: no verdict, at the analysis root as below it.
            if (IsReorderAboveDeepening(position))
                return TSearchResult::SEARCH_INTERRUPTED;
            return AnswerFromOrdering<Log>(position, kept);
        }
        replies.count = kept;
        // Directly after White's first move.
        if (position.m_shPliesLeft == position.m_shPliesAtStart - 1)
            ObservePinnedRook(position);
    }
    AppendPassIfOneColourPlay(position, replies.list, replies.count);
    replies.MarkFilled();
    PublishReplies(position, replies);
    return std::nullopt;
}

// White's search of the child: the main search probes the register at the
// white node's entry; below the root of the defence analysis the black node
// has asked the register already.
template <int Kind, bool Log>
inline TSearchResult SearchWhiteChild(TChessboard& child)
{
    if constexpr (Kind == kSearchKindMain)
        return FindWhiteMateNode<kSearchKindMain, Log>(child, true);
    else
        return FindWhiteMateNode<kSearchKindRefutation, false>(child, false);
}

// Runs White's search on the child once with SH_DONTLETFIGUREUNBLOCK and,
// when that finds no mate, once without; the child's mask and HeurParams are
// restored after each.
template <int Kind, bool Log>
TSearchResult SearchWithFigureUnblockFirst(TChessboard& child)
{
    const DWORD mask = child.m_dwSpecialHeuristics;
    const DWORD params = child.m_dwHeurParams;
    child.m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    child.m_dwHeurParams = ComputeHeurParams(child);
    TSearchResult result = SearchWhiteChild<Kind, Log>(child);
    child.m_dwSpecialHeuristics = mask;
    child.m_dwHeurParams = params;
    if (result != TSearchResult::SEARCH_MATE)
        result = SearchWhiteChild<Kind, Log>(child);
    child.m_dwSpecialHeuristics = mask;
    child.m_dwHeurParams = params;
    return result;
}

// The answer to Black's reply: the registers (with more than two plies
// left), else White's search of the child. The node's answer when the reply
// holds; none when White mates against it or the search gave up (mated says
// whether White's own search of this reply answered mate).
template <int Kind, bool Log>
inline std::optional<TSearchResult> AnswerReply(TChessboard& position, TChessboard& child, TInterruptedMoves& interrupted,
                                                TReplyMated& mated)
{
    mated = TReplyMated::Elsewhere;
    TSearchContext* X = position.m_pSearchContext;
    if (position.m_shPliesLeft > 2) {
        TRegisterVerdict known = REGISTER_UNDECIDED;
        const TReplyLookup lookup = LookUpReply(position, child, known, Kind != kSearchKindMain);
        if constexpr (Log) {
            if (lookup == TReplyLookup::Refuted) {
                X->m_analysisLog.NoteDoubtfulReason(known == REGISTER_NO_MATE ? 0 : -1);
                LogResultToMovesLogger(child, SearchResultFromRegister(known));
            } else if (lookup == TReplyLookup::MateInRegister) {
                LogTextToMovesLogger(position, "Mate found (pos.in temp.reg.)");
            } else if (lookup == TReplyLookup::QuickerMate && X->m_quickerMateState.QuickerMateAdditionalTaken()) {
                LogTextToMovesLogger(position, "QuickerMate with AdditionalMoves found (with glob.reg./Nalimov lookup)");
            }
        }
        if (lookup == TReplyLookup::Refuted)
            return SearchResultFromRegister(known);
        // Only White's own search of this reply tells whether its mate takes
        // the promoted man; a quicker-mate test's searches of other depths do not.
        if (lookup == TReplyLookup::QuickerMate)
            X->m_blackMoveSwitches.ClearSkipOtherPromotions();
        if (lookup != TReplyLookup::Open)
            return std::nullopt;
    }
    X->m_blackMoveSwitches.ClearSkipOtherPromotions();
    const TSearchResult result = IsUnblockFirstDue(position, child) ? SearchWithFigureUnblockFirst<Kind, Log>(child)
                                                           : SearchWhiteChild<Kind, Log>(child);
    // White's search gave up for a reorder: the reply is neither refuted nor
    // mated; the node's next poll serves the request or gives up as well.
    // The reply stays marked past that poll only where a request served here
    // (a skip) leaves it unsearched: White's search gives up only for a reorder at
    // this node's level or above it (the thread keeps it until the node at
    // its level serves it), and the poll, which comes before any further
    // reply and after the last, searches the reply again for a swap or a
    // postponement at this level, or gives the node up for one above it.
    if (result == TSearchResult::SEARCH_INTERRUPTED) {
        interrupted.NoteInterrupted();
        return std::nullopt;
    }
    if (result == TSearchResult::SEARCH_FORCING_DEPTH_END || result == TSearchResult::SEARCH_REPETITION)
        return AnswerRepetitionBelow(position, result);
    if (result == TSearchResult::SEARCH_MATE) {
        mated = TReplyMated::BySearch;
        return std::nullopt;
    }
    if constexpr (Log)
        LogResultToMovesLogger(child, result);
    return result;
}

// Reply j of the batch, from the scheduler poll to its answer. The node's
// answer when the reply decides it; none when the node goes on. The poll may
// step j back after a reorder.
template <int Kind, bool Log>
inline std::optional<TSearchResult> SearchOneReply(TChessboard& position, TReplyBatch& replies, int& j, bool& bLegalPlayed,
                                          TInterruptedMoves& interrupted, TRootRecord<Kind>& root)
{
    TSearchContext* X = position.m_pSearchContext;
    const WORD p = position.m_shPliesLeft;
    const int before = j;
    const TPoll poll = PollScheduler(position, replies.list, replies.count, j, true);
    if (poll == TPoll::Stop || poll == TPoll::GiveUp)
        return AbandonNode(position, root, poll);
    NotePollServed(interrupted, poll, before, j);
    TMove reply = replies.list[j];
    if constexpr (Kind == kSearchKindRefutationRoot)
        if (!IsMarkedReplyToSearch(position, reply, root))
            return std::nullopt;
    TChessboard* child = PrepareChildSlot(position);
    const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, reply, replies.bDeep));
    if (made == BLACK_MOVE_REFUSED)
        return std::nullopt;
    bLegalPlayed = true;
    X->m_plyMoves.NoteCurrentMove(p, static_cast<BYTE>(j));
    if constexpr (Log)
        LogMoveToMovesLogger(*child, &reply, made != BLACK_MOVE_MATE_IMPOSSIBLE);
    if constexpr (Kind == kSearchKindRefutationRoot) {
        TMoveTimer timer(reply, position.m_pProblem, &root.counts);
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            NoteKnownEscape(position, reply, root, timer);
        UpdateChildHeuristics(position, *child, kZugzwangTriangleTest<Kind>);
        TReplyMated mated = TReplyMated::Elsewhere;
        if (const std::optional<TSearchResult> answer = AnswerRootReply(position, *child, reply, root, timer, mated))
            return answer;
        // As below the root: only this reply's own mate lets its other promotions go.
        if (reply.Promotion() != 0 && mated == TReplyMated::BySearch && X->m_blackMoveSwitches.SkipsOtherPromotions())
            DropAnsweredPromotions(position, replies, j, kFollowingPromotions<Kind>);
        return std::nullopt;
    } else {
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return TSearchResult::SEARCH_NO_MATE;
        UpdateChildHeuristics(position, *child, kZugzwangTriangleTest<Kind>);
        TReplyMated mated = TReplyMated::Elsewhere;
        if (const std::optional<TSearchResult> answer = AnswerReply<Kind, Log>(position, *child, interrupted, mated))
            return answer;
        // The flag is the context's: only a mate of this reply's own search
        // says that the mate takes the promoted man (a search given up, or a
        // sub-search's mate, may have left it set).
        if (reply.Promotion() != 0 && mated == TReplyMated::BySearch && X->m_blackMoveSwitches.SkipsOtherPromotions())
            DropAnsweredPromotions(position, replies, j, kFollowingPromotions<Kind>);
        return std::nullopt;
    }
}

// The node's search once it has its context: the answer FindBlackDefenceNode gives.
template <int Kind, bool Log>
TSearchResult AnswerBlackNode(TChessboard& position)
{
    const WORD p = position.m_shPliesLeft;
    if (!WaitWhilePaused(position))
        return GiveUpForStop(position);
    // No plies left: only a mate already on the board counts.
    if (p == 0) {
        if (position.m_chBlackKingChecker == NO_CHECKER)
            return TSearchResult::SEARCH_NO_MATE;
        return position.CanBlackEscapeCheck() ? TSearchResult::SEARCH_NO_MATE : TSearchResult::SEARCH_MATE;
    }

    TRootRecord<Kind> root(position);
    TReplyBatch replies;
    replies.bDeep = p >= kBlackNodeDeepPlies;
    replies.bInCheck = position.m_chBlackKingChecker != NO_CHECKER;
    bool bLegalPlayed = false;
    // The replies whose White search gave up for a reorder and was not
    // searched again: the node then has no verdict.
    TInterruptedMoves local;
    TInterruptedMoves& interrupted = InterruptedRepliesOf(root, local);
    do {
        if (const std::optional<TSearchResult> decided = CollectReplies<Kind, Log>(position, replies, root))
            return *decided;
        for (int j = 0;; ++j) {
            if (j == replies.count) {
                // One more poll after the last reply: a reorder served here searches that reply again.
                const int before = j;
                const TPoll poll = PollScheduler(position, replies.list, replies.count, j, true);
                if (poll == TPoll::Stop || poll == TPoll::GiveUp)
                    return AbandonNode(position, root, poll);
                NotePollServed(interrupted, poll, before, j);
                if (j == replies.count)
                    break;
            }
            if (const std::optional<TSearchResult> answer =
                    SearchOneReply<Kind, Log>(position, replies, j, bLegalPlayed, interrupted, root))
                return *answer;
        }
    } while (replies.bFurtherBatch);
    if constexpr (Kind == kSearchKindRefutationRoot)
        return ConcludeRoot(position, root, bLegalPlayed);
    // Never a mate while a reply's search was given up and not searched
    // again: a skipped reply may be the one that escapes.
    if (interrupted.Any())
        return TSearchResult::SEARCH_INTERRUPTED;
    // Every legal reply answered; without one it is mate or stalemate.
    if (bLegalPlayed)
        return TSearchResult::SEARCH_MATE;
    return replies.bInCheck ? TSearchResult::SEARCH_MATE : TSearchResult::SEARCH_NO_MATE;
}

} // namespace blacknode

template <int Kind, bool Log>
TSearchResult FindBlackDefenceNode(TChessboard& position)
{
    static_assert(Kind == kSearchKindMain || !Log, "the defence analysis writes no analysis log");
    // Without its context, or with more plies than the context's ply stack
    // holds, the node cannot be searched: a fault, answered doubtful.
    if (!IsNodeWithinContext(position))
        return TSearchResult::SEARCH_DOUBTFUL;
    CheckNodeSideToMove(position, false);
    // While the thread unwinds from a stop, what the node answers short of a
    // mate is no verdict, at the root of the defence analysis as below it:
    // the stop may be lifted before the analysis looks, so only the thread's
    // record tells that a refutation found now was given up for it.
    const TNodeStopScope stop(*position.m_pSearchContext);
    return stop.Answer(blacknode::AnswerBlackNode<Kind, Log>(position));
}

namespace blacknode {

// Runs the node once with the black king kept on the edge, and again
// without when that finds no mate; the mask, HeurParams and strictness are
// restored in every case.
template <int Kind, bool Log>
TSearchResult RunWithKingOnEdgeFirst(TChessboard& position)
{
    TSearchContext* X = position.m_pSearchContext;
    TSearchResult result;
    {
        TKingOnEdgeGuard edge(position);
        edge.KeepKingOnEdge();
        // The count tells of the solve's king-on-the-edge runs; the defence analysis's wrapper leaves it as it is.
        constexpr bool bCountsNesting = Kind != kSearchKindRefutation;
        if constexpr (bCountsNesting)
            X->m_solveFlags.EnterKingOnEdgeFirst();
        result = FindBlackDefenceNode<Kind, Log>(position);
        if constexpr (bCountsNesting)
            X->m_solveFlags.LeaveKingOnEdgeFirst();
    }
    if (result != TSearchResult::SEARCH_MATE) {
        TKingOnEdgeGuard restore(position);
        result = FindBlackDefenceNode<Kind, Log>(position);
    }
    return result;
}

} // namespace blacknode
