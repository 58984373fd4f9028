// The heuristic mates in three and four, the all-replies test and the check
// that drives the black king towards the edge: answers against plain minimax
// (no heuristics active, so the black-reply ordering keeps every reply), the
// register probe and store rules, and the position left as it was.
#include <gtest/gtest.h>

#include <string>

#include "engine/ordering/evaluator/heuristic_short_mates.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"

namespace {

// A problem with a small temporary register that the tests can read.
struct TRegisterBench {
    TChessProblem problem;
    TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister();
    TRegisterBench()
    {
        reg->ResizeBuckets(kSmallRegisterBuckets, false);
        reg->SetEntryLimit(1000);
    }
};

std::string FirstFixtureRow(int n)
{
    const auto rows = matesearch::LoadDirectMates(n);
    return rows.empty() ? std::string() : rows.front().fen;
}

} // namespace

TEST(HeuristicShortMates, AgreeWithMinimaxOnTheFixtures)
{
    // Three-movers mate within five plies and not within three (where the
    // answer is the mate in two on a copy); four-movers mate within seven and
    // not within five.
    struct TCase {
        int n;
        WORD plies;
        bool bThree;
        bool bFour;
    };
    const TCase cases[] = {{3, 5, true, true}, {3, 3, false, false}, {4, 5, false, false}, {4, 7, false, true}};
    for (const auto& c : cases) {
        const auto rows = matesearch::LoadDirectMates(c.n);
        ASSERT_FALSE(rows.empty());
        for (std::size_t i = 0; i < rows.size() && i < 12; ++i) {
            perft::TRoot root;
            ASSERT_TRUE(matesearch::SetUpWithPlies(root, rows[i].fen, c.plies));
            const TChessboard before = root.board;
            EXPECT_EQ(IsMateInThreeHeuristic(root.board), c.bThree) << rows[i].fen << " plies " << c.plies;
            EXPECT_EQ(IsMateInFourHeuristic(root.board), c.bFour) << rows[i].fen << " plies " << c.plies;
            EXPECT_TRUE(positionwalk::SameRecord(before, root.board));
        }
    }
}

TEST(HeuristicShortMates, ShallowDepthsAreTheExactShortMates)
{
    // With 1 ply the mate in one, with 3 plies the mate in two (checked by
    // minimax); the mate in four below seven plies is the mate in three.
    // A walked position keeps at most its own plies, so that its child slots
    // stay below it.
    int asked = 0;
    positionwalk::Walk(200, 4242u, [&](TChessboard& b) {
        if (!b.IsWhiteToMove())
            return;
        const TChessboard before = b;
        for (const WORD plies : {1, 3, 5}) {
            if (plies > before.m_shPliesLeft)
                break;
            b.m_shPliesLeft = plies;
            const bool three = IsMateInThreeHeuristic(b);
            EXPECT_EQ(IsMateInFourHeuristic(b), three) << "plies " << plies;
            if (plies <= 3) {
                EXPECT_EQ(three, bruteforce::WhiteMatesIn(b, plies == 1 ? 1 : 2))
                    << "plies " << plies << " " << b.GetFENString(false);
            }
            ++asked;
        }
        b.m_shPliesLeft = before.m_shPliesLeft;
        EXPECT_TRUE(positionwalk::SameRecord(before, b));
    }, 3);
    EXPECT_GT(asked, 100);
}

TEST(HeuristicShortMates, StalemateIsNoMate)
{
    // King and bishop cannot mate; Bf4 or Bh6-c1 lines stalemate the cornered king.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/8/1K6/8/8/8/8/2B5 w - - 0 1", 5));
    EXPECT_FALSE(bruteforce::WhiteMatesIn(root.board, 3));
    EXPECT_FALSE(IsMateInThreeHeuristic(root.board));
    TChessboard* stalemate = matesearch::Play(root.board, "c1f4");
    ASSERT_NE(stalemate, nullptr);
    TMove replies[kMaxMoves];
    EXPECT_EQ(bruteforce::LegalMoves(*stalemate, replies), 0);
}

