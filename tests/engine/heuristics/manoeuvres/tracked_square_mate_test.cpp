// The mate search with a tracked square and its pass test in an ancestor.
#include <gtest/gtest.h>

#include "board/legality.h"
#include "engine/heuristics/manoeuvres/tracked_square_mate.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "support/position_snapshot.h"

namespace {

constexpr BYTE kNone = 0xFF;

} // namespace

TEST(TrackedSquareMate, BudgetOfOneOnlyMatesInOne)
{
    struct Case {
        const char* fen;
        bool bMate;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", true},
        {"k7/8/2K5/8/8/8/8/7R w - - 0 1", false},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 9)) << c.fen;
        EXPECT_EQ(IsMateWithTrackedSquare(s.root, 1, kNone, kNone), c.bMate) << c.fen;
        EXPECT_EQ(bruteforce::WhiteMatesIn(s.root, 1), c.bMate) << c.fen;
        matesearch::TPositionSetup oneLeft;
        ASSERT_TRUE(oneLeft.SetUpWithPlies(c.fen, 1)) << c.fen;
        EXPECT_EQ(IsMateWithTrackedSquare(oneLeft.root, 9, kNone, kNone), c.bMate) << c.fen << ": one ply left";
    }
}

// With three plies left the search is a plain mate-in-two search: it agrees
// with the brute force on every two-mover of the fixture.
TEST(TrackedSquareMate, AgreesWithBruteForceOnTwoMovers)
{
    int mates = 0;
    for (const auto& row : matesearch::LoadDirectMates(2)) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(row.fen, 3)) << row.fen;
        const TPositionSnapshot before(s.root);
        const bool bFound = IsMateWithTrackedSquare(s.root, 3, kNone, kNone);
        EXPECT_TRUE(before.Matches(s.root)) << row.fen;
        EXPECT_EQ(bFound, bruteforce::WhiteMatesIn(s.root, 2)) << row.fen;
        EXPECT_EQ(IsMateWithTrackedSquareCaptureRule(s.root, 3, kNone, kNone), bFound) << row.fen;
        mates += bFound ? 1 : 0;
    }
    EXPECT_GT(mates, 0);
}

// Deeper budgets may prune replies by the verdict, but a mate they report is
// a mate: confirmed by brute force on the fixture's three-movers.
TEST(TrackedSquareMate, ReportedMatesInThreeAreMates)
{
    int checked = 0;
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        if (checked == 12)
            break;
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(row.fen, 5)) << row.fen;
        if (!IsMateWithTrackedSquare(s.root, 5, kNone, kNone))
            continue;
        EXPECT_TRUE(bruteforce::WhiteMatesIn(s.root, 3)) << row.fen;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(TrackedSquareMate, TrackedManReachingTheGoalCountsAsAnswered)
{
    // A position without a mate in two in which some white move is escaped
    // by a single king reply (both found by brute force): with the king
    // tracked and that reply's square as its goal, the reply counts as answered.
    const char* fens[] = {"1k6/8/8/K7/8/8/8/6R1 w - - 0 1", "1k6/8/8/K7/8/8/8/R7 w - - 0 1"};
    int shown = 0;
    for (const char* fen : fens) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(fen, 3)) << fen;
        if (bruteforce::WhiteMatesIn(s.root, 2))
            continue;
        TMove moves[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(s.root, moves);
        for (BYTE i = 0; i < count; ++i) {
            if (bruteforce::CountRepliesEscapingMate(s.root, moves[i], 1) != 1)
                continue;
            TChessboard* after = PrepareChildSlot(s.root);
            TMove move = moves[i];
            ASSERT_TRUE(MakeWhiteMove(*after, move));
            const TChessboard afterMove = *after;
            TMove replies[kMaxMoves];
            const BYTE n = GenerateLegalBlackMoves(afterMove, replies);
            for (BYTE k = 0; k < n; ++k) {
                TChessboard* reply = PrepareChildSlot(afterMove);
                TMove r = replies[k];
                if (SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, r)) == BLACK_MOVE_REFUSED || bruteforce::WhiteMatesIn(*reply, 1))
                    continue;
                if (afterMove.m_aBoard[replies[k].from] != BLACK_KING)
                    break;
                const BYTE king = replies[k].from, goal = replies[k].to;
                EXPECT_FALSE(IsMateWithTrackedSquare(s.root, 3, king, kNone)) << fen;
                EXPECT_TRUE(IsMateWithTrackedSquare(s.root, 3, king, goal)) << fen << " escape to " << int(goal);
                ++shown;
                break;
            }
            break;
        }
    }
    EXPECT_GT(shown, 0);
}

TEST(TrackedSquareMate, StalemateIsNoMate)
{
    // Qf7 leaves Black no move and no check: stalemate, no mate; and
    // the white king is too far for any mate in two.
    matesearch::TPositionSetup s;
    ASSERT_TRUE(s.SetUpWithPlies("7k/8/8/8/8/8/8/K4Q2 w - - 0 1", 3));
    EXPECT_FALSE(bruteforce::WhiteMatesIn(s.root, 2));
    EXPECT_EQ(IsMateWithTrackedSquare(s.root, 3, kNone, kNone), bruteforce::WhiteMatesIn(s.root, 2));
}

TEST(TrackedSquareMate, PassInAncestorPutsTheLineBack)
{
    struct Case {
        const char* fen;
        const char* moves[3];
        BYTE expected;
    };
    const Case cases[] = {
        // After a black pass in the ancestor Ra8 mates.
        {"6k1/5ppp/8/8/8/8/8/R6K w - - 0 1", {"h1g1", "g8h8", "g1f1"}, 1},
        // Black in check in the ancestor: no pass.
        {"6k1/5pp1/8/8/8/8/8/R6K w - - 0 1", {"a1a8", "g8h7"}, 0},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 9)) << c.fen;
        TChessboard* node = &s.root;
        TChessboard* ancestor = nullptr;
        for (const char* m : c.moves) {
            if (m == nullptr)
                break;
            node = matesearch::Play(*node, m);
            ASSERT_NE(node, nullptr) << c.fen << " " << m;
            if (ancestor == nullptr)
                ancestor = node;
        }
        const TChessboard* descendant = node;
        std::vector<TChessboard> line;
        for (const TChessboard* p = descendant; p != ancestor; p = p->m_pParent)
            line.push_back(*p);
        EXPECT_EQ(IsShortMateAfterBlackPassInAncestor(*node, *ancestor), c.expected) << c.fen;
        std::size_t k = 0;
        for (const TChessboard* p = descendant; p != ancestor; p = p->m_pParent, ++k)
            EXPECT_TRUE(placement::SameBytes(*p, line[k])) << c.fen << ": position " << k << " of the line";
    }
}
