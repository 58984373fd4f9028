#include "engine/search/search_context.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "board/castling_en_passant.h"
#include "board/legality.h"
#include "engine/heuristics/selection/heuristic_choice_record.h"
#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "problems/chess_problem.h"

namespace {

const TChessboard* RootBoardOfContext(const TSearchContext* context) { return context->m_placement.Root(); }

bool IsOnSingleQueenStayList(const TSearchContext* context, int square)
{
    return context->m_singleQueenState.StayList().Contains(static_cast<BYTE>(square));
}

// The member block with every field at its default, built once.
const TSearchContextBlock& DefaultBlock()
{
    static const TSearchContextBlock defaults{};
    return defaults;
}

// The member block of a new context: what a reset of a default block leaves
// (the fields a reset keeps hold their defaults there, and the per-ply arrays
// are reset), built once.
const TSearchContextBlock& FreshBlock()
{
    static const TSearchContextBlock fresh = [] {
        TSearchContextBlock block{};
        block.m_plyMoves.ResetPlyArrays();
        return block;
    }();
    return fresh;
}

} // namespace

TSearchContext::TSearchContext(TChessboard* root)
{
    // Every position that names a context was given one built here, so the
    // board's castling rules can reach the root from then on.
    SetSearchRootLookup(&RootBoardOfContext);
    SetSingleQueenStayLookup(&IsOnSingleQueenStayList);
    InitMembers();
    // A context starts out serving its root's problem (bound before the
    // stacks are had, so that a record that cannot be made leaks nothing).
    if (root != nullptr)
        BindRun(root->m_pProblem);
    // Slots are plain records: the ply stack starts as zero bytes, the side
    // stack is left as allocated (every use copies a whole position first).
    if (!m_stacks.Allocate()) {
        DestroyMembers();
        throw std::runtime_error("Cannot allocate memory");
    }
    m_placement.Place(root, root);
}

TSearchContext::TSearchContext(TChessboard* newOwner, const TSearchContext& source)
    : TSearchContextBlock(source), m_saveQueenRookHandOffs(source.m_saveQueenRookHandOffs)
{
    SetSearchRootLookup(&RootBoardOfContext);
    SetSingleQueenStayLookup(&IsOnSingleQueenStayList);
    if (!m_stacks.AllocateCopyOf(source.m_stacks))
        throw std::runtime_error("Cannot allocate memory");
}

TSearchContext::~TSearchContext()
{
    DestroyMembers();
    m_stacks.Release();
}

namespace {

// The index of the record at node among the count records from base, or -1
// when node is none of them (compared as addresses: node may lie anywhere).
std::ptrdiff_t IndexOfRecord(const TChessboard* base, int count, const TChessboard* node)
{
    const auto first = reinterpret_cast<std::uintptr_t>(base);
    const auto at = reinterpret_cast<std::uintptr_t>(node);
    const std::uintptr_t size = sizeof(TChessboard);
    if (base == nullptr || at < first || at - first >= size * static_cast<std::uintptr_t>(count) || (at - first) % size != 0)
        return -1;
    return static_cast<std::ptrdiff_t>((at - first) / size);
}

} // namespace

TChessboard* TSearchContext::WritableNode(const TChessboard* node)
{
    if (node == nullptr)
        return nullptr;
    if (TChessboard* owner = m_placement.Owner(); node == owner)
        return owner;
    if (const std::ptrdiff_t i = IndexOfRecord(m_placement.HeldChain(), m_placement.HeldChainLength(), node); i >= 0)
        return m_placement.HeldChain() + i;
    if (const std::ptrdiff_t i = IndexOfRecord(m_stacks.PlyStack(), kPlyStackSize, node); i >= 0)
        return &PlySlot(static_cast<int>(i));
    if (const std::ptrdiff_t i = IndexOfRecord(m_stacks.SideStack(), kSideStackSize, node); i >= 0)
        return m_stacks.SideStack() + i;
    return nullptr;
}

TChessboard* WritableParent(const TChessboard& node)
{
    if (node.m_pParent == nullptr || node.m_pSearchContext == nullptr)
        return nullptr;
    return node.m_pSearchContext->WritableNode(node.m_pParent);
}

