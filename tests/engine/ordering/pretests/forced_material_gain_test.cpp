// The forced material-gain members of the pre-evaluation: tables of
// positions, and every first move a search lists confirmed by a brute force
// over every legal defence.
#include <gtest/gtest.h>

#include "engine/ordering/pretests/forced_material_gain.h"
#include "support/mate_search_setup.h"
#include "support/material_gain_brute_force.h"
#include "support/position_snapshot.h"

namespace {

// The move forces the gain: it stands at once after Black's best take-back,
// or the brute force carries it on against every defence.
bool IsForcedGainMove(TChessboard& root, const TMove& move, int plies, int required)
{
    // The gain is taken from the root before the move is played, because afterwards the captured
    // man is no longer on the board.
    const int gain = materialgain::PlainGain(root, move);
    TChessboard after = root;
    // The copy brings along the root's own parent pointer. It is set to the root, so that the
    // copy's parent is the position the move is played from.
    after.m_pParent = &root;
    // The move is played from a local copy, so the caller's entry in the list stays as it was
    // listed.
    TMove played = move;
    // A listed move that cannot legally be made counts as a failure, not as something to skip.
    if (!bruteforce::MakeMove(after, played))
        return false;
    // The take-back test comes first and settles a gain that already stands. Otherwise the brute
    // force goes on with one ply less and the gain so far: Qxd4 brings 9 of the 10 asked, and the
    // remaining plies must find the rest. With a single ply only the take-back test can say yes.
    return materialgain::DoesLeadSurviveTakeBack(after, gain, required) ||
           (plies > 1 && materialgain::BruteForceGain(after, plies - 1, required, gain, false));
}

} // namespace

// The list is checked in both directions: the move named in a row must be in it, and each move in
// it must pass the brute force, so extra moves are fine as long as they force the gain.
TEST(ForcedMaterialGain, ListedMovesForceTheGain)
{
    struct Case {
        const char* fen;
        int plies;
        int required;
        const char* listedMove; // nullptr: nothing listed
        const char* why;
    };
    // The first two rows share a position and a demand of 10 and differ in plies, 5 against 1. The
    // last two fix the value of a promotion: 9 for the queen less 1 for the pawn makes 8, so a
    // demand of 8 lists a7a8q and a demand of 9 lists nothing.
    const Case cases[] = {
        {"r6k/8/8/8/3q4/8/8/3QK3 w - - 0 1", 5, 10, "d1d4", "Qxd4+ nets 9, and the checks win the rook too"},
        {"r6k/8/8/8/3q4/8/8/3QK3 w - - 0 1", 1, 10, nullptr, "one ply: Qxd4 nets 9 only"},
        {"7k/8/8/8/3q4/8/8/3QK3 w - - 0 1", 5, 10, nullptr, "Black's last piece is worth 9, below 10"},
        {"7k/8/8/8/3q4/8/8/3QK3 w - - 0 1", 1, 9, "d1d4", "without black pieces a net 9 is enough for 9"},
        {"7k/8/8/4p3/3q4/8/8/3QK3 w - - 0 1", 1, 5, nullptr, "Qxd4 is taken back by the pawn"},
        {"8/P7/8/8/8/8/8/4K2k w - - 0 1", 1, 8, "a7a8q", "a8=Q gains the queen less the pawn given up"},
        {"8/P7/8/8/8/8/8/4K2k w - - 0 1", 1, 9, nullptr, "the pawn given up counts against the queen"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 7)) << c.fen;
        const TPositionSnapshot before(s.root);
        TMove listed[kMaxMoves];
        const BYTE n = ListWhiteMovesForcingMaterialGain(s.root, static_cast<BYTE>(c.plies),
                                                         static_cast<std::int16_t>(c.required), 0, listed);
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
        bool bFound = false;
        for (BYTE i = 0; i < n; ++i) {
            bFound = bFound || (c.listedMove != nullptr && matesearch::MoveCoordinates(listed[i]) == c.listedMove);
            EXPECT_TRUE(IsForcedGainMove(s.root, listed[i], c.plies, c.required))
                << c.fen << ": " << matesearch::MoveCoordinates(listed[i]);
        }
        EXPECT_EQ(bFound, c.listedMove != nullptr) << c.fen << ": " << c.why;
        // Finding the named move does not show that the other rows give an empty list, so this is
        // checked on its own.
        EXPECT_EQ(c.listedMove == nullptr, n == 0) << c.fen << ": " << c.why;
        // Without an array to fill, the function answers 1 or 0 instead of the number of moves, so
        // n is reduced to yes or no before the comparison.
        EXPECT_EQ(ListWhiteMovesForcingMaterialGain(s.root, static_cast<BYTE>(c.plies),
                                                    static_cast<std::int16_t>(c.required), 0, nullptr),
                  n > 0 ? 1 : 0)
            << c.fen;
    }
}

