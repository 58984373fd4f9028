// Per-thread search state: the ply stack on which a search plays its moves in
// place, the side stack of nested sub-searches, per-ply bookkeeping and the
// parameters of the active heuristics.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <type_traits>
#include <vector>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "engine/search/analysis_log_state.h"
#include "engine/search/context/black_king_flights_state.h"
#include "engine/search/context/black_move_switches_state.h"
#include "engine/search/context/capture_records_state.h"
#include "engine/search/context/context_placement_state.h"
#include "engine/search/context/level_worker_state.h"
#include "engine/search/context/noted_moves_state.h"
#include "engine/search/context/save_queen_rook_hand_off_state.h"
#include "engine/search/context/tracked_men_state.h"
#include "engine/search/forced_mate_state.h"
#include "engine/search/hand_over_state.h"
#include "engine/search/heuristic_parameters_state.h"
#include "engine/search/material_gain_test.h"
#include "engine/heuristics/mobility/immobility_state.h"
#include "engine/heuristics/sea_snake/sea_snake_state.h"
#include "engine/heuristics/selection/automatic_choice_state.h"
#include "engine/search/single_queen_mate_state.h"
#include "engine/search/solve_flags_state.h"
#include "engine/search/stop_unwinding.h"
#include "engine/search/sub_search_nesting_state.h"
#include "engine/search/unblock_state.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"
#include "engine/search/pinned_rook_try_state.h"
#include "engine/search/ply_moves_state.h"
#include "engine/search/progress_report_state.h"
#include "engine/search/quicker_mate_state.h"
#include "platform/critical_section.h"
#include "platform/invariant_check.h"
#include "problems/scheduler_state.h"

#include "engine/search/context/found_keys_state.h"
#include "engine/search/context/heuristic_choice_list_state.h"
#include "engine/search/context/pause_state.h"
#include "engine/search/context/position_stacks_state.h"
#include "engine/search/context/run_binding_state.h"
#include "engine/search/context/scheduler_levels_state.h"

struct TSolveRun;

// The plain part of the member block: everything from the owner pointer on.
// A clone copies it whole; the area records it holds are plain records, so the
// copy stays one assignment.
struct TSearchContextBlock {
    static constexpr int kPlies = kMaxPlies;

    // Owner, root, side-stack slot and branch id.
    TContextPlacementState m_placement;
    TLevelWorkerState m_levelWorker;
    TNotedMovesState m_notedMoves;
    TBlackMoveSwitchesState m_blackMoveSwitches;
    TTrackedMenState m_trackedMen;
    TCaptureRecordsState m_captures;
    TBlackKingFlightsState m_blackKingFlights;

    // The test a caller of CanWhiteForceMaterialGainWithTest installs
    // for the length of its call (the position after White's gain); none accepts all.
    TMaterialGainTestSlot m_materialGainTest;

    // The records of the areas that search with this context.
    TAnalysisLogState m_analysisLog;
    TProgressReportState m_progressReport;
    THandOverState m_handOver;
    TSubSearchNesting m_nesting;
    TSolveFlagsState m_solveFlags;
    TPlyMovesState m_plyMoves;
    THeuristicParameterState m_heuristicParams;
    TUnblockState m_unblockState;
    TImmobilityState m_immobilityState;
    TAutomaticChoiceState m_choiceState;
    TPinnedRookTryState m_pinnedRookState;
    TQuickerMateState m_quickerMateState;
    TSingleQueenMateState m_singleQueenState;
    TSeaSnakeState m_seaSnakeState;
    TPreEvaluationState m_preEvaluationState;
    TForcedMateState m_forcedMateState;
};
static_assert(std::is_trivially_copyable_v<TSearchContextBlock>, "a context clone copies the member block as bytes");

struct TSearchContext : TSearchContextBlock {
    static constexpr int kPlyStackSize = TPositionStacksState::kPlySlots;
    static constexpr int kSideStackSize = TPositionStacksState::kSideSlots;

    // Beside the block: a copy takes only the plies its searches opened
    // (43 of a whole block's 54 KB are the hand-offs' room). Reset, copied
    // and put back wherever the block is.
    TSaveQueenRookHandOffState m_saveQueenRookHandOffs;

