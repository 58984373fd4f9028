// The short sub-searches: the white node's pre-test, the mate-in-one-or-two
// and short-mate tests of every black reply and the zugzwang-triangle queen move, against the
// keys of the independent solver and positions checked by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/legality.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/short_sub_searches.h"

using enum TSearchResult;

namespace {

TMove Move(const char* from, const char* to)
{
    return TMove{static_cast<BYTE>(Sq(from)), static_cast<BYTE>(Sq(to)), 0, 0};
}

// Every legal first move of the row's position with the position after it.
template <typename Visit>
void ForEachFirstMove(matesearch::TSearchSetup& setup, Visit visit)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(setup.root, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(setup.root);
        TMove move = moves[i];
        if (MakeWhiteMove(*child, move))
            visit(move, *child);
    }
}

} // namespace

TEST(PreTestWhiteNodeMate, ShortTestsRunOnlyForDeepNodesAndProveOnlyMates)
{
    const auto twoMovers = matesearch::LoadDirectMates(2);
    const auto threeMovers = matesearch::LoadDirectMates(3);
    ASSERT_GE(twoMovers.size(), 5u);
    ASSERT_GE(threeMovers.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        matesearch::TSearchSetup two;
        ASSERT_TRUE(two.SetUp(twoMovers[i].fen, 2, 1));
        const TChessboard before = two.root;
        EXPECT_EQ(PreTestWhiteNodeMate(two.root, 6), SEARCH_MATE) << twoMovers[i].fen;
        EXPECT_EQ(PreTestWhiteNodeMate(two.root, 5), SEARCH_UNDECIDED) << twoMovers[i].fen;
        EXPECT_EQ(std::memcmp(&before, &two.root, sizeof before), 0);

        // With five plies the mate in two is found on a copy cut to three.
        matesearch::TSearchSetup longer;
        ASSERT_TRUE(longer.SetUp(twoMovers[i].fen, 3, 1));
        EXPECT_EQ(PreTestWhiteNodeMate(longer.root, 6), SEARCH_MATE) << twoMovers[i].fen;

        // A three-mover has no mate in two: unknown, never "no mate".
        matesearch::TSearchSetup three;
        ASSERT_TRUE(three.SetUp(threeMovers[i].fen, 3, 1));
        EXPECT_EQ(PreTestWhiteNodeMate(three.root, 9), SEARCH_UNDECIDED) << threeMovers[i].fen;
    }
    // Mate in one with one ply left (Qh8 on the back rank).
    matesearch::TSearchSetup one;
    ASSERT_TRUE(one.SetUp("k7/8/1K6/8/8/8/7Q/8 w - - 0 1", 1, 1));
    EXPECT_EQ(PreTestWhiteNodeMate(one.root, 6), SEARCH_MATE);
}

TEST(PreTestWhiteNodeMate, AnswersFromTheTemporaryRegisterInDeepProblems)
{
    const auto threeMovers = matesearch::LoadDirectMates(3);
    ASSERT_FALSE(threeMovers.empty());
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(threeMovers[0].fen, 3, 1, 11));
    TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
    reg->SetEntryLimit(1000);

    // A mate known only for more plies, with no no-mate length: unknown.
    reg->Insert(9, setup.root, true);
    EXPECT_EQ(PreTestWhiteNodeMate(setup.root, 5), SEARCH_UNDECIDED);
    // A no-mate known for at least the plies left answers without a search.
    reg->Insert(5, setup.root, false);
    EXPECT_EQ(PreTestWhiteNodeMate(setup.root, 5), SEARCH_NO_MATE);
    // A mate within the plies left.
    reg->Insert(5, setup.root, true);
    EXPECT_EQ(PreTestWhiteNodeMate(setup.root, 5), SEARCH_MATE);

    // A shallow problem does not probe.
    matesearch::TSearchSetup shallow;
    ASSERT_TRUE(shallow.SetUp(threeMovers[0].fen, 3, 1, 9));
    shallow.problem->GetTemporaryRegister()->SetEntryLimit(1000);
    shallow.problem->GetTemporaryRegister()->Insert(5, shallow.root, true);
    EXPECT_EQ(PreTestWhiteNodeMate(shallow.root, 5), SEARCH_UNDECIDED);
}

