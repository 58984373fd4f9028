// Steps of the white node that do not depend on its template parameters.
#include "engine/search/nodes/white_node_body.h"

#include <chrono>
#include <thread>

#include "platform/change_wait.h"
#include "platform/ticks.h"
#include "registers/long_wait_look.h"
#include "engine/search/heur_params.h"
#include "engine/search/node_hooks.h"
#include "engine/search/scheduler_level_hook.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/pinned_rook_try_state.h"
#include "engine/search/solve_run_services.h"
#include "engine/search/node_services.h"

using enum TSearchResult;

namespace whitenode {

// The global register's answer. SEARCH_UNDECIDED when it decides nothing.
TSearchResult ProbeGlobalRegister(TNodeEnv& env)
{
    TChessboard& P = env.node;
    TSearchContext* ctx = env.ctx;
    TGlobalRegister* reg = GetGlobalRegisterForPositionGated(P);
    if (reg == nullptr)
        return SEARCH_UNDECIDED;
    struct TStamp {
        TGlobalRegister* r;
        ~TStamp() { MarkGlobalRegisterUsed(r, false); }
    } stamp{reg};

    const WORD p = P.m_shPliesLeft;
    const int a = ctx->m_quickerMateState.QuickerMateExtraGain();
    // The data is read whatever the quicker-mate nesting: the limit deep inside a
    // quicker-mate test (only lines that just changed the material) is for a
    // register whose own gate flag is set, and no register sets one.
    const WORD v = reg->IsMateByIndex(P);
    if (v == 0)
        return SEARCH_NO_MATE;
    if (v == 0xFFFF)
        return SEARCH_UNDECIDED;
    if (v <= p)
        return SEARCH_MATE;
    if (ctx->m_quickerMateState.QuickerMateNesting() != 0 && a != 0 && v <= p + 2 * a) {
        ctx->m_quickerMateState.MarkQuickerMateAdditionalTaken();
        return SEARCH_MATE;
    }
    return SEARCH_NO_MATE;
}

// The temporary register's answer. SEARCH_UNDECIDED when it decides nothing.
TSearchResult ProbeTemporaryRegister(TNodeEnv& env)
{
    TChessboard& P = env.node;
    TSearchContext* ctx = env.ctx;
    if (!AgreesWithRegisterKey(P))
        return SEARCH_UNDECIDED;
    const WORD p = P.m_shPliesLeft;
    const int a = ctx->m_quickerMateState.QuickerMateExtraGain();
    TRegisterVerdict r;
    {
        TOneColourMarkerGuard marker(P);
        if (ctx->m_quickerMateState.QuickerMateNesting() != 0 && a != 0)
            r = env.reg->FindWithAdditionalMoves(p, static_cast<WORD>(p + 2 * a), P, P.m_dwSpecialHeuristics, P.m_dwHeurParams);
        else
            r = env.reg->Find(p, P, P.m_dwSpecialHeuristics, P.m_dwHeurParams);
    }
    const bool bCounts = r == REGISTER_NO_MATE || r == REGISTER_MATE || r == REGISTER_LONGER_MATE ||
                         (r == REGISTER_DOUBTFUL && P.m_byPassMode < 2);
    if (!bCounts)
        return SEARCH_UNDECIDED;
    // A measuring node takes the cached count into both counters: the measured cost of its subtree includes it.
    if (env.NodeCounting() && ctx->m_quickerMateState.QuickerMateNesting() == 0 &&
        !(env.bMeasuring ? env.problem->FindNodeCountInCacheCounted(P, P.m_dwSpecialHeuristics, P.m_dwHeurParams)
                         : env.problem->FindNodeCountInCache(P, P.m_dwSpecialHeuristics, P.m_dwHeurParams)))
        return SEARCH_UNDECIDED;
    if (r == REGISTER_LONGER_MATE) {
        ctx->m_quickerMateState.MarkQuickerMateAdditionalTaken();
        return SEARCH_MATE;
    }
    return SearchResultFromRegister(r);
}

// Progress report and the runner's stop-move list. False: the node answers no mate.
bool ReportProgressAndCheckStopList(TNodeEnv& env)
{
    if (const TProgressCallback progress = g_pfnProgressCallback.load()) {
        progress(&env.node, nullptr);
        env.ctx->m_progressReport.NoteProgressReported(platform::GetTickCount64());
    }
    const TFoundKeyMoveBlock* stopList = env.problem != nullptr ? GetStopMoveList(env.problem) : nullptr;
    // The list's count is read with the other threads' appends in mind (an
    // empty list holds no move).
    if (stopList == nullptr || !IsMoveInCountedMoveList(stopList, env.ctx->m_notedMoves.CurrentFirstMove()))
        return true;
    while (!TrySetSchedulerState(env.problem, 3, env.ctx->m_placement.BranchId()))
        if (env.StopOrPauseAbort())
            return false;
    env.ctx->m_progressReport.NoteBranchStopHeld();
    return true;
}

} // namespace whitenode

