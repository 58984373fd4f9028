// Body of the white-node template, included by the files that instantiate
// it (white_node.cpp and white_node_log.cpp) and nowhere else.
// The templated steps that run for every move are declared inline so that
// the compiler folds them back into the node; the steps that do not depend
// on the template parameters are ordinary functions.
#pragma once

#include <algorithm>
#include <optional>

#include "board/material_counts.h"
#include "engine/search/search_results.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "engine/search/nodes/candidate_moves.h"
#include "engine/search/nodes/interrupted_moves.h"
#include "engine/search/make_move/quick_white_move.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/white_move_filters.h"
#include "engine/search/nodes/white_node.h"
#include "problems/chess_problem.h"
#include "problems/node_counting.h"
#include "board/special_heuristics.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "board/material_patterns.h"
#include "board/one_colour_pretests.h"
#include "engine/search/node_hooks.h"
#include "engine/search/analysis_log.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/nodes/black_node_edge.h"
#include "engine/search/nodes/black_node_log.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/nodes/node_entry.h"
#include "engine/search/nodes/refutation_search.h"
#include "engine/search/probes/register_key_search.h"
#include "engine/search/node_services.h"

namespace whitenode {

inline void Raise(WORD& word, WORD value) { word = std::max(word, value); }

// What the node needs of its problem and context at every poll.
struct TNodeEnv {
    TChessboard& node;
    TSearchContext* ctx;
    TChessProblem* problem;
    TAggregatedTemporaryChessboardRegister* reg;
    // SH_KEEPKINGONTHEEDGE under the context's strict reading, as the node found it.
    bool bStrictEdge = false;
    // The context's hand-over mode as the node found it before its first
    // candidates (taking a handed-over list clears the context's).
    BYTE handOver = 0;
    // Below the root of the defence analysis: the problem's measuring node
    // counter when the node began and when its current move began.
    std::uint64_t nodesAtEntry = 0;
    std::uint64_t nodesAtMove = 0;
    // The node measures its subtree (the refutation search): its stores are
    // followed by the node count, so that a later probe can add it back.
    bool bMeasuring = false;

    // The problem's solving record, as the node's context holds it (null without a problem).
    TSolveRun* Run() const { return ctx->m_runBinding.Run(); }
    WORD Plies() const { return node.m_shPliesLeft; }
    WORD PliesAtStart() const { return node.m_shPliesAtStart; }
    BYTE State() const { return Run() != nullptr ? Run()->m_schedulerState.State() : 0; }
    bool ConcernsThisBranch() const { return IsAddressedToBranch(Run()->m_schedulerState, ctx); }
    bool StopRequested() const { return Run() != nullptr && IsStopForBranch(Run()->m_schedulerState, ctx); }
    // A node of this thread gave up for a stop or an abort, and the thread has not unwound yet.
    bool UnwindingFromStop() const { return ctx->m_stopUnwinding.IsSet(); }
    // A reorder or a stop for this branch: the node's findings are neither stored nor concluded.
    bool ReorderOrStopRequested() const { return State() >= SCHEDULER_REORDER && ConcernsThisBranch(); }
    bool StopOrPauseAbort() const { return UnwindingFromStop() || StopRequested() || ctx->m_pause.IsAborted(); }
    bool Thorough() const { return problem != nullptr && problem->m_bFullSearch != 0; }
    bool NodeCounting() const { return Run() != nullptr && Run()->Mode().m_bDefenceAnalysis != 0; }

    // The conditions under which a verdict of this node may go to the register.
    bool MayStore() const
    {
        const TChessboard& p = node;
        if (reg == nullptr || p.m_shPliesAtStart < 10 || p.m_shPliesLeft < 3)
            return false;
        if (UnwindingFromStop() || ReorderOrStopRequested())
            return false;
        if (ctx->m_pause.IsAborted() || ctx->m_nesting.StoresRefused())
            return false;
        return AgreesWithRegisterKey(p);
    }

    // A decided verdict; a full register is purged once, else the store is dropped.
    void StoreDecided(WORD plies, bool bMate) { StoreWithPurge(*reg, node, plies, bMate); }