TEST(DoAllBlackRepliesAllowMateInOneOrTwo, AgreesWithTheKeysOfTwoAndThreeMovers)
{
    // After a first move of a mate in n, every reply allows the rest of the
    // mate exactly when the move is a key (no shorter mate exists).
    struct Case {
        int n;
        WORD pliesAfterMove;
    };
    for (const Case c : {Case{2, 2}, Case{3, 4}, Case{3, 6}}) {
        const auto rows = matesearch::LoadDirectMates(c.n);
        for (std::size_t i = 0; i < rows.size() && i < 6; ++i) {
            matesearch::TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp(rows[i].fen, c.n, 1));
            setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = static_cast<WORD>(c.pliesAfterMove + 1);
            ForEachFirstMove(setup, [&](const TMove& move, TChessboard& after) {
                const TChessboard before = after;
                EXPECT_EQ(DoAllBlackRepliesAllowMateInOneOrTwo(after), matesearch::IsKey(rows[i], move) ? 1 : 0)
                    << rows[i].fen << " " << matesearch::MoveCoordinates(move) << " plies " << c.pliesAfterMove;
                EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
            });
        }
    }
}

TEST(DoAllBlackRepliesAllowMateInOneOrTwo, MateCountsAndStalemateDoesNot)
{
    struct Case {
        const char* fen;
        BYTE expected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 1, "Qb7 guarded by the king: mated"},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 0, "a7, b7 and b8 covered, no check: stalemate"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 1, 1));
        setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = 2;
        EXPECT_EQ(DoAllBlackRepliesAllowMateInOneOrTwo(setup.root), c.expected) << c.why;
    }
}

TEST(DoesTriangleQueenMoveHold, TheFirstReplyLeavingThePatternDecides)
{
    // No black rook: no position matches the queen-against-rook pattern, so
    // Black's first legal reply decides.
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        BYTE expected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/2K5/8/8/8/7Q/8/8 w - - 0 1", "h3", "h2", 1, "Ka7 is forced and Qa2 mates"},
        {"k7/8/8/8/8/7Q/8/K7 w - - 0 1", "h3", "h2", 0, "a queen alone never mates"},
        {"k7/8/1K6/8/8/7Q/8/8 w - - 0 1", "h3", "h2", 1, "stalemate: no reply leaves the pattern"},
        {"k3r3/8/8/8/8/8/4Q3/4K3 w - - 0 1", "e2", "d3", 0, "the pinned queen may not leave the file"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 2, 1));
        setup.context->m_pinnedRookState.SetPinnedRookReferenceBoard({});
        const TChessboard before = setup.root;
        EXPECT_EQ(DoesTriangleQueenMoveHold(setup.root, Move(c.from, c.to)), c.expected) << c.fen << ": " << c.why;
        EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0);
    }
}

TEST(DoesTriangleQueenMoveHold, RepliesThatKeepThePatternNeedNoSearch)
{
    // After Qd3 Black can only push the h-pawn; the white bishop on c8 shuts
    // the eighth rank, so White has no mate in one after either push.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k1B5/rpP4p/pP6/P7/8/8/8/3QK3 w - - 0 1", 2, 1));
    const TMove queenMove = Move("d1", "d3");
    EXPECT_EQ(DoesTriangleQueenMoveHold(setup.root, queenMove), 0) << "no pattern: the first push decides";

    // The pattern of the position after Qd3: black pawns are not compared,
    // so both pushes keep it.
    TSearchContext& ctx = *setup.context;
    const BYTE queenSquares[4] = {static_cast<BYTE>(Sq("d3")), NO_SQUARE, NO_SQUARE, NO_SQUARE};
    const BYTE rookSquares[3] = {static_cast<BYTE>(Sq("a7")), NO_SQUARE, NO_SQUARE};
    BYTE referenceBoard[64];
    std::memcpy(referenceBoard, setup.root.m_aBoard, 64);
    referenceBoard[Sq("d1")] = PIECE_EMPTY;
    referenceBoard[Sq("d3")] = WHITE_QUEEN;
    ctx.m_pinnedRookState.SetPinnedRookQueenSquares(queenSquares);
    ctx.m_pinnedRookState.SetPinnedRookRookSquares(rookSquares);
    ctx.m_pinnedRookState.SetPinnedRookReferenceBoard(referenceBoard);
    EXPECT_EQ(DoesTriangleQueenMoveHold(setup.root, queenMove), 1);
}

TEST(DoAllBlackRepliesAllowShortMate, EveryReplyAllowsAShortMate)
{
    struct Case {
        const char* fen;
        bool all;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", true, "every king move allows Rh8 mate or the mate after it"},
        {"k7/8/8/8/8/8/8/K6R b - - 0 1", false, "the black king walks away from the lone rook"},
        {"k7/8/1K6/8/8/8/8/8 b - - 0 1", false, "no white man to mate with"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(s.SetUp(c.fen, 2, 1)) << c.fen;
        EXPECT_EQ(DoAllBlackRepliesAllowShortMate(s.root), c.all) << c.why;
    }
}
