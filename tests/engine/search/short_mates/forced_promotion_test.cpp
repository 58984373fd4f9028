// Forced pawn promotion, promoted black men, White's checks that stand and the
// overpowered black king zone, on positions checked by the legal moves or by hand.
#include <gtest/gtest.h>

#include "support/perft_driver.h"
#include "support/squares.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/probes/king_flight_probes.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

// Some legal white promotion after which no legal black reply lands on the
// promotion square.
bool PromotionStandsByLegalMoves(const TChessboard& pos)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(pos, moves);
    for (BYTE i = 0; i < n; ++i) {
        if (moves[i].Promotion() != TYPE_QUEEN)
            continue;
        TChessboard* child = PrepareChildSlot(pos);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        TMove replies[kMaxMoves];
        const BYTE m = perft::LegalMoves(*child, replies);
        bool bTaken = false;
        for (BYTE j = 0; j < m; ++j)
            bTaken = bTaken || replies[j].to == moves[i].to;
        if (!bTaken)
            return true;
    }
    return false;
}

} // namespace

TEST(ForcedPromotion, SeventhRankPawnAgainstTheLegalReplies)
{
    struct Case {
        const char* fen;
        BYTE expected;
    } cases[] = {
        // g8 is next to the king and unguarded; g7xh8 lands out of its reach.
        {"7r/5kP1/8/8/8/8/8/K7 w - - 0 1", 1},
        {"8/5kP1/8/8/8/8/8/K7 w - - 0 1", 0},
        // The rook on a8 covers the whole last rank.
        {"r7/6P1/8/8/8/8/8/K6k w - - 0 1", 0},
        {"8/6P1/8/8/8/8/8/K6k w - - 0 1", 1},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 2)) << c.fen;
        EXPECT_EQ(CanWhiteForcePawnPromotion(root.board), c.expected) << c.fen;
        EXPECT_EQ(PromotionStandsByLegalMoves(root.board), c.expected == 1) << c.fen;
    }
}

TEST(ForcedPromotion, BlackToMoveAndTheLastPly)
{
    // Stalemate: no legal reply, nothing shown.
    perft::TRoot stalemate;
    ASSERT_TRUE(perft::SetUp(stalemate, "k7/P7/1K6/8/8/8/8/8 b - - 0 1", 2));
    EXPECT_EQ(CanWhiteForcePawnPromotion(stalemate.board), 0);
    // Every king move leaves g8 out of reach of the black king on a1.
    perft::TRoot far;
    ASSERT_TRUE(perft::SetUp(far, "8/6P1/8/8/8/8/8/k6K b - - 0 1", 2));
    EXPECT_EQ(CanWhiteForcePawnPromotion(far.board), 1);
    // A sixth-rank pawn with White's last move: never.
    perft::TRoot last;
    ASSERT_TRUE(perft::SetUp(last, "8/8/6P1/8/8/8/8/k6K w - - 0 1", 1));
    last.board.m_shPliesLeft = 1;
    EXPECT_EQ(CanWhiteForcePawnPromotion(last.board), 0);
    last.board.m_shPliesLeft = 3;
    EXPECT_EQ(CanWhiteForcePawnPromotion(last.board), 1);
}

TEST(ForcedPromotion, PromotedBlackQueenTracedBack)
{
    // Kd2 a1=Q Kd3 Qa2 Kd4 Qa3: the queen on a3 came from the pawn.
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "7k/8/8/8/8/8/p7/3K4 w - - 0 1", 3));
    const char* line[][2] = {{"d1", "d2"}, {"a2", "a1"}, {"d2", "d3"}, {"a1", "a2"}, {"d3", "d4"}, {"a2", "a3"}};
    const TChessboard* pos = &root.board;
    for (const auto& step : line) {
        TChessboard* child = PrepareChildSlot(*pos);
        TMove move{BYTE(Sq(step[0])), BYTE(Sq(step[1])), BYTE(step[1][1] == '1' && step[0][1] == '2' ? TYPE_QUEEN : 0), 0};
        ASSERT_TRUE(perft::Make(*child, move)) << step[0] << step[1];
        pos = child;
    }
    ASSERT_EQ(pos->m_aBoard[Sq("a3")], BLACK_QUEEN);
    EXPECT_EQ(IsPromotedBlackPiece(*pos, Sq("a3")), 1);
    EXPECT_EQ(IsPromotedBlackPiece(*pos, Sq("h8")), 0);
    EXPECT_EQ(IsPromotedBlackPiece(root.board, Sq("a2")), 0); // the root keeps no history
}

TEST(ForcedPromotion, ChecksThatStandAndOverpoweredKingZone)
{
    // Qh7+ is protected by the rook on h1 and the king cannot take; a lone king
    // has no such check.
    perft::TRoot stands, taken;
    ASSERT_TRUE(perft::SetUp(stands, "6k1/8/8/8/8/8/8/1Q2K2R w - - 0 1", 2));
    EXPECT_TRUE(HasWhiteMoveLeavingPieceUncapturable(stands.board));
    ASSERT_TRUE(perft::SetUp(taken, "7k/8/8/8/8/8/8/K7 w - - 0 1", 2));
    EXPECT_FALSE(HasWhiteMoveLeavingPieceUncapturable(taken.board));
    // Three white pieces on the king's zone and no black man but pawns to move.
    perft::TRoot overpowered, mobile;
    ASSERT_TRUE(perft::SetUp(overpowered, "6k1/5ppp/8/8/8/8/1B6/1Q3RK1 b - - 0 1", 2));
    EXPECT_TRUE(IsBlackKingZoneOverpowered(overpowered.board));
    ASSERT_TRUE(perft::SetUp(mobile, "n5k1/5ppp/8/8/8/8/1B6/1Q3RK1 b - - 0 1", 2));
    EXPECT_FALSE(IsBlackKingZoneOverpowered(mobile.board));
}