// The yes/no search is checked against the table alone, with no brute force beside it, so the rows
// themselves must be right.
TEST(ForcedMaterialGain, PlainSearch)
{
    struct Case {
        const char* fen;
        int plies;
        int required;
        bool bExpected;
        const char* why;
    };
    // The second row adds a knight on b5 that guards a7: the rook won is given back, and a demand
    // of 2 is not met. The last two rows ask 4 and 10 around a gain of 9, which is 3 for the
    // knight and 6 for the promotion; the list test above counts a promotion as 8.
    const Case cases[] = {
        {"7k/r7/8/8/8/8/8/R5K1 w - - 0 1", 3, 2, true, "Rxa7 wins a rook"},
        {"7k/r7/8/1n6/8/8/8/R5K1 w - - 0 1", 3, 2, false, "Nxa7 takes the rook back"},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", 3, 1, false, "nothing to win"},
        {"n6k/1P6/8/8/8/8/8/6K1 w - - 0 1", 1, 4, true, "bxa8=Q: the knight and the queen less 3"},
        {"n6k/1P6/8/8/8/8/8/6K1 w - - 0 1", 1, 10, false, "3 + 6 is below 10"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 7)) << c.fen;
        const TPositionSnapshot before(s.root);
        EXPECT_EQ(CanWhiteForceMaterialGain(s.root, c.plies, static_cast<std::int16_t>(c.required), 0), c.bExpected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
    }
}

// Black is to move, and the answer is yes only if White wins something back after each black move,
// so one quiet escape is enough for a no.
TEST(ForcedMaterialGain, RegainAfterEveryBlackMove)
{
    struct Case {
        const char* fen;
        int plies;
        bool bExpected;
        const char* why;
    };
    // The first two rows leave Black without a legal move, so "after every move" would hold for
    // both with nothing to check. The predicate has to tell them apart by the check: mate counts
    // as success and stalemate does not.
    const Case cases[] = {
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 1, true, "Black is mated"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 1, false, "Black is stalemated"},
        {"7k/8/8/8/8/8/r7/R5K1 b - - 0 1", 1, false, "Rxa1+ and White wins nothing back"},
        {"7k/8/8/8/8/8/8/q1R3K1 b - - 0 1", 1, false, "the queen steps away"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 8)) << c.fen;
        const TPositionSnapshot before(s.root);
        EXPECT_EQ(CanWhiteRegainMaterialAfterEveryBlackMove(s.root, static_cast<BYTE>(c.plies)), c.bExpected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
    }
}

// On the fixture's positions every move listed for a gain of 3 within three
// plies forces that gain by the brute force.
TEST(ForcedMaterialGain, ListedMovesAreForcedOnTheFixture)
{
    // This counts the moves listed over the whole fixture, so that the test cannot pass because
    // the lists were all empty.
    int listed = 0;
    for (const auto& row : matesearch::LoadDirectMates(2)) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, 3, 1)) << row.fen;
        // Both demands are asked on the same root, so the second call relies on the first having
        // put the position back.
        for (const int required : {1, 3}) {
            TMove moves[kMaxMoves];
            const BYTE n = ListWhiteMovesForcingMaterialGain(setup.root, 3, static_cast<std::int16_t>(required), 0, moves);
            for (BYTE i = 0; i < n; ++i) {
                ++listed;
                EXPECT_TRUE(IsForcedGainMove(setup.root, moves[i], 3, required))
                    << row.fen << " " << matesearch::MoveCoordinates(moves[i]);
            }
        }
    }
    EXPECT_GT(listed, 0);
}
