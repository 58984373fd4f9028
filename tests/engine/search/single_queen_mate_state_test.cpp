// The single-queen mate state's fields are private (no code outside it can
// write one, which the compiler checks here for a target, the pattern mode and
// a square list), and its operations write what their names say.
#include <gtest/gtest.h>

#include <initializer_list>
#include <type_traits>

#include "engine/search/single_queen_mate_state.h"
#include "support/record_probes.h"

// A requires-expression is also false when the name inside it does not exist, so after a rename
// the negative assertions below would pass without testing access. Keep the names here and in the
// concepts in step.
TQ_RECORD_HAS_FIELD(TSingleQueenMateState, m_aSingleQueenTargets);
TQ_RECORD_HAS_FIELD(TSingleQueenMateState, m_nSingleQueenPatternMode);
TQ_RECORD_HAS_FIELD(TSingleQueenMateState, m_dwKeySquares);

namespace {

// The access check depends on T, so a private field makes the concept false instead of stopping
// the build. The object is non-const, so constness cannot be the reason for a false result.
template <class T>
concept WritesTargetField = requires(T& t) { t.m_aSingleQueenTargets[0] = 1; };
template <class T>
concept WritesPatternModeField = requires(T& t) { t.m_nSingleQueenPatternMode = 1; };
// StayList() is called on a non-const object, so a writable overload added later would be picked
// here and trip the assertion below.
template <class T>
concept WritesStayListThroughItsRead = requires(T& t) { t.StayList().AddUnique(1); };
template <class T>
concept WritesKeySquaresField = requires(T& t) { t.m_dwKeySquares = 1; };

static_assert(!WritesTargetField<TSingleQueenMateState>);
static_assert(!WritesPatternModeField<TSingleQueenMateState>);
static_assert(!WritesStayListThroughItsRead<TSingleQueenMateState>);
static_assert(!WritesKeySquaresField<TSingleQueenMateState>);

// Each read the probes above try to write through compiles as a read, and a
// copy of a list it reads takes the write the probe tries.
template <class T>
concept ReadsStayListThroughItsRead =
    requires(const T& t) { std::remove_cvref_t<decltype(t.StayList())>{t.StayList()}.AddUnique(1); };
static_assert(ReadsStayListThroughItsRead<TSingleQueenMateState>);
// Holds only while each member, the square lists included, is itself trivially copyable.
static_assert(std::is_trivially_copyable_v<TSingleQueenMateState>);

TSquareList65 ListOf(std::initializer_list<BYTE> squares)
{
    TSquareList65 list;
    for (BYTE square : squares)
        list.AddUnique(square);
    return list;
}

} // namespace

TEST(SingleQueenMateState, AFreshStateHasNoPatternAndNoKeySquares)
{
    // Being const, the object also proves that each read used here is a const member.
    const TSingleQueenMateState state;
    EXPECT_EQ(state.Target(0), 0xFF);
    EXPECT_EQ(state.TargetIndex(), 0);
    EXPECT_EQ(state.PatternMode(), 0xFF);
    EXPECT_EQ(state.StayList().Count(), 0);
    EXPECT_EQ(state.SecondList().Count(), 0);
    EXPECT_EQ(state.KeySquares(), 0xFFFFFFFFu);
    EXPECT_EQ(state.KeySquareIndex(), 0);
    EXPECT_EQ(state.KeySquareSinglePass(), 1);
}

TEST(SingleQueenMateState, PackedTargetsAreReadLowestByteFirst)
{
    struct Case {
        DWORD packed;
        BYTE targets[4];
    };
    // In 0x00FF3938 the low byte 0x38 is target 0 and 0x39 target 1. Bytes after an 0xFF are still
    // stored as they come, so 255 gives 0xFF and then three zeros. The last row has no 0xFF at
    // all.
    const Case cases[] = {
        {0x00FF3938u, {0x38, 0x39, 0xFF, 0x00}},
        {0x0000FF3Bu, {0x3B, 0xFF, 0x00, 0x00}},
        {255u, {0xFF, 0x00, 0x00, 0x00}},
        {0x3F2A1000u, {0x00, 0x10, 0x2A, 0x3F}},
    };
    for (const Case& c : cases) {
        TSingleQueenMateState state;
        state.SetTargets(c.packed);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(state.Target(i), c.targets[i]) << std::hex << c.packed << " " << i;
    }
}

TEST(SingleQueenMateState, ForgettingThePatternEmptiesTheListsAndKeepsTheTargets)
{
    TSingleQueenMateState state;
    state.SetTargets(0x00FF3938u);
    state.SelectTarget(1);
    state.SetPatternMode(0);
    // Square 10 is in the first list only, so swapped arguments would fail the next check.
    state.StoreSquareLists(ListOf({8, 9, 10}), ListOf({9}));
    EXPECT_TRUE(state.StayList().Contains(10));
    EXPECT_TRUE(state.SecondList().Contains(9));

    state.ForgetPattern();
    EXPECT_EQ(state.PatternMode(), 0xFF);
    EXPECT_EQ(state.StayList().Count(), 0);
    EXPECT_EQ(state.SecondList().Count(), 0);
    // Both values differ from a fresh state's 0xFF and 0, so a reset that reached the targets
    // would show.
    EXPECT_EQ(state.Target(0), 0x38);
    EXPECT_EQ(state.TargetIndex(), 1);
}

TEST(SingleQueenMateState, KeySquaresAreChosenTriedAndReset)
{
    TSingleQueenMateState state;
    // Every value set here differs from its fresh one, so the reads after the reset cannot pass by
    // leftover defaults.
    state.ChooseKeySquares(0xFFFF3F07u);
    state.SelectKeySquare(1);
    state.TryKeySquaresInOneNode();
    EXPECT_EQ(state.KeySquares(), 0xFFFF3F07u);
    EXPECT_EQ(state.KeySquareIndex(), 1);
    EXPECT_EQ(state.KeySquareSinglePass(), 0);

    state.ResetKeySquares();
    EXPECT_EQ(state.KeySquares(), 0xFFFFFFFFu);
    EXPECT_EQ(state.KeySquareIndex(), 0);
    EXPECT_EQ(state.KeySquareSinglePass(), 1);
}
