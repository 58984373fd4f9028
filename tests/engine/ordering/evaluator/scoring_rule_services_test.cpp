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
        WORD plies = 5; // odd: White to move
    };
    const PinCase pins[] = {
        {"k7/1n6/8/3B4/8/8/8/7K", "d5", true, "the knight on b7 is pinned on the diagonal"},
        {"k7/1b6/8/3B4/8/8/8/7K", "d5", false, "a black bishop moves along the diagonal"},
        {"k7/1p6/8/3B4/8/8/8/7K", "d5", false, "a pawn does not count"},
        {"k7/1n6/2n5/3B4/8/8/8/7K", "d5", false, "two men on the way"},
        {"k7/1n6/8/3R4/8/8/8/7K", "d5", false, "a rook does not pin on a diagonal"},
        {"k2r4/8/8/Q7/8/8/8/7K", "a5", false, "no man between queen and king on a8", 4}, // Black to move: the queen has just checked
        {"kn5R/8/8/8/8/8/8/7K", "h8", true, "the rook pins the knight on the back rank"},
    };
    for (const PinCase& c : pins)
        EXPECT_EQ(DoesWhitePiecePinToBlackKing(placement::Board(c.placement, c.plies), Sq(c.piece)), c.bExpected)
            << c.placement << ": " << c.why;

    EXPECT_TRUE(CanSomeBlackPawnAdvance(placement::Board("k7/8/8/3p4/8/8/8/7K")));
    EXPECT_FALSE(CanSomeBlackPawnAdvance(placement::Board("k7/8/8/3p4/3P4/8/8/7K"))) << "blocked";
    EXPECT_FALSE(CanSomeBlackPawnAdvance(placement::Board("8/8/8/k2p3R/8/8/8/7K"))) << "pinned along the rank";
    EXPECT_TRUE(CanSomeBlackPawnAdvance(placement::Board("3k4/8/8/3p4/8/8/8/3R3K"))) << "pinned along its file";

    const TChessboard white = placement::Board("k7/8/8/8/8/8/4P3/7K");
    EXPECT_TRUE(HasWhitePawnOnFileBelowRank(white, 4, 2));
    EXPECT_FALSE(HasWhitePawnOnFileBelowRank(white, 4, 1));
    EXPECT_FALSE(HasWhitePawnOnFileBelowRank(white, 3, 7));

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
        EXPECT_EQ(bruteforce::BlackLosesWithin(root.board, 2), c.bExpected) << c.fen << ": the truth";
        EXPECT_EQ(DoesEveryBlackReplyLoseWithin(root.board, 1), c.bExpected) << c.fen << ": " << c.why;
    }
    // With no ply left for Black's reply (a white node's last ply scored) there is nothing to look at.
    perft::TRoot root;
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
            if (row++ % (n == 4 ? 8 : 7) != 0)
                continue;
            perft::TRoot root;
            ASSERT_TRUE(matesearch::SetUpWithPlies(root, mate.fen, static_cast<WORD>(2 * n + 1)));
            TMove moves[kMaxMoves];
            const BYTE count = bruteforce::LegalMoves(root.board, moves);
            int tried = 0;
            for (BYTE i = 0; i < count && tried < 2; ++i) {
                const bool bKey = mate.keys.count(matesearch::MoveCoordinates(moves[i])) != 0;
                if (tried == 0 && !bKey)
                    continue; // the key first
                TChessboard* after = perft::ChildSlot(root.board);
                TMove move = moves[i];
                ASSERT_TRUE(bruteforce::MakeMove(*after, move));
                const int depth = 2 * n - 3; // White's plies after Black's reply
                const bool bTruth = bruteforce::BlackLosesWithin(*after, n);
                EXPECT_EQ(DoesEveryBlackReplyLoseWithin(*after, depth), bTruth)
                    << mate.fen << " " << matesearch::MoveCoordinates(moves[i]) << " within " << depth;
                if (bKey) {
                    EXPECT_TRUE(bTruth) << mate.fen << ": the key mates";
                }
                keyed += bKey;
                ++compared;
                ++tried;
            }
        }
    }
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
        const TChessboard before = root.board;
        TBlackKingRouteRecord route;
        EXPECT_EQ(RateBlackKingRoutesToPawnsWithRoute(root.board, pawns, route), c.expected) << c.fen << ": " << c.why;
        EXPECT_EQ(route.target, c.target == nullptr ? 255 : Sq(c.target)) << c.fen;
        EXPECT_TRUE(placement::SameBytes(root.board, before)) << c.fen;
    }
}

