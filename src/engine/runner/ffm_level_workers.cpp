#include "engine/runner/ffm_level_workers.h"

#include <atomic>
#include <stdexcept>

#include "engine/forcedmate/ffm_level_traits.h"
#include "engine/runner/multithreading_level_driver.h"
#include "engine/runner/thread_slots.h"
#include "engine/runner/worker_failure_guard.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "problems/node_counting.h"

using enum TSearchResult;

namespace {

std::atomic<TFFMMemberLookup> g_pfnMemberLookupForTesting{nullptr};

// The level's entry refuses the slot's quicker-mate depth: it has no member
// with it, or (the pre-stage's -11, which only three members of level 2 have)
// none with it and the slot's other values.
bool IsRefusedEntryVariant(const TFFMVariant& v)
{
    return IsRefusedQuickerMateDepth(v.level, v.quickerMateDepth) ||
           (HasFFMLevelEntry(v.level) && !IsListedFFMVariant(v));
}

TFFMNodeMember LookUpMember(const TFFMVariant& v)
{
    const TFFMMemberLookup lookup = g_pfnMemberLookupForTesting.load();
    return lookup != nullptr ? lookup(v) : FindFFMNodeMember(v);
}

// The topmost position of the chain the searched position hangs from.
const TChessboard* TopOfChain(const TChessboard& position)
{
    const TChessboard* root = &position;
    while (root->m_pParent != nullptr)
        root = root->m_pParent;
    return root;
}

// The worker's first node takes the dealt column instead of its own candidates.
void HandOverColumn(TSearchContext& X, const TMultithreadingLevelThreadFFM& slot)
{
    X.m_handOver.HandOverMoves(slot.pMoves, slot.byMoveCount, THandOverState::kSlotHandedOver);
}

// The stop a node of this worker placed on the worker's own branch is given
// back; nothing else of the scheduler state is touched, so another branch's
// stop and the user's pause, written meanwhile, stay in force.
void HandBackQuantum(TChessboard& node, TSearchContext& X)
{
    if (!X.m_progressReport.GiveBackBranchStop())
        return;
    if (node.m_pProblem != nullptr)
        node.m_pProblem->Run().m_schedulerState.ReleaseStopOfBranch(X.m_placement.BranchId());
}

// Picks the thread entry for the slot's level and VerifyHeuristics byte:
// throws the procedure's error when it has none for either, the level first.
void SelectThreadEntry(const TMultithreadingLevelThreadFFM& slot)
{
    if (!IsDispatchedFFMLevel(slot.byFFMLevel))
        throw std::runtime_error(kFFMProcLevelError);
    if (!IsDispatchedVerifyHeuristicsByte(slot.byVerifyHeuristics))
        throw std::runtime_error(kFFMProcVerifyHeuristicsError);
}

// The slot fails before any member runs: the procedure has no entry for its
// level or VerifyHeuristics byte, or its level's entry has no member with its
// quicker-mate depth.
bool IsRefusedSlot(const TMultithreadingLevelThreadFFM& slot, const TFFMVariant& v)
{
    return !IsDispatchedFFMLevel(slot.byFFMLevel) || !IsDispatchedVerifyHeuristicsByte(slot.byVerifyHeuristics) ||
           IsRefusedEntryVariant(v);
}

} // namespace

void WriteSlotVariant(TMultithreadingLevelThreadFFM& slot, const TFFMVariant& v)
{
    slot.bLog = v.log ? 1 : 0;
    slot.byFFMLevel = v.level;
    slot.bQueenMoveDepthCap = v.queenMoveDepthCap ? 1 : 0;
    slot.bUseTmpReg = v.useTmpReg ? 1 : 0;
    slot.byVerifyHeuristics = VerifyHeuristicsByte(v.verify);
    slot.m_shLookForQuickerMateDepth = v.quickerMateDepth;
}

TFFMVariant SlotVariantOf(const TMultithreadingLevelThreadFFM& slot)
{
    TFFMVariant v;
    v.level = slot.byFFMLevel;
    v.verify = VerifyHeuristicsValue(slot.byVerifyHeuristics);
    v.log = slot.bLog != 0;
    v.useTmpReg = slot.bUseTmpReg != 0;
    v.queenMoveDepthCap = slot.bQueenMoveDepthCap != 0;
    v.quickerMateDepth = slot.m_shLookForQuickerMateDepth;
    return v;
}

