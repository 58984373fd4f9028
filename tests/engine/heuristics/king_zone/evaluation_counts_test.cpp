// The white rooks and queens with a free line into the black king's
// neighbourhood, and whether Black can take a man on a square.
#include <gtest/gtest.h>

#include "board/square_geometry.h"
#include "engine/search/probes/capture_on_square.h"
#include "engine/heuristics/king_zone/evaluation_counts.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

// Hand-worked positions check two questions about the black king's surroundings: how many lines of
// white rooks and queens reach the squares next to it, and whether Black can legally take on a
// given square. A row starts from a fresh root with five plies, and a failed setup ends the test,
// because the queries read that board. The second test shows the two ways to a capture, by the
// king or by another man.
TEST(WhiteMajorsOnKingLines, FileRankAndDiagonalApproaches)
{
    // The count is of lines, not pieces: the lone queen on d2 scores 2 against a king on e5, once
    // for the d-file touching d4 and once for d2-e3-f4.
    struct Case {
        const char* fen;
        int expected;
        const char* why;
    } cases[] = {
        {"4k3/8/8/8/8/8/4P3/4R2K w - - 0 1", 1, "the square beside the rook is not looked at"},
        {"4k3/8/8/8/4n3/8/4P3/4R2K w - - 0 1", 0, "a knight on e4 closes the file"},
        {"4k3/8/8/8/8/8/8/3R3K w - - 0 1", 1, "the d-file runs next to the king"},
        {"4k3/8/8/8/8/8/8/2R4K w - - 0 1", 0, "the c-file is too far"},
        {"4k3/R7/8/8/8/8/8/7K w - - 0 1", 1, "along the seventh rank up to d7"},
        {"4k3/R1p5/8/8/8/8/8/7K w - - 0 1", 0, "a pawn on c7 closes the rank"},
        {"4k3/Rp6/8/8/8/8/8/7K w - - 0 1", 1, "the square beside the rook is not looked at"},
        {"8/8/8/4k3/8/8/8/6QK w - - 0 1", 1, "the queen's diagonal reaches e3 and d4"},
        {"8/8/8/4k3/8/2p5/8/Q6K w - - 0 1", 0, "a pawn on c3 closes the diagonal"},
        {"8/8/8/4k3/8/8/8/3Q3K w - - 0 1", 1, "file d, not the diagonal (e2-f3 leads away)"},
        {"4k3/8/8/8/8/8/8/3Q3K w - - 0 1", 1, "the d-file only"},
        {"8/8/8/4k3/8/8/3Q4/7K w - - 0 1", 2, "the d-file and two steps along the diagonal"},
        {"4k3/8/8/8/8/8/8/K7 w - - 0 1", 0, "no rook and no queen"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        EXPECT_EQ(CountWhiteMajorsOnBlackKingLines(root.board), c.expected) << c.fen << ": " << c.why;
        // The same answer from a board scan as from the piece-square lists.
        root.board.m_bPieceSquaresValid = 0;
        // Only the flag has changed, so the same number must come back; it need not be restored,
        // as root ends with this pass.
        EXPECT_EQ(CountWhiteMajorsOnBlackKingLines(root.board), c.expected) << c.fen << " (scan)";
    }
}

TEST(BlackCaptureOnSquare, TheKingOrAnUnpinnedMan)
{
    // The square may be empty, as in the d4 and d3 rows. In the last one the e5 knight attacks d3,
    // but leaving the e-file would expose the king on e8 to the rook on e1.
    struct Case {
        const char* fen;
        const char* square;
        bool expected;
        const char* why;
    } cases[] = {
        {"8/8/8/3Nk3/8/8/8/K7 w - - 0 1", "d5", true, "an undefended man next to the black king"},
        {"8/8/8/3Nk3/2P5/8/8/K7 w - - 0 1", "d5", false, "defended, and no other black man attacks it"},
        {"8/8/4n3/3Nk3/2P5/8/8/K7 w - - 0 1", "d5", false, "the e6 knight does not attack d5"},
        {"8/8/2n5/3N4/2P5/8/6k1/K7 w - - 0 1", "d4", true, "the c6 knight attacks d4"},
        {"8/8/2n5/8/8/8/6k1/K1R5 w - - 0 1", "d4", true, "an unpinned knight attacks d4"},
        {"4k3/8/8/4n3/8/8/8/K3R3 w - - 0 1", "d3", false, "the knight is pinned to its king"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        const int s = Sq(c.square);
        EXPECT_EQ(CanBlackCaptureOnSquare(root.board, SquareFile(s), SquareRank(s)), c.expected) << c.fen << ": " << c.why;
    }
}
