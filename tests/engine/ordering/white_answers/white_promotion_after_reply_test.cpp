// Whether White can still promote at once and keep the new piece after a
// black reply: the push, the captures, a checker on a capture square, a
// second pawn beside, and pins of the pawn. Positions with White to move,
// answers worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ordering/white_answers/white_promotion_after_reply.h"
#include "support/fen_position.h"
#include "support/position_walk.h"
#include "support/squares.h"

namespace {

// The answer turns on whether the new piece survives, not only on whether the pawn can move;
// neighbouring rows mostly differ by one or two men that change the outcome.
TEST(WhitePromotionAfterReply, SeventhRankPawnsByHand)
{
    // Captures on d8 are settled by counting. With pawns on c7 and e7 against the knight on b7
    // there are two takers and one guard, so a new piece stays. A bishop on f6 sees d8 as soon as
    // e7 is empty, which makes two guards and turns the answer.
    const TSquareCase cases[] = {
        {"6k1/4P3/8/8/8/8/8/K7 w - - 0 1", "e7", true, "the push, the black king two squares away"},
        {"8/4Pk2/8/8/8/8/8/K7 w - - 0 1", "e7", false, "the king takes on the promotion square"},
        {"4n3/4P3/8/k7/8/8/8/K7 w - - 0 1", "e7", false, "the square ahead blocked, nothing to take"},
        {"3r4/4Pk2/8/8/8/8/8/K7 w - - 0 1", "e7", true, "the king guards e8, the rook on d8 is loose"},
        {"3r4/4Pk2/8/8/8/8/8/K2R4 w - - 0 1", "e7", true, "a white rook beside changes nothing"},
        {"3r4/1n2Pk2/8/8/8/8/8/K7 w - - 0 1", "e7", false, "the rook on d8 guarded by the knight"},
        {"3r4/1nP1Pk2/8/8/8/8/8/7K w - - 0 1", "e7", true, "a second pawn also takes on d8, one guard"},
        {"3r4/1nP1Pk2/5b2/8/8/8/8/7K w - - 0 1", "e7", false, "two guards once both pawns are lifted"},
        {"3r4/4P3/8/8/8/8/k7/3K4 w - - 0 1", "e7", true, "in check from d8: the pawn takes the checker"},
        {"2r5/4P3/8/8/8/8/k7/2K5 w - - 0 1", "e7", false, "in check from a square the pawn cannot take"},
        {"3b4/4P3/8/8/7K/8/8/k7 w - - 0 1", "e7", true, "pinned on the diagonal: taking the pinner stays on the line"},
        {"r2b4/4P3/8/8/7K/8/8/k7 w - - 0 1", "e7", false, "the pinner guarded, the push leaves the line"},
        {"3nrn2/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7", false, "pinned on the file, both captures leave it"},
        {"3nrn2/2P1P3/8/8/8/8/k7/4K3 w - - 0 1", "e7", true, "pinned, but a second pawn also takes on d8"},
    };
    for (const TSquareCase& c : cases) {
        SCOPED_TRACE(c.fen);
        TFenPosition position(c.fen);
        // A full copy taken before the call, since the question must leave the position as it
        // found it; the comparison after it checks this for both answers.
        const TChessboard before = *position;
        EXPECT_EQ(CanWhitePawnPromoteAfterReply(*position, Sq(c.square)), c.expected) << c.why << ": " << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, *position)) << c.fen;
    }
}

// This function gets no square and has to find the pawns itself. One pawn that can promote is
// enough: e7 is blocked by the knight on e8 in the first two rows, and only the added pawn on a7
// turns the answer to true. A pawn on a2 does not count.
TEST(WhitePromotionAfterReply, AnyPawnOnTheSeventhRank)
{
    const struct {
        const char* fen;
        bool expected;
    } cases[] = {
        {"4n1k1/4P3/8/8/8/8/8/K7 w - - 0 1", false},
        {"4n1k1/P3P3/8/8/8/8/8/K7 w - - 0 1", true},
        {"6k1/8/8/8/8/8/P7/K7 w - - 0 1", false},
    };
    for (const auto& c : cases) {
        TFenPosition position(c.fen);
        EXPECT_EQ(HasWhitePromotionAfterReply(*position), c.expected) << c.fen;
    }
}

} // namespace
