// Short exact mate tests: mate in one by every kind of checking move, and the
// fixed-depth tests against the keys of an independent solver.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/board_builder.h"
#include "board/legality.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"
#include "support/mate_search_setup.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/short_mates/mate_by_move.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"


namespace {

struct TMateInOneCase {
    const char* fen;
    bool bMate;
    const char* why;
};

} // namespace

TEST(MateInOne, FindsEveryKindOfCheckingMateAndOnlyMates)
{
    // Positions checked by hand.
    const TMateInOneCase cases[] = {
        {"4rkr1/4p1p1/8/8/8/8/8/4K2R w K - 0 1", true, "0-0 mates along the f-file"},
        {"4rkr1/4p1p1/b7/8/8/8/8/4K2R w K - 0 1", false, "the bishop guards f1, so White may not castle"},
        {"6br/5Ppk/7p/8/8/8/8/K7 w - - 0 1", true, "f8=N mates; as a queen it gives no check"},
        {"6br/5Ppk/8/8/8/8/8/K7 w - - 0 1", false, "after f8=N the king flees to h6"},
        {"1n5R/1pk5/1p6/3pP3/B7/8/8/3R3K w - - 0 1", false, "d5 did not just arrive: no en passant"},
        {"k7/8/1K6/8/8/8/7Q/8 w - - 0 1", true, "Qh8 mates on the back rank"},
        {"k7/8/2K5/8/8/8/8/1R6 w - - 0 1", false, "Ra1+ or Rb8+ leave the king a flight"},
        {"6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", true, "Ra8 mates; the rook tested in place"},
        {"6k1/5pp1/7p/8/8/8/8/R3K3 w Q - 0 1", false, "h6 gives the king air"},
        {"6rk/6pp/8/6N1/8/8/8/7K w - - 0 1", true, "Nf7 smothered mate"},
        {"4k3/8/4K3/8/8/8/8/B6R w - - 0 1", true, "Rh8 mates"},
    };
    for (const TMateInOneCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        const TChessboard before = root.board;
        EXPECT_EQ(IsMateInOne(root.board), c.bMate) << c.fen << ": " << c.why;
        EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0) << c.fen << ": the position is left as it was";
    }
}

TEST(MateInOne, FindsTheEnPassantCaptureThatMates)
{
    // Black's d7-d5 lets exd6 e.p. check from d6 with every flight covered.
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "1n5R/1pkp4/1p6/4P3/B7/8/8/3R3K b - - 0 1", 1));
    TChessboard* afterBlack = PrepareChildSlot(root.board);
    TMove doubleStep{static_cast<BYTE>(Sq("d7")), static_cast<BYTE>(Sq("d5")), 0, 0};
    ASSERT_EQ(SettleOwedBlackMoveCuts(*afterBlack, MakeBlackMove(*afterBlack, doubleStep)), BLACK_MOVE_MADE);
    EXPECT_TRUE(IsMateInOne(*afterBlack));
}

TEST(MateInOne, WhiteInCheckTriesOnlyEvasions)
{
    // The rook on b1 checks the king on b6. Qe8 would mate, but it does not
    // answer the check; no evasion gives check.
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "k7/8/1K6/4Q3/8/8/8/1r6 w - - 0 1", 1));
    ASSERT_NE(root.board.m_chWhiteKingChecker, NO_CHECKER);
    EXPECT_FALSE(IsMateInOne(root.board));
    // Without the checking rook the same queen move mates.
    perft::TRoot free;
    ASSERT_TRUE(perft::SetUp(free, "k7/8/1K6/4Q3/8/8/8/8 w - - 0 1", 1));
    EXPECT_TRUE(IsMateInOne(free.board));
}

TEST(ShortMates, MateInTwoAgreesWithTheSolverOnTwoMovers)
{
    const auto rows = matesearch::LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 3)) << row.fen;
        EXPECT_FALSE(IsMateInOne(root.board)) << row.fen << ": no shorter mate exists";
        EXPECT_TRUE(IsMateInTwo(root.board)) << row.fen;
    }
}

TEST(ShortMates, MateInThreeFindsThreeMoversThatMateInTwoDoesNot)
{
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 5)) << row.fen;
        EXPECT_FALSE(IsMateInTwo(root.board)) << row.fen;
        EXPECT_TRUE(IsMateInThree(root.board)) << row.fen;
    }
}

TEST(ShortMates, MateInThreeFindsOnlyMatesWithinItsPlies)
{
    // With seven plies left the four-movers are mates for the seven-ply test
    // but not for the five-ply one, which looks no further than its own depth.
    const auto rows = matesearch::LoadDirectMates(4);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 7)) << row.fen;
        EXPECT_FALSE(IsMateInThree(root.board)) << row.fen;
        EXPECT_TRUE(IsMateInFour(root.board)) << row.fen;
    }
}

