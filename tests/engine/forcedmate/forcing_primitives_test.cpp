// The forcing-move primitives of the forced-mate generators on hand-made
// positions whose answers follow from the rules of chess.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/forcedmate/candidate_filters.h"
#include "engine/forcedmate/forcing_primitives.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::TPositionSetup;

using TBuilder = BYTE (*)(TChessboard&, BYTE, TMove*);

// The moves a builder appends to an empty list, as coordinates.
std::set<std::string> Built(const char* fen, WORD plies, TBuilder build)
{
    TPositionSetup setup;
    if (!setup.SetUpWithPlies(fen, plies))
        return {"bad position"};
    const TPositionSnapshot before(setup.root);
    TMove list[kMaxMoves] = {};
    const BYTE n = build(setup.root, 0, list);
    std::set<std::string> moves;
    for (BYTE i = 0; i < n; ++i)
        moves.insert(MoveCoordinates(list[i]));
    if (!before.Matches(setup.root))
        moves.insert("position changed");
    return moves;
}

TEST(ForcingPrimitives, PromotionsAnswerTheCheck)
{
    struct Case {
        const char* fen;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"8/1P1P4/8/8/8/8/8/k3K3 w - - 0 1", {"b7b8q", "d7d8q"}},
        // A rook checks along the eighth rank: only the promotion between it and the king.
        {"r5K1/1P1PP3/8/8/8/8/8/k7 w - - 0 1", {"b7b8q", "b7a8q", "d7d8q", "e7e8q"}},
        // Double check: nothing.
        {"4k3/1P6/8/8/8/8/3n4/1r2K3 w - - 0 1", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Built(c.fen, 5, &AddWhitePromotionMoves), c.expected) << c.fen;
}

TEST(ForcingPrimitives, OneLegalMoveCountsEachPromotion)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        {"7k/5K2/6Q1/8/8/8/8/8 b - - 0 1", false},       // stalemate: no move at all
        {"7k/5K2/8/6Q1/8/8/8/8 b - - 0 1", true},        // Kh7 only
        {"8/8/8/8/8/5K2/p7/k1Q5 b - - 0 1", false},      // checkmate
        {"8/8/8/8/8/5N2/5Kp1/7k b - - 0 1", false},      // only g2-g1, in four kinds: four moves
    };
    for (const Case& c : cases) {
        TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 4)) << c.fen;
        TMove legal[kMaxMoves];
        ASSERT_EQ(GenerateLegalBlackMoves(setup.root, legal) == 1, c.expected) << c.fen;
        EXPECT_EQ(HasBlackExactlyOneLegalMove(setup.root), c.expected) << c.fen;
    }
}

TEST(ForcingPrimitives, SliderRetreatsKeepTheBattery)
{
    // The bishop a1 behind the knight d4 aims at h8 and is attacked by the rook a8.
    EXPECT_EQ(Built("r6k/8/8/8/3N4/8/8/B3K3 w - - 0 1", 5, &AddSafeWhiteSliderMoves),
              (std::set<std::string>{"a1c3", "a1b2"}));
    // Not attacked: nothing; two men between: nothing; a black man between: nothing.
    EXPECT_TRUE(Built("7k/8/8/8/3N4/8/8/B3K3 w - - 0 1", 5, &AddSafeWhiteSliderMoves).empty());
    EXPECT_TRUE(Built("r6k/8/8/4N3/3N4/8/8/B3K3 w - - 0 1", 5, &AddSafeWhiteSliderMoves).empty());
    EXPECT_TRUE(Built("r6k/8/8/8/3n4/8/8/B3K3 w - - 0 1", 5, &AddSafeWhiteSliderMoves).empty());
}

TEST(ForcingPrimitives, NoPawnPushToTheSeventhWhileInCheck)
{
    // White in check from the rook a1: the pawn on g6 may not push.
    EXPECT_TRUE(Built("7k/8/6P1/8/8/8/8/r3K3 w - - 0 1", 5, &AddWhitePawnMovesToSeventhRank).empty());
}

