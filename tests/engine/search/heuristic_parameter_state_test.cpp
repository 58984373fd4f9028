// The heuristic parameters as one value: its fields are private (no code
// outside the value can write one, which the compiler checks here for each
// kind of field), the value a bare position reads has nothing set, and the two
// operations that take another value whole keep what they say they keep.
#include <gtest/gtest.h>

#include <type_traits>

#include "problems/heuristic_parameter_state.h"
#include "support/record_probes.h"

// The negated concepts below would also hold for a field that was renamed or misspelt, because a
// missing member fails a requires expression just as a private one does. Keep these four names in
// step with the four concepts.
TQ_RECORD_HAS_FIELD(THeuristicParameterState, m_bEdgeStrict);
TQ_RECORD_HAS_FIELD(THeuristicParameterState, m_usExtEdgeD);
TQ_RECORD_HAS_FIELD(THeuristicParameterState, m_sqKeyFigure);
TQ_RECORD_HAS_FIELD(THeuristicParameterState, m_cNearCornerLimit);

namespace {

// The assignment has to depend on T: inside a template a forbidden access makes the concept false,
// whereas in plain code it would stop the build. T& is not const, so constness cannot be what
// rejects the write.
template <class T>
concept WritesEdgeStrictField = requires(T& t) { t.m_bEdgeStrict = 1; };
template <class T>
concept WritesDeferMovesField = requires(T& t) { t.m_usExtEdgeD = 1; };
template <class T>
concept WritesKeyFigureField = requires(T& t) { t.m_sqKeyFigure = 1; };
template <class T>
concept WritesNearCornerField = requires(T& t) { t.m_cNearCornerLimit = 1; };

static_assert(!WritesEdgeStrictField<THeuristicParameterState>);
static_assert(!WritesDeferMovesField<THeuristicParameterState>);
static_assert(!WritesKeyFigureField<THeuristicParameterState>);
static_assert(!WritesNearCornerField<THeuristicParameterState>);
// Copying the value whole, as the tests below do, therefore runs no user-written code.
static_assert(std::is_trivially_copyable_v<THeuristicParameterState>);

// Every field set away from both the context's defaults and None().
THeuristicParameterState AllSet()
{
    THeuristicParameterState p;
    // A fresh context has 1 here, so 0 shows whether an operation really took the field over; the
    // same goes for BandExtendedEdgeOnly and DynamicRelaxation.
    p.SetEdgeStrict(0);
    p.SetEdgeAlmostStrict(1);
    p.SetExtendedEdgeStrict(1);
    p.SetSurroundedStrict(1);
    p.SetBandCaptureCount(2);
    p.SetBandExtendedEdgeOnly(0);
    p.SetBandAdvancedPawnTrigger(1);
    p.SetBandSkipDeferCheck(0);
    p.SetDynamicRelaxation(0);
    p.SetKeyFieldSquare(18);
    // Square 0 is a1, a real square and not the same as NO_SQUARE. Squares count along the ranks
    // from there, so 18 is c3 (2 * 8 + 2) and 32 is a5.
    p.SetKeyFigureSquare(0);
    p.SetKeyFigurePinnedSquare(32);
    p.SetKeyFigureCurrentSquare(8);
    p.SetKeyFigureIsRook(1);
    p.SetBandDeferMoves(4);
    p.SetBandDeferCompanion(6);
    p.SetEdgeCornerIncluded(1);
    // The limit is signed, and a negative value has to survive the copy.
    p.SetNearCornerLimit(-2);
    p.SetLostFiguresMode(2);
    p.SetLostFiguresAllowance(1);
    p.SetMainDiagonalSquare(27);
    p.SetPromotedStrict(1);
    p.SetSaveQueenRookGeneral(0);
    return p;
}

} // namespace

TEST(HeuristicParameterState, ABarePositionsValueHasNothingSetAndNoSquare)
{
    // Being constexpr, this also requires None() to be usable at compile time.
    constexpr THeuristicParameterState none = THeuristicParameterState::None();
    EXPECT_EQ(none.EdgeStrict(), 0);
    EXPECT_EQ(none.BandExtendedEdgeOnly(), 0);
    EXPECT_EQ(none.BandSkipDeferCheck(), 0);
    EXPECT_EQ(none.DynamicRelaxation(), 0);
    EXPECT_EQ(none.SaveQueenRookGeneral(), 0);
    EXPECT_EQ(none.KeyFieldSquare(), NO_SQUARE);
    EXPECT_EQ(none.KeyFigureSquare(), NO_SQUARE);
    EXPECT_EQ(none.MainDiagonalSquare(), NO_SQUARE);
    // A search context starts from the other defaults.
    const THeuristicParameterState context;
    EXPECT_EQ(context.EdgeStrict(), 1);
    EXPECT_EQ(context.BandExtendedEdgeOnly(), 1);
    EXPECT_EQ(context.DynamicRelaxation(), 1);
}

TEST(HeuristicParameterState, ASavedValueComesBackButForThePositionsOwnFacts)
{
    const THeuristicParameterState saved = AllSet();
    THeuristicParameterState params;
    params.RestoreSavedParameters(saved);
    // The four fields changed here are nonzero or a real square in the saved value (1, 18, 8 and
    // 1), so a restore that copied everything would fail the comparison.
    THeuristicParameterState expected = saved;
    expected.SetExtendedEdgeStrict(0);
    expected.SetKeyFieldSquare(NO_SQUARE);
    expected.SetKeyFigureCurrentSquare(NO_SQUARE);
    expected.SetKeyFigureIsRook(0);
    EXPECT_TRUE(params == expected);
}

TEST(HeuristicParameterState, ALaterStartKeepsTheEdgeAndBandSettingsOnly)
{
    const THeuristicParameterState given = AllSet();
    THeuristicParameterState params;
    params.KeepEdgeAndBandSettingsOf(given);
    EXPECT_EQ(params.EdgeStrict(), 0);
    EXPECT_EQ(params.EdgeAlmostStrict(), 1);
    // Kept here, although RestoreSavedParameters does not bring this same field back.
    EXPECT_EQ(params.ExtendedEdgeStrict(), 1);
    EXPECT_EQ(params.SurroundedStrict(), 1);
    EXPECT_EQ(params.BandCaptureCount(), 2);
    EXPECT_EQ(params.BandExtendedEdgeOnly(), 0);
    EXPECT_EQ(params.BandAdvancedPawnTrigger(), 1);
    EXPECT_EQ(params.BandSkipDeferCheck(), 0);
    EXPECT_EQ(params.DynamicRelaxation(), 0);
    // The rest stays as a fresh context has it.
    const THeuristicParameterState fresh;
    // Compared with a fresh value instead of literals, so a changed default needs no edit here.
    // The given value has 4 in this field.
    EXPECT_EQ(params.BandDeferMoves(), fresh.BandDeferMoves());
    EXPECT_EQ(params.EdgeCornerIncluded(), fresh.EdgeCornerIncluded());
    EXPECT_EQ(params.NearCornerLimit(), fresh.NearCornerLimit());
    EXPECT_EQ(params.KeyFigureSquare(), fresh.KeyFigureSquare());
    EXPECT_EQ(params.LostFiguresMode(), fresh.LostFiguresMode());
    EXPECT_EQ(params.MainDiagonalSquare(), fresh.MainDiagonalSquare());
}
