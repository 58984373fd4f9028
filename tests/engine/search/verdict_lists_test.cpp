// Move lists with verdicts: the first white move whose every black reply is a
// known mate, checked against the fixture's keys of the mates in two.
#include <gtest/gtest.h>

#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/search/probes/register_key_search.h"

TEST(VerdictLists, FirstJudgedMoveOfAMateInTwoIsAKey)
{
    int compared = 0;
    for (const matesearch::TDirectMate& row : matesearch::LoadDirectMates(2)) {
        matesearch::TSearchSetup setup;
        // Deep enough at the start for the registers to be asked at all.
        ASSERT_TRUE(setup.SetUp(row.fen, 2, 1, 11)) << row.fen;
        TMove first{};
        ListWhiteMovesWithVerdicts(setup.root, first, 0);
        ASSERT_NE(first.from, first.to) << row.fen;
        EXPECT_TRUE(matesearch::IsKey(row, first)) << row.fen << " " << matesearch::MoveCoordinates(first);
        ++compared;
    }
    EXPECT_GT(compared, 5);
}

TEST(VerdictLists, NoMoveWhenTheRegistersCannotBeAsked)
{
    const auto rows = matesearch::LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    matesearch::TSearchSetup shallow;
    ASSERT_TRUE(shallow.SetUp(rows.front().fen, 2, 1, 9));
    TMove first{};
    ListWhiteMovesWithVerdicts(shallow.root, first, 0);
    EXPECT_EQ(first.from, first.to) << "nine plies at the start";

    // The register form first needs the position itself known as mate; a fresh
    // register knows nothing.
    matesearch::TSearchSetup fresh;
    ASSERT_TRUE(fresh.SetUp(rows.front().fen, 2, 1, 11));
    TMove moves[kMaxMoves];
    BYTE count = 7;
    ListWhiteMovesWithRegisterVerdicts(fresh.root, first, moves, count);
    EXPECT_EQ(count, 0);
}
