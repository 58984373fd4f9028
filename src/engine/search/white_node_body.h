// Body of the white-node template, included by the files that instantiate
// it (white_node.cpp and white_node_log.cpp) and nowhere else.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

#include "board/move_list.h"
#include "problems/special_heuristics.h"
#include "engine/ordering/white_move_suppliers.h"
#include "engine/runner/multithreading_levels.h"
#include "engine/runner/scheduler_level.h"
#include "engine/search/candidate_moves.h"
#include "engine/search/node_count_cache.h"
#include "engine/search/quick_white_move.h"
#include "engine/search/search_context.h"
#include "engine/search/white_move_tests.h"
#include "engine/search/white_node.h"
#include "engine/search/white_node_tests.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"

namespace whitenode {

// The post-move tests look at these heuristics only.
constexpr DWORD kPostMoveTestMask = SH_DONTLETPROMOTEDFIGUREMOVE | SH_ASSERTBLACKKINGSURROUNDED |
                                    SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETFIGUREUNBLOCK | SH_DONTLEAVEMAINDIAGONAL |
                                    SH_KEEPKINGONTHEEDGE | SH_SWEEPINGWHITEROOK;
// Pins the numeric value of the mask, so that renumbering one of these heuristic bits stops the
// build instead of silently changing which children go through the post-move tests.
static_assert(kPostMoveTestMask == 0x20808A6);

inline void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
// Keeps the larger value; a word raised here never goes down, which the repetition bookkeeping of
// the node relies on.
inline void Raise(WORD& word, WORD value) { word = std::max(word, value); }
// Reads bits 3 and 4 of the position bits, so the result is 0 to 3; bits of 0x08 give 1.
inline int EdgeDistance(const TChessboard& p) { return (p.m_wPositionBits >> 3) & 3; }
inline int WhiteOfficers(const TChessboard& p) { return p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights; }
inline int AllOfficers(const TChessboard& p)
{
    return WhiteOfficers(p) + p.m_nBlackQueens + p.m_nBlackRooks + p.m_nBlackBishops + p.m_nBlackKnights;
}

// What the node needs of its problem and context at every poll.
struct TNodeEnv {
    TChessboard& node;
    TSearchContext* ctx;
    TChessProblem* problem;
    TAggregatedTemporaryChessboardRegister* reg;

    // Without a problem the state is 0. Testing the state first therefore also keeps
    // ConcernsThisBranch from being reached with a null problem.
    BYTE State() const { return problem != nullptr ? problem->m_schedulerState.m_ucState.load() : 0; }
    bool ConcernsThisBranch() const
    {
        // An owner of -1 addresses every branch; any other value addresses only the branch with
        // that id, and the others carry on searching.
        const std::int16_t owner = problem->m_schedulerState.m_shOwnerBranchId.load();
        return owner == -1 || owner == ctx->m_shBranchId;
    }
    bool StopRequested() const { return State() >= 3 && ConcernsThisBranch(); }
    // A pause level of 2 or more aborts whichever branch owns the scheduler state, so it is tested
    // apart from StopRequested.
    bool StopOrPauseAbort() const { return StopRequested() || ctx->m_nPause.load() >= 2; }
    bool Thorough() const { return problem != nullptr && problem->m_bFullSearch != 0; }
    bool NodeCounting() const { return problem != nullptr && problem->m_bDefenceAnalysis != 0; }

    // The conditions under which a verdict of this node may go to the register.
    bool MayStore() const
    {
        const TChessboard& p = node;
        // Short searches and the last two plies stay out of the register: a node with p = 3 in a
        // 10-ply search may store, one with p = 2 may not.
        if (reg == nullptr || p.m_shPliesAtStart < 10 || p.m_shPliesLeft < 3)
            return false;
        // An interrupted search has not tried all its moves, so its verdict must not be kept. The
        // bound is state 2 here, one lower than in StopRequested.
        if (State() >= 2 && ConcernsThisBranch())
            return false;
        if (ctx->m_nPause.load() >= 2 || ctx->m_nNoStoreCount != 0)
            return false;
        // Fails when en passant is possible or castling rights differ from what the piece
        // placement suggests; such a verdict would otherwise be found for a board that only looks
        // equal.
        return p.AgreesWithRegisterKey();
    }