TEST(HeuristicShortMates, RegisterProbeAndStore)
{
    const std::string three = FirstFixtureRow(3);
    const std::string four = FirstFixtureRow(4);
    ASSERT_FALSE(three.empty());
    ASSERT_FALSE(four.empty());

    // Deep enough a problem: both verdicts are stored under five plies.
    {
        TRegisterBench bench;
        perft::TRoot mate, noMate;
        ASSERT_TRUE(matesearch::SetUpWithPlies(mate, three, 5, 11));
        ASSERT_TRUE(matesearch::SetUpWithPlies(noMate, four, 5, 11));
        mate.board.m_pProblem = noMate.board.m_pProblem = &bench.problem;
        EXPECT_TRUE(IsMateInThreeHeuristic(mate.board));
        EXPECT_FALSE(IsMateInThreeHeuristic(noMate.board));
        EXPECT_EQ(bench.reg->Find(5, mate.board, 0, 0), REGISTER_MATE);
        EXPECT_EQ(bench.reg->Find(5, noMate.board, 0, 0), REGISTER_NO_MATE);
        // The seven-ply search stores under seven plies.
        perft::TRoot deep;
        ASSERT_TRUE(matesearch::SetUpWithPlies(deep, four, 7, 11));
        deep.board.m_pProblem = &bench.problem;
        EXPECT_TRUE(IsMateInFourHeuristic(deep.board));
        EXPECT_EQ(bench.reg->Find(7, deep.board, 0, 0), REGISTER_MATE);
    }
    // A stored verdict decides without a search, whatever the position holds.
    {
        TRegisterBench bench;
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, three, 5, 11));
        root.board.m_pProblem = &bench.problem;
        bench.reg->Insert(5, root.board, false);
        EXPECT_FALSE(IsMateInThreeHeuristic(root.board));
    }
    // A doubtful entry: no mate in pass modes 0 and 1, searched in pass mode 2.
    struct TDoubt {
        BYTE passMode;
        bool bExpected;
    };
    for (const TDoubt d : {TDoubt{0, false}, TDoubt{1, false}, TDoubt{2, true}}) {
        TRegisterBench bench;
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, three, 5, 11));
        root.board.m_pProblem = &bench.problem;
        root.board.m_byPassMode = d.passMode;
        bench.reg->InsertDoubtful(5, root.board, 0, 0);
        EXPECT_EQ(IsMateInThreeHeuristic(root.board), d.bExpected) << "pass mode " << int(d.passMode);
    }
    // Nine plies at the start: the register is neither asked nor written.
    {
        TRegisterBench bench;
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, three, 5, 9));
        root.board.m_pProblem = &bench.problem;
        bench.reg->Insert(5, root.board, false);
        const DWORD count = bench.reg->GetCount();
        EXPECT_TRUE(IsMateInThreeHeuristic(root.board));
        EXPECT_EQ(bench.reg->GetCount(), count);
        perft::TRoot other;
        ASSERT_TRUE(matesearch::SetUpWithPlies(other, four, 5, 9));
        other.board.m_pProblem = &bench.problem;
        EXPECT_FALSE(IsMateInThreeHeuristic(other.board));
        EXPECT_EQ(bench.reg->GetCount(), count);
    }
    // A stop for every thread keeps the answer and drops the store.
    {
        TRegisterBench bench;
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, three, 5, 11));
        root.board.m_pProblem = &bench.problem;
        bench.problem.Run().m_schedulerState.Set(3, -1);
        EXPECT_TRUE(IsMateInThreeHeuristic(root.board));
        bench.problem.Run().m_schedulerState.SetNormal();
        EXPECT_EQ(bench.reg->Find(5, root.board, 0, 0), REGISTER_UNDECIDED);
    }
}

