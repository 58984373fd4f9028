// The safe checking move of one white man: built from the kings' geometry,
// kept when legal and when Black does not attack the square it lands on.
#include <gtest/gtest.h>

#include <string>

#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "engine/search/probes/safe_checking_move.h"

// Many rows sit next to a near twin that differs in one detail, so the answer turns on that detail
// alone: without the knight on c8 the rook a6 reaches a8, and with the black rook on d8 instead of
// e8 the knight e4 is free to jump.
TEST(SafeCheckingMove, OneManByItsCheckingGeometry)
{
    struct Case {
        const char* fen;
        // 5 in the rows with White to move and 4 in those with Black to move: the count goes with
        // the side named in the FEN.
        WORD plies;
        const char* square;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"2N1k3/5p2/R7/8/8/8/8/7K w - - 0 1", 5, "a6", false, "the only check, Re6, lands where the f7 pawn takes"},
        {"4k3/5p2/R7/8/8/8/8/7K w - - 0 1", 5, "a6", true, "Ra8 is a second, safe check"},
        {"4r3/5k2/8/8/4N3/8/8/4K3 w - - 0 1", 5, "e4", false, "the knight is pinned to its king"},
        {"3r4/5k2/8/8/4N3/8/8/4K3 w - - 0 1", 5, "e4", true, "unpinned, Ng5 checks safely"},
        {"8/5k2/8/8/8/8/8/4K2R w K - 0 1", 5, "e1", true, "castling puts the rook on f1 with the f-file open"},
        {"8/4k3/8/8/8/8/8/4K2R w K - 0 1", 5, "e1", false, "the king is not on the f-file: castling does not check"},
        {"8/5k2/8/2b5/8/8/8/4K2R w K - 0 1", 5, "e1", false, "g1 is attacked: no castling"},
        {"4k3/8/8/8/8/4K3/8/4R3 w - - 0 1", 5, "e3", true, "the king steps off the file and uncovers the rook"},
        {"4k3/8/8/8/3P1P2/3PKP2/3P1P2/4R3 w - - 0 1", 5, "e3", false, "steps along the file uncover nothing"},
        {"4k3/6P1/8/8/8/8/8/K7 w - - 0 1", 5, "g7", true, "g8=Q checks along the eighth rank"},
        {"4kB2/6P1/8/8/8/8/8/K7 w - - 0 1", 5, "g7", false, "f8 is held: no promotion checks"},
        {"8/6P1/7k/8/8/8/8/K7 w - - 0 1", 5, "g7", true, "g8=N checks the king on h6"},
        {"4k3/5p2/R7/8/8/8/8/7K b - - 0 1", 4, "a6", true, "Black to move: the answer after Black passes"},
        {"4k3/8/R7/8/8/8/8/4R2K b - - 0 1", 4, "a6", false, "Black in check cannot pass"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        // Copied after the set-up and before the question, so the byte comparison below catches a
        // trial move that was not taken back even when the answer itself is right.
        const TChessboard before = setup.root;
        EXPECT_EQ(HasWhiteFigureDirectionalMove(setup.root, Sq(c.square)), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen << ": the position changed";
    }
}