TEST(ShortMates, MateInTwoStoresItsVerdictAndTrustsTheRegister)
{
    TChessProblem problem;
    TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister();
    reg->ResizeBuckets(kSmallRegisterBuckets, false);
    reg->SetEntryLimit(1000);
    const auto rows = matesearch::LoadDirectMates(2);
    ASSERT_GE(rows.size(), 2u);

    // Deep enough a problem: the mate is stored for three plies.
    perft::TRoot stored;
    ASSERT_TRUE(matesearch::SetUpWithPlies(stored, rows[0].fen, 3, 11));
    stored.board.m_pProblem = &problem;
    EXPECT_TRUE(IsMateInTwo(stored.board));
    EXPECT_EQ(reg->Find(3, stored.board, 0, 0), REGISTER_MATE);

    // A stored no-mate of five plies is believed without a search.
    perft::TRoot believed;
    ASSERT_TRUE(matesearch::SetUpWithPlies(believed, rows[1].fen, 3, 11));
    believed.board.m_pProblem = &problem;
    reg->Insert(5, believed.board, false);
    EXPECT_FALSE(IsMateInTwo(believed.board));

    // A shallow problem neither asks nor stores.
    perft::TRoot shallow;
    ASSERT_TRUE(matesearch::SetUpWithPlies(shallow, rows[1].fen, 3, 9));
    shallow.board.m_pProblem = &problem;
    const DWORD before = reg->GetCount();
    EXPECT_TRUE(IsMateInTwo(shallow.board));
    EXPECT_EQ(reg->GetCount(), before);

    // A stop for every thread keeps the answer but drops the store.
    perft::TRoot stopped;
    ASSERT_TRUE(matesearch::SetUpWithPlies(stopped, rows[2 % rows.size()].fen, 3, 11));
    stopped.board.m_pProblem = &problem;
    problem.Run().m_schedulerState.Set(3, -1);
    EXPECT_TRUE(IsMateInTwo(stopped.board));
    problem.Run().m_schedulerState.SetNormal();
    EXPECT_EQ(reg->Find(3, stopped.board, 0, 0), REGISTER_UNDECIDED);
}

TEST(MateByMove, KnightUncoveringTheQueenGivesDoubleCheck)
{
    // Ne5-f7 checks h8 and opens the queen's diagonal: Rxf7 or Rg7 would meet
    // a single check, but against the double check only the king may move.
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "6rk/7p/1K6/4N3/8/8/8/Q4r2 w - - 0 1", 1));
    const TChessboard before = root.board;
    EXPECT_TRUE(IsMateByKnightMove(root.board, 4, 4, 5, 6));
    EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0);
    EXPECT_TRUE(IsMateInOne(root.board));

    // Without the queen the same knight check is met by Rxf7.
    perft::TRoot single;
    ASSERT_TRUE(perft::SetUp(single, "6rk/7p/1K6/4N3/8/8/8/5r2 w - - 0 1", 1));
    EXPECT_FALSE(IsMateByKnightMove(single.board, 4, 4, 5, 6));
    EXPECT_FALSE(IsMateInOne(single.board));
}

TEST(MateByMove, PinnedRookLeavingItsLineIsNoMate)
{
    // The rook on e4 is pinned by the rook on e8; Rh4+ would leave the king exposed.
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4r2k/8/8/8/4R3/8/8/4K3 w - - 0 1", 1));
    const TChessboard before = root.board;
    EXPECT_FALSE(IsMateByRookMove(root.board, 4, 3, 7, 3));
    EXPECT_EQ(std::memcmp(&before, &root.board, sizeof before), 0);
}

TEST(MateByMove, CheckingMoveMateInTwo)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "k7/8/1K6/8/8/8/7Q/8 w - - 0 1", 1));
    root.board.m_shPliesLeft = 1;
    EXPECT_TRUE(DoesCheckingMoveMateInTwo(root.board, Sq("h2"), Sq("h8"))) << "a mate at once, whatever the plies";
    root.board.m_shPliesLeft = 3;
    EXPECT_FALSE(DoesCheckingMoveMateInTwo(root.board, Sq("h2"), Sq("b8"))) << "the king takes the checker";
    EXPECT_FALSE(DoesCheckingMoveMateInTwo(root.board, Sq("h2"), Sq("h3"))) << "no check";
}

namespace {

// Mate in one by trying every legal move: the plain definition.
bool IsMateInOneByEveryMove(const TChessboard& position)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(position, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move) || child->m_chBlackKingChecker == NO_CHECKER)
            continue;
        TMove replies[kMaxMoves] = {};
        if (GenerateLegalBlackMoves(*child, replies) == 0)
            return true;
    }
    return false;
}

} // namespace

TEST(MateInOne, AgreesWithTryingEveryMoveTwoPliesIntoTheFixtures)
{
    // Every position two plies after a fixture root, White to move again.
    int positions = 0;
    int mates = 0;
    for (int n = 2; n <= 4; ++n)
        for (const auto& row : matesearch::LoadDirectMates(n)) {
            perft::TRoot root;
            ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 7)) << row.fen;
            TMove moves[kMaxMoves] = {};
            const BYTE count = GenerateLegalWhiteMoves(root.board, moves);
            for (BYTE i = 0; i < count; ++i) {
                TChessboard* afterWhite = PrepareChildSlot(root.board);
                TMove move = moves[i];
                ASSERT_TRUE(MakeWhiteMove(*afterWhite, move));
                TMove replies[kMaxMoves] = {};
                const BYTE replyCount = GenerateLegalBlackMoves(*afterWhite, replies);
                for (BYTE j = 0; j < replyCount; ++j) {
                    TChessboard* afterBlack = PrepareChildSlot(*afterWhite);
                    TMove reply = replies[j];
                    ASSERT_EQ(SettleOwedBlackMoveCuts(*afterBlack, MakeBlackMove(*afterBlack, reply)), BLACK_MOVE_MADE);
                    const bool bExpected = IsMateInOneByEveryMove(*afterBlack);
                    ++positions;
                    mates += bExpected;
                    ASSERT_EQ(IsMateInOne(*afterBlack), bExpected)
                        << row.fen << " after " << int(move.from) << "-" << int(move.to) << " " << int(reply.from)
                        << "-" << int(reply.to);
                }
            }
        }
    EXPECT_GT(mates, 1000) << "of " << positions << " positions";
}
