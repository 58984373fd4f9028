// The strictness of the surrounded-king heuristic with White's safe checks,
// and the double check that keeps the black king boxed in.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "support/mate_search_setup.h"
#include "engine/heuristics/selection/double_check_confinement.h"
#include "engine/heuristics/selection/surrounded_strictness.h"

namespace {

struct TPosition {
    matesearch::TSearchSetup setup;
    explicit TPosition(const std::string& fen) { EXPECT_TRUE(setup.SetUp(fen, 4, 1)); }
    TChessboard& R() { return setup.root; }
    std::set<std::string> SafeChecks()
    {
        TMove moves[kMaxMoves];
        const BYTE n = CollectSafeWhiteChecks(R(), 255, moves);
        std::set<std::string> texts;
        for (BYTE i = 0; i < n; ++i)
            texts.insert(matesearch::MoveCoordinates(moves[i]));
        return texts;
    }
};

TEST(SafeWhiteChecks, ACheckingPieceTheKnightCanTakeIsLeftOut)
{
    // The knight on c6 guards d4 and d8; h5 and h1 are out of its reach.
    TPosition t("7k/8/2n5/8/8/8/8/K2Q4 w - - 0 1");
    const std::set<std::string> checks = t.SafeChecks();
    EXPECT_FALSE(checks.count("d1d4"));
    EXPECT_FALSE(checks.count("d1d8"));
    EXPECT_TRUE(checks.count("d1h5"));
    EXPECT_TRUE(checks.count("d1h1"));
}

TEST(SafeWhiteChecks, KingStepsCountOnlyWhenTheyUncoverTheRook)
{
    TPosition t("7k/8/8/8/7K/8/8/7R w - - 0 1");
    const std::set<std::string> checks = t.SafeChecks();
    EXPECT_TRUE(checks.count("h4g4"));
    EXPECT_FALSE(checks.count("h4h3"));
    EXPECT_FALSE(checks.count("h4h5"));
}

TEST(SurroundedStrictness, TwoFlightSquaresChangeNothing)
{
    TPosition t("7k/8/8/8/8/8/8/K2Q4 w - - 0 1");
    ChooseSurroundedStrictness(t.R());
    EXPECT_EQ(t.setup.context->m_heuristicParams.SurroundedStrict(), 0);
}

TEST(DoubleCheckConfinement, TableOfBatteries)
{
    const struct {
        const char* fen;
        bool bConfined;
        const char* why;
    } cases[] = {
        // Nd8-f7 checks with knight and rook; g8 is the rook's, g7 and h7 are Black's own.
        {"R2N3k/6pp/8/8/8/8/8/K7 w - - 0 1", true, "no flight square after the double check"},
        // Without the pawns the king steps to g7 and finds three flight squares there.
        {"R2N3k/8/8/8/8/8/8/K7 w - - 0 1", false, "a king step reaches room"},
        // The white king is never a front man.
        {"R3K2k/6pp/8/8/8/8/8/8 w - - 0 1", false, "white king in front of the rook"},
        // No queen, rook or bishop: no battery at all.
        {"3N3k/6pp/8/8/8/8/8/K7 w - - 0 1", false, "no line piece"},
    };
    for (const auto& c : cases) {
        TPosition t(c.fen);
        const TChessboard before = t.R();
        EXPECT_EQ(HasDoubleCheckConfiningBlackKing(t.R()), c.bConfined) << c.fen << ": " << c.why;
        EXPECT_EQ(std::memcmp(&before, &t.R(), sizeof before), 0) << c.fen;
    }
}

} // namespace
