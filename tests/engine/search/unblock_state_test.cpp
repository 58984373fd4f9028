// The unblock state's fields are private (no code outside it can write one,
// which the compiler checks here for a count and a square list), and the two
// operations that changed the square list in place through a pointer or an
// out-parameter do what those writes did.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <type_traits>

#include "engine/search/unblock_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TUnblockState, m_nBlockingFigures);
TQ_RECORD_HAS_FIELD(TUnblockState, m_aBlockingFigureSquares);

namespace {

template <class T>
concept WritesCountField = requires(T& t) { t.m_nBlockingFigures = 1; };
template <class T>
concept WritesSquareListField = requires(T& t) { t.m_aBlockingFigureSquares[0] = 1; };
template <class T>
concept WritesSquareListThroughItsRead = requires(T& t) { t.BlockingFigureSquares()[0] = 1; };

static_assert(!WritesCountField<TUnblockState>);
static_assert(!WritesSquareListField<TUnblockState>);
static_assert(!WritesSquareListThroughItsRead<TUnblockState>);

// Each read the probes above try to write through compiles as a read.
template <class T>
concept ReadsSquareListThroughItsRead = requires(const T& t) { t.BlockingFigureSquares()[0]; };
static_assert(ReadsSquareListThroughItsRead<TUnblockState>);
static_assert(std::is_trivially_copyable_v<TUnblockState>);

TUnblockState Listed(std::initializer_list<BYTE> squares)
{
    TUnblockState state;
    state.ClearBlockingFigureList();
    for (BYTE square : squares)
        state.AppendBlockingFigureSquare(square);
    return state;
}

} // namespace

TEST(UnblockState, ASquareTradesPlacesWithTheLastListedOne)
{
    struct Case {
        const char* name;
        BYTE square;
        int count;
        bool found;
        std::array<BYTE, 4> after;
    };
    const Case cases[] = {
        {"the first of four", 10, 4, true, {40, 20, 30, 10}},
        {"the last itself", 40, 4, true, {10, 20, 30, 40}},
        {"beyond the count", 40, 3, false, {10, 20, 30, 40}},
        {"not listed", 50, 4, false, {10, 20, 30, 40}},
        {"an empty count", 10, 0, false, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        TUnblockState state = Listed({10, 20, 30, 40});
        EXPECT_EQ(state.SwapBlockingFigureSquareToLast(c.square, c.count), c.found) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(state.BlockingFigureSquares()[i], c.after[static_cast<std::size_t>(i)]) << c.name << " " << i;
        EXPECT_EQ(state.BlockingFigureCount(), 4) << c.name;
    }
}

TEST(UnblockState, AFillerWritesTheCurrentSquaresInPlaceAndItsAnswerComesBack)
{
    TUnblockState state = Listed({10, 20});
    state.SetBlockingFigureRootSquare(0, 11);
    const int answer = state.FillBlockingFigureSquares([](BYTE(&squares)[8]) {
        for (BYTE& s : squares)
            s = 0;
        squares[0] = 5;
        return 1;
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(state.BlockingFigureSquares()[0], 5);
    EXPECT_EQ(state.BlockingFigureSquares()[1], 0);
    EXPECT_EQ(state.BlockingFigureRootSquares()[0], 11); // the root squares stay
    EXPECT_EQ(state.BlockingFigureCount(), 2);           // and so does the count
}
