// The single-queen-mate search's orderings, its black node's reply filter and
// its pawn test.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/legality.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/search_context.h"
#include "board/special_heuristics.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/single_queen_mate_search.h"

using enum TSearchResult;

namespace {

using matesearch::TSearchSetup;

TEST(SingleQueenMateSearch, PawnsOnlyDoubleStepsFirst)
{
    // No queen: pawn double steps (key 0) before single steps (1), other moves last (32).
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/8/8/8/8/2P1P3/K7 w - - 0 1", 3, 1));
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(setup.root, moves);
    EXPECT_FALSE(OrderWhiteMovesForSingleQueenMate(setup.root, count, moves, NO_SQUARE));
    EXPECT_EQ(moves[0].to - moves[0].from, 16);
    EXPECT_EQ(moves[1].to - moves[1].from, 16);
    EXPECT_EQ(moves[2].to - moves[2].from, 8);
    EXPECT_EQ(moves[3].to - moves[3].from, 8);
    EXPECT_EQ(moves[count - 1].key, 32);
}

TEST(SingleQueenMateSearch, QueenMoveLeavingNoFlightComesFirst)
{
    // Pattern mode 1: Qb6 leaves the king on a8 no free square; it sorts first.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/8/8/8/1Q6/8/4K3 w - - 0 1", 3, 1));
    setup.context->m_singleQueenState.SetPatternMode(1);
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(setup.root, moves);
    EXPECT_FALSE(OrderWhiteMovesForSingleQueenMate(setup.root, count, moves, NO_SQUARE));
    EXPECT_EQ(moves[0].key, -128);
    // With the queen on the key, the king has no flight: check it on the board.
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove first = moves[0];
    ASSERT_TRUE(MakeWhiteMove(*child, first));
    for (int sq : {Sq("a7"), Sq("b7"), Sq("b8")})
        EXPECT_TRUE(child->IsSquareAttackedByWhite(SquareFile(sq), SquareRank(sq)));
}

// Pattern mode 0, the key of a queen move toward the target: the side terms
// of a file (or rank) whose square behind the king lies off the board are
// left out, as for a king on the edge that faces away from the target.
TEST(SingleQueenMateSearch, TargetKeysLeaveOutTheSideTermsOffTheBoard)
{
    // Black king a4, target c4: the square behind the king is off the board
    // on the file (a4 clamped); its rank, the fourth, is on the board.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/4Q3/8/8/k7/8/2K5/8 w - - 0 1", 3, 1));
    setup.context->m_singleQueenState.SetPatternMode(0);
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(setup.root, moves);
    EXPECT_FALSE(OrderWhiteMovesForSingleQueenMate(setup.root, count, moves, static_cast<BYTE>(Sq("c4"))));
    struct Case {
        const char* to;
        int key;
    } cases[] = {
        // e7-a7: F 0, R 3 from a4: 4*3 + 2*0 + 1*3 = 15; the file terms are
        // left out (a7 on the king's file, the file behind off the board);
        // off the king's rank, 1 (the king stands on the target's rank).
        {"a7", 16},
        // e7-e4: F 4, R 0: 16 + 8 = 24; 15 for the file (e is not beyond a
        // from c); on the king's rank with the rank behind on the board, 15.
        {"e4", 54},
    };
    for (const Case& c : cases) {
        const TMove* m = std::find_if(moves, moves + count, [&](const TMove& x) { return x.from == Sq("e7") && x.to == Sq(c.to); });
        ASSERT_NE(m, moves + count) << c.to;
        EXPECT_EQ(static_cast<int>(static_cast<BYTE>(m->key)), c.key) << c.to;
    }
}

TEST(SingleQueenMateSearch, BlackNodeFailsOnAFigureMove)
{
    // Black has a rook: a reply that is neither a king nor a pawn move fails the node.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/8/8/8/1Q6/8/r3K3 w - - 0 1", 3, 1));
    setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = 4;
    setup.context->m_singleQueenState.SetTargets(static_cast<BYTE>(Sq("a8")));
    setup.context->m_singleQueenState.SelectTarget(0);
    EXPECT_EQ(FindBlackDefenceForSingleQueenMate(setup.root, 0), SEARCH_NO_MATE);
}

TEST(SingleQueenMateSearch, BlackPawnsImmobile)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        {"k7/8/8/8/3p4/3P4/8/K7 w - - 0 1", true},   // blocked, nothing to take
        {"k7/8/8/8/3p4/3P4/4P3/K7 w - - 0 1", true}, // e2 is not diagonally in front of d4
        {"k7/8/8/8/3p4/3P1P2/8/K7 w - - 0 1", true},
        {"k7/8/8/8/3p4/2PP4/8/K7 w - - 0 1", false}, // d4 can take c3
        {"k7/8/8/8/3p4/8/8/K7 w - - 0 1", false},    // free to advance
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", true},       // no black pawn
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1)) << c.fen;
        EXPECT_EQ(AreAllBlackPawnsImmobile(setup.root), c.expected) << c.fen;
    }
}

} // namespace

// The pattern search's white nodes on a lone queen against a lone king: every
// key it reports is a mate within the plies by brute force, and the positions
// whose mate drives the king onto the target are found.
TEST(SingleQueenMateSearch, KeysFoundAreMatesByBruteForce)
{
    struct Case {
        const char* fen;
        int n;
        const char* target;
        bool bFound;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/Q7/8 w - - 0 1", 2, "h8", true, "the king stands on the target: Qa8 mates at once"},
        {"k7/8/1K6/8/8/7Q/8/8 w - - 0 1", 2, "a8", true, "Qh8 mates the cornered king on the target"},
        {"k7/8/8/1K6/8/7Q/8/8 w - - 0 1", 3, "b8", true, "Kb6 forces Kb8, then Qh8 mates on the target"},
        {"6k1/8/5K2/8/8/8/8/1Q6 w - - 0 1", 2, "a1", false, "no mate at once, and the target lies beyond the king's reach"},
        {"6k1/8/8/8/8/8/6K1/Q6r w - - 0 1", 3, "g8", false, "a black rook to move ends the pattern"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, c.n, 1)) << c.fen;
        setup.root.m_dwSpecialHeuristics = SH_SINGLEQUEENMATE;
        setup.context->m_singleQueenState.SetTargets(static_cast<BYTE>(Sq(c.target)));
        setup.context->m_singleQueenState.SetPatternMode(0);
        setup.problem->m_byLastSolveMode = 0;
        const TSearchResult root = SearchSingleQueenMate(setup.root, 0);
        EXPECT_EQ(root == SEARCH_MATE, c.bFound) << c.fen << ": " << c.why;
        EXPECT_EQ(setup.context->m_foundKeys.HasKeys(), c.bFound) << c.fen;
        EXPECT_EQ(FindWhiteMateForSingleQueenMate(setup.root, 0) == SEARCH_MATE, c.bFound) << c.fen << ": " << c.why;
        // Each key by brute force on a fresh position without heuristics.
        TSearchSetup truth;
        ASSERT_TRUE(truth.SetUp(c.fen, c.n, 1));
        for (const TMove& key : setup.context->m_foundKeys.Keys()) {
            TChessboard* child = PrepareChildSlot(truth.root);
            TMove played = key;
            ASSERT_TRUE(MakeWhiteMove(*child, played)) << c.fen;
            EXPECT_TRUE(bruteforce::BlackLosesWithin(*child, c.n)) << c.fen << " key " << int(key.from) << "-" << int(key.to);
        }
    }
}
