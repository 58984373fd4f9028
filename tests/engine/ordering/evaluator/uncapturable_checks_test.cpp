// Checks among a node's candidate moves whose checker Black cannot take, on
// positions whose captures are counted by hand, and the target-square drivers
// without a target.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/ordering/evaluator/uncapturable_checks.h"

namespace {

TEST(UncapturableChecks, CandidateMoves)
{
    struct TCase {
        const char* fen;
        const char* move;
        bool expected;
        const char* why;
    };
    // The first eight rows form pairs that share a position or differ by one black piece. After
    // e2e4 the pawn checks the king on f5 and the c3 knight guards it, yet a black pawn on d4
    // still removes it by dxe3. After e6c4 the checker is the rook on e1, not the bishop that
    // moved.
    const TCase cases[] = {
        {"8/8/8/5k2/3p4/2N5/4P3/4K3 w - - 0 1", "e2e4", false, "taken en passant by the d4 pawn"},
        {"8/8/8/5k2/8/2N5/4P3/4K3 w - - 0 1", "e2e4", true, "covered by the knight, no pawn beside"},
        {"4k3/8/8/1NP5/8/8/8/4K3 w - - 0 1", "b5d6", true, "knight check from a covered square"},
        {"3rk3/8/8/1NP5/8/8/8/4K3 w - - 0 1", "b5d6", false, "the d8 rook takes the knight"},
        {"4k3/8/4B3/8/8/8/8/4R1K1 w - - 0 1", "e6c4", true, "uncovered rook check, bishop away"},
        {"4k3/8/4B3/8/8/8/8/4R1K1 w - - 0 1", "e6d7", false, "the bishop next to the king, uncovered"},
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2d3", true, "the king step uncovers the rook"},
        {"4k3/8/8/8/8/8/4K3/4R3 w - - 0 1", "e2e3", false, "a step along the line"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1d2", false, "no check"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 2)) << c.fen;
        TChessboard& b = root.board;
        // The list handed over begins at the second element, so the a1a1 entry lies just before it
        // and is not among the candidates.
        const TMove moves[2] = {matesearch::ParseCoordinates("a1a1"), matesearch::ParseCoordinates(c.move)};
        b.m_pSearchContext->m_preEvaluationState.HandCurrentMoves(moves + 1, 1);
        // Copied after the list is handed over; the byte comparison covers the board record, not
        // the context it points to.
        const TChessboard before = b;
        EXPECT_EQ(HasWhiteUncapturableCheckInMoveList(b), c.expected) << c.fen << " " << c.move << ": " << c.why;
        EXPECT_EQ(std::memcmp(&before, &b, sizeof before), 0) << c.fen;
        // Same pointer with count 0: in the rows expecting true, a checking move still lies there,
        // so only the count can make the answer false.
        b.m_pSearchContext->m_preEvaluationState.HandCurrentMoves(moves + 1, 0);
        EXPECT_FALSE(HasWhiteUncapturableCheckInMoveList(b)) << "an empty list";
    }
}

TEST(UncapturableChecks, NoTargetSquareNoLine)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 2));
    TChessboard& b = root.board;
    b.m_pSearchContext->m_preEvaluationState.SetKeySquare(-1);
    // No piece stands on h7, so this move cannot belong to the position; one comparison after all
    // three calls shows whether any of them wrote to it.
    TMove out = matesearch::ParseCoordinates("h7h8q");
    const TMove kept = out;
    EXPECT_EQ(FindShortestTargetSquareLine(b, out), 0);
    EXPECT_EQ(FindShortestGuardedTargetSquareLine(b, out), 0);
    EXPECT_EQ(FindShortestTargetSquareLineUpToFour(b, out), 0);
    EXPECT_EQ(out, kept);
}

} // namespace