    // A decided verdict; a full register is purged once, else the store is dropped.
    void StoreDecided(WORD plies, bool bMate)
    {
        // A limit of 0 means that there is no cap, and the count is then not even read.
        const DWORD limit = reg->GetEntryLimit();
        if (limit != 0 && reg->GetCount() >= limit) {
            reg->EmptySomeDataWhenRegisterFull(false);
            if (reg->GetCount() >= limit)
                return;
        }
        // The marker is held across the register call here and in ProbeTemporaryRegister, so that
        // entries are written and looked up with the board in the same form.
        TOneColourMarkerGuard marker(node);
        reg->Insert(plies, node, bMate);
    }

    void StoreDoubtful(WORD plies)
    {
        // A doubtful verdict holds only under the heuristics that produced it, so the flags and
        // their parameters are stored along with the position. Decided verdicts go in without
        // them.
        TOneColourMarkerGuard marker(node);
        reg->InsertDoubtful(plies, node, node.m_dwSpecialHeuristics, node.m_dwHeurParams);
    }
};

// Step 1: the global register. 254 when it decides nothing.
BYTE ProbeGlobalRegister(TNodeEnv& env);
// Step 2: the temporary register. 254 when it decides nothing.
BYTE ProbeTemporaryRegister(TNodeEnv& env);
// Step 5: progress report and the runner's stop-move list. False: return 0.
bool ReportProgressAndCheckStopList(TNodeEnv& env);
} // namespace whitenode