TSearchResult DispatchMultithreadingLevelFFM(const TMultithreadingLevelThreadFFM& slot)
{
    // One lookup over the member list stands for the entries of every level, VerifyHeuristics value and log
    // flag with their tests of the two flags and the depth: the same six values pick the same compiled member.
    const TFFMVariant v = SlotVariantOf(slot);
    if (IsRefusedEntryVariant(v))
        throw std::runtime_error(kFFMEntryDepthError);
    const TFFMNodeMember member = LookUpMember(v);
    if (member == nullptr)
        return SEARCH_NO_MATE;
    return member(*slot.pSearchedPosition, kFFMWorkerMoveLimit);
}

unsigned FindMateMultithreadingLevelThreadProcFFM(TMultithreadingLevelThreadFFM* slot)
{
    if (!AwaitGoSignal(*slot))
        return 1;
    TChessboard& node = *slot->pSearchedPosition;
    TQ_CHECK(node.m_pSearchContext != nullptr && node.IsWhiteToMove() && node.m_shPliesLeft < TSearchContext::kPlyStackSize);
    TSearchContext& X = *node.m_pSearchContext;
    TSearchResult result = SEARCH_NO_MATE;
    const TFFMVariant v = SlotVariantOf(*slot);
    if (IsRefusedSlot(*slot, v)) {
        // The procedure or the level's entry refuses the slot before anything
        // is handed over: the solve keeps the error, stops and reports it,
        // and the worker answers interrupted (no verdict): a 0 would read as
        // no mate for moves no member searched.
        result = SEARCH_INTERRUPTED;
        RunReportingFailure(node.m_pProblem, [&] {
            SelectThreadEntry(*slot);
            result = DispatchMultithreadingLevelFFM(*slot);
        });
    } else if (LookUpMember(v) != nullptr) {
        HandOverColumn(X, *slot);
        X.m_placement.SetRoot(TopOfChain(node));
        TNodeCountBatch nodes(node.m_pProblem != nullptr ? &node.m_pProblem->Run().m_counters.NodeCounter() : nullptr);
        // A search that throws below the member (a register error, memory) has no answer: the solve stops with
        // its error, and the worker answers interrupted, not "no mate", so that the level gives no verdict for
        // its column (a 0 would have the node take the moves whose search broke off for refuted).
        result = SEARCH_INTERRUPTED;
        RunReportingFailure(node.m_pProblem, [&] { result = DispatchMultithreadingLevelFFM(*slot); });
    }
    HandBackQuantum(node, X);
    PublishSlotResult(*slot, result, X.m_plyMoves.RepetitionWord(node.m_shPliesLeft));
    return 1;
}

TFFMHandOff StartMultithreadingLevelFFMVariant(const TFFMVariant& v, TChessboard& board, BYTE count, TMove* list, WORD)
{
    TQ_CHECK(board.IsWhiteToMove() && (count == 0 || list != nullptr));
    if (count == 0)
        return TFFMHandOff::Answered(SEARCH_NO_MATE);
    if (board.m_pSearchContext == nullptr || board.m_pProblem == nullptr)
        return TFFMHandOff::NotStarted();
    if (board.m_pProblem->Run().m_schedulerState.IsStopFor(board.m_pSearchContext->m_placement.BranchId()))
        return TFFMHandOff::Answered(SEARCH_NO_MATE);
    // No worker could be dealt a move, and a node whose member the workers
    // could not run searches its candidates itself.
    if (board.m_pSearchContext->m_levelWorker.ThreadCap() == 0 || LookUpMember(v) == nullptr)
        return TFFMHandOff::NotStarted();
    return RunMultithreadingLevel(board, count, list, &FindMateMultithreadingLevelThreadProcFFM, v);
}

void SetFFMMemberLookupForTesting(TFFMMemberLookup lookup) { g_pfnMemberLookupForTesting.store(lookup); }