    void StoreDoubtful(WORD plies)
    {
        TOneColourMarkerGuard marker(node);
        reg->InsertDoubtful(plies, node, node.m_dwSpecialHeuristics, node.m_dwHeurParams);
    }

    // After a store of a measuring node: the growth of the measuring counter
    // since the node began, under the key the store used (0, 0 for a decided one).
    void StoreNodeCount(DWORD mask, DWORD params)
    {
        if (bMeasuring && problem != nullptr)
            problem->StoreNodeCountInCache(node, mask, params, Run()->m_counters.MeasuredNodes() - nodesAtEntry);
    }
};

// What the node has counted over its moves: answers that make a final
// no-mate doubtful, and repetitions found below it.
struct TMoveTally {
    int doubtful = 0;
    int repetitions = 0;
    // The moves whose search gave up for a reorder and was not searched again.
    TInterruptedMoves interrupted;
};

// The poll before move index of the node's list, with what it means for a
// move whose search gave up for a reorder: a reorder served here that steps
// the loop back searches that move again; a skip, or a poll that serves
// nothing, leaves it without a verdict.
inline TMoveTestOutcome PollBeforeMove(TNodeEnv& env, TMoveTally& tally, int& index, BYTE count, TMove* moves,
                                       TSearchResult& polled)
{
    const int before = index;
    // The user's pause holds the poll; a worker its scheduler level pauses is
    // held at its next black node's entry or at this node's hand-over point.
    const TMoveTestOutcome outcome = PollSchedulerBeforeWhiteMove(env.node, index, count, moves, polled, {.bHoldOnPauseByte = false});
    if (outcome != TMoveTestOutcome::Return)
        tally.interrupted.NotePoll(index < before);
    return outcome;
}

// One batch of candidates as the node searches it.
struct TBatch {
    TMove* moves;
    BYTE count;
    BYTE hint;  // the scheduler hint of the candidate step
    bool bMore; // further batches follow
};

// The scheduler level the node holds while it searches one batch; the
// destructor takes it out of the context's map and destroys it.
class TBatchSchedulerLevel {
public:
    explicit TBatchSchedulerLevel(const TNodeEnv& env) : m_pContext(env.ctx), m_wPlies(env.Plies()) {}
    ~TBatchSchedulerLevel();
    TBatchSchedulerLevel(const TBatchSchedulerLevel&) = delete;
    TBatchSchedulerLevel& operator=(const TBatchSchedulerLevel&) = delete;

    TSchedulerLevel* m_pLevel = nullptr;
    // Workers take the moves; off once the pre-evaluation switched the scheduler off.
    bool m_bTakesMoves = false;
    // A move waited for a running worker because none could be started. The
    // root-filter node then lets no later collection of the batch switch
    // workers (bRetryHoldsBatch); the white node holds only that collection.
    bool m_bRetryHoldsBatch = false;
    bool m_bRetried = false;
    // When no worker can be started for a move, the root-filter node waits
    // for one whenever the level has running workers; the white node only
    // when the level's retry flag is set, else it searches the move itself.
    bool m_bWaitsWhileWorkersRun = false;
    // Whether a collection may switch workers while more moves of the batch follow.
    bool MaySwitch(bool bMoreMoves) const { return bMoreMoves && !(m_bRetryHoldsBatch && m_bRetried); }

private:
    TSearchContext* m_pContext;
    WORD m_wPlies;
};

// How the search of one move ends.
enum class TMoveOutcome : BYTE {
    Next,       // on to the next move
    Again,      // the same move once more (no worker was free)
    Mate,       // a move mates: the node answers with a mate
    Answer,     // the node answers at once with the verdict's result
    SearchHere, // no worker took the move: the node searches it itself
};

// Eight bytes without padding between the small fields, so that a verdict
// travels back in one register.
struct TMoveVerdict {
    int mateIndex = 0; // Mate: the move that mates
    TMoveOutcome outcome = TMoveOutcome::Next;
    TSearchResult result = TSearchResult::SEARCH_NO_MATE; // Answer: the node's answer. Mate: the answer behind it (a plain mate is logged)