namespace whitenode {

namespace {

// The node takes a scheduler level: deep enough, within the scheduler's levels, and nothing that rules the scheduler out.
bool IsSchedulerLevelWanted(const TNodeEnv& env, BYTE hint)
{
    const TChessProblem* problem = env.problem;
    if (problem == nullptr || problem->m_bySchedulerLevels == 0)
        return false;
    const TChessboard& node = env.node;
    const TSearchContext* ctx = env.ctx;
    const int p = env.Plies();
    const int s = env.PliesAtStart();
    const int mtl = problem->m_byMultithreadingLevels.load(std::memory_order_relaxed);
    const int scl = problem->m_bySchedulerLevels;
    const bool bDeep = p > 16 || (p > 14 && !HasStatus(node, kStatusNoPromotablePawn));
    const bool bInRange = s - p <= 2 * (mtl + scl) - 2 || (problem->m_bCustomScheduler && hint > 1);
    return bDeep && bInRange && s - p > 2 * mtl - 2 && ctx->m_quickerMateState.QuickerMateNesting() == 0 && !IsSchedulerSwitchedOff(problem, ctx) &&
           ctx->m_pinnedRookState.PinningQueen() == NO_SQUARE && (!(node.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) || env.Thorough());
}

// Waits while the scheduler pauses this branch or serves another one's
// request. False: a stop, an abort, or a reorder above this node came.
bool WaitUntilSchedulerIdle(const TNodeEnv& env)
{
    const TSearchContext* ctx = env.ctx;
    for (;;) {
        // Read once for the tests and the wait: a change after the tests ends the wait at once.
        const BYTE pause = ctx->m_pause.Value();
        if (pause >= TPauseState::kAbort || env.StopRequested())
            return false;
        const BYTE state = env.State();
        if (state == 2 && env.ConcernsThisBranch() && env.Plies() < env.Run()->m_schedulerState.ReorderLevel())
            return false;
        if (pause == TPauseState::kRun && (state == 0 || !env.ConcernsThisBranch()))
            return true;
        // Woken by a change of what holds the node: the pause byte while it
        // pauses the thread, else the scheduler block; at most 10 ms.
        const auto bUnchanged = [&] { return ctx->m_pause.Value() == pause && env.State() == state; };
        // Held for as long as the user's pause or another branch's request lasts: the thread's look before a long wait.
        NoteLongWaitAhead();
        if (pause != TPauseState::kRun)
            ctx->m_pause.WaitForChange(10, bUnchanged);
        else
            platform::WaitForChange(&env.Run()->m_schedulerState, 10, bUnchanged);
    }
}

// The answer of the worker that took move index, or what the finished workers say meanwhile.
TMoveVerdict TakeWorkerAnswer(TNodeEnv& env, TBatchSchedulerLevel& held, TMoveTally& tally, int index, const TBatch& batch)
{
    const BYTE count = batch.count;
    TSchedulerLevel& level = *held.m_pLevel;
    TSearchResult r = level.WaitForWorkerResult(index);
    if (index == 0 && IsSchedulerSwitchedOff(env.problem, env.ctx)) {
        // The pre-evaluation switched the scheduler off: this node searches the rest itself.
        held.m_bTakesMoves = false;
        if (r == SEARCH_UNDECIDED) {
            while ((r = level.WaitForWorkerResult(0)) == SEARCH_UNDECIDED) {
            }
            if (level.MateSlot() != 0 && r != SEARCH_MATE)
                return MateOfWorker(level, batch, level.MateSlot() - 1);
        }
    }
    if (r == SEARCH_UNDECIDED) {
        const bool bMore = held.MaySwitch(index + 1 < count);
        return CollectFinishedWorkers(env, level, batch, tally, bMore, bMore, true);
    }
    if (IsRepetitionResult(r)) {
        WORD* R = env.ctx->m_plyMoves.RepetitionWordsInPlace();
        Raise(R[env.Plies() - 1], level.GetRepetitionWord(index));
        CountRepetitionBelow(env, tally);
        return TMoveVerdict::Next();
    }
    return TallyChildAnswer(env, tally, r, index);
}

} // namespace

TBatchSchedulerLevel::~TBatchSchedulerLevel()
{
    if (m_pLevel == nullptr)
        return;
    m_pContext->m_schedulerLevels.CloseLevel(m_wPlies);
    delete m_pLevel;
    m_pLevel = nullptr;
}

bool MayStartMultithreadingLevel(const TNodeEnv& env, const TBatch& batch, THandOffNode form)
{
    const TChessboard& node = env.node;
    const TSearchContext* ctx = env.ctx;
    const TChessProblem* problem = env.problem;
    const WORD p = env.Plies();
    const WORD s = env.PliesAtStart();
    return (s - p) / 2 < (problem != nullptr ? problem->m_byMultithreadingLevels.load(std::memory_order_relaxed) : 0) && ctx->m_quickerMateState.QuickerMateNesting() == 0 &&
           ctx->m_nesting.DeepeningNesting() == 0 && p != s && env.handOver == 0 && batch.count > 1 && !batch.bMore &&
           !ctx->m_blackMoveSwitches.IsBlackPawnBlockSet() && !(node.m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) &&
           !ctx->m_nesting.ReplyOrderingActive() &&
           (form == THandOffNode::WhiteNode || ctx->m_preEvaluationState.PreEvaluationNesting() == 0) &&
           !env.NodeCounting() && env.Run()->Mode().m_bHasMoveHistory == 0 &&
           (p > 12 || (p > 10 && HasStatus(node, kStatusEarlyMultithreading)));
}

bool TakeSchedulerLevel(TNodeEnv& env, BYTE hint, TBatchSchedulerLevel& level)
{
    if (!IsSchedulerLevelWanted(env, hint))
        return true;
    if (!WaitUntilSchedulerIdle(env))
        return false;
    TSearchContext* ctx = env.ctx;
    const int p = env.Plies();
    const int s = env.PliesAtStart();
    const int mtl = env.problem->m_byMultithreadingLevels.load(std::memory_order_relaxed);
    const bool bCustom = 2 * (env.problem->m_bySchedulerLevels + mtl) - 2 < s - p && hint > 1;
    return ctx->m_schedulerLevels.OpenLevel(
        static_cast<WORD>(p), p == s - 2 * mtl, [&] { return ctx->m_pause.IsAborted() || env.StopRequested(); },
        [&](TSchedulerLevel* parent) {
            level.m_pLevel = services::NodeServices().createSchedulerLevel(env.node, parent, hint, bCustom);
            level.m_bTakesMoves = level.m_pLevel != nullptr;
            return level.m_pLevel;
        });
}

TMoveVerdict HandMoveToWorker(TNodeEnv& env, TBatchSchedulerLevel& level, TMoveTally& tally, TChessboard& child, int index,
                              const TBatch& batch)
{
    const BYTE count = batch.count;
    TSearchContext* ctx = env.ctx;
    TSchedulerLevel& workers = *level.m_pLevel;
    const WORD p = env.Plies();
    const std::int16_t slot = workers.FindFreeSlot();
    ctx->m_plyMoves.SetMoveIndices(p, static_cast<BYTE>(slot >= 0 ? slot : index), static_cast<BYTE>(index));
    // Up to four starts; a full register is purged between them.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (workers.StartThread(child, index, count))
            return TakeWorkerAnswer(env, level, tally, index, batch);
        if (workers.CheckStopRequest())
            return TMoveVerdict::Answer(AnswerGivingUp(env));
        if (attempt < 3 && env.reg != nullptr)
            env.reg->EmptySomeDataWhenRegisterFull(true);
    }
    // The node searches the move itself unless it waits for a worker of the level to make room.
    const bool bWaits = level.m_bWaitsWhileWorkersRun ? workers.RunningCount() != 0 : workers.RetryFlag();
    if (!bWaits)
        return TMoveVerdict::SearchHere();
    // The move waits for a running worker of the level to finish and is tried again.
    level.m_bRetried = true;
    const TMoveVerdict collected = CollectFinishedWorkers(env, workers, batch, tally, false, level.MaySwitch(index + 1 < count), true);
    return collected.outcome == TMoveOutcome::Next ? TMoveVerdict::Again() : collected;
}

