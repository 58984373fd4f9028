// The threat tests of the forcing-move generators against a plain minimax:
// Black passes, and White mates within the test's reach.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/forcedmate/threat_predicates.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"

namespace {

struct TReach {
    int exact = 0;     // White's mate within this many moves decides the test
    bool bSound = false; // the test may miss mates: true only implies the mate
};

// The pass position of Black, kept apart from the slots the tests reuse.
bool PassOf(const TChessboard& position, TChessboard& pass)
{
    TChessboard* copy = MakeBlackPassOnChildCopy(position);
    if (copy == nullptr)
        return false;
    // Copied by value because the minimax reads the pass only after the tested function has run,
    // when the pointed-to slot may hold another position.
    pass = *copy;
    return true;
}

// Runs one threat test and the minimax on the same position. With bSound false the two answers
// must be equal. With bSound true a yes must be backed by a mate, while a no is accepted unless
// White mates in one.
void ExpectAgreesWithMinimax(TChessboard& position, bool (*test)(TChessboard&), int reach, bool bSound, const char* name)
{
    TChessboard pass;
    // With Black in check, or with no pass position to be had, nothing is compared and no failure
    // is reported.
    if (position.m_chBlackKingChecker != NO_CHECKER || !PassOf(position, pass))
        return;
    // White moves first after the pass, so n plies hold (n + 1) / 2 White moves: with 3 plies left
    // a reach of 4 is cut to 2. Without the cut the minimax could find mates too deep for the
    // plies the test has.
    const int moves = std::min(reach, (pass.m_shPliesLeft + 1) / 2);
    const TPositionSnapshot before(position);
    const bool answer = test(position);
    EXPECT_TRUE(before.Matches(position)) << name;
    const bool bMateInOne = bruteforce::WhiteMatesIn(pass, 1);
    // The deeper search runs only when there is no mate in one and more than one move is allowed.
    const bool bMate = bMateInOne || (moves > 1 && bruteforce::WhiteMatesIn(pass, moves));
    if (bSound) {
        if (answer) {
            EXPECT_TRUE(bMate) << name << " " << position.GetFENString(false);
        }
        if (bMateInOne) {
            EXPECT_TRUE(answer) << name << " " << position.GetFENString(false);
        }
    } else {
        EXPECT_EQ(answer, bMate) << name << " " << position.GetFENString(false) << " plies " << position.m_shPliesLeft;
    }
}

// Positions with Black to move after a random line from every fixture position.
template <class F>
int ForEachBlackPosition(int count, unsigned seed, F&& visit)
{
    int visited = 0;
    positionwalk::Walk(
        count, seed,
        [&](TChessboard& position) {
            if (position.IsWhiteToMove() || position.m_shPliesLeft < 4 || position.m_chBlackKingChecker != NO_CHECKER)
                return;
            // Counts positions that pass the filter, including those where the comparison later
            // returns early for want of a pass.
            ++visited;
            visit(position);
        },
        3);
    return visited;
}

TEST(ForcedMateThreatTests, ExactTestsAgreeWithPassThenMate)
{
    const int visited = ForEachBlackPosition(2400, 31u, [](TChessboard& position) {
        ExpectAgreesWithMinimax(position, &IsMateInOneThreat, 1, false, "mate in one");
        ExpectAgreesWithMinimax(position, &IsMateThreatAfterBlackPass, 2, false, "mate in two");
        ExpectAgreesWithMinimax(position, &IsMateInThreeThreat, 3, false, "mate in three");
        ExpectAgreesWithMinimax(position, &IsMateInFourThreat, 4, false, "mate in four");
    });
    // Guards against an empty success: a walk that yielded hardly any positions would otherwise
    // pass without comparing anything.
    EXPECT_GT(visited, 500);
}

TEST(ForcedMateThreatTests, NarrowTestsFindOnlyMates)
{
    // A seed other than the exact tests' 31 gives this walk its own random lines.
    const int visited = ForEachBlackPosition(2400, 32u, [](TChessboard& position) {
        ExpectAgreesWithMinimax(position, &IsNarrowMateInThreeThreat, 3, true, "narrow mate in three");
        ExpectAgreesWithMinimax(position, &IsMateInTwoByCheckThreat, 2, true, "mate in two by check");
        ExpectAgreesWithMinimax(position, &IsMateInFiveThreat, 5, true, "mate in five");
    });
    EXPECT_GT(visited, 500);
}

TEST(ForcedMateThreatTests, CheckedKingNeverCountsAsThreatened)
{
    // Walks directly, since ForEachBlackPosition drops the very positions with Black in check that
    // are wanted here.
    positionwalk::Walk(800, 33u, [](TChessboard& position) {
        if (position.IsWhiteToMove() || position.m_chBlackKingChecker == NO_CHECKER)
            return;
        for (bool (*test)(TChessboard&) : {&IsNarrowMateInThreeThreat, &IsMateInTwoByCheckThreat, &IsMateInThreeThreat,
                                            &IsMateInFourThreat, &IsMateInFiveThreat})
            EXPECT_FALSE(test(position));
    }, 3);
}

} // namespace