    static TMoveVerdict Next() { return {}; }
    static TMoveVerdict Again() { return {0, TMoveOutcome::Again, TSearchResult::SEARCH_NO_MATE}; }
    static TMoveVerdict SearchHere() { return {0, TMoveOutcome::SearchHere, TSearchResult::SEARCH_NO_MATE}; }
    static TMoveVerdict Answer(TSearchResult result) { return {0, TMoveOutcome::Answer, result}; }
    static TMoveVerdict Mate(int index, TSearchResult result) { return {index, TMoveOutcome::Mate, result}; }
};
static_assert(sizeof(TMoveVerdict) == 8);

// --- the steps before the moves ---

// The global register may know the position.
inline bool MayProbeGlobalRegister(const TNodeEnv& env)
{
    return HasStatus(env.node, kStatusGlobalRegister) && !env.NodeCounting() && HasNoCastlingOrEnPassant(env.node);
}
// The global register's answer. SEARCH_UNDECIDED when it decides nothing.
TSearchResult ProbeGlobalRegister(TNodeEnv& env);

// The temporary register may be asked (when the caller asks for the register at all).
inline bool MayProbeTemporaryRegister(const TNodeEnv& env)
{
    const WORD p = env.Plies();
    return env.reg != nullptr && env.PliesAtStart() >= 10 &&
           (p >= 3 || (env.ctx->m_quickerMateState.QuickerMateNesting() != 0 && env.ctx->m_quickerMateState.QuickerMateExtraGain() >= 1));
}
// The temporary register's answer. SEARCH_UNDECIDED when it decides nothing.
TSearchResult ProbeTemporaryRegister(TNodeEnv& env);

// The king-on-edge search is due: early in a long search, the black king on the edge and stuck there.
inline bool IsKingOnEdgeSearchDue(const TNodeEnv& env)
{
    const WORD p = env.Plies();
    return p > 16 && env.PliesAtStart() - p <= 9 && !env.bStrictEdge && BlackKingEdgeDistance(env.node) == 0 &&
           IsBlackKingStuckAfterEdgeStep(env.node);
}

// The progress report is due: every 16 plies from 9 on.
inline bool IsProgressReportDue(const TNodeEnv& env)
{
    const WORD p = env.Plies();
    return p % 16 == 9 && (p == 9 || env.PliesAtStart() - p >= 9);
}
// Progress report and the runner's stop-move list. False: a stop or an abort
// came while the node stopped its own branch, and it gives up.
bool ReportProgressAndCheckStopList(TNodeEnv& env);

// The dummy-bishop test is due: one-colour play with a white knight away from the black king.
inline bool IsDummyBishopTryDue(const TChessboard& node)
{
    const BYTE oneColour = OneColourMode(node);
    return (oneColour == 1 || oneColour == 2) && node.m_nWhiteKnights != 0 && !AreAllWhiteKnightsNearBlackKing(node);
}

// The king-on-edge search and the dummy-bishop test of the search kind.
template <int Kind, bool Log>
inline TSearchResult SearchWithKingOnEdge(TChessboard& node)
{
    if constexpr (Kind == kSearchKindRefutation)
        return FindWhiteMateInRefutationSearchWithKingOnEdge(node);
    else if constexpr (Log)
        return FindWhiteMateWithLogWithKingOnEdge(node);
    else
        return FindWhiteMateWithKingOnEdge(node);
}
template <int Kind, bool Log>
inline bool IsMateWithDummyBishop(TChessboard& node)
{
    if constexpr (Kind == kSearchKindRefutation)
        return IsMateWithDummyBlackBishopAnywhereInRefutationSearch(node);
    else if constexpr (Log)
        return IsMateWithDummyBlackBishopAnywhereWithLog(node);
    else
        return IsMateWithDummyBlackBishopAnywhere(node);
}

// What the node can answer before it looks at its moves (registers, node
// count, mate in one, king-on-edge search, progress report, dummy bishop); none
// when the moves must be searched.
template <int Kind, bool Log, bool RootFilter>
inline std::optional<TSearchResult> AnswerBeforeMoves(TNodeEnv& env, bool bProbeRegister)
{
    TChessboard& node = env.node;
    const WORD p = env.Plies();
    // The root filter knows nothing of its position before it searches it.
    if constexpr (RootFilter)
        bProbeRegister = false;
    if (!RootFilter && MayProbeGlobalRegister(env)) {
        const TSearchResult r = ProbeGlobalRegister(env);
        if (r != TSearchResult::SEARCH_UNDECIDED)
            return r;
    }
    if (bProbeRegister && MayProbeTemporaryRegister(env)) {
        const TSearchResult r = ProbeTemporaryRegister(env);
        if (r != TSearchResult::SEARCH_UNDECIDED) {
            if constexpr (Log) {
                env.ctx->m_analysisLog.NoteDoubtfulReason(r == TSearchResult::SEARCH_NO_MATE ? 0 : -1);
                LogResultToMovesLogger(node, r);
            }
            return r;
        }
    }
    // The node count near the root; the defence analysis measures its replies by the second counter.
    if (p <= 3 && env.problem != nullptr) {
        env.Run()->m_counters.CountNode();
        if constexpr (Kind == kSearchKindRefutation)
            env.Run()->m_counters.CountMeasuredNode();
    }
    if (p == 1) {
        if constexpr (RootFilter)
            return FindMateInOneByPattern(node) ? TSearchResult::SEARCH_MATE : TSearchResult::SEARCH_NO_MATE;
        else
            return IsMateInOne(node) ? TSearchResult::SEARCH_MATE : TSearchResult::SEARCH_NO_MATE;
    }
    if (IsKingOnEdgeSearchDue(env)) {
        const TSearchResult r = SearchWithKingOnEdge<Kind, Log>(node);
        if (IsMateResult(r))
            return r;
    }
    if (IsProgressReportDue(env) && !ReportProgressAndCheckStopList(env))
        return GiveUpForStop(node);
    if (!RootFilter && IsDummyBishopTryDue(node) && IsMateWithDummyBishop<Kind, Log>(node))
        return TSearchResult::SEARCH_MATE;
    return std::nullopt;
}

// The node gives up before its moves are done, with no verdict: for a stop
// or an abort (the thread keeps it until it has unwound), or for a reorder.
// One above it is given up for as its poll would (the thread keeps it until
// the node at its level serves it); one at or below its level is served here
// without a list, and the moves it concerned are not searched again.
inline TSearchResult AnswerGivingUp(const TNodeEnv& env)
{
    if (env.StopOrPauseAbort())
        return GiveUpForStop(env.node);
    if (!IsBelowAbandonedReorder(env.node) && env.problem != nullptr)
        PollWithoutList(env.node, {});
    return TSearchResult::SEARCH_INTERRUPTED;
}

// --- one batch ---

// Whose conditions the hand-off follows: the root-filter node also stays
// on its thread inside the white-move pre-evaluation.
enum class THandOffNode : BYTE { WhiteNode, RootFilter };
// The node may hand its moves to a multithreading level.
bool MayStartMultithreadingLevel(const TNodeEnv& env, const TBatch& batch, THandOffNode form);
// A scheduler level for the batch, when the node qualifies for one.
// False: a stop came meanwhile, and the node answers no mate.
bool TakeSchedulerLevel(TNodeEnv& env, BYTE hint, TBatchSchedulerLevel& level);
// A scheduler worker takes the move, or says why it did not.
TMoveVerdict HandMoveToWorker(TNodeEnv& env, TBatchSchedulerLevel& level, TMoveTally& tally, TChessboard& child, int index,
                              const TBatch& batch);
// A repetition below the node: the node's result word takes the reach of the ply below.
inline void CountRepetitionBelow(TNodeEnv& env, TMoveTally& tally)
{
    WORD* R = env.ctx->m_plyMoves.RepetitionWordsInPlace();
    const WORD p = env.Plies();
    Raise(R[p], R[p - 1]);
    ++tally.repetitions;
}

// What the child's answer to move index means for the node.
inline TMoveVerdict TallyChildAnswer(TNodeEnv& env, TMoveTally& tally, TSearchResult answer, int index)
{
    if (answer == TSearchResult::SEARCH_NO_MATE || answer == TSearchResult::SEARCH_UNDECIDED)
        return TMoveVerdict::Next();
    // A search given up for a reorder decides nothing: the node's next poll
    // gives up too, or serves the request and searches the move again; a
    // move skipped, or given up below and not searched again, leaves the
    // node without a verdict unless another move mates.
    if (answer == TSearchResult::SEARCH_INTERRUPTED) {
        tally.interrupted.NoteInterrupted();
        return TMoveVerdict::Next();
    }
    if (answer == TSearchResult::SEARCH_DOUBTFUL) {
        ++tally.doubtful;
        return TMoveVerdict::Next();
    }
    if (IsRepetitionResult(answer)) {
        CountRepetitionBelow(env, tally);
        return TMoveVerdict::Next();
    }
    return TMoveVerdict::Mate(index, answer);
}
// The answers of finished scheduler workers; Next when none decides the node.
TMoveVerdict CollectFinishedWorkers(TNodeEnv& env, TSchedulerLevel& level, const TBatch& batch, TMoveTally& tally, bool bMoreFirst,
                                    bool bMoreLater, bool bStopTest);
// The mate a worker of the level found: the index of the worker's move in
// the batch as it stands now (a reorder served since may have moved it).
TMoveVerdict MateOfWorker(const TSchedulerLevel& level, const TBatch& batch, int slot);
// The node's mate with move index, stored when it may be.
TSearchResult AnswerMate(TNodeEnv& env, const TMove* moves, int index);

// The node searches the child itself.
template <int Kind, bool Log>
inline TSearchResult SearchChildHere(TNodeEnv& env, TChessboard& child, int index)
{
    TSearchContext* ctx = env.ctx;
    const WORD p = env.Plies();
    ctx->m_plyMoves.NoteCurrentMove(p, static_cast<BYTE>(index));
    const bool bKingOnEdgeFirst = p >= 17 && env.PliesAtStart() - p <= 9 && !env.bStrictEdge && BlackKingEdgeDistance(env.node) == 0 &&
                                  TestLastBlackKingMoveSpecialCase(child);
    if constexpr (Kind == kSearchKindRefutation)
        return bKingOnEdgeFirst ? FindBlackDefenceInRefutationSearchWithKingOnEdgeFirst(child)
                                : FindBlackDefenceInRefutationSearch(child);
    else if constexpr (Log)
        return bKingOnEdgeFirst ? FindBlackDefenceWithLogWithKingOnEdgeFirst(child) : FindBlackDefenceWithLog(child);
    else
        return bKingOnEdgeFirst ? FindBlackDefenceWithKingOnEdgeFirst(child) : FindBlackDefence(child);
}

// Move index of the batch, from the scheduler poll to the child's
// answer. The poll may step index back after a reorder.
template <int Kind, bool Log, bool RootFilter>
inline TMoveVerdict SearchOneMove(TNodeEnv& env, const TBatch& batch, TBatchSchedulerLevel& level, TMoveTally& tally, int& index)
{
    TChessboard& node = env.node;
    if constexpr (Kind == kSearchKindRefutation)
        if (env.problem != nullptr)
            env.nodesAtMove = env.Run()->m_counters.MeasuredNodes();
    TSearchResult polled = TSearchResult::SEARCH_NO_MATE;
    if (PollBeforeMove(env, tally, index, batch.count, batch.moves, polled) == TMoveTestOutcome::Return)
        return TMoveVerdict::Answer(polled);
    TMove& move = batch.moves[index];
    if (ApplyKingRecessionFilter(node, move) == TMoveTestOutcome::Prune) {
        ++tally.doubtful;
        return TMoveVerdict::Next();
    }
    TChessboard* child = PrepareChildSlot(node);
    if (!MakeWhiteMove(*child, move))
        return TMoveVerdict::Next();
    const TMoveTestOutcome repetition = ApplyRepetitionTest(node, *child, env.ctx->m_plyMoves.RepetitionWordSlot(env.Plies()));
    if constexpr (Log)
        LogMoveToMovesLogger(*child, &move, true);
    if (repetition == TMoveTestOutcome::Repetition) {
        ++tally.repetitions;
        if constexpr (Log)
            LogResultToMovesLogger(*child, TSearchResult::SEARCH_REPETITION);
        return TMoveVerdict::Next();
    }
    DWORD reason = 0;
    constexpr TPostMoveCaller kCaller =
        Kind == kSearchKindRefutation || RootFilter ? TPostMoveCaller::RefutationOrRootFilter : TPostMoveCaller::WhiteNode;
    if (ApplyPostMoveCuts(node, *child, Log ? &reason : nullptr, kCaller) == TMoveTestOutcome::Prune) {
        ++tally.doubtful;
        if constexpr (Log) {
            env.ctx->m_analysisLog.NoteDoubtfulReason(static_cast<std::int32_t>(reason));
            LogResultToMovesLogger(*child, TSearchResult::SEARCH_DOUBTFUL);
        }
        return TMoveVerdict::Next();
    }
    if (level.m_bTakesMoves) {
        const TMoveVerdict handed = HandMoveToWorker(env, level, tally, *child, index, batch);
        if (handed.outcome != TMoveOutcome::SearchHere)
            return handed;
    }
    return TallyChildAnswer(env, tally, SearchChildHere<Kind, Log>(env, *child, index), index);
}

// Below the root of the defence analysis, a mate with move index: the nodes
// of the earlier, failed moves are taken back from the measuring counter, so
// that it measures the mating line only.
void NoteRefutationSearchMate(TNodeEnv& env);
// A mate with move index after Black's promotion: when the mate begins by
// taking the man Black just promoted, the position after the capture is the
// same whatever he promoted to, so the black node above skips the other
// promotions of that pawn; any other mate says they still need a search.
void NotePromotedManCapture(TNodeEnv& env, const TMove* moves, int index);
// A mate after Black's promotion that names no move of this node (the
// pre-evaluation's, the tablebase's, a multithreading level's): whether it
// takes the promoted man is unknown, so the black node above searches the
// other promotions. The pre-evaluation's own searches may have left the
// mark set for another promotion, which would let a promotion that escapes
// go unsearched.
void NoteMateNamingNoMove(TNodeEnv& env);

// The node's answer for a verdict that decides it.
template <int Kind, bool Log, bool RootFilter>
inline TSearchResult AnswerVerdict(TNodeEnv& env, const TMove* moves, const TMoveVerdict& verdict)
{
    if (verdict.outcome != TMoveOutcome::Mate)
        return verdict.result;
    if constexpr (Kind == kSearchKindRefutation)
        NoteRefutationSearchMate(env);
    NotePromotedManCapture(env, moves, verdict.mateIndex);
    if constexpr (Log)
        if (verdict.result == TSearchResult::SEARCH_MATE)
            LogResultToMovesLogger(*env.ctx->ChildSlot(env.Plies()), TSearchResult::SEARCH_MATE);
    const TSearchResult answer = AnswerMate(env, moves, verdict.mateIndex);
    // The root filter names its mating move for its caller last, once the
    // zugzwang-triangle key and the register hold the mate.
    if constexpr (RootFilter)
        env.ctx->m_notedMoves.RecordPatternMate(moves[verdict.mateIndex]);
    return answer;
}

// One batch, on other threads where the node may hand its
// moves over, else here. The node's answer when the batch decides it; none
// when it goes on.
template <int Kind, bool Log, bool RootFilter>
inline std::optional<TSearchResult> SearchBatch(TNodeEnv& env, const TBatch& batch, TBatchSchedulerLevel& level, TMoveTally& tally,
                                bool bProbeRegister)
{
    TSearchContext* ctx = env.ctx;
    const WORD p = env.Plies();
    // The defence analysis searches every move on its own thread.
    constexpr bool bMayHandOver = Kind == kSearchKindMain;
    constexpr THandOffNode kHandOffForm = RootFilter ? THandOffNode::RootFilter : THandOffNode::WhiteNode;
    if (bMayHandOver && MayStartMultithreadingLevel(env, batch, kHandOffForm)) {
        const TLevelHandOff handOff = services::NodeServices().startMultithreadingLevel(env.node, batch.count, batch.moves, bProbeRegister,
                                                         Log ? TLevelLog::Logged : TLevelLog::Silent);
        if (handOff.IsAnswered()) {
            const TSearchResult r = handOff.result;
            if (r == TSearchResult::SEARCH_REPETITION) {
                ctx->m_plyMoves.SetRepetitionWord(p, ctx->m_plyMoves.RepetitionWord(p - 1));
                return TSearchResult::SEARCH_REPETITION;
            }
            if (IsMateResult(r))
                NoteMateNamingNoMove(env);
            return r;
        }
    }
    if (bMayHandOver && !TakeSchedulerLevel(env, batch.hint, level))
        return AnswerGivingUp(env);
    // The context keeps the batch's move list for this ply.
    ctx->m_plyMoves.ListMoves(p, batch.moves, batch.count);
    for (int i = 0;; ++i) {
        if (i == batch.count) {
            // One more poll after the last move: a reorder served here searches that move again
            // (its search may have given up for the reorder, and a move given up is never lost).
            TSearchResult polled = TSearchResult::SEARCH_NO_MATE;
            if (PollBeforeMove(env, tally, i, batch.count, batch.moves, polled) == TMoveTestOutcome::Return)
                return polled;
            if (i == batch.count)
                break;
        }
        const TMoveVerdict verdict = SearchOneMove<Kind, Log, RootFilter>(env, batch, level, tally, i);
        if (verdict.outcome == TMoveOutcome::Again)
            --i;
        else if (verdict.outcome != TMoveOutcome::Next)
            return AnswerVerdict<Kind, Log, RootFilter>(env, batch.moves, verdict);
    }
    // The workers still running are waited for; a root-filter node also heeds a stop meanwhile.
    // The root-filter node collects only while its level takes moves: once the
    // scheduler was switched off, the one worker it started (the first move's)
    // has been waited for and read. The white node collects while it holds a level.
    if (level.m_pLevel != nullptr && (!RootFilter || level.m_bTakesMoves)) {
        const TMoveVerdict verdict = CollectFinishedWorkers(env, *level.m_pLevel, batch, tally, false, false, RootFilter);
        if (verdict.outcome == TMoveOutcome::Answer)
            return verdict.result;
        if (verdict.outcome == TMoveOutcome::Mate)
            return AnswerVerdict<Kind, Log, RootFilter>(env, batch.moves, verdict);
    }
    return std::nullopt;
}

// --- the conclusion ---

// The node's answer without the thorough search: stores what it may and answers.
TSearchResult ConcludeQuick(TNodeEnv& env, TMoveTally& tally);
// The node's answer in the thorough search.
TSearchResult ConcludeThorough(TNodeEnv& env, const TMoveTally& tally);
// Drops SH_DONTLETFIGUREUNBLOCK from the node's mask (HeurParams recomputed)
// when it is set; false when it is not.
bool TryRelaxFigureUnblock(TChessboard& node);

// The node's answer once its last batch is searched; none when the
// batch is to be searched again without SH_DONTLETFIGUREUNBLOCK (bRelax
// permits it once and is cleared then).
template <bool Log>
inline std::optional<TSearchResult> Conclude(TNodeEnv& env, TMoveTally& tally, bool& bRelax)
{
    // Given up for a reorder above, or for a stop whatever stands now: no
    // verdict, as the poll answers it.
    if (IsBelowAbandonedReorder(env.node) || env.UnwindingFromStop())
        return TSearchResult::SEARCH_INTERRUPTED;
    // A move whose search gave up and was not searched again (skipped) may
    // be the one that mates: no verdict, nothing stored.
    if (tally.interrupted.Any())
        return TSearchResult::SEARCH_INTERRUPTED;
    // A request that came after the last poll: nothing is concluded or
    // stored, and the node gives up as its poll would.
    if (env.ReorderOrStopRequested() || env.ctx->m_pause.IsAborted())
        return AnswerGivingUp(env);
    const bool bThorough = env.Thorough();
    const TSearchResult result = bThorough ? ConcludeThorough(env, tally) : ConcludeQuick(env, tally);
    if (!bThorough && bRelax && TryRelaxFigureUnblock(env.node)) {
        bRelax = false;
        return std::nullopt;
    }
    if constexpr (Log)
        LogResultToMovesLogger(env.node, result);
    return result;
}

// The node's search once it has its context: the answer FindWhiteMateNode gives.
template <int Kind, bool Log, bool RootFilter>
TSearchResult AnswerWhiteNode(TChessboard& board, bool bProbeRegister)
{
    TSearchContext* ctx = board.m_pSearchContext;
    TNodeEnv env{board, ctx, board.m_pProblem, board.m_pProblem != nullptr ? board.m_pProblem->GetTemporaryRegister() : nullptr,
                 (board.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) && ctx->m_heuristicParams.EdgeStrict()};
    if constexpr (Kind == kSearchKindRefutation)
    {
        env.nodesAtEntry = env.nodesAtMove = env.Run() != nullptr ? env.Run()->m_counters.MeasuredNodes() : 0;
        env.bMeasuring = true;
    }
    if (const std::optional<TSearchResult> early = AnswerBeforeMoves<Kind, Log, RootFilter>(env, bProbeRegister))
        return *early;

    env.handOver = ctx->m_handOver.HandOverMode();
    TMoveTally tally;
    TWhiteCandidateBatch candidates;
    BYTE cursor = 0;
    for (;;) {
        PrepareWhiteCandidates(board, env.handOver, cursor, candidates);
        if (candidates.bMateFound) {
            NoteMateNamingNoMove(env);
            return TSearchResult::SEARCH_MATE;
        }
        if (candidates.bPruned)
            ++tally.doubtful;
        TBatch batch{candidates.moves, candidates.count, candidates.schedulerHint, candidates.bMoreBatches};
        bool bRelax = candidates.bRelax;
        for (;;) {
            {
                // The batch's scheduler level lives while its moves are searched
                // and its workers collected; it is closed before the node goes on
                // to its next batch or concludes.
                TBatchSchedulerLevel level(env);
                level.m_bRetryHoldsBatch = RootFilter;
                level.m_bWaitsWhileWorkersRun = RootFilter;
                if (const std::optional<TSearchResult> answer =
                        SearchBatch<Kind, Log, RootFilter>(env, batch, level, tally, bProbeRegister))
                    return *answer;
            }
            if (batch.bMore)
                break;
            if (const std::optional<TSearchResult> answer = Conclude<Log>(env, tally, bRelax))
                return *answer;
            // The last batch once more, with the count of the pre-evaluation and without SH_DONTLETFIGUREUNBLOCK.
            batch.count = candidates.savedCount;
        }
    }
}

} // namespace whitenode

template <int Kind, bool Log, bool RootFilter>
TSearchResult FindWhiteMateNode(TChessboard& board, bool bProbeRegister)
{
    static_assert(Kind == kSearchKindMain || (Kind == kSearchKindRefutation && !Log),
                  "the defence analysis has no white node at its root and writes no analysis log");
    // Without its context, or with more plies than the context's ply stack
    // holds, the node cannot be searched: a fault, answered doubtful.
    if (!IsNodeWithinContext(board))
        return TSearchResult::SEARCH_DOUBTFUL;
    // No plies left: White cannot mate.
    if (board.m_shPliesLeft == 0)
        return TSearchResult::SEARCH_NO_MATE;
    CheckNodeSideToMove(board, true);
    // While the thread unwinds from a stop, what the node answers short of a mate is no verdict.
    const TNodeStopScope stop(*board.m_pSearchContext);
    return stop.Answer(whitenode::AnswerWhiteNode<Kind, Log, RootFilter>(board, bProbeRegister));
}
