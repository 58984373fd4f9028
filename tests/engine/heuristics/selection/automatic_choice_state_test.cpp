// The automatic choice's state keeps its fields private (no code outside it
// can write one, which the compiler checks here for a step, a flag and a
// square list, also through its read), and the operations that stood for the
// context's own copies of it keep what they name and nothing else.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/heuristics/selection/automatic_choice_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TAutomaticChoiceState, m_nRelaxationStep);
TQ_RECORD_HAS_FIELD(TAutomaticChoiceState, m_ucFirstMovePreparationDepth);
TQ_RECORD_HAS_FIELD(TAutomaticChoiceState, m_aSetAsideBlackMen);

namespace {

template <class T>
concept WritesRelaxationStepField = requires(T& t) { t.m_nRelaxationStep = 1; };
template <class T>
concept StepsPreparationDepthField = requires(T& t) { ++t.m_ucFirstMovePreparationDepth; };
template <class T>
concept WritesSquareListField = requires(T& t) { t.m_aSetAsideBlackMen.AddUnique(1); };
template <class T>
concept WritesSquareListThroughItsRead = requires(T& t) { t.SeparatedBishopWall().AddUnique(1); };
template <class T>
concept WritesStepThroughItsRead = requires(T& t) { t.RelaxationStep() = 1; };

static_assert(!WritesRelaxationStepField<TAutomaticChoiceState>);
static_assert(!StepsPreparationDepthField<TAutomaticChoiceState>);
static_assert(!WritesSquareListField<TAutomaticChoiceState>);
static_assert(!WritesSquareListThroughItsRead<TAutomaticChoiceState>);
static_assert(!WritesStepThroughItsRead<TAutomaticChoiceState>);

// Each read the probes above try to write through compiles as a read, and a
// copy of a list it reads takes the write the probe tries.
template <class T>
concept ReadsSquareListThroughItsRead =
    requires(const T& t) {
        std::remove_cvref_t<decltype(t.SeparatedBishopWall())>{t.SeparatedBishopWall()}.AddUnique(1);
    };
template <class T>
concept ReadsStepThroughItsRead = requires(const T& t) { t.RelaxationStep(); };
static_assert(ReadsSquareListThroughItsRead<TAutomaticChoiceState>);
static_assert(ReadsStepThroughItsRead<TAutomaticChoiceState>);
static_assert(std::is_trivially_copyable_v<TAutomaticChoiceState>);

TSquareList24 ListOf24(BYTE square)
{
    TSquareList24 list;
    list.AddUnique(square);
    return list;
}

TSquareList65 ListOf65(BYTE square)
{
    TSquareList65 list;
    list.AddUnique(square);
    return list;
}

// A state whose construction lists, relaxation step and a count all differ from a fresh one.
TAutomaticChoiceState Filled()
{
    TAutomaticChoiceState state;
    state.SetAsideBlackMan(44);
    state.StoreSeparatedBishop(ListOf24(9), ListOf65(18));
    state.RestoreRelaxationStep(5);
    state.SetMobileBlackMen(3);
    return state;
}

} // namespace

TEST(AutomaticChoiceState, TheResetKeepsTheConstructionListsOnly)
{
    const TAutomaticChoiceState saved = Filled();
    TAutomaticChoiceState state;
    state.KeepConstructionListsOf(saved);
    EXPECT_TRUE(state.SetAsideBlackMen().Contains(44));
    EXPECT_EQ(state.SetAsideBlackMen().Count(), 1);
    EXPECT_TRUE(state.SeparatedBishopWall().Contains(9));
    EXPECT_EQ(state.SeparatedBishopWall().Count(), 1);
    EXPECT_TRUE(state.SeparatedBishopCage().Contains(18));
    EXPECT_EQ(state.SeparatedBishopCage().Count(), 1);
    EXPECT_EQ(state.RelaxationStep(), 0) << "the relaxation starts afresh";
    EXPECT_EQ(state.MobileBlackMen(), 0);
}

TEST(AutomaticChoiceState, ASetAsideManIsListedOnce)
{
    TAutomaticChoiceState state;
    state.SetAsideBlackMan(44);
    state.SetAsideBlackMan(44);
    state.SetAsideBlackMan(12);
    EXPECT_EQ(state.SetAsideBlackMen().Count(), 2);
    EXPECT_TRUE(state.SetAsideBlackMen().Contains(12));
}

TEST(AutomaticChoiceState, TheRelaxationStepAndThePreparationDepthMoveByOne)
{
    TAutomaticChoiceState state;
    state.AdvanceRelaxationStep();
    state.AdvanceRelaxationStep();
    EXPECT_EQ(state.RelaxationStep(), 2);
    state.ResetRelaxationStep();
    EXPECT_EQ(state.RelaxationStep(), 0);
    state.EnterFirstMovePreparation();
    state.EnterFirstMovePreparation();
    state.LeaveFirstMovePreparation();
    EXPECT_EQ(state.FirstMovePreparationDepth(), 1) << "nested runs count";
}
