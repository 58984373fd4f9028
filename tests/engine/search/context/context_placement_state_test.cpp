// The placement's fields are private (no code outside it can write the owner,
// the root, the side slot or the branch id, which the compiler checks here),
// and its operations write what their names say.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/search/context/context_placement_state.h"
#include "support/record_probes.h"

// The same four fields are probed by the write concepts below, which would also be false for a
// misspelt or renamed field; keep both lists in step.
TQ_RECORD_HAS_FIELD(TContextPlacementState, m_pOwnerBoard);
TQ_RECORD_HAS_FIELD(TContextPlacementState, m_pRootBoard);
TQ_RECORD_HAS_FIELD(TContextPlacementState, m_shSideIndex);
TQ_RECORD_HAS_FIELD(TContextPlacementState, m_shBranchId);

namespace {

template <class T>
concept WritesOwnerField = requires(T& t) { t.m_pOwnerBoard = nullptr; };
template <class T>
concept WritesRootField = requires(T& t) { t.m_pRootBoard = nullptr; };
template <class T>
concept WritesSideIndexField = requires(T& t) { t.m_shSideIndex = 1; };
template <class T>
concept WritesBranchField = requires(T& t) { t.m_shBranchId = 1; };
// Assigning to the result compiles only if the read hands out a modifiable reference, which would
// get round the private field.
template <class T>
concept WritesBranchThroughItsRead = requires(T& t) { t.BranchId() = 1; };
// The positive counterpart: with the read proved to exist on a const record, the failed assignment
// above cannot come from a missing method.
template <class T>
concept ReadsBranch = requires(const T& t) { static_cast<int>(t.BranchId()); };

static_assert(!WritesOwnerField<TContextPlacementState>);
static_assert(!WritesRootField<TContextPlacementState>);
static_assert(!WritesSideIndexField<TContextPlacementState>);
static_assert(!WritesBranchField<TContextPlacementState>);
static_assert(!WritesBranchThroughItsRead<TContextPlacementState>);
static_assert(ReadsBranch<TContextPlacementState>);
// Trivially copyable implies a trivial destructor: the record frees neither board it points to,
// and a copy points to the same boards.
static_assert(std::is_trivially_copyable_v<TContextPlacementState>);

} // namespace

TEST(ContextPlacementState, AFreshPlacementHasNoPositionsNoSideSlotAndTheSolvingBranch)
{
    const TContextPlacementState placement;
    EXPECT_EQ(placement.Owner(), nullptr);
    EXPECT_EQ(placement.Root(), nullptr);
    // The empty slot has to read as 65535; a signed 16-bit result would compare as -1 and fail
    // here.
    EXPECT_EQ(placement.SideIndex(), 0xFFFF);
    EXPECT_EQ(placement.BranchId(), 0);
}

TEST(ContextPlacementState, OwnerRootSideSlotAndBranchAreWrittenEachByItsOwnOperation)
{
    TChessboard owner;
    TChessboard root;
    TChessboard later;
    TContextPlacementState placement;
    placement.Place(&owner, &root);
    placement.UseSideSlot(4);
    // A negative id must come back unchanged, so the branch has to stay signed.
    placement.SetBranchId(-7);
    EXPECT_EQ(placement.Owner(), &owner);
    EXPECT_EQ(placement.Root(), &root);
    EXPECT_EQ(placement.SideIndex(), 4);
    EXPECT_EQ(placement.BranchId(), -7);

    // Place wrote both positions; this replaces the root alone, and the owner and the branch -7
    // are expected to survive both calls.
    placement.SetRoot(&later);
    placement.LeaveSideStack();
    EXPECT_EQ(placement.Owner(), &owner);
    EXPECT_EQ(placement.Root(), &later);
    EXPECT_EQ(placement.SideIndex(), TContextPlacementState::kNoSideSlot);
    EXPECT_EQ(placement.BranchId(), -7);
}

TEST(ContextPlacementState, KeepingThePositionsOfAnEarlierPlacementLeavesSlotAndBranch)
{
    TChessboard owner;
    TChessboard root;
    TContextPlacementState before;
    before.Place(&owner, &root);
    before.SetBranchId(5);
    TContextPlacementState after;
    // Slot 2 and the fresh branch 0 differ from the earlier placement's empty slot and branch 5,
    // so copying the whole record instead of the two positions would fail below.
    after.UseSideSlot(2);
    after.KeepPositionsOf(before);
    EXPECT_EQ(after.Owner(), &owner);
    EXPECT_EQ(after.Root(), &root);
    EXPECT_EQ(after.SideIndex(), 2);
    EXPECT_EQ(after.BranchId(), 0);
    // A read-only placement gives its owner read-only.
    static_assert(std::is_same_v<decltype(static_cast<const TContextPlacementState&>(after).Owner()), const TChessboard*>);
}