    // Builds the member block and both stacks; root (and owner) is the given
    // position, and the context is bound to its problem's solving record.
    // Throws std::runtime_error("Cannot allocate memory") when a stack cannot
    // be had, leaking nothing.
    explicit TSearchContext(TChessboard* root = nullptr);
    ~TSearchContext();
    TSearchContext(const TSearchContext&) = delete;
    TSearchContext& operator=(const TSearchContext&) = delete;

    // A new context with a copy of the ply stack (the slots this one used; the
    // others are zero bytes in both) re-pointed to it, the members
    // copied, and the given position as owner and root.
    TSearchContext* Clone(TChessboard* newOwner) const;

    void InitMembers();
    void DestroyMembers();
    void CopyMembers(const TSearchContext& other);
    // The members outside the block: the found keys, the level map, the heuristic choices, the pause byte.
    void CopyMembersBesideBlock(const TSearchContext& other);
    void CopyConstructMembers(const TSearchContext& other);
    void ResetPlyArrays();
    void ResetSearchState(bool bKeepRoot);
    // The reset for a search started from a later position: as ResetSearchState
    // keeping the root, but the edge parameters, the automatic choice's flag
    // and the first move in hand keep their values.
    void ResetSearchFields();
    // Opens this context's analysis log for its branch, unless it is open
    // already; a handle inherited from the parent of a clone stays the parent's.
    void OpenMovesLog();
    // Closes the analysis log this context opened (an inherited one is only let go).
    void CloseMovesLog();
    // The ply stack's slot of the index; an index outside the stack is its
    // caller's fault (the checked builds stop on it).
    TChessboard& PlySlot(int index)
    {
        TQ_CHECK(m_stacks.PlyStack() != nullptr && index >= 0 && index < kPlyStackSize);
        return m_stacks.UseSlot(index);
    }

    // The slot in which the child of a position with the given plies left is made.
    // An index past the side stack's end counts as none rather than reach beyond it.
    TChessboard* ChildSlot(WORD parentPliesLeft)
    {
        const WORD side = m_placement.SideIndex();
        if (side >= kSideStackSize || side < parentPliesLeft)
            return &PlySlot(parentPliesLeft);
        return &m_stacks.SideStack()[side];
    }

    // The writable record of a position this context holds (its owner, or a
    // slot of its ply or side stack), found from the read-only link a child
    // keeps to it (m_pParent): a verdict that changes its parent's heuristics
    // for the parent's later replies writes through it. Null for a position
    // the context does not hold.
    TChessboard* WritableNode(const TChessboard* node);

    // The queen-against-rook pattern of the zugzwang triangles as
    // MatchesQueenVsRookPattern reads it: queen squares, rook
    // squares, a spare byte and the board, one record.
    const BYTE* QueenVsRookPattern() const { return m_pinnedRookState.QueenVsRookPattern(); }

    // The ply stack and the side stack.
    TPositionStacksState m_stacks;
    TFoundKeysState m_foundKeys;
    TSchedulerLevelsState m_schedulerLevels;
    THeuristicChoiceListState m_heuristicChoices;
    // Read by the nodes while the scheduler writes it from another thread.
    TPauseState m_pause;
    // A reorder request this thread abandoned searches for, until the node at
    // its level has served it (a clone starts without one).
    TAbandonedReorder m_abandonedReorder;
    // A stop or an abort this thread's nodes gave up for, until its outermost
    // node has returned (a clone starts without one).
    TStopUnwinding m_stopUnwinding;