// The white king two steps from the pawn of the longest route steps next to
// both: the escort holds when the black king then has no way (or only a long
// one) to the pawns. The positions are those after White's move; the route
// rating of the position itself answers 0 in each.
TEST(ScoringRuleServices, WhiteKingEscortsTheCapture)
{
    struct Case {
        const char* fen;
        const char* pawn;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"8/8/8/3k4/8/8/p1K5/8 b - - 0 1", "a2", true, "b1 is the pawn's; on b2 the white king holds every square next to a2"},
        {"8/8/8/3k4/8/8/p2K4/8 b - - 0 1", "a2", false, "the white king on d2 stands three steps from a2"},
        {"8/8/4k3/8/8/2K5/4p3/8 b - - 0 1", "e2", false,
         "on d2 or d3 the white king leaves f1, f2 and f3 free: the king e6 walks there in three steps"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 6)) << c.fen;
        TSquareList24 pawns;
        pawns.AddUnique(static_cast<BYTE>(Sq(c.pawn)));
        TBlackKingRouteRecord route;
        ASSERT_EQ(RateBlackKingRoutesToPawnsWithRoute(root.board, pawns, route), 0) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(CanWhiteKingEscortCapture(root.board, pawns, route), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(root.board, before)) << c.fen;
    }
    // No pawn found by the rating: no escort.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "8/8/8/3k4/8/8/p1K5/8 b - - 0 1", 6));
    EXPECT_FALSE(CanWhiteKingEscortCapture(root.board, TSquareList24{}, TBlackKingRouteRecord{}));
}

TEST(ScoringRuleServices, ForcingCheckTowardsEdge)
{
    struct Case {
        const char* fen; // Black to move
        bool bExpected;
        const char* why;
    };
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

// The box-control test on positions worked by hand: which squares of the box
// are held and why.
TEST(ScoringRuleServices, WhiteControlOfABoxSquare)
{
    struct Case {
        const char* placement;
        int firstFile, lastFile, lastRank;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/K7", 7, 7, 0, false, "h1 is far from both kings and no white man reaches it"},
        {"7k/8/8/8/8/8/8/6K1", 7, 7, 0, true, "h1 is next to the white king"},
        {"k7/8/8/8/8/8/7R/4K3", 7, 7, 0, true, "the rook on h2 holds h1, far from both kings"},
        {"k7/8/8/8/4b3/8/7R/4K3", 7, 7, 0, false, "the black bishop on e4 attacks h1"},
        {"7R/8/8/8/8/6k1/5n2/K7", 7, 7, 1, false, "the knight guards h1; h2 beside the black king has one white guard"},
        {"7R/8/8/8/8/6k1/5n2/K5B1", 7, 7, 1, true, "rook and bishop cover h2 beside the black king"},
        {"7k/8/8/8/8/8/8/R6K", 0, 0, 0, false, "a white man standing on a1 does not hold its own square"},
        {"7k/8/8/8/8/8/8/R6K", 0, 0, 1, true, "the rook holds a2"},
    };
    for (const Case& c : cases) {
        TChessboard board = placement::Board(c.placement);
        EXPECT_EQ(DoesWhiteControlBoxSquare(board, c.firstFile, c.lastFile, c.lastRank), c.bExpected)
            << c.placement << ": " << c.why;
    }
    TChessboard board = placement::Board("7R/8/8/8/8/6k1/5n2/K5B1");
    EXPECT_FALSE(DoesWhiteControlBoxSquareWithout(board, 7, 7, 1, Sq("g1"))) << "without the bishop h2 has one guard";
    EXPECT_EQ(board.m_aBoard[Sq("g1")], WHITE_BISHOP) << "the bishop is put back";
    EXPECT_EQ(board.m_nWhiteBishops, 1);
}

// Black's captures on a square, each answered by a recapture or a mate in one,
// on positions worked by hand.
TEST(ScoringRuleServices, BlackCapturesOnASquare)
{
    struct Case {
        const char* fen; // Black to move
        const char* square;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/1p6/2P5/3K4 b - - 0 1", "c2", true, "bxc2+ Kxc2: the king takes back an unguarded man"},
        {"k7/8/8/8/8/1p6/2P5/7K b - - 0 1", "c2", false, "bxc2 and nothing takes back"},
        {"k7/8/8/8/8/1p1p4/2P5/3K4 b - - 0 1", "c2", false, "the king may not take back on a guarded square"},
        {"k7/8/8/8/1p6/2P5/3P4/7K b - - 0 1", "c3", true, "bxc3 dxc3"},
        {"k7/8/8/8/8/8/2P5/7K b - - 0 1", "c2", true, "no black man can take on c2"},
        {"k7/P7/K7/8/8/8/8/8 b - - 0 1", "a7", true, "Black has no move"},
        {"6k1/5ppp/8/8/8/8/1p6/R5K1 b - - 0 1", "a1", false, "bxa1=Q+ wins the rook"},
        {"6k1/5ppp/8/8/8/1p6/P7/4R1K1 b - - 0 1", "a2", true, "bxa2 Re8 mate"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 6));
        EXPECT_EQ(TestBlackCapturesOnSquare(root.board, Sq(c.square)), c.bExpected) << c.fen << ": " << c.why;
    }
}
