// Position queries the scoring rules ask: black pawns in a rectangle, a white
// line piece's pin, a black pawn's step, a white pawn below a rank, a
// bishop's inner step, and every black reply losing at once (checked against
// the brute-force mate search).
#include <gtest/gtest.h>

#include <vector>

#include "board/pawn_bands.h"
#include "board/pins.h"
#include "board/square_lists.h"
#include "engine/ordering/evaluator/scoring_rule_services.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "support/squares.h"

namespace {

TEST(ScoringRuleServices, BoardQueries)
{
    // The arguments after the board are the first file, the lowest rank and the last file, counted
    // from 0, and the rectangle reaches upwards from that rank. With 1, 5, 1 it starts at b6 and
    // finds the pawn; with 0, 0, 0 it starts at a1 and still finds the one on a2.
    const TChessboard pawns = placement::Board("k7/8/1p6/8/8/8/p6K/8");
    EXPECT_TRUE(HasBlackPawnInRect(pawns, 1, 5, 1)) << "b6 on file b from rank 6";
    EXPECT_FALSE(HasBlackPawnInRect(pawns, 1, 6, 1)) << "nothing on b7";
    EXPECT_TRUE(HasBlackPawnInRect(pawns, 0, 0, 0)) << "a2 from the first rank";
    EXPECT_FALSE(HasBlackPawnInRect(pawns, 2, 0, 7)) << "files c to h hold none";

    struct PinCase {
        const char* placement;
        const char* piece;
        bool bExpected;
        const char* why;
    };
    // A pin needs exactly one man between the white piece and the king, on a line the white piece
    // moves along, and that man must be a black figure that cannot itself move along the line.
    // From d5 the way to a8 is c6, b7: a knight on b7 counts, a bishop or a pawn there does not.
    const PinCase pins[] = {
        {"k7/1n6/8/3B4/8/8/8/7K", "d5", true, "the knight on b7 is pinned on the diagonal"},
        {"k7/1b6/8/3B4/8/8/8/7K", "d5", false, "a black bishop moves along the diagonal"},
        {"k7/1p6/8/3B4/8/8/8/7K", "d5", false, "a pawn does not count"},
        {"k7/1n6/2n5/3B4/8/8/8/7K", "d5", false, "two men on the way"},
        {"k7/1n6/8/3R4/8/8/8/7K", "d5", false, "a rook does not pin on a diagonal"},
        {"k2r4/8/8/Q7/8/8/8/7K", "a5", false, "no man between queen and king on a8"},
        {"kn5R/8/8/8/8/8/8/7K", "h8", true, "the rook pins the knight on the back rank"},
    };
    for (const PinCase& c : pins)
        EXPECT_EQ(DoesWhitePiecePinToBlackKing(placement::Board(c.placement), Sq(c.piece)), c.bExpected)
            << c.placement << ": " << c.why;

    EXPECT_TRUE(CanSomeBlackPawnAdvance(placement::Board("k7/8/8/3p4/8/8/8/7K")));
    EXPECT_FALSE(CanSomeBlackPawnAdvance(placement::Board("k7/8/8/3p4/3P4/8/8/7K"))) << "blocked";
    // The step d5-d4 would open the fifth rank between the rook on h5 and the king on a5. In the
    // next case the same step stays on the d-file between rook and king, so the pin does not
    // forbid it.
    EXPECT_FALSE(CanSomeBlackPawnAdvance(placement::Board("8/8/8/k2p3R/8/8/8/7K"))) << "pinned along the rank";
    EXPECT_TRUE(CanSomeBlackPawnAdvance(placement::Board("3k4/8/8/3p4/8/8/8/3R3K"))) << "pinned along its file";

    const TChessboard white = placement::Board("k7/8/8/8/8/8/4P3/7K");
    // The rank counts from 0 and is exclusive: the pawn on e2 has rank 1, which is below 2 but not
    // below 1.
    EXPECT_TRUE(HasWhitePawnOnFileBelowRank(white, 4, 2));
    EXPECT_FALSE(HasWhitePawnOnFileBelowRank(white, 4, 1));
    EXPECT_FALSE(HasWhitePawnOnFileBelowRank(white, 3, 7));

    // From a1 the one neighbouring diagonal square is b2, so its occupant decides the answer: a
    // white man blocks the step, a black one can be taken.
    EXPECT_TRUE(HasBishopFreeInnerStep(placement::Board("k7/8/8/8/8/8/8/B6K"), Sq("a1"))) << "b2";
    EXPECT_FALSE(HasBishopFreeInnerStep(placement::Board("k7/8/8/8/8/8/1P6/B6K"), Sq("a1"))) << "b2 held";
    EXPECT_TRUE(HasBishopFreeInnerStep(placement::Board("k7/8/8/8/8/8/1p6/B6K"), Sq("a1"))) << "b2 a black man";
}

TEST(ScoringRuleServices, EveryBlackReplyLosesAtOnce)
{
    struct Case {
        const char* fen; // Black to move
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false, "stalemated without check is no loss"},
        {"7k/8/6KQ/8/8/8/8/8 b - - 0 1", true, "every king move meets a mate"},
        {"7k/8/5K2/8/8/8/8/6Q1 b - - 0 1", true, "Kh7 Qg7# and Kh8 has nothing else"},
        {"7k/8/5K2/8/8/8/8/1Q6 b - - 0 1", false, "Kg8 is met by no mate"},
        {"6rk/8/5K2/8/8/8/8/6Q1 b - - 0 1", false, "the rook has moves that hold"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 6));
        // The brute force confirms the expected value itself before the rule is compared with it,
        // so a wrong table row shows up as such. Its count of 2 goes with a budget of 1 ply for
        // White after Black's reply.
        EXPECT_EQ(bruteforce::BlackLosesWithin(root.board, 2), c.bExpected) << c.fen << ": the truth";
        EXPECT_EQ(DoesEveryBlackReplyLoseWithin(root.board, 1), c.bExpected) << c.fen << ": " << c.why;
    }
    // With no ply left for Black's reply (a white node's last ply scored) there is nothing to look at.
    perft::TRoot root;
    // This is the position that answers true in the table above, so the false below comes from the
    // missing plies alone.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7k/8/6KQ/8/8/8/8/8 b - - 0 1", 6));
    root.board.m_shPliesLeft = 0;
    EXPECT_FALSE(DoesEveryBlackReplyLoseWithin(root.board, 1));
}