    // The solving record the nodes of this context count in, poll and read the
    // solve's modes from, and the problem it is the record of. It is bound
    // where the context starts serving a problem's positions: a context built
    // for a position serves that position's problem, the runner binds it where
    // it attaches a context to a problem's start position, the lease binds it,
    // a clone takes its parent's, and a search of another problem's
    // position on this context binds it for its span (TSearchRunBinding). The
    // nodes read it as it stands; the checked builds check at node entry that
    // it is the node's problem's current record.
    TRunBindingState m_runBinding;
    // Binds the context to the problem's solving record (none without a problem).
    void BindRun(const TChessProblem* problem);
    // The context is bound to the problem's current solving record.
    bool IsBoundTo(const TChessProblem* problem) const;

private:
    // Clone's record: the member block copied from source at once, and a ply
    // stack left unfilled, which Clone copies over whole (a first-move worker's
    // context is cloned for every worker of every solve, and zeroing or
    // defaulting what is copied next cost more than a small problem's search).
    TSearchContext(TChessboard* newOwner, const TSearchContext& source);
};

// The checked builds stop on a position searched on a context that is not
// bound to its problem's current solving record; the others do not look.
inline void CheckRunBinding(const TChessboard& position)
{
    TQ_CHECK(position.m_pSearchContext == nullptr || position.m_pSearchContext->IsBoundTo(position.m_pProblem));
}

// The solving record a node reaches through its context: the one the context
// is bound to, that of the node's problem (null for a position without one).
inline TSolveRun* NodeRun(const TChessboard& node)
{
    const TSearchContext* context = node.m_pSearchContext;
    TQ_CHECK(context != nullptr);
    CheckRunBinding(node);
    return context->m_runBinding.Run();
}

// The solving record of the position's problem, read without a context (null
// without a problem).
TSolveRun* ProblemRunOf(const TChessboard& position);

// The solving record a position's searches read: the one its context holds,
// or its problem's for a position searched without a context.
inline TSolveRun* SearchRunOf(const TChessboard& position)
{
    if (position.m_pSearchContext != nullptr) [[likely]]
        return NodeRun(position);
    return ProblemRunOf(position);
}

// For the length of a search of a problem's positions on a context that
// serves another problem (or none): the context bound to that problem's
// current solving record, and its binding before put back when the scope ends.
// A null context is left alone.
class TSearchRunBinding {
public:
    TSearchRunBinding(TSearchContext* context, const TChessProblem* problem);
    ~TSearchRunBinding();
    TSearchRunBinding(const TSearchRunBinding&) = delete;
    TSearchRunBinding& operator=(const TSearchRunBinding&) = delete;

private:
    TSearchContext* m_pContext;
    TRunBindingState m_saved;
};

// A search context for a position for as long as a search runs on it: built fresh, or
// cloned from the given context, bound to the position's problem, and deleted when the
// scope ends. A context the position named before (its own, or the one of the position
// it was copied from) is set aside meanwhile and named again then; a position without
// one is left without one.
class TSearchContextLease {
public:
    explicit TSearchContextLease(TChessboard& position, const TSearchContext* cloneFrom = nullptr);
    ~TSearchContextLease();
    TSearchContextLease(const TSearchContextLease&) = delete;
    TSearchContextLease& operator=(const TSearchContextLease&) = delete;

private:
    TChessboard& m_position;
    TSearchContext* m_pLeased;
    TSearchContext* m_pSetAside;
};

// Copies the parent into the context's child slot for a move to be made there.
TChessboard* PrepareChildSlot(const TChessboard& parent);

// The node's parent as its context holds it, writable (TSearchContext::WritableNode);
// null without a parent, a context, or a parent the context holds.
TChessboard* WritableParent(const TChessboard& node);

// Saves the position's SH_ mask and HeurParams and its context's edge
// strictness, and puts them back when the scope ends. KeepKingOnEdge() adds
// SH_KEEPKINGONTHEEDGE, strict, meanwhile.
class TKingOnEdgeGuard {
public:
    explicit TKingOnEdgeGuard(TChessboard& position);
    ~TKingOnEdgeGuard();
    TKingOnEdgeGuard(const TKingOnEdgeGuard&) = delete;
    TKingOnEdgeGuard& operator=(const TKingOnEdgeGuard&) = delete;

    void KeepKingOnEdge();

private:
    TChessboard& m_position;
    DWORD m_dwMask;
    DWORD m_dwParams;
    BYTE m_bStrict;
};

// Deletes the search context attached to this position for a search and leaves it
// without one (engine/search/search_context.cpp).
void DeleteSearchContext(TChessboard& board);
