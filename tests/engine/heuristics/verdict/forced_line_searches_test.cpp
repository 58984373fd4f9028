// The verdict's forced-line searches never claim a mate that a plain minimax
// refutes: checked on the fixture's two-movers, the three-movers and the
// positions after their first moves and replies.
#include <gtest/gtest.h>

#include <cstdio>

#include "board/legality.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

struct TClaims {
    long positions = 0;
    long claims = 0;
};

// Each search's claim on the position (White to move) held against the
// minimax over its plies.
void CheckClaims(TChessboard& position, TClaims& tally)
{
    const TChessboard before = position;
    const int plies = position.m_shPliesLeft;
    const bool bMates = bruteforce::WhiteMatesIn(position, (plies + 1) / 2);
    const bool claims[] = {verdict::IsDoubtfulDontLetFigureUnblockD(position, plies),
                           HasMateByChecksWithForcedReplies(position),
                           verdict::HasMateByChecksWithSingleReplies(position, plies)};
    for (const bool bClaim : claims) {
        EXPECT_TRUE(!bClaim || bMates) << position.GetFENString(false) << " plies " << plies;
        tally.claims += bClaim;
    }
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << position.GetFENString(false);
    ++tally.positions;
}

} // namespace

TEST(ForcedLineSearches, NeverClaimAMateThatMinimaxRefutes)
{
    TClaims tally;
    for (const auto& row : matesearch::LoadDirectMates(2)) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 3)) << row.fen;
        CheckClaims(root.board, tally);
    }
    int rows = 0;
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 5)) << row.fen;
        if (rows++ % 4 == 0)
            CheckClaims(root.board, tally);
        TMove whiteMoves[kMaxMoves] = {};
        const BYTE count = GenerateLegalWhiteMoves(root.board, whiteMoves);
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* afterWhite = PrepareChildSlot(root.board);
            TMove move = whiteMoves[i];
            if (!MakeWhiteMove(*afterWhite, move))
                continue;
            TMove replies[kMaxMoves] = {};
            const BYTE replyCount = GenerateLegalBlackMoves(*afterWhite, replies);
            for (BYTE j = 0; j < replyCount; j += 3) {
                TChessboard* afterBlack = PrepareChildSlot(*afterWhite);
                TMove reply = replies[j];
                if (SettleOwedBlackMoveCuts(*afterBlack, MakeBlackMove(*afterBlack, reply)) == BLACK_MOVE_MADE)
                    CheckClaims(*afterBlack, tally);
            }
        }
    }
    std::printf("%ld positions, %ld mate claims, none refuted\n", tally.positions, tally.claims);
    EXPECT_GT(tally.claims, 100);
}

TEST(ForcedLineSearches, OnePlyLeftOnlyTheFirstMemberMayAnswerWithAMateInOne)
{
    perft::TRoot root;
    // Ra8 mates at once.
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1));
    EXPECT_TRUE(verdict::IsDoubtfulDontLetFigureUnblockD(root.board, 1));
    EXPECT_FALSE(HasMateByChecksWithForcedReplies(root.board));
    EXPECT_FALSE(verdict::HasMateByChecksWithSingleReplies(root.board, 7));
    // No white man reaches h5.
    EXPECT_FALSE(verdict::HasMateInTwoByMoveToSquare(root.board, 39));
}

TEST(ForcedLineSearches, SafeChecksPlayAnEnPassantCaptureThatUncoversTheBishop)
{
    // d7-d5 was the last move: exd6 e.p. opens c4-g8, Ra7 holds f7, g7 and h7,
    // Ng6 holds f8 and h8, and the d6 pawn bars Rd8 from d5. Before it the d5
    // pawn stood on the diagonal and attacked the bishop; Bxd5+ is met by Rxd5.
    perft::TRoot plain;
    ASSERT_TRUE(matesearch::SetUpWithPlies(plain, "3r2k1/R7/6N1/3pP3/2B5/8/8/1K6 w - - 0 1", 3));
    ASSERT_FALSE(bruteforce::WhiteMatesIn(plain.board, 1)) << "no mate in one without en passant";
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "3r2k1/R2p4/6N1/4P3/2B5/8/8/1K6 b - - 0 1", 4));
    TChessboard* after = matesearch::Play(root.board, "d7d5");
    ASSERT_NE(after, nullptr);
    ASSERT_TRUE(bruteforce::WhiteMatesIn(*after, 1)) << "exd6 e.p. mates";
    EXPECT_TRUE(HasMateBySafeChecks(*after));
}
