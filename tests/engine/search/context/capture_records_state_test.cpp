// The capture records' fields are private (the compiler checks here that no
// code outside them writes a square or a man), and each side's record keeps
// its square and its man together, apart from the other side's.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/search/context/capture_records_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TCaptureRecordsState, m_aWhiteCaptureSquares);
TQ_RECORD_HAS_FIELD(TCaptureRecordsState, m_aBlackMenCapturedByWhite);
TQ_RECORD_HAS_FIELD(TCaptureRecordsState, m_aBlackCaptureSquares);
TQ_RECORD_HAS_FIELD(TCaptureRecordsState, m_aWhiteMenCapturedByBlack);

namespace {

template <class T>
concept WritesWhiteSquareField = requires(T& t) { t.m_aWhiteCaptureSquares[0] = 1; };
template <class T>
concept WritesBlackManField = requires(T& t) { t.m_aWhiteMenCapturedByBlack[0] = 1; };
template <class T>
concept WritesThroughTheSquareList = requires(T& t) { t.BlackCaptureSquares()[0] = 1; };
template <class T>
concept ReadsTheSquareList = requires(const T& t) { static_cast<int>(t.BlackCaptureSquares()[0]); };

static_assert(!WritesWhiteSquareField<TCaptureRecordsState>);
static_assert(!WritesBlackManField<TCaptureRecordsState>);
static_assert(!WritesThroughTheSquareList<TCaptureRecordsState>);
static_assert(ReadsTheSquareList<TCaptureRecordsState>);
static_assert(std::is_trivially_copyable_v<TCaptureRecordsState>);

} // namespace

TEST(CaptureRecordsState, EachSidesCaptureKeepsItsSquareAndItsManByIndex)
{
    TCaptureRecordsState records;
    records.RecordWhiteCapture(0, BLACK_ROOK, 35);
    records.RecordWhiteCapture(2, BLACK_PAWN, 20);
    records.RecordBlackCapture(1, WHITE_KNIGHT, 28);
    EXPECT_EQ(records.WhiteCaptureSquare(0), 35);
    EXPECT_EQ(records.BlackManCapturedByWhite(0), BLACK_ROOK);
    EXPECT_EQ(records.WhiteCaptureSquares()[2], 20);
    EXPECT_EQ(records.BlackManCapturedByWhite(2), BLACK_PAWN);
    EXPECT_EQ(records.BlackCaptureSquare(1), 28);
    EXPECT_EQ(records.BlackCaptureSquares()[1], 28);
    EXPECT_EQ(records.WhiteManCapturedByBlack(1), WHITE_KNIGHT);
    // The other side's entries of the same index are untouched.
    EXPECT_EQ(records.BlackCaptureSquare(0), 0);
    EXPECT_EQ(records.WhiteManCapturedByBlack(0), 0);
    EXPECT_EQ(records.WhiteCaptureSquare(1), 0);
}
