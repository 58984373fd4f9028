// The stack pointers are private (no code outside the record can set them,
// which the compiler checks here), and the stacks are had together: the ply
// stack as zero bytes, both on a cache line, and both gone after Release.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/search/context/position_stacks_state.h"
#include "platform/invariant_check.h"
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
concept WritesASlotThroughItsRead = requires(T& t) { t.PlyStack()[0] = TChessboard{}; };
template <class T>
concept WritesASlot = requires(T& t) {
    t.WritablePlyStack()[0] = TChessboard{};
    t.UseSlot(0) = TChessboard{};
};

static_assert(!SetsPlyStackField<TPositionStacksState>);
static_assert(!SetsSideStackField<TPositionStacksState>);
static_assert(!SetsPlyStackThroughItsRead<TPositionStacksState>);
static_assert(!WritesASlotOfAConstRecord<TPositionStacksState>);
// A slot is written only where the record learns that it is used.
static_assert(!WritesASlotThroughItsRead<TPositionStacksState>);
static_assert(WritesASlot<TPositionStacksState>);

bool IsZeroBytes(const TChessboard* slots, int count)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(slots);
    for (std::size_t i = 0; i < sizeof(TChessboard) * static_cast<std::size_t>(count); ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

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

// Stacks given back after their searches wrote slots (one by one, or all
// over) come back as zero bytes; a copy holds every slot of its source.
TEST(PositionStacksState, AStackHadAgainIsZeroBytesAndACopyHoldsItsSourcesSlots)
{
    for (int round = 0; round < 70; ++round) {
        TPositionStacksState used;
        ASSERT_TRUE(used.Allocate());
        if (round % 3 == 0) {
            std::memset(static_cast<void*>(used.WritablePlyStack()), 0xC3, sizeof(TChessboard) * TPositionStacksState::kPlySlots);
        } else {
            for (int i = round; i < TPositionStacksState::kPlySlots; i += 37)
                used.UseSlot(i).m_shPliesLeft = static_cast<WORD>(i + 1);
        }
        EXPECT_GE(used.HighestUsedSlot(), round);
    }
    TPositionStacksState fresh;
    ASSERT_TRUE(fresh.Allocate());
    EXPECT_EQ(fresh.HighestUsedSlot(), -1);
    EXPECT_TRUE(IsZeroBytes(fresh.PlyStack(), TPositionStacksState::kPlySlots));

    fresh.UseSlot(3).m_shPliesLeft = 3;
    fresh.UseSlot(11).m_shPliesLeft = 11;
    TPositionStacksState copy;
    ASSERT_TRUE(copy.AllocateCopyOf(fresh));
    EXPECT_EQ(copy.HighestUsedSlot(), 11);
    EXPECT_NE(copy.PlyStack(), fresh.PlyStack());
    EXPECT_EQ(std::memcmp(static_cast<const void*>(copy.PlyStack()), static_cast<const void*>(fresh.PlyStack()),
                          sizeof(TChessboard) * TPositionStacksState::kPlySlots),
              0);
}

// A slot written where the record did not hand it out (past the highest one
// it knows) would stay in the stack given back and in a copy's source: the
// checked builds stop on it when the stack is given back.
TEST(PositionStacksState, ASlotWrittenAboveTheHighestUsedOneIsAFault)
{
    if constexpr (!platform::kInvariantsChecked)
        GTEST_SKIP() << "the invariant is checked in the checked builds only";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TPositionStacksState stacks;
            if (stacks.Allocate()) {
                stacks.UseSlot(2).m_shPliesLeft = 2;
                const_cast<TChessboard*>(stacks.PlyStack())[5].m_shPliesLeft = 5;
                stacks.Release();
            }
        },
        "invariant broken");
}

} // namespace