// Searches a position with White to move. Registers and special cases may settle it early;
// otherwise the candidates are tried batch by batch, and the first move whose black node reports a
// mate ends the search. Moves dropped by heuristics and moves running into repetitions are counted
// separately, because either kind turns a plain no-mate into a weaker verdict at the end.
template <int Kind, bool Log>
BYTE TChessboard::FindWhiteMateNode(bool bProbeRegister)
{
    using namespace whitenode;
    static_assert(Kind == kSearchKindMain, "the refutation search has its own white node");
    TSearchContext* ctx = m_pSearchContext;
    TChessProblem* problem = m_pProblem;
    // White nodes have an odd number of plies left, and s - p is the depth below the start: s = 21
    // and p = 17 is four plies, or two full moves, down.
    const WORD p = m_shPliesLeft;
    const WORD s = m_shPliesAtStart;
    // Plies beyond the context's per-ply arrays cannot be searched.
    if (ctx == nullptr || p == 0 || p >= TSearchContext::kPlyStackSize)
        return SEARCH_NO_MATE;
    TNodeEnv env{*this, ctx, problem, problem != nullptr ? problem->GetTemporaryRegister() : nullptr};
    // R is indexed by plies left. R[p] holds the highest plies-left value of an earlier position
    // that a line below this node returned to, and R[p - 1] is what the black node below reports.
    WORD* R = ctx->m_ashRepetitionPlies;

    // Step 1.
    if ((m_wStatus & 0x800) && !env.NodeCounting() && HasNoCastlingOrEnPassant()) {
        const BYTE r = ProbeGlobalRegister(env);
        if (r != SEARCH_UNDECIDED)
            return r;
    }
    // Step 2.
    if (bProbeRegister && env.reg != nullptr && s >= 10 &&
        (p >= 3 || (ctx->m_nQuickerMateNesting != 0 && ctx->m_shQuickerMateExtraGain >= 1))) {
        // Nodes with p below 3 are not stored, so probing them pays only in a quicker-mate test,
        // where the lookup window is wider: p = 1 with an extra gain of 1 also accepts mates in 3
        // plies.
        const BYTE r = ProbeTemporaryRegister(env);
        if (r != SEARCH_UNDECIDED) {
            if constexpr (Log) {
                ctx->m_nDoubtfulReason = r == SEARCH_NO_MATE ? 0 : -1;
                LogResultToMovesLogger(r);
            }
            return r;
        }
    }
    // Step 3.
    if (p <= 3 && problem != nullptr)
        problem->m_nNodes.fetch_add(1, std::memory_order_relaxed);
    // With one ply left there is no black reply to search, so the mate-in-one test alone decides
    // and nothing is stored.
    if (p == 1)
        return IsMateInOne() ? SEARCH_MATE : SEARCH_NO_MATE;
    // Step 4.
    const bool bStrictEdge = (m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) && ctx->m_bEdgeStrict;
    if (p > 16 && s - p <= 9 && !bStrictEdge && EdgeDistance(*this) == 0 && IsBlackKingStuckOnEdgeAfterMove()) {
        BYTE r;
        if constexpr (Log)
            r = FindWhiteMateWithLogWithKingOnEdge();
        else
            r = FindWhiteMateWithKingOnEdge();
        // Only a mate is taken over from this restricted search. Its failure proves nothing about
        // the other lines, so any other result falls through to the ordinary search.
        if (r >= 1 && r <= 127)
            return r;
    }
    // Step 5.
    if (p % 16 == 9 && (p == 9 || s - p >= 9) && !ReportProgressAndCheckStopList(env))
        return SEARCH_NO_MATE;
    // Step 6.
    const BYTE oneColour = m_byPlayBits & 3;
    if ((oneColour == 1 || oneColour == 2) && m_nWhiteKnights != 0 && !AreAllWhiteKnightsNearBlackKing()) {
        bool bMate;
        if constexpr (Log)
            bMate = IsMateWithDummyBlackBishopAnywhereWithLog();
        else
            bMate = IsMateWithDummyBlackBishopAnywhere();
        if (bMate)
            return SEARCH_MATE;
    }

    // Step 7.
    int doubtful = 0;
    // Both counters run across all batches and are judged only after the last one, so they must
    // not be reset inside the loop.
    int repetitions = 0;
    bool bMore = true;
    bool bRetry = false;
    BYTE hint = 0;
    const BYTE h = ctx->m_nHandOverMode;
    BYTE cursor = 0;
    TWhiteCandidateBatch batch;
    TMove* const moves = batch.moves;
    BYTE count = 0;
    BYTE savedCount = 0;

    // Step 8.
    while (bMore) {
        // Step 9.
        PrepareWhiteCandidates(*this, h, cursor, batch);
        if (batch.bMateFound)
            return SEARCH_MATE;
        // Candidates dropped while the batch was prepared count as doubt, since a no-mate found
        // without them is no proof.
        if (batch.bPruned)
            ++doubtful;
        count = batch.count;
        savedCount = batch.savedCount;
        bMore = batch.bMoreBatches;
        bRetry = batch.bRelax;
        hint = batch.schedulerHint;

    search_batch:
        // Step 10.
        if ((s - p) / 2 < (problem != nullptr ? problem->m_byMultithreadingLevels : 0) && ctx->m_nQuickerMateNesting == 0 &&
            ctx->m_nDeepeningNesting == 0 && p != s && h == 0 && count > 1 && !bMore &&
            ctx->m_shBlockBlackPawnsLevel == -1 && !(m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) &&
            ctx->m_bOrderingActive == 0 && !env.NodeCounting() && problem->m_bHasMoveHistory == 0 &&
            (p > 12 || (p > 10 && (m_wStatus & 0x20)))) {
            // With two multithreading levels, nodes at s - p = 2 pass the first test and nodes at
            // s - p = 4 do not; p != s keeps the root out. A null problem gives a level count of
            // 0, so the chain ends before the later tests read through the pointer.
            BYTE r;
            if constexpr (Log)
                r = StartMultithreadingLevelWithLog(count, moves, bProbeRegister);
            else
                r = StartMultithreadingLevel(count, moves, bProbeRegister);
            // The level's repetition depth replaces R[p] here instead of being merged with it, as
            // the whole node was searched by the level's threads.
            if (r == SEARCH_REPETITION) {
                R[p] = R[p - 1];
                return SEARCH_REPETITION;
            }
            // Any other result is the verdict of the node. Only when no thread was started does
            // the search go on below.
            if (r != SEARCH_NO_THREAD_STARTED)
                return r;
        }

        // Step 11.
        TSchedulerLevel* level = nullptr;
        if (problem != nullptr && problem->m_bySchedulerLevels != 0) {
            const int mtl = problem->m_byMultithreadingLevels;
            const int scl = problem->m_bySchedulerLevels;
            // As p is odd, the second case adds just p = 15, and only while status bit 0x2 is
            // clear.
            const bool bDeep = p > 16 || (p > 14 && !(m_wStatus & 0x2));
            // Scheduler levels begin where the multithreading levels end. With one of each, s - p
            // must be above 0 and at most 2, so the level sits two plies down; a custom scheduler
            // with a hint above 1 may go deeper.
            const bool bInRange = s - p <= 2 * (mtl + scl) - 2 || (problem->m_bCustomScheduler && hint > 1);
            if (bDeep && bInRange && s - p > 2 * mtl - 2 && ctx->m_nQuickerMateNesting == 0 &&
                !IsSchedulerSwitchedOff(problem, ctx) && ctx->m_sqPinningQueen == NO_SQUARE &&
                (!(m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) || env.Thorough())) {
                // Holds the node back while a pause or a scheduler request for this branch is
                // pending, looking again every 10 ms. It leaves the loop when both are gone, or
                // returns when a stop arrives or state 2 concerns a node below the reorder level.
                for (;;) {
                    if (ctx->m_nPause.load() >= 2 || env.StopRequested())
                        return SEARCH_NO_MATE;
                    const BYTE state = env.State();
                    if (state == 2 && env.ConcernsThisBranch() && p < problem->m_schedulerState.m_usReorderLevel)
                        return SEARCH_NO_MATE;
                    if (ctx->m_nPause.load() == 0 && (state == 0 || !env.ConcernsThisBranch()))
                        break;
                    SleepMs(10);
                }
                const bool bCustom = 2 * (scl + mtl) - 2 < s - p && hint > 1;
                TCriticalSectionLock lock(ctx->m_csSchedulerLevels);
                // Tested again because a stop may have arrived while this thread was waiting for
                // the lock.
                if (ctx->m_nPause.load() >= 2 || env.StopRequested())
                    return SEARCH_NO_MATE;
                // When twelve levels are registered no further one is created, and the node
                // searches its moves on its own thread.
                if (ctx->m_mapSchedulerLevels.size() < 12) {
                    TSchedulerLevel* parent = nullptr;
                    const auto above = ctx->m_mapSchedulerLevels.find(static_cast<WORD>(p - 2));
                    if (above != ctx->m_mapSchedulerLevels.end())
                        parent = above->second;
                    else if (p != s - 2 * mtl)
                        parent = ctx->FindSchedulerLevelAbove(p);
                    // The lock is given up while the level is created, so that other threads can
                    // reach the map meanwhile, and taken again for the insertion.
                    lock.Unlock();
                    level = CreateSchedulerLevel(*this, parent, hint, bCustom);
                    lock.Lock();
                    if (level != nullptr)
                        ctx->m_mapSchedulerLevels[p] = level;
                }
            }
        }
        // Removes the level on every way out of this pass: a return, the next batch, or the jump
        // back to search_batch. The map entry goes first and under the lock, so that no other
        // thread can look up a level that is being destroyed.
        struct TLevelOwner {
            TSearchContext* ctx;
            TSchedulerLevel*& level;
            WORD plies;
            ~TLevelOwner()
            {
                if (level == nullptr)
                    return;
                {
                    TCriticalSectionLock lock(ctx->m_csSchedulerLevels);
                    ctx->m_mapSchedulerLevels.erase(plies);
                }
                DestroySchedulerLevel(level);
                level = nullptr;
            }
        } levelOwner{ctx, level, p};

        // Step 12.
        ctx->m_abMoveCount[p] = count;
        // The pointer leads into the batch on this stack frame, so it is valid only while this
        // node is running.
        ctx->m_apMoveList[p] = moves;

        // Step 13.9: the verdict for a mate with move m.
        auto mateWith = [&](int m) -> BYTE {
            if (m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES)
                ctx->m_movePinnedRookKey = moves[m];
            if (env.MayStore()) {
                // A mate that needed the extra moves is stored with its longer distance: p = 7
                // with an extra gain of 1 goes in as 9, so that a later plain search with 7 plies
                // does not take it for a mate in time.
                const WORD e = ctx->m_bQuickerMateAdditional ? static_cast<WORD>(2 * ctx->m_shQuickerMateExtraGain) : 0;
                env.StoreDecided(static_cast<WORD>(p + e), true);
            }
            return SEARCH_MATE;
        };
        // Step 13.8: answers of finished scheduler workers. -1 go on; otherwise
        // the move index of a mate, or -2 for a stop.
        auto collect = [&](bool bMoreFirst, bool bMoreLater, bool bStopTest) -> int {
            // Drains the finished workers without starting new ones. Doubts and repetitions go
            // into the node's counters exactly as they do for moves searched on this thread.
            bool bMoreNow = bMoreFirst;
            for (WORD j; (j = level->PopFinishedWorker(bMoreNow)) != kNoFinishedWorker; bMoreNow = bMoreLater) {
                const BYTE r = level->WaitForWorkerResult(j);
                if (bStopTest && env.StopOrPauseAbort())
                    return -2;
                // The mate slot is one-based with 0 for none, so slot 4 stands for move index 3.
                // It is looked at when the popped worker itself did not report the mate.
                if (level->m_byMateSlot != 0 && r != SEARCH_MATE)
                    return level->m_byMateSlot - 1;
                if (r == SEARCH_DOUBTFUL) {
                    ++doubtful;
                } else if (r >= 128 && r <= 253) {
                    if (level->m_byMateSlot == 0)
                        Raise(R[p - 1], level->WaitForWorkerWord(j));
                    Raise(R[p], R[p - 1]);
                    ++repetitions;
                } else if (r >= 1 && r <= 127) {
                    return j;
                }
            }
            return -1;
        };
        auto logChildMate = [&]() {
            if constexpr (Log)
                ctx->ChildSlot(p)->LogResultToMovesLogger(SEARCH_MATE);
        };

        // Step 13.
        bool bLevelTakesMoves = level != nullptr;
        for (int i = 0; i < count; ++i) {
            BYTE polled = SEARCH_NO_MATE;
            if (PollSchedulerBeforeWhiteMove(*this, i, count, moves, polled) == TMoveTestOutcome::Return)
                return polled;
            TMove& move = moves[i];
            // The filter runs before the child is built. A pruned move counts as doubt, because it
            // might have been the mating one.
            if (ApplyKingRecessionFilter(*this, move) == TMoveTestOutcome::Prune) {
                ++doubtful;
                continue;
            }
            TChessboard* Y = PrepareChildSlot(*this);
            // A move that cannot be made is passed over without touching either counter, so it
            // does not weaken a later no-mate.
            if (!Y->MakeWhiteMove(move))
                continue;
            // Called on the child with the plies of this node. The result is the plies left at the
            // earlier equal position, or 0 for none.
            const WORD k = Y->FindEarlierRepetition(p);
            if constexpr (Log)
                Y->LogMoveToMovesLogger(&move, true);
            if (k != 0) {
                Raise(R[p], k);
                ++repetitions;
                if constexpr (Log)
                    Y->LogResultToMovesLogger(SEARCH_REPETITION);
                continue;
            }
            // The mask test saves the call for children without a heuristic that these tests look
            // at. It reads the child's flags, which may differ from this node's.
            if (m_byPassMode == 1 && (Y->m_dwSpecialHeuristics & kPostMoveTestMask)) {
                DWORD reason = 0;
                if (Y->IsSkippedByPostMoveTests(*this, Log ? &reason : nullptr)) {
                    ++doubtful;
                    if constexpr (Log) {
                        ctx->m_nDoubtfulReason = static_cast<std::int32_t>(reason);
                        Y->LogResultToMovesLogger(SEARCH_DOUBTFUL);
                    }
                    continue;
                }
            }

            BYTE r = SEARCH_UNDECIDED;
            bool bSearchHere = true;
            if (bLevelTakesMoves) {
                // Step 13.6: a scheduler worker takes the move.
                const std::int16_t slot = level->FindFreeSlot();
                ctx->m_abCurrentMoveIndex2[p] = static_cast<BYTE>(i);
                ctx->m_abCurrentMoveIndex[p] = static_cast<BYTE>(slot >= 0 ? slot : i);
                bool bStarted = false;
                // A failed start is repeated up to three times, each time after a check for a stop
                // and a purge of the temporary register.
                for (int attempt = 0; attempt < 4 && !bStarted; ++attempt) {
                    if (attempt > 0) {
                        if (level->CheckStopRequest())
                            return SEARCH_NO_MATE;
                        if (env.reg != nullptr)
                            env.reg->EmptySomeDataWhenRegisterFull(true);
                    }
                    bStarted = level->StartThread(*Y, i, count);
                }
                // If the level wants a retry, finished workers are collected first and the same
                // move comes round again. Otherwise bSearchHere is still set and this thread
                // searches the move, so no move is lost.
                if (!bStarted && level->m_bRetryWhenFull) {
                    const int c = collect(false, i + 1 < count, true);
                    if (c == -2)
                        return SEARCH_NO_MATE;
                    if (c >= 0) {
                        logChildMate();
                        return mateWith(c);
                    }
                    --i; // the move is tried again
                    continue;
                }
                if (bStarted) {
                    bSearchHere = false;
                    r = level->WaitForWorkerResult(i);
                    // Only the first move can cause this switch. Its worker is waited for to the
                    // end, and the remaining moves then take the path for this thread.
                    if (i == 0 && IsSchedulerSwitchedOff(problem, ctx)) {
                        // The pre-evaluation switched the scheduler off: this node searches the rest itself.
                        bLevelTakesMoves = false;
                        if (r == SEARCH_UNDECIDED) {
                            while ((r = level->WaitForWorkerResult(0)) == SEARCH_UNDECIDED) {
                            }
                            if (level->m_byMateSlot != 0 && r != SEARCH_MATE) {
                                logChildMate();
                                return mateWith(level->m_byMateSlot - 1);
                            }
                        }
                    }
                    // Undecided means that the worker is still busy. The loop moves on to the next
                    // move and picks up this result in a later collect.
                    if (r == SEARCH_UNDECIDED) {
                        const int c = collect(i + 1 < count, i + 1 < count, true);
                        if (c == -2)
                            return SEARCH_NO_MATE;
                        if (c >= 0) {
                            logChildMate();
                            return mateWith(c);
                        }
                        continue;
                    }
                    if (r >= 128 && r <= 253) {
                        Raise(R[p - 1], level->WaitForWorkerWord(i));
                        Raise(R[p], R[p - 1]);
                        ++repetitions;
                        continue;
                    }
                }
            }
            if (bSearchHere) {
                // Step 13.5.
                ctx->m_abCurrentMoveIndex2[p] = ctx->m_abCurrentMoveIndex[p] = static_cast<BYTE>(i);
                const bool bKingOnEdgeFirst =
                    p >= 17 && s - p <= 9 && !bStrictEdge && EdgeDistance(*this) == 0 && Y->TestLastBlackKingMoveSpecialCase();
                if constexpr (Log)
                    r = bKingOnEdgeFirst ? Y->FindBlackDefenceWithLogWithKingOnEdgeFirst() : Y->FindBlackDefenceWithLog();
                else
                    r = bKingOnEdgeFirst ? Y->FindBlackDefenceWithKingOnEdgeFirst() : Y->FindBlackDefence();
            }
            // Step 13.7.
            if (r == SEARCH_NO_MATE || r == SEARCH_UNDECIDED)
                continue;
            if (r == SEARCH_DOUBTFUL) {
                ++doubtful;
                continue;
            }
            // The black node left its repetition depth in R[p - 1]; it is merged into R[p] so that
            // the nodes above learn how far up the line reaches.
            if (r >= 128) {
                Raise(R[p], R[p - 1]);
                ++repetitions;
                continue;
            }
            if constexpr (Log)
                if (r == SEARCH_MATE)
                    Y->LogResultToMovesLogger(SEARCH_MATE);
            return mateWith(i);
        }
        // Step 14: the workers still running are waited for; the level goes with levelOwner.
        if (level != nullptr) {
            // Moves may still be with workers after the last one was handed out, and one of them
            // can yet be the mate, so no verdict is formed before they have answered.
            const int c = collect(false, false, false);
            if (c >= 0) {
                logChildMate();
                return mateWith(c);
            }
        }
        if (bMore)
            continue;

        // Step 15.
        if (env.State() >= 2 && env.ConcernsThisBranch())
            return SEARCH_NO_MATE;
        // An interrupted node returns no-mate merely to unwind. It does so before the store below,
        // so the value never reaches the register.
        if (ctx->m_nPause.load() >= 2)
            return SEARCH_NO_MATE;
        if (!env.Thorough()) {
            BYTE result;
            if (repetitions != 0) {
                result = SEARCH_REPETITION;
                Raise(R[p], R[p - 1]);
                // Makes the store below a doubtful one: with one repetition, no doubt and pass
                // mode 1, the counter becomes 1 and StoreDoubtful is chosen, while the caller
                // still gets the repetition result.
                if (m_byPassMode < 2)
                    ++doubtful;
            } else {
                result = doubtful != 0 ? SEARCH_DOUBTFUL : SEARCH_NO_MATE;
            }
            if (h < 2 && env.MayStore()) {
                if (doubtful == 0)
                    env.StoreDecided(p, false);
                else
                    env.StoreDoubtful(p);
            }
            // Second pass over the same batch without the unblock heuristic, using the saved move
            // count. Clearing bRetry limits it to one, and the parameters are recomputed after the
            // flag is cleared because register entries carry both.
            if (bRetry && (m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK)) {
                bRetry = false;
                count = savedCount;
                m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_DONTLETFIGUREUNBLOCK);
                m_dwHeurParams = ComputeHeurParams();
                goto search_batch;
            }
            if constexpr (Log)
                LogResultToMovesLogger(result);
            return result;
        }
        // The line returned to a position above this node, so the verdict depends on the path and
        // is not stored. With R[9] = 13 the node at p = 9 passes the repetition up, while at p =
        // 13 the test 13 < 13 fails and that node can decide.
        if (p < R[p]) {
            Raise(R[p], R[p - 1]);
            if constexpr (Log)
                LogResultToMovesLogger(SEARCH_REPETITION);
            return SEARCH_REPETITION;
        }
        if (doubtful == 0 && R[p] == 0) {
            if (h < 2 && env.MayStore())
                env.StoreDecided(p, false);
            if constexpr (Log)
                LogResultToMovesLogger(SEARCH_NO_MATE);
            return SEARCH_NO_MATE;
        }
        // Verdicts reached under heuristics are stored as doubtful together with their flags.
        // Without heuristics a clean no-mate is stored as decided, and one with doubts is not
        // stored at all.
        if (h < 2 && env.MayStore()) {
            if (m_dwSpecialHeuristics != 0)
                env.StoreDoubtful(p);
            else if (doubtful == 0)
                env.StoreDecided(p, false);
        }
        const BYTE result = doubtful == 0 && m_dwSpecialHeuristics == 0 ? SEARCH_NO_MATE : SEARCH_DOUBTFUL;
        if constexpr (Log)
            LogResultToMovesLogger(result);
        return result;
    }
    return SEARCH_NO_MATE;
}