TMoveVerdict MateOfWorker(const TSchedulerLevel& level, const TBatch& batch, int slot)
{
    const TMove move = level.WorkerMove(slot);
    for (int i = 0; i < batch.count; ++i)
        if (IsSameMove(batch.moves[i], move))
            return TMoveVerdict::Mate(i, SEARCH_MATE);
    // A worker's move is always one of the batch's.
    TQ_CHECK(false);
    return TMoveVerdict::Mate(slot, SEARCH_MATE);
}

TMoveVerdict CollectFinishedWorkers(TNodeEnv& env, TSchedulerLevel& level, const TBatch& batch, TMoveTally& tally, bool bMoreFirst,
                                    bool bMoreLater, bool bStopTest)
{
    WORD* R = env.ctx->m_plyMoves.RepetitionWordsInPlace();
    const WORD p = env.Plies();
    bool bMoreNow = bMoreFirst;
    for (WORD j; (j = level.PopFinishedWorker(bMoreNow)) != kNoFinishedWorker; bMoreNow = bMoreLater) {
        const TSearchResult r = level.WaitForWorkerResult(j);
        if (bStopTest && env.StopOrPauseAbort())
            return TMoveVerdict::Answer(GiveUpForStop(env.node));
        if (level.MateSlot() != 0 && r != SEARCH_MATE)
            return MateOfWorker(level, batch, level.MateSlot() - 1);
        if (IsMateResult(r))
            return MateOfWorker(level, batch, j);
        // A worker's move given up for a reorder is not searched again here.
        if (r == SEARCH_INTERRUPTED) {
            tally.interrupted.NoteInterruptedElsewhere();
        } else if (r == SEARCH_DOUBTFUL) {
            ++tally.doubtful;
        } else if (IsRepetitionResult(r)) {
            if (level.MateSlot() == 0)
                Raise(R[p - 1], level.GetRepetitionWord(j));
            CountRepetitionBelow(env, tally);
        }
    }
    return TMoveVerdict::Next();
}

