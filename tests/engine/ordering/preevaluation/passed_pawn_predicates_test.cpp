// The passed-pawn and pawn-race tests of the scoring rules, each row's answer
// reasoned out from the square of the pawn, the kings and the men in the way.
#include <gtest/gtest.h>

#include "board/square_lists.h"
#include "engine/ordering/preevaluation/passed_pawn_predicates.h"
#include "support/fen_root.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"

namespace {

using TRoot = TFenRoot;

} // namespace

TEST(PassedPawnTests, UnstoppablePawn)
{
    struct Case {
        const char* fen; // after the pawn's move, Black to move
        int fromRank, file, rank;
        bool unstoppable;
    };
    const Case cases[] = {
        // e2-e4: counted from e3, four moves to go against the king's six from a2.
        {"8/8/8/8/4P3/8/k7/7K b - - 0 1", 1, 4, 3, true},
        // e3-e4 with the king on a3: Kb4 enters the square.
        {"8/8/8/8/4P3/k7/8/7K b - - 0 1", 2, 4, 3, false},
        // The same king, but White's rook supports the pawn three files off.
        {"8/8/8/8/4P3/k7/8/R6K b - - 0 1", 2, 4, 3, true},
        // A black pawn on d6 beside the pawn's way.
        {"8/8/3p4/8/4P3/8/k7/7K b - - 0 1", 1, 4, 3, false},
        // A black rook.
        {"r7/8/8/8/4P3/8/k7/7K b - - 0 1", 1, 4, 3, false},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = *r;
        EXPECT_EQ(IsWhitePawnUnstoppable(*r, c.fromRank, c.file, c.rank), c.unstoppable) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, *r)) << c.fen;
    }
}

TEST(PassedPawnTests, KnightCatchesPawn)
{
    // Nc6 catches e5 from e7 (above it on its file), from e5 itself or from d4.
    TRoot open("4k3/8/2n5/8/8/8/8/4K3 b - - 0 1");
    EXPECT_TRUE(CanBlackKnightCatchWhitePawn(*open, Sq("c6"), 4, 4));
    // Ra7, Ra5 and Qa4 cover those three squares, and Black guards none of them.
    TRoot covered("7k/R7/2n5/R7/Q7/8/8/4K3 b - - 0 1");
    EXPECT_FALSE(CanBlackKnightCatchWhitePawn(*covered, Sq("c6"), 4, 4));
    // From a1 the knight's jumps to b3 and c2 are no catch of e5.
    TRoot far("4k3/8/8/8/8/8/8/n3K3 b - - 0 1");
    EXPECT_FALSE(CanBlackKnightCatchWhitePawn(*far, Sq("a1"), 4, 4));
    // The knight on the pawn's square itself.
    EXPECT_FALSE(CanBlackKnightCatchWhitePawn(*open, Sq("c6"), 2, 5));
    // From h1 no jump catches e5 at once, but one step later: 1...Ng3 2.e6 Nf5
    // 3.e7 Nxe7.
    TRoot later("k7/8/8/4P3/8/8/8/K6n b - - 0 1");
    EXPECT_TRUE(CanBlackKnightCatchWhitePawn(*later, Sq("h1"), 4, 4));
    EXPECT_TRUE(CanKnightCatchPawnAhead(*later, Sq("g3"), 4, 5, Sq("h1"))) << "Nf5 from g3 against e6";
}

TEST(PassedPawnTests, OutsidePassedPawns)
{
    TRoot r("k7/8/8/7P/8/8/P7/4K3 w - - 0 1");
    EXPECT_TRUE(HasOutsidePassedPawnAboveRank(*r, Sq("a2"))); // h5 runs, the king on a8 far
    EXPECT_FALSE(HasOutsidePassedPawnAboveRank(*r, Sq("h5"))); // nothing above rank 5

    // b5 and h5 against the king on g7: b5 is the farther one and runs.
    TRoot pair("8/6k1/8/1P5P/8/8/8/4K3 w - - 0 1");
    EXPECT_TRUE(HasOtherOutsidePassedPawnOnRank(*pair, Sq("h5")));
    EXPECT_FALSE(HasOtherOutsidePassedPawnOnRank(*pair, Sq("b5")));
    TRoot single("8/6k1/8/7P/8/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(HasOtherOutsidePassedPawnOnRank(*single, Sq("h5")));
}

TEST(PassedPawnTests, PassedPawnBelowOnFile)
{
    TRoot free("4k3/8/8/4P3/8/4P3/8/4K3 w - - 0 1");
    EXPECT_TRUE(HasPassedWhitePawnBelowOnFile(*free, Sq("e7"))); // e5 meets nothing
    TRoot met("4k3/3p4/8/4P3/8/4P3/8/4K3 w - - 0 1");
    EXPECT_FALSE(HasPassedWhitePawnBelowOnFile(*met, Sq("e7"))); // d7 meets e5 and e3
    TRoot black("4k3/8/4p3/4P3/8/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(HasPassedWhitePawnBelowOnFile(*black, Sq("e7"))); // e6 first
}

TEST(PassedPawnTests, StalemateAfterBlockingPawn)
{
    struct Case {
        const char* fen;
        const char* pawn;
        const char* blocker;
        bool stalemate;
    };
    const Case cases[] = {
        // Re4 blocks e5; Qc7 holds a7, b7 and b8 and the king is not in check.
        {"k7/2Q5/8/4p3/8/8/8/4R2K w - - 0 1", "e5", "e1", true},
        // e4 is taken already.
        {"k7/2Q5/8/4p3/4P3/5B2/8/7K w - - 0 1", "e5", "f3", false},
        // h6 can still move.
        {"k7/2Q5/7p/4p3/8/3B4/8/7K w - - 0 1", "e5", "d3", false},
        // The king keeps a square.
        {"k7/8/2P5/4p3/8/5B2/8/7K w - - 0 1", "e5", "f3", false},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = *r;
        const int p = Sq(c.pawn);
        EXPECT_EQ(IsStalemateAfterBlockingPawnBy(*r, SquareFile(p), SquareRank(p), Sq(c.blocker)), c.stalemate) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, *r)) << c.fen;
    }
}

TEST(PassedPawnTests, FileBelowSquare)
{
    TRoot r("4k3/8/8/3r4/8/8/8/R3K3 w - - 0 1");
    const TChessboard before = *r;
    EXPECT_TRUE(IsFileBelowSquareEmpty(*r, Sq("d5")));
    EXPECT_FALSE(IsFileBelowSquareEmpty(*r, Sq("e4"))); // the white king on e1
    EXPECT_TRUE(IsFileBelowSquareAttackedByWhite(*r, Sq("d5"))); // Ra1 covers d1
    EXPECT_FALSE(IsFileBelowSquareAttackedByWhite(*r, Sq("h5")));
    EXPECT_TRUE(positionwalk::SameRecord(before, *r));
}

TEST(PassedPawnTests, RunningPawnsOnTheFileNeedTheRaceLists)
{
    // The race lists are empty until the pawn-race search fills them, so no
    // pawn is most advanced yet and no file is blocked.
    TRoot r("4k3/8/8/8/8/8/3p4/4K3 w - - 0 1");
    TSquareList24 out;
    CollectMostAdvancedRunningBlackPawns(*r, out);
    EXPECT_EQ(out.Count(), 0);
    EXPECT_FALSE(HasRunningBlackPawnOnPawnFile(*r, Sq("d3"), Sq("d4")));
}