// Longer budgets: after each black reply White mates within 3, 5 or 7 plies,
// compared with the brute force on the fixture's mates in 2, 3 and 4 after
// their key and after another legal first move.
TEST(ScoringRuleServices, EveryBlackReplyLosesWithinLongerBudgets)
{
    int keyed = 0, compared = 0;
    for (const int n : {2, 3, 4}) {
        int row = 0;
        for (const auto& mate : matesearch::LoadDirectMates(n)) {
            // Samples rows 0, 7, 14 and so on of the mates in 2 and 3, and rows 0, 8, 16 of the
            // mates in 4.
            if (row++ % (n == 4 ? 8 : 7) != 0)
                continue;
            perft::TRoot root;
            ASSERT_TRUE(matesearch::SetUpWithPlies(root, mate.fen, static_cast<WORD>(2 * n + 1)));
            TMove moves[kMaxMoves];
            const BYTE count = bruteforce::LegalMoves(root.board, moves);
            int tried = 0;
            for (BYTE i = 0; i < count && tried < 2; ++i) {
                // Moves generated before the first key are passed over; that key is compared, then
                // the move right after it, if there is one. The second move may be a key as well,
                // which is why keys are counted by this flag and not by their turn.
                const bool bKey = mate.keys.count(matesearch::MoveCoordinates(moves[i])) != 0;
                if (tried == 0 && !bKey)
                    continue; // the key first
                TChessboard* after = perft::ChildSlot(root.board);
                // MakeMove gets a copy, so moves[i] stays as generated for the messages below.
                TMove move = moves[i];
                ASSERT_TRUE(bruteforce::MakeMove(*after, move));
                // A mate in n takes 2n - 1 plies; without the first move and Black's reply 2n - 3
                // are left, so n = 2, 3, 4 gives budgets of 1, 3 and 5.
                const int depth = 2 * n - 3; // White's plies after Black's reply
                const bool bTruth = bruteforce::BlackLosesWithin(*after, n);
                EXPECT_EQ(DoesEveryBlackReplyLoseWithin(*after, depth), bTruth)
                    << mate.fen << " " << matesearch::MoveCoordinates(moves[i]) << " within " << depth;
                if (bKey)
                    EXPECT_TRUE(bTruth) << mate.fen << ": the key mates";
                keyed += bKey;
                ++compared;
                ++tried;
            }
        }
    }
    // Without these floors an empty fixture, or one whose keys match no generated move, would pass
    // with nothing compared.
    EXPECT_GT(keyed, 10);
    EXPECT_GT(compared, 20);
}

