// The pre-evaluation state's fields are private (no code outside it can write
// one, which the compiler checks here for a counter, a move pointer and the
// barred-square list), and the operations that replaced the writes through an
// alias of the list and the reset's copy of it do what those writes did.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/ordering/preevaluation/preevaluation_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TPreEvaluationState, m_nPreEvaluationNesting);
TQ_RECORD_HAS_FIELD(TPreEvaluationState, m_pCurrentMoves);
TQ_RECORD_HAS_FIELD(TPreEvaluationState, m_aBarredWhiteKingSquares);

namespace {

template <class T>
concept WritesNestingField = requires(T& t) { t.m_nPreEvaluationNesting = 1; };
template <class T>
concept WritesCurrentMovesField = requires(T& t) { t.m_pCurrentMoves = nullptr; };
template <class T>
concept WritesBarredListField = requires(T& t) { t.m_aBarredWhiteKingSquares.Clear(); };
template <class T>
concept WritesBarredListThroughItsRead = requires(T& t) { t.BarredWhiteKingSquares().Clear(); };
template <class T>
concept WritesKeySquareThroughItsRead = requires(T& t) { t.KeySquare() = 1; };

static_assert(!WritesNestingField<TPreEvaluationState>);
static_assert(!WritesCurrentMovesField<TPreEvaluationState>);
static_assert(!WritesBarredListField<TPreEvaluationState>);
static_assert(!WritesBarredListThroughItsRead<TPreEvaluationState>);
static_assert(!WritesKeySquareThroughItsRead<TPreEvaluationState>);

// Each read the probes above try to write through compiles as a read, and a
// copy of a list it reads takes the write the probe tries.
template <class T>
concept ReadsBarredListThroughItsRead =
    requires(const T& t) {
        std::remove_cvref_t<decltype(t.BarredWhiteKingSquares())>{t.BarredWhiteKingSquares()}.Clear();
    };
template <class T>
concept ReadsKeySquareThroughItsRead = requires(const T& t) { t.KeySquare(); };
static_assert(ReadsBarredListThroughItsRead<TPreEvaluationState>);
static_assert(ReadsKeySquareThroughItsRead<TPreEvaluationState>);
static_assert(std::is_trivially_copyable_v<TPreEvaluationState>);

} // namespace

TEST(PreEvaluationState, ASquareIsBarredOnceAndAFullListRefusesMore)
{
    TPreEvaluationState state;
    EXPECT_TRUE(state.BarWhiteKingSquare(12));
    EXPECT_TRUE(state.BarWhiteKingSquare(12)) << "already barred";
    EXPECT_EQ(state.BarredWhiteKingSquares().Count(), 1) << "listed once";
    for (BYTE s = 0; s < 64; ++s)
        state.BarWhiteKingSquare(s);
    EXPECT_TRUE(state.BarredWhiteKingSquares().IsFull());
    EXPECT_EQ(state.BarredWhiteKingSquares().Count(), 64);
    EXPECT_TRUE(state.BarWhiteKingSquare(12)) << "a full list still holds its squares";
    EXPECT_FALSE(state.BarWhiteKingSquare(64)) << "a full list takes no new square";
    EXPECT_EQ(state.BarredWhiteKingSquares().Count(), 64);
    state.ClearBarredWhiteKingSquares();
    EXPECT_EQ(state.BarredWhiteKingSquares().Count(), 0);
}

TEST(PreEvaluationState, AResetKeepsOnlyTheBarredSquares)
{
    TPreEvaluationState saved;
    saved.BarWhiteKingSquare(30);
    saved.BarWhiteKingSquare(31);
    saved.EnterPreEvaluation();
    saved.SetKeySquare(20);
    saved.NoteLostHeavyPiece(3);

    TPreEvaluationState fresh;
    fresh.KeepBarredWhiteKingSquaresOf(saved);
    EXPECT_EQ(fresh.BarredWhiteKingSquares().Count(), 2);
    EXPECT_TRUE(fresh.BarredWhiteKingSquares().Contains(30));
    EXPECT_TRUE(fresh.BarredWhiteKingSquares().Contains(31));
    EXPECT_EQ(fresh.PreEvaluationNesting(), 0);
    EXPECT_EQ(fresh.KeySquare(), -1);
    EXPECT_EQ(fresh.LostHeavyPiece(), 0xFF);
}
