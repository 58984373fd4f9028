// The stack pointers are private (no code outside the record can set them,
// which the compiler checks here), and the stacks are had together: the ply
// stack as zero bytes, both on a cache line, and both gone after Release.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/search/context/position_stacks_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TPositionStacksState, m_pPlyStack);
TQ_RECORD_HAS_FIELD(TPositionStacksState, m_pSideStack);

namespace {

template <class T>
concept SetsPlyStackField = requires(T& t) { t.m_pPlyStack = nullptr; };
template <class T>
concept SetsSideStackField = requires(T& t) { t.m_pSideStack = nullptr; };
template <class T>
concept SetsPlyStackThroughItsRead = requires(T& t) { t.PlyStack() = nullptr; };
template <class T>
concept WritesASlotOfAConstRecord = requires(const T& t) { t.PlyStack()[0] = TChessboard{}; };
template <class T>
concept WritesASlot = requires(T& t) { t.PlyStack()[0] = TChessboard{}; };

static_assert(!SetsPlyStackField<TPositionStacksState>);
static_assert(!SetsSideStackField<TPositionStacksState>);
static_assert(!SetsPlyStackThroughItsRead<TPositionStacksState>);
static_assert(!WritesASlotOfAConstRecord<TPositionStacksState>);
static_assert(WritesASlot<TPositionStacksState>);

TEST(PositionStacksState, BothStacksAreHadTogetherAndFreedTogether)
{
    TPositionStacksState stacks;
    EXPECT_EQ(stacks.PlyStack(), nullptr);
    EXPECT_EQ(stacks.SideStack(), nullptr);
    ASSERT_TRUE(stacks.Allocate());
    ASSERT_NE(stacks.PlyStack(), nullptr);
    ASSERT_NE(stacks.SideStack(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(stacks.PlyStack()) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(stacks.SideStack()) % 64, 0u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(stacks.PlyStack());
    bool bZero = true;
    for (std::size_t i = 0; i < sizeof(TChessboard) * TPositionStacksState::kPlySlots; ++i)
        bZero = bZero && bytes[i] == 0;
    EXPECT_TRUE(bZero);
    stacks.Release();
    EXPECT_EQ(stacks.PlyStack(), nullptr);
    EXPECT_EQ(stacks.SideStack(), nullptr);
}

} // namespace