TSearchContext* TSearchContext::Clone(TChessboard* newOwner) const
{
    // The clone's stack holds the slots this context used, copied; the others
    // are zero bytes in both and are given the clone as their context when a
    // search first takes them.
    auto* clone = new TSearchContext(newOwner, *this);
    const TChessboard* slots = clone->m_stacks.PlyStack();
    for (int i = 0; i <= m_stacks.HighestUsedSlot(); ++i)
        clone->PlySlot(i).m_pSearchContext = clone;
    clone->m_stacks.NameNewSlotsAfter(clone);
    clone->CopyMembersBesideBlock(*this);
    // The hand-offs of the owner and of the stacked positions belong to the
    // clone's copies of them; those of other positions stay where they are.
    const TChessboard* owner = m_placement.Owner();
    const TChessboard* stack = m_stacks.PlyStack();
    clone->m_saveQueenRookHandOffs.RelocatePositions([&](const TChessboard* from) -> const TChessboard* {
        if (from == owner)
            return newOwner;
        if (const std::ptrdiff_t i = IndexOfRecord(stack, kPlyStackSize, from); i >= 0)
            return slots + i;
        return from;
    });
    // The clone writes into its parent's moves log until it opens its own;
    // it must never close the parent's file.
    clone->m_analysisLog.MarkFileInherited();
    clone->m_placement.Place(newOwner, newOwner);
    clone->m_runBinding.Bind(m_runBinding.Run(), m_runBinding.Problem());
    return clone;
}

void TSearchContext::BindRun(const TChessProblem* problem)
{
    m_runBinding.Bind(problem != nullptr ? &problem->Run() : nullptr, problem);
}

TSolveRun* ProblemRunOf(const TChessboard& position)
{
    return position.m_pProblem != nullptr ? &position.m_pProblem->Run() : nullptr;
}

bool TSearchContext::IsBoundTo(const TChessProblem* problem) const
{
    return m_runBinding.Problem() == problem && m_runBinding.Run() == (problem != nullptr ? problem->PeekRun() : nullptr);
}

void TSearchContext::InitMembers()
{
    // The defaults and then a reset, in one copy of the block: a context is
    // built for every solve, and the reset's own two copies of the block
    // would only give the same bytes again.
    static_cast<TSearchContextBlock&>(*this) = FreshBlock();
    m_saveQueenRookHandOffs.Clear();
    m_pause.Reset();
}

void TSearchContext::DestroyMembers()
{
    if (m_analysisLog.OwnsFile())
        std::fclose(m_analysisLog.File());
    m_analysisLog.ForgetFile();
    m_heuristicChoices.Release();
    m_schedulerLevels.Release();
    m_foundKeys.Release();
}

void TSearchContext::CopyMembers(const TSearchContext& other)
{
    static_cast<TSearchContextBlock&>(*this) = static_cast<const TSearchContextBlock&>(other);
    m_saveQueenRookHandOffs = other.m_saveQueenRookHandOffs;
    CopyMembersBesideBlock(other);
}

void TSearchContext::CopyMembersBesideBlock(const TSearchContext& other)
{
    m_foundKeys = other.m_foundKeys;
    m_schedulerLevels.CopyOf(other.m_schedulerLevels);
    m_heuristicChoices.CopyOf(other.m_heuristicChoices);
    m_pause.CopyOf(other.m_pause);
}

void TSearchContext::CopyConstructMembers(const TSearchContext& other)
{
    static_cast<TSearchContextBlock&>(*this) = DefaultBlock();
    CopyMembers(other);
    m_plyMoves.OwnSharedVectorCopies();
}

void TSearchContext::ResetPlyArrays()
{
    m_plyMoves.ResetPlyArrays();
}