TEST(ForcingPrimitives, UnreachableSquareStalematesTrivially)
{
    TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("7k/8/8/8/8/8/8/K7 w - - 0 1", 5));
    EXPECT_TRUE(DoAllMovesToSquareStalemateBlack(setup.root, 36)); // e5: no white man reaches it
    EXPECT_FALSE(DoAllMovesToSquareStalemateBlack(setup.root, 9)); // b2: the king goes there, Black moves on
}

TEST(ForcingPrimitives, MateThreatAddersNeedMoreThanOnePly)
{
    // Bxg7 would threaten nothing; with 1 ply left no adder looks at all.
    for (TBuilder build : {&AddSafeCapturesWithMateThreat, &AddPawnStepsWithMateThreat, &AddSafeBishopMovesWithMateThreat,
                           &AppendNonCheckingQueenOrCheckerCaptures})
        EXPECT_TRUE(Built("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 1, build).empty());
    // Ra8 mates whenever Black passes, so every pawn step threatens it; with
    // Black's f-pawn gone the king has f7 and no step threatens anything.
    EXPECT_EQ(Built("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 5, &AddPawnStepsWithMateThreat),
              (std::set<std::string>{"f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4"}));
    EXPECT_TRUE(Built("6k1/6pp/8/8/8/8/5PPP/R5K1 w - - 0 1", 5, &AddPawnStepsWithMateThreat).empty());
}

TEST(ForcingPrimitives, LoneQueenCapturesOnlyWithoutRooks)
{
    EXPECT_EQ(Built("6k1/8/8/3q4/8/8/8/3RK3 w - - 0 1", 5, &AddCapturesOfLoneBlackQueen),
              (std::set<std::string>{"d1d5"}));
    EXPECT_TRUE(Built("r5k1/8/8/3q4/8/8/8/3RK3 w - - 0 1", 5, &AddCapturesOfLoneBlackQueen).empty());
    EXPECT_TRUE(Built("q5k1/8/8/3q4/8/8/8/3RK3 w - - 0 1", 5, &AddCapturesOfLoneBlackQueen).empty());
}

// A capture that needs no probe is listed as the generator gives it, even when a
// pin makes it illegal (the knight on d2 and on c3 cannot leave its line).
TEST(ForcingPrimitives, OfficerCapturesAreListedWithoutAProbe)
{
    struct Case {
        const char* fen;
        TBuilder build;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"7k/8/8/8/1b6/1q6/3N4/4K3 w - - 0 1", &AddCapturesOfLoneBlackQueen, {"d2b3"}},
        {"8/8/5k2/8/4r3/K1N4r/8/8 w - - 0 1", &AddCapturesOfBlackKingZoneDefenders, {"c3e4"}},
        // An unpinned knight: the same capture, legal.
        {"8/8/5k2/8/4r3/2N5/8/K6r w - - 0 1", &AddCapturesOfBlackKingZoneDefenders, {"c3e4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Built(c.fen, 7, c.build), c.expected) << c.fen;
}

TEST(ForcingPrimitives, SwitchBeyondTheLevelsLeavesTheListAlone)
{
    TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 5));
    TMove list[kMaxMoves];
    list[0] = TMove{7, 7, 7, 7};
    EXPECT_EQ(GenerateFFMCandidates<ffm::Verify>(setup.root, 13, list, 0), 0);
    EXPECT_EQ(list[0], (TMove{7, 7, 7, 7}));
    TMove nine[kMaxMoves], ten[kMaxMoves];
    const BYTE n9 = GenerateFFMCandidates<ffm::NoVerify>(setup.root, 9, nine, 0);
    ASSERT_EQ(GenerateFFMCandidates<ffm::NoVerify>(setup.root, 10, ten, 0), n9);
    for (BYTE i = 0; i < n9; ++i)
        EXPECT_TRUE(IsSameMove(nine[i], ten[i]));
    // Ra8 mates: every level lists it.
    for (const BYTE level : {0, 3, 5, 9}) {
        TMove moves[kMaxMoves];
        const BYTE n = GenerateFFMCandidates<ffm::Verify>(setup.root, level, moves, 0);
        bool bFound = false;
        for (BYTE i = 0; i < n; ++i)
            bFound = bFound || MoveCoordinates(moves[i]) == "a1a8";
        EXPECT_TRUE(bFound) << int(level);
    }
}

} // namespace
