// The pattern mate-in-two test never claims a mate that brute force refutes,
// on the positions of the three-movers' first moves and on random positions,
// and finds the mates of its patterns.
#include <gtest/gtest.h>

#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "support/short_mate_answers.h"
#include "engine/heuristics/mate_patterns/pattern_mate_in_two.h"

namespace {

TEST(PatternMateInTwo, ClaimsOnlyMatesOnThreeMoverPositions)
{
    // Only a claimed mate must be true; a failure proves nothing, so the
    // report's missed mates are not counted against the pattern test.
    int claims = 0;
    int wrong = 0;
    const auto pattern = [&](TChessboard& p) {
        const bool bClaim = FindPatternMateInTwo(p);
        if (bClaim && p.m_shPliesLeft <= 3) {
            ++claims;
            wrong += bruteforce::WhiteMatesIn(p, 2) ? 0 : 1;
        }
        return false;
    };
    const shortmateanswers::TReport report = shortmateanswers::CheckOnThreeMovers(pattern, pattern, 1);
    EXPECT_GT(report.positions, 10000);
    EXPECT_GT(claims, 20);
    EXPECT_EQ(wrong, 0);
}

TEST(PatternMateInTwo, ClaimsOnlyMatesOnRandomPositions)
{
    int whiteToMove = 0;
    int claims = 0;
    const int visited = positionwalk::Walk(4000, 41, [&](TChessboard& p) {
        if (!p.IsWhiteToMove() || p.m_shPliesLeft < 3)
            return;
        ++whiteToMove;
        const TChessboard before = p;
        if (FindPatternMateInTwo(p)) {
            ++claims;
            EXPECT_TRUE(bruteforce::WhiteMatesIn(p, 2)) << p.GetFENString(true);
        }
        EXPECT_TRUE(positionwalk::SameRecord(before, p));
    }, 5);
    EXPECT_GE(visited, 4000);
    EXPECT_GT(whiteToMove, 1500);
}

struct TPatternCase {
    const char* fen;
    bool bMate;
    const char* what;
};

TEST(PatternMateInTwo, WorkedExamples)
{
    const TPatternCase cases[] = {
        {"4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1", true, "castling along the open f-file"},
        {"5r1k/4P3/6K1/8/8/8/8/8 w - - 0 1", true, "pawn on e7 takes on f8 and promotes"},
        {"5r2/6Pk/8/6K1/8/8/8/8 w - - 0 1", false, "knight promotion on f8 checks but does not mate"},
        {"8/8/3k4/8/8/8/3P4/3K4 w - - 0 1", false, "king and pawn against a free king"},
        {"3k4/8/8/3N4/8/8/8/3RK3 w - - 0 1", false, "knight in front of the rook, the king free"},
        {"2rkr3/2p1p3/8/3N4/8/8/8/3RK3 w - - 0 1", true, "knight in front of the rook, the king boxed in"},
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", true, "rook to the back rank"},
        {"6k1/2r2ppp/8/8/8/8/8/1R4K1 w - - 0 1", false, "mate in two needing a quiet second move"},
        // b7xa8=Q gives no check (the knight on c8 stands between, pinned), and
        // Kh7, Black's only reply, allows Qh1 mate: the new queen is the
        // capturing man aimed at the king through one man.
        {"r1n4k/1P3K2/8/8/8/8/8/8 w - - 0 1", true, "a capture that promotes, the new queen aimed through one man"},
    };
    for (const TPatternCase& c : cases) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(s.SetUp(c.fen, 2, 1, 11)) << c.fen;
        const bool bTruth = bruteforce::WhiteMatesIn(s.root, 2);
        const bool bFound = FindPatternMateInTwo(s.root);
        EXPECT_EQ(bFound, c.bMate) << c.what;
        if (bFound) {
            EXPECT_TRUE(bTruth) << c.what;
        }
    }
}

} // namespace