TSearchResult AnswerMate(TNodeEnv& env, const TMove* moves, int index)
{
    TSearchContext* ctx = env.ctx;
    if (env.node.m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES)
        ctx->m_pinnedRookState.RecordPinnedRookKey(moves[index]);
    if (env.MayStore()) {
        const WORD extra = ctx->m_quickerMateState.QuickerMateAdditionalTaken()
                               ? static_cast<WORD>(2 * ctx->m_quickerMateState.QuickerMateExtraGain())
                               : 0;
        env.StoreDecided(static_cast<WORD>(env.Plies() + extra), true);
        env.StoreNodeCount(0, 0);
    }
    return SEARCH_MATE;
}

TSearchResult ConcludeQuick(TNodeEnv& env, TMoveTally& tally)
{
    const TChessboard& node = env.node;
    const WORD p = env.Plies();
    TSearchResult result;
    if (tally.repetitions != 0) {
        result = SEARCH_REPETITION;
        WORD* R = env.ctx->m_plyMoves.RepetitionWordsInPlace();
        Raise(R[p], R[p - 1]);
        if (node.m_byPassMode < 2)
            ++tally.doubtful;
    } else {
        result = tally.doubtful != 0 ? SEARCH_DOUBTFUL : SEARCH_NO_MATE;
    }
    if (env.handOver < 2 && env.MayStore()) {
        if (tally.doubtful == 0) {
            env.StoreDecided(p, false);
            env.StoreNodeCount(0, 0);
        } else {
            env.StoreDoubtful(p);
            env.StoreNodeCount(node.m_dwSpecialHeuristics, node.m_dwHeurParams);
        }
    }
    return result;
}

TSearchResult ConcludeThorough(TNodeEnv& env, const TMoveTally& tally)
{
    const TChessboard& node = env.node;
    WORD* R = env.ctx->m_plyMoves.RepetitionWordsInPlace();
    const WORD p = env.Plies();
    if (p < R[p]) {
        Raise(R[p], R[p - 1]);
        return SEARCH_REPETITION;
    }
    const bool bMayStore = env.handOver < 2 && env.MayStore();
    if (tally.doubtful == 0 && R[p] == 0) {
        if (bMayStore) {
            env.StoreDecided(p, false);
            env.StoreNodeCount(0, 0);
        }
        return SEARCH_NO_MATE;
    }
    if (bMayStore && node.m_dwSpecialHeuristics != 0) {
        env.StoreDoubtful(p);
        env.StoreNodeCount(node.m_dwSpecialHeuristics, node.m_dwHeurParams);
    } else if (bMayStore && tally.doubtful == 0) {
        env.StoreDecided(p, false); // the mask is 0 here: no node count, as the thorough reading wants
    }
    return tally.doubtful == 0 && node.m_dwSpecialHeuristics == 0 ? SEARCH_NO_MATE : SEARCH_DOUBTFUL;
}

void NoteRefutationSearchMate(TNodeEnv& env)
{
    // Taken back against the node's own snapshots, not per-depth ones in the problem, which every thread would share.
    if (env.problem != nullptr) {
        env.Run()->m_counters.TakeBackMeasuredNodes(env.nodesAtMove - env.nodesAtEntry);
    }
}

void NotePromotedManCapture(TNodeEnv& env, const TMove* moves, int index)
{
    const TMove& lastBlack = env.node.m_LastMove;
    if (lastBlack.Promotion() != 0)
        env.ctx->m_blackMoveSwitches.SetSkipOtherPromotions(moves[index].to == lastBlack.to);
}

void NoteMateNamingNoMove(TNodeEnv& env)
{
    if (env.node.m_LastMove.Promotion() != 0)
        env.ctx->m_blackMoveSwitches.ClearSkipOtherPromotions();
}

bool TryRelaxFigureUnblock(TChessboard& node)
{
    if (!(node.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK))
        return false;
    node.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_DONTLETFIGUREUNBLOCK);
    node.m_dwHeurParams = ComputeHeurParams(node);
    return true;
}

} // namespace whitenode
