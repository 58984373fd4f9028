// Position tests of the scoring pass on hand-made positions, each answer
// worked out on the board: the black bishop's bishop moves to the squares
// next to its king, the figure White wins with one capture, and the black
// man that Black can still save.
#include <gtest/gtest.h>

#include "board/special_heuristics.h"
#include "engine/ordering/pretests/scoring_pass_services.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"

namespace {

// Plies of the side to move: 7 with White to move, 6 with Black.
bool SetUpSideToMove(perft::TRoot& root, const std::string& fen)
{
    return matesearch::SetUpWithPlies(root, fen, fen.find(" w ") != std::string::npos ? 7 : 6);
}

TEST(ScoringPassServices, BishopDistanceToTheBlackKingsZone)
{
    struct Case {
        const char* fen;
        const char* bishop;
        const char* queen; // nullptr: none lifted
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/8/b7/8/8/K7 w - - 0 1", "a4", nullptr, 1, "a4-b5-c6-d7 in one move"},
        // The queen on c6 checks the king: Black is to move.
        {"4k3/8/2Q5/8/b7/8/8/K7 b - - 0 1", "a4", "c6", 1, "the queen on c6 is lifted"},
        {"4k3/8/2Q5/8/b7/8/8/K7 b - - 0 1", "a4", nullptr, 2, "the queen stays: round it through c6 or b3"},
        {"6nk/7n/8/8/8/8/8/K2b4 w - - 0 1", "d1", nullptr, 255, "g8 and h7 hold black men: no square to reach"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpSideToMove(root, c.fen)) << c.fen;
        const TPositionSnapshot before(root.board);
        const int queen = c.queen == nullptr ? -1 : Sq(c.queen);
        EXPECT_EQ(GetBishopDistanceToKingZone(root.board, Sq(c.bishop), queen), c.expected) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

TEST(ScoringPassServices, WhiteWinsABlackFigureAtOnce)
{
    struct Case {
        const char* fen; // White to move
        DWORD heuristics;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/3n4/8/8/8/3RK3 w - - 0 1", 0, true, "Rxd5: the knight is not defended"},
        {"4k3/8/4p3/3n4/8/8/8/3RK3 w - - 0 1", 0, false, "the pawn e6 takes back a rook worth more"},
        {"4k3/8/4p3/3q4/8/8/8/3RK3 w - - 0 1", 0, true, "the queen is worth more than the rook"},
        {"4k2b/1n6/8/8/8/8/1R6/K7 w - - 0 1", 0, false, "the rook on b2 is pinned by the bishop on h8"},
        {"4k3/8/8/3n4/8/8/6B1/4K3 w - - 0 1", 0, true, "Bxd5: equal value, not defended"},
        {"4k3/8/8/3n4/8/8/6B1/4K3 w - - 0 1", SH_SWEEPINGWHITEROOK, false, "only rooks count"},
        {"8/8/8/8/8/2k5/2n5/2R4K w - - 0 1", 0, false, "Rxc2 Kxc2: the lone attacker is taken back"},
        {"8/8/8/8/8/2k5/2n5/1BR4K w - - 0 1", 0, true, "two attackers: the king cannot take back"},
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", 0, true, "in check: Kxe2"},
        {"4k3/8/8/8/8/3p4/4r3/4K3 w - - 0 1", 0, false, "in check: e2 is guarded, nothing else takes it"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpSideToMove(root, c.fen)) << c.fen;
        root.board.m_dwSpecialHeuristics = c.heuristics;
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(CanWhiteWinBlackFigureNow(root.board), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

TEST(ScoringPassServices, BlackRescuesTheManOnTheSquare)
{
    struct Case {
        const char* fen; // Black to move
        const char* man;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/8/8/3n4/8/8/8/3RK3 b - - 0 1", "d5", true, "the knight jumps off the file"},
        {"n2B3k/8/8/8/8/8/8/R5K1 b - - 0 1", "a8", false, "b6 and c7 are the bishop's, nothing covers a8"},
        {"n2B3k/8/8/8/8/8/1r6/R5K1 b - - 0 1", "a8", true, "Rb8 or Ra2 covers a8"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpSideToMove(root, c.fen)) << c.fen;
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(CanBlackRescueManOnSquare(root.board, Sq(c.man)), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

} // namespace

namespace {

// Every black reply gives something away, on positions worked by hand: the
// black king h8 is shut in by Kf7 and Nf6, so only the other black men move.
TEST(ScoringPassServices, EveryBlackReplyConcedesGain)
{
    struct Case {
        const char* fen; // Black to move
        WORD plies;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"7k/5K2/5N2/8/8/8/1R6/n7 b - - 0 1", 6, true, "Nb3 and Nc2 both hang to the rook"},
        {"7k/5K2/5N2/8/8/8/8/n2R4 b - - 0 1", 6, false, "Nb3 is safe"},
        {"7k/5K2/5N2/8/8/1R6/8/n7 b - - 0 1", 6, false, "Nxb3 takes the rook"},
        {"k7/8/8/8/8/8/8/7K b - - 0 1", 6, false, "king moves give nothing away"},
        {"b6k/1p3K2/5N2/8/8/8/8/R7 b - - 0 1", 6, true, "b6 and b5 leave the bishop to the rook"},
        {"b6k/1p3K2/5N2/8/8/8/8/R7 b - - 0 1", 2, false, "too few plies to look at the pawn moves"},
        {"7k/5K2/5N2/8/8/8/8/7R b - - 0 1", 6, true, "Black is mated"},
        {"7k/5K2/5N2/8/8/8/8/8 b - - 0 1", 6, false, "Black is stalemated"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, c.plies));
        EXPECT_EQ(DoesEveryBlackReplyConcedeGain(root.board), c.bExpected) << c.fen << ": " << c.why;
    }
}

} // namespace