// The black king's walks to the listed pawns, counted by hand as king steps to
// the first square next to the pawn.
TEST(ScoringRuleServices, BlackKingRoutesToThePawns)
{
    struct Case {
        const char* fen;
        std::vector<const char*> pawns;
        int expected;
        const char* target; // the pawn of the longest route; nullptr: none
        const char* why;
    };
    // King steps are the larger of the file and rank distances: h8 to b3 is six files and five
    // ranks, so six steps, rated 255; d5 to b3 is two, rated 0. A 0 is also returned when no
    // rating takes place, so the recorded target is needed to tell the two apart.
    const Case cases[] = {
        {"7k/8/8/8/8/8/p7/7K w - - 0 1", {"a2"}, 255, "a2", "h8 to b3: six steps"},
        {"8/8/8/3k4/8/8/p7/7K w - - 0 1", {"a2"}, 0, "a2", "d5 to b3: two steps"},
        {"7k/8/8/8/8/8/p7/6QK w - - 0 1", {"a2"}, 255, "a2", "the lone white figure is lifted for the walk"},
        {"7k/8/8/8/8/8/p7/5RQK w - - 0 1", {"a2"}, 0, nullptr, "two white figures: no rating"},
        {"7k/8/8/8/8/8/p5n1/7K w - - 0 1", {"a2"}, 0, nullptr, "a black figure: no rating"},
        {"7k/8/8/8/8/8/p7/7K w - - 0 1", {}, 1, nullptr, "no listed pawn"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 7)) << c.fen;
        TSquareList24 pawns;
        for (const char* pawn : c.pawns)
            pawns.AddUnique(static_cast<BYTE>(Sq(pawn)));
        // The rating lifts a lone white figure off the board while it counts, so a copy taken
        // beforehand shows whether everything was put back, byte for byte.
        const TChessboard before = root.board;
        TBlackKingRouteRecord route;
        EXPECT_EQ(RateBlackKingRoutesToPawnsWithRoute(root.board, pawns, route), c.expected) << c.fen << ": " << c.why;
        // In the record 255 means no target, as squares run from 0 to 63; it is unrelated to the
        // 255 that the function can return.
        EXPECT_EQ(route.target, c.target == nullptr ? 255 : Sq(c.target)) << c.fen;
        EXPECT_TRUE(placement::SameBytes(root.board, before)) << c.fen;
    }
}

TEST(ScoringRuleServices, ForcingCheckTowardsEdge)
{
    struct Case {
        const char* fen; // Black to move
        bool bExpected;
        const char* why;
    };
    // The refusals have different causes: no check at all, a checking piece that can be taken, and
    // a line that can be closed. In the third, the rook on a8 checks through b8, c8 and d8, and
    // the bishop gets from a6 over b7 to c8. In the last case the king on e6 guards the queen, so
    // taking it is illegal.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/K6Q b - - 0 1", false, "no check"},
        {"4k3/4Q3/8/8/8/8/8/K7 b - - 0 1", false, "the king takes the unguarded queen"},
        {"R3k3/8/b7/8/8/8/8/K7 b - - 0 1", false, "the bishop can step between on c8"},
        {"4k3/4Q3/4K3/8/8/8/8/8 b - - 0 1", true, "mate: no reply escapes"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 8));
        EXPECT_EQ(IsForcingCheckTowardsEdge(root.board), c.bExpected) << c.fen << ": " << c.why;
    }
}

} // namespace