void TSearchContext::ResetSearchState(bool bKeepRoot)
{
    // Fields that only the construction sets survive the reset, and so do
    // the doubtful reason and (on request) owner and root.
    const TSearchContextBlock saved = *this;
    static_cast<TSearchContextBlock&>(*this) = DefaultBlock();
    m_saveQueenRookHandOffs.Clear();

    m_pinnedRookState.KeepAcrossResetOf(saved.m_pinnedRookState);
    m_preEvaluationState.KeepBarredWhiteKingSquaresOf(saved.m_preEvaluationState);
    m_choiceState.KeepConstructionListsOf(saved.m_choiceState);
    m_singleQueenState.StoreSquareLists(saved.m_singleQueenState.StayList(), saved.m_singleQueenState.SecondList());
    m_analysisLog.NoteDoubtfulReason(saved.m_analysisLog.DoubtfulReason());
    if (bKeepRoot)
        m_placement.KeepPositionsOf(saved.m_placement);
    m_pause.Reset();
    ResetPlyArrays();
}

void TSearchContext::ResetSearchFields()
{
    // A search the user starts from a later position keeps the settings the
    // heuristics were given and the first move in hand; the rest starts afresh.
    const TSearchContextBlock saved = *this;
    ResetSearchState(true);
    m_notedMoves.SetCurrentFirstMove(saved.m_notedMoves.CurrentFirstMove());
    m_heuristicParams.KeepEdgeAndBandSettingsOf(saved.m_heuristicParams);
    m_choiceState.KeepAutomaticChoiceRunningOf(saved.m_choiceState);
    // The two facts White's make-move reads before relaxing the edge and
    // surrounded-king heuristics after a capture stay with those settings.
    m_immobilityState.SetImmobileFigureCount(saved.m_immobilityState.ImmobileFigureCount());
    m_immobilityState.KeepImmobileBlackPiecesOf(saved.m_immobilityState);
    m_choiceState.SetRootBlackHeavyCount(saved.m_choiceState.RootBlackHeavyCount());
}

TChessboard* PrepareChildSlot(const TChessboard& parent)
{
    TQ_CHECK(parent.m_pSearchContext != nullptr);
    TChessboard* child = parent.m_pSearchContext->ChildSlot(parent.m_shPliesLeft);
    *child = parent;
    child->m_pParent = &parent;
    return child;
}

TSearchContextLease::TSearchContextLease(TChessboard& position, const TSearchContext* cloneFrom)
    : m_position(position), m_pLeased(cloneFrom != nullptr ? cloneFrom->Clone(&position) : new TSearchContext(&position)),
      m_pSetAside(position.m_pSearchContext)
{
    m_pLeased->BindRun(position.m_pProblem);
    m_position.m_pSearchContext = m_pLeased;
}

TSearchContextLease::~TSearchContextLease()
{
    // The searches of the lease leave the position with the leased context.
    TQ_CHECK(m_position.m_pSearchContext == m_pLeased);
    delete m_pLeased;
    m_position.m_pSearchContext = m_pSetAside;
}

TSearchRunBinding::TSearchRunBinding(TSearchContext* context, const TChessProblem* problem)
    : m_pContext(context), m_saved(context != nullptr ? context->m_runBinding : TRunBindingState{})
{
    if (m_pContext != nullptr)
        m_pContext->BindRun(problem);
}

TSearchRunBinding::~TSearchRunBinding()
{
    if (m_pContext == nullptr)
        return;
    m_pContext->m_runBinding.Bind(m_saved.Run(), m_saved.Problem());
}

void DeleteSearchContext(TChessboard& board)
{
    delete board.m_pSearchContext;
    board.m_pSearchContext = nullptr;
}

TKingOnEdgeGuard::TKingOnEdgeGuard(TChessboard& position)
    : m_position(position), m_dwMask(position.m_dwSpecialHeuristics), m_dwParams(position.m_dwHeurParams),
      m_bStrict(position.m_pSearchContext->m_heuristicParams.EdgeStrict())
{
}

TKingOnEdgeGuard::~TKingOnEdgeGuard()
{
    m_position.m_dwSpecialHeuristics = m_dwMask;
    m_position.m_dwHeurParams = m_dwParams;
    m_position.m_pSearchContext->m_heuristicParams.SetEdgeStrict(m_bStrict);
}

void TKingOnEdgeGuard::KeepKingOnEdge()
{
    m_position.m_dwSpecialHeuristics |= SH_KEEPKINGONTHEEDGE;
    m_position.m_pSearchContext->m_heuristicParams.SetEdgeStrict(1);
    m_position.m_dwHeurParams = ComputeHeurParams(m_position);
}
