// The noted moves' fields are private (the compiler checks here that no code
// outside them writes the first move or the pattern mate, nor through their
// reads), and the pattern mate's operations write what their names say.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/search/context/noted_moves_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TNotedMovesState, m_moveCurrentFirst);
TQ_RECORD_HAS_FIELD(TNotedMovesState, m_movePatternMate);

namespace {

template <class T>
concept WritesFirstMoveField = requires(T& t) { t.m_moveCurrentFirst = TMove{}; };
template <class T>
concept WritesPatternMateField = requires(T& t) { t.m_movePatternMate = TMove{}; };
template <class T>
concept WritesPatternMateThroughItsRead = requires(T& t) { t.PatternMate().to = 1; };
template <class T>
concept ReadsPatternMate = requires(const T& t) { static_cast<int>(t.PatternMate().to); };

static_assert(!WritesFirstMoveField<TNotedMovesState>);
static_assert(!WritesPatternMateField<TNotedMovesState>);
static_assert(!WritesPatternMateThroughItsRead<TNotedMovesState>);
static_assert(ReadsPatternMate<TNotedMovesState>);
static_assert(std::is_trivially_copyable_v<TNotedMovesState>);

} // namespace

TEST(NotedMovesState, ThePatternMateIsRecordedWholeOrBySquaresAndForgotten)
{
    TNotedMovesState moves;
    EXPECT_TRUE(moves.PatternMate().IsNull());
    moves.SetCurrentFirstMove(TMove{12, 28, 0, 0});
    moves.RecordPatternMate(TMove{3, 59, 0, -5});
    EXPECT_EQ(moves.PatternMate(), (TMove{3, 59, 0, -5}));
    // By squares: the order key of the move it replaces stays.
    moves.RecordPatternMateSquares(4, 60, 0x20);
    EXPECT_EQ(moves.PatternMate(), (TMove{4, 60, 0x20, -5}));
    moves.ForgetPatternMate();
    EXPECT_EQ(moves.PatternMate(), TMove{});
    EXPECT_EQ(moves.CurrentFirstMove(), (TMove{12, 28, 0, 0}));
}