TEST(HeuristicShortMates, EnPassantChanceKeepsTheRegisterOut)
{
    // After ...c7-c5 the b5 pawn may take en passant: the position is neither
    // probed nor stored, and Rh8 still mates at once.
    TRegisterBench bench;
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/2p5/K7/1P6/8/8/8/7R b - - 0 1", 6, 11));
    root.board.m_pProblem = &bench.problem;
    TChessboard* after = matesearch::Play(root.board, "c7c5");
    ASSERT_NE(after, nullptr);
    ASSERT_TRUE(bruteforce::WhiteMatesIn(*after, 1));
    bench.reg->Insert(5, *after, false);
    EXPECT_TRUE(IsMateInThreeHeuristic(*after));
    EXPECT_EQ(bench.reg->Find(5, *after, 0, 0), REGISTER_NO_MATE);
}

TEST(HeuristicShortMates, AllRepliesAllowMateAgreesWithMinimax)
{
    int asked = 0;
    positionwalk::Walk(160, 777u, [&](TChessboard& b) {
        if (b.IsWhiteToMove() || b.BlackKingSquare() < 0)
            return;
        const TChessboard before = b;
        for (const WORD plies : {2, 4}) {
            if (plies > before.m_shPliesLeft)
                break;
            b.m_shPliesLeft = plies;
            TMove legal[kMaxMoves];
            const bool none = bruteforce::LegalMoves(b, legal) == 0;
            const bool truth = none || bruteforce::BlackLosesWithin(b, plies / 2);
            EXPECT_EQ(DoAllBlackRepliesAllowMateInThree(b), truth) << "plies " << plies;
            ++asked;
        }
        b.m_shPliesLeft = before.m_shPliesLeft;
        EXPECT_TRUE(positionwalk::SameRecord(before, b));
    }, 3);
    EXPECT_GT(asked, 60);
    // Black stalemated: no reply, so every reply allows the mate.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", 4));
    EXPECT_TRUE(DoAllBlackRepliesAllowMateInThree(root.board));
}

TEST(HeuristicShortMates, CheckDrivingTheKingToTheEdge)
{
    struct TCase {
        const char* fen;
        const char* move; // white move played first, or nullptr
        bool bExpected;
        const char* why;
    };
    const TCase cases[] = {
        {"4k3/8/4K3/8/8/8/8/R7 b - - 0 1", nullptr, false, "no check"},
        {"4k3/3Q4/8/8/8/8/8/4K3 b - - 0 1", nullptr, false, "the king takes the unguarded checker"},
        {"4k3/8/8/8/8/8/8/r3R1K1 b - - 0 1", nullptr, false, "the rook takes the checker"},
        {"8/8/8/3k4/5p2/8/4PN2/4K3 w - - 0 1", "e2e4", false, "f4 takes the checking pawn en passant"},
        {"k6R/8/8/8/8/8/1r6/4K3 b - - 0 1", nullptr, false, "the rook interposes on b8"},
        {"k7/8/8/8/4B3/8/8/4K3 b - - 0 1", nullptr, false, "king and bishop never mate after Ka7 or Kb8"},
        {"k7/8/1K6/8/8/8/8/Q7 b - - 0 1", nullptr, true, "Kb8 Qa7+ Kc8 Qc7 mate"},
        {"8/1k5R/8/1K6/8/8/8/8 b - - 0 1", nullptr, true, "Ka8, Kb8 and Kc8 all go to the edge"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        // Black's node at 8 plies; a row with a white move starts one ply above it.
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, c.move != nullptr ? 9 : 8)) << c.fen;
        TChessboard* node = &root.board;
        if (c.move != nullptr) {
            root.board.m_shPliesLeft = 9;
            node = matesearch::Play(root.board, c.move);
            ASSERT_NE(node, nullptr) << c.fen;
        }
        const TChessboard before = *node;
        if (std::string(c.why).starts_with("Kb8")) {
            TChessboard* reply = matesearch::Play(*node, "a8b8");
            ASSERT_NE(reply, nullptr);
            EXPECT_TRUE(bruteforce::WhiteMatesIn(*reply, 2));
        }
        EXPECT_EQ(DoesCheckDriveBlackKingToEdge(*node), c.bExpected) << c.why;
        EXPECT_TRUE(positionwalk::SameRecord(before, *node)) << c.why;
    }
}
