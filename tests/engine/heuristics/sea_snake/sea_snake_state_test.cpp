// The Sea snake state's fields are private (no code outside it can write one,
// which the compiler checks here for the descriptor, a list, the variant and
// the white-king table, directly and through their reads), and the two
// operations that hand a field out to be written in place write the record's
// own field, as the aliases they replace did.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/heuristics/sea_snake/sea_snake_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TSeaSnakeState, m_seaSnake);
TQ_RECORD_HAS_FIELD(TSeaSnakeState, m_aSeaSnakeGuards);
TQ_RECORD_HAS_FIELD(TSeaSnakeState, m_cSeaSnakeVariant);

namespace {

template <class T>
concept WritesDescriptorField = requires(T& t) { t.m_seaSnake.m_ucApproachSquare = 1; };
template <class T>
concept WritesDescriptorThroughItsRead = requires(T& t) { t.SeaSnake().m_ucApproachSquare = 1; };
template <class T>
concept WritesListField = requires(T& t) { t.m_aSeaSnakeGuards.AddUnique(1); };
template <class T>
concept WritesListThroughItsRead = requires(T& t) { t.SeaSnakeGuards().AddUnique(1); };
template <class T>
concept WritesVariantField = requires(T& t) { t.m_cSeaSnakeVariant = 1; };
template <class T>
concept WritesKingTableThroughItsRead = requires(T& t) { t.SeaSnakeKingTable().m_aVerdicts[0] = 1; };
template <class T>
concept WritesApproachTargetThroughItsRead = requires(T& t) { t.SeaSnakeApproachTargets()[0] = 1; };

static_assert(!WritesDescriptorField<TSeaSnakeState>);
static_assert(!WritesDescriptorThroughItsRead<TSeaSnakeState>);
static_assert(!WritesListField<TSeaSnakeState>);
static_assert(!WritesListThroughItsRead<TSeaSnakeState>);
static_assert(!WritesVariantField<TSeaSnakeState>);
static_assert(!WritesKingTableThroughItsRead<TSeaSnakeState>);
static_assert(!WritesApproachTargetThroughItsRead<TSeaSnakeState>);

// Each read the probes above try to write through compiles as a read, and a
// copy of a list it reads takes the write the probe tries.
template <class T>
concept ReadsDescriptorThroughItsRead = requires(const T& t) { t.SeaSnake().m_ucApproachSquare; };
template <class T>
concept ReadsListThroughItsRead =
    requires(const T& t) { std::remove_cvref_t<decltype(t.SeaSnakeGuards())>{t.SeaSnakeGuards()}.AddUnique(1); };
template <class T>
concept ReadsKingTableThroughItsRead = requires(const T& t) { t.SeaSnakeKingTable().m_aVerdicts[0]; };
template <class T>
concept ReadsApproachTargetThroughItsRead = requires(const T& t) { t.SeaSnakeApproachTargets()[0]; };
static_assert(ReadsDescriptorThroughItsRead<TSeaSnakeState>);
static_assert(ReadsListThroughItsRead<TSeaSnakeState>);
static_assert(ReadsKingTableThroughItsRead<TSeaSnakeState>);
static_assert(ReadsApproachTargetThroughItsRead<TSeaSnakeState>);
static_assert(std::is_trivially_copyable_v<TSeaSnakeState>);

TEST(SeaSnakeState, TheInPlaceOperationsWriteTheRecordsOwnFields)
{
    TSeaSnakeState state;
    state.SetSeaSnakeSquares(10, 20, 30, 40);
    // The builders see the accepted descriptor and what they settle stays.
    const BYTE seen = state.CompleteSeaSnakeDescriptor([](TSeaSnakeDescriptor& d) {
        const BYTE approach = d.m_ucApproachSquare;
        d.m_ucTurnBackSquare = NO_SQUARE;
        return approach;
    });
    EXPECT_EQ(seen, 10);
    EXPECT_EQ(state.SeaSnake().m_ucTurnBackSquare, NO_SQUARE);
    EXPECT_EQ(state.SeaSnake().m_ucPendulumSquare1, 30);
    EXPECT_EQ(state.SeaSnake().m_ucPendulumSquare2, 40);

    // The table filled in place keeps the verdicts written into it.
    const int answer = state.FillSeaSnakeKingTable([](TSeaSnakeKingTable& table) {
        table.m_aVerdicts[12] = kKingFieldUsable;
        return 7;
    });
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(state.SeaSnakeKingTable().m_aVerdicts[12], kKingFieldUsable);
    EXPECT_EQ(state.SeaSnakeKingTable().m_aVerdicts[13], kKingFieldNotComputed);
}

TEST(SeaSnakeState, TheChoiceStartsOverAndTheFigureCheckMarkComesAndGoes)
{
    TSeaSnakeState state;
    state.MarkSeaSnakeIncomplete();
    state.SetSeaSnakeVariant(2);
    state.ResetSeaSnakeChoice();
    EXPECT_EQ(state.SeaSnakeIncomplete(), 0);
    EXPECT_EQ(state.SeaSnakeManual(), 0);
    EXPECT_EQ(state.SeaSnakeNoClosingPass(), 0);
    EXPECT_EQ(state.SeaSnakeVariant(), 0);

    state.MarkSeaSnakeFigureCheck();
    EXPECT_EQ(state.SeaSnakeFigureCheck(), 1);
    state.ClearSeaSnakeFigureCheck();
    EXPECT_EQ(state.SeaSnakeFigureCheck(), 0);

    // An arrival is recorded once; emptying forgets it.
    state.RecordSeaSnakeArrival(5);
    state.RecordSeaSnakeArrival(5);
    EXPECT_EQ(state.SeaSnakeRecordedArrivals().Count(), 1);
    state.ClearSeaSnakeArrivals();
    EXPECT_EQ(state.SeaSnakeRecordedArrivals().Count(), 0);
}

} // namespace
