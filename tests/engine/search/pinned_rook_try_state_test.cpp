// The pinned-rook record's fields are private (no code outside it can write
// one, which the compiler checks here for a flag, the queen squares and the
// reference board), the pattern is still read as one run of bytes, and a
// search reset keeps what the context's own copy kept.
#include <gtest/gtest.h>

#include <type_traits>

#include "engine/search/pinned_rook_try_state.h"
#include "support/record_probes.h"

TQ_RECORD_HAS_FIELD(TPinnedRookTryState, m_bPinnedRookTryFlag);
TQ_RECORD_HAS_FIELD(TPinnedRookTryState, m_aPinnedRookQueenSquares);

namespace {

template <class T>
concept WritesTryFlagField = requires(T& t) { t.m_bPinnedRookTryFlag = 1; };
template <class T>
concept WritesQueenSquaresField = requires(T& t) { t.m_aPinnedRookQueenSquares[0] = 1; };
template <class T>
concept WritesQueenSquaresThroughTheirRead = requires(T& t) { t.PinnedRookQueenSquares()[0] = 1; };
template <class T>
concept WritesReferenceBoardThroughItsRead = requires(T& t) { t.PinnedRookReferenceBoard()[0] = 1; };

// A requires-expression is also false when the member does not exist, so these negative assertions
// alone would still hold after a rename; for the two accessors, the read concepts below rule that
// out.
static_assert(!WritesTryFlagField<TPinnedRookTryState>);
static_assert(!WritesQueenSquaresField<TPinnedRookTryState>);
static_assert(!WritesQueenSquaresThroughTheirRead<TPinnedRookTryState>);
static_assert(!WritesReferenceBoardThroughItsRead<TPinnedRookTryState>);

// Each read the probes above try to write through compiles as a read.
template <class T>
concept ReadsQueenSquaresThroughTheirRead = requires(const T& t) { t.PinnedRookQueenSquares()[0]; };
template <class T>
concept ReadsReferenceBoardThroughItsRead = requires(const T& t) { t.PinnedRookReferenceBoard()[0]; };
static_assert(ReadsQueenSquaresThroughTheirRead<TPinnedRookTryState>);
static_assert(ReadsReferenceBoardThroughItsRead<TPinnedRookTryState>);
static_assert(std::is_trivially_copyable_v<TPinnedRookTryState>);

// A record with a try already begun. Each input byte has its own value (queens 1 to 4, rooks 5 to
// 7, board 100 to 163), so a byte that lands at the wrong offset shows where it came from.
struct TBegun {
    TPinnedRookTryState state;
    BYTE board[64] = {};
    TBegun()
    {
        const BYTE pattern[7] = {1, 2, 3, 4, 5, 6, 7};
        for (int i = 0; i < 64; ++i)
            board[i] = static_cast<BYTE>(100 + i);
        state.BeginPinnedRookTry(pattern, 2, board);
    }
};

} // namespace

TEST(PinnedRookTryState, ABegunTryIsReadAsOnePattern)
{
    const TBegun begun;
    const BYTE* pattern = begun.state.QueenVsRookPattern();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pattern[i], i + 1) << "queen square " << i;
    // The rook squares follow the four queen squares directly, at offsets 4 to 6. The board starts
    // at 8, so byte 7 is not compared here; the entry is read through its own accessor below.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pattern[4 + i], i + 5) << "rook square " << i;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(pattern[8 + i], 100 + i) << "board square " << i;
    EXPECT_EQ(begun.state.PinnedRookPatternEntry(), 2);
    EXPECT_EQ(begun.state.PinnedRookTryRunning(), 1);
    EXPECT_EQ(begun.state.PinnedRookTryFlag(), 1);
}

TEST(PinnedRookTryState, AResetKeepsTheLastQueenSquareTheEntryAndTheFlag)
{
    TBegun begun;
    // The queen, its plies and the key get non-default values first, so the defaults expected
    // after the reset show that they were not carried over.
    begun.state.NotePinningQueen(9, 23);
    EXPECT_EQ(begun.state.PinningQueenPlies(), 23) << "the try notes the queen with the plies left";
    begun.state.RecordPinnedRookKey(TMove{11, 12});

    TPinnedRookTryState fresh;
    fresh.KeepAcrossResetOf(begun.state);
    // The begun pattern held queens 1, 2, 3, 4; only the fourth survives, and the other three read
    // 0 as in a new record.
    const BYTE queens[4] = {0, 0, 0, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fresh.PinnedRookQueenSquares()[i], queens[i]) << i;
    EXPECT_EQ(fresh.PinnedRookRookSquares()[0], 0);
    EXPECT_EQ(fresh.PinnedRookReferenceBoard()[0], 0);
    EXPECT_EQ(fresh.PinnedRookPatternEntry(), 2);
    EXPECT_EQ(fresh.PinnedRookTryFlag(), 1);
    // Running was 1 in the begun record and drops to 0, while the try flag stays 1, so the two
    // must not be merged.
    EXPECT_EQ(fresh.PinnedRookTryRunning(), 0);
    // 0xFF lies outside the board indexes 0 to 63, whereas 0 would name a real square.
    EXPECT_EQ(fresh.PinningQueen(), 0xFF);
    EXPECT_EQ(fresh.PinningQueenPlies(), 0);
    EXPECT_EQ(fresh.PinnedRookKey().from, 0);
}
