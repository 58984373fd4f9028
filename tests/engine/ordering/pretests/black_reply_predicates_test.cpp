// Black reply and rook-capture tests: tables of positions; the mates they
// report are confirmed by a brute force over the legal moves.
#include <gtest/gtest.h>

#include "engine/ordering/pretests/black_reply_predicates.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"

namespace {

// Plies of the side to move: 7 with White to move, 6 with Black.
bool SetUpSideToMove(matesearch::TPositionSetup& s, const std::string& fen)
{
    // Searching for " w " with its blanks finds the side-to-move field, since no other field of
    // these FENs holds a w between blanks. Like the other calls of SetUpWithPlies in these tests,
    // it gives White an odd number of plies and Black an even one, so a new caller should keep
    // that pairing.
    return s.SetUpWithPlies(fen, fen.find(" w ") != std::string::npos ? 7 : 6);
}

} // namespace

// The predicate is asked both with Black to move and with White to move. In the second case it
// answers for the position White would leave by passing, so the same men must give the same answer
// either way, as the first two rows show.
TEST(BlackReplyTests, NonPawnMoves)
{
    // The expected value is an int because the predicate's result is compared as the number 0 or
    // 1.
    struct Case {
        const char* fen;
        int expected;
        const char* why;
    };
    // In the first rows the bishop on e5 covers b8 and the king on b6 covers a7 and b7, so Ka8
    // cannot move and only h2-h1 is left, which must not count. The third row adds a rook on h1,
    // which has squares along the first rank and turns the answer to 1.
    const Case cases[] = {
        {"k7/8/1K6/4B3/8/8/7p/8 b - - 0 1", 0, "the king is stalemated, only the pawn moves"},
        {"k7/8/1K6/4B3/8/8/7p/8 w - - 0 1", 0, "White to move: asked after a white pass"},
        {"k7/8/1K6/4B3/8/8/7p/7r w - - 0 1", 1, "the rook moves"},
        {"8/8/1K6/8/8/8/8/k7 b - - 0 1", 1, "the king moves"},
        {"k1N5/1rB5/8/3B4/8/n7/8/RK6 w - - 0 1", 0,
         "White passed in double check, whose checker byte names no square: Rb7 (pinned on a8-d5) and Na3 (pinned "
         "on the a-file) cannot move, and Ka8 is boxed (a7 by Nc8, b8 by Bc7)"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(SetUpSideToMove(s, c.fen)) << c.fen;
        // The snapshot is taken before the predicate runs and compared after it, so a move that
        // was tried and not taken back fails the row even when the answer is right.
        const TPositionSnapshot before(s.root);
        EXPECT_EQ(HasBlackNonPawnMove(s.root), c.expected) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
    }
}

// A reply counts when the man on the given square is guarded after it. Moving the man away to
// safety is not enough, but the man's own step can count when it uncovers a check and White cannot
// take it.
TEST(BlackReplyTests, GuardingAThreatenedMan)
{
    struct Case {
        const char* fen;
        const char* man;
        bool bExpected;
        const char* why;
    };
    // The first two rows differ by the pawn on e6 alone. Without it the knight on d5 can only run
    // from the rook on d1, which gives false; with it d5 stays guarded after a black move
    // elsewhere, which gives true.
    const Case cases[] = {
        {"7k/8/8/3n4/8/8/8/3RK3 b - - 0 1", "d5", false, "knight moves to safe squares count for nothing"},
        {"7k/8/4p3/3n4/8/8/8/3RK3 b - - 0 1", "d5", true, "the pawn on e6 keeps guarding d5"},
        // Ng1-e2 uncovers the rook's check; only the white king can take on
        // e2. The king is boxed, the rook's and the pawn's moves leave g1
        // unguarded, so the knight's step alone decides.
        {"k7/2Q5/8/8/8/3pB3/8/4K1nr b - - 0 1", "g1", true, "the king cannot take the knight the pawn d3 guards"},
        {"k7/2Q5/8/8/8/4B3/8/4K1nr b - - 0 1", "g1", false, "Kxe2 takes the unguarded knight"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(SetUpSideToMove(s, c.fen)) << c.fen;
        const TPositionSnapshot before(s.root);
        EXPECT_EQ(HasBlackReplyGuardingMan(s.root, Sq(c.man)), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
    }
}

// White is to move, and a capture counts only if the man taken is a piece, Black cannot take back
// and the capture carries a threat, here a check.
TEST(BlackReplyTests, SafeCapturesWithAThreat)
{
    struct Case {
        const char* fen;
        bool bExpected;
        const char* why;
    };
    // Each later row changes one thing in the first. There the bishop on a1 looks along the
    // diagonal to g7, so the king on g8 may not retake. Without the bishop Kxg7 is legal, and with
    // a pawn on g7 in place of the queen the same capture is not counted.
    const Case cases[] = {
        {"6k1/6q1/8/8/8/8/8/B3K1R1 w - - 0 1", true, "Rxg7+: the king cannot take back on a square White covers"},
        {"6k1/6q1/8/8/8/8/8/4K1R1 w - - 0 1", false, "Rxg7+ Kxg7"},
        {"6k1/6p1/8/8/8/8/8/B3K1R1 w - - 0 1", false, "taking a pawn never counts"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(SetUpSideToMove(s, c.fen)) << c.fen;
        const TPositionSnapshot before(s.root);
        EXPECT_EQ(HasSafeCaptureOfBlackPieceWithThreat(s.root), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
    }
}

// Two predicates are tested as a chain: the pattern test notes the mating move in the search
// context, and the cover test is then asked about that move's target square.
TEST(BlackReplyTests, PatternMateAfterAPassAndItsCover)
{
    // bCovered is compared in the loop only where a mate was found, because otherwise there is no
    // mating square to ask about. The covered position is therefore asked again after the loop
    // with its squares written out.
    struct Case {
        const char* fen;
        bool bMate;
        bool bCovered; // asked for the mating square the pattern test found
        const char* why;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", true, false, "Ra8 mates; no black man can guard a8"},
        {"6k1/3r1ppp/8/8/8/8/8/R5K1 b - - 0 1", false, true, "Ra8+ Rd8: no mate"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(SetUpSideToMove(s, c.fen)) << c.fen;
        const TPositionSnapshot before(s.root);
        const bool bMate = HasPatternMateAfterBlackPass(s.root);
        EXPECT_EQ(bMate, c.bMate) << c.fen << ": " << c.why;
        if (bMate) {
            // The pass is played on the board from ChildSlot. The root must keep Black to move, as
            // the cover question and the snapshot below still use it.
            TChessboard* passed = perft::ChildSlot(s.root);
            // A refused pass would leave the brute force with a position in which White is not to
            // move, so the test stops here.
            ASSERT_NE(MakeBlackNullMoveInPlace(*passed), BLACK_MOVE_REFUSED);
            EXPECT_TRUE(bruteforce::WhiteMatesIn(*passed, 1)) << c.fen << ": the brute force finds the mate";
            // The noted move belongs to the pattern test that has just succeeded, so it is read
            // inside this branch only.
            const int square = s.root.m_pSearchContext->m_notedMoves.PatternMate().to;
            // Here -1 stands in the third place, where the calls after the loop pass a1, the
            // square the mating rook comes from; the cover test is thus asked both with and
            // without that square.
            EXPECT_EQ(CanBlackReplyCoverMatingSquare(s.root, square, -1), c.bCovered) << c.fen;
        }
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
    }
    matesearch::TPositionSetup cover;
    ASSERT_TRUE(SetUpSideToMove(cover, "6k1/3r1ppp/8/8/8/8/8/R5K1 b - - 0 1"));
    // From d8 the black rook looks over c8 and b8 to a8, so a white rook arriving there can be
    // taken.
    EXPECT_TRUE(CanBlackReplyCoverMatingSquare(cover.root, Sq("a8"), Sq("a1"))) << "Rd8 covers a8";
    matesearch::TPositionSetup open;
    ASSERT_TRUE(SetUpSideToMove(open, "6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1"));
    EXPECT_FALSE(CanBlackReplyCoverMatingSquare(open.root, Sq("a8"), Sq("a1"))) << "nothing reaches a8";
}

// The answer is the square of a black pawn, which the rows find in three ways: Rxd5 checks along
// the king's file, Rxa5 mates at once, or a second rook move mates after a black pass.
TEST(BlackReplyTests, RookCapturesOfABlackPawn)
{
    struct Case {
        const char* fen;
        const char* square;
        const char* pawn; // nullptr: 0
        const char* why;
    };
    // The fifth and sixth rows differ by the knight on c6. It covers a7 and b8, so after Rxa5 the
    // king on a8 has no square; without it Kb8 escapes and no pawn is reported.
    const Case cases[] = {
        {"7k/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1", nullptr, "no white rook"},
        {"7k/8/4p3/3p4/8/8/8/3RK3 w - - 0 1", "d1", nullptr, "Black protects the pawn"},
        {"3k4/8/8/3p4/8/8/8/3RK3 w - - 0 1", "d1", "d5", "the pawn on the king's file"},
        {"7k/8/8/3P4/8/8/8/3RK3 w - - 0 1", "d1", nullptr, "a white pawn above"},
        {"k7/1p6/2N5/p7/8/8/1p6/R5K1 w - - 0 1", "a1", "a5", "Rxa5 mates: Black cannot escape the check"},
        {"k7/1p6/8/p7/8/8/1p6/R5K1 w - - 0 1", "a1", nullptr, "Rxa5+ Kb8"},
        {"7k/6pp/8/p7/8/8/1p6/RK6 b - - 0 1", "a1", "a5", "Rxa5, Black passes, Ra8 mates: a checking follow-up"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(SetUpSideToMove(s, c.fen)) << c.fen;
        const TPositionSnapshot before(s.root);
        const BYTE pawn = FindBlackPawnForRookCaptureWithMate(s.root, Sq(c.square));
        // Zero can mean "no pawn" because square 0 is a1, and a pawn never stands on the first
        // rank.
        EXPECT_EQ(pawn, c.pawn == nullptr ? 0 : Sq(c.pawn)) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen << ": the position and its lists are restored";
    }
    // The mate the test reports is a mate: after Rxa5 Black has no legal move and is in check.
    matesearch::TPositionSetup s;
    // The loop only compares squares, so the mating row is played out here on a separate setup to
    // show that the reported capture really ends the game.
    ASSERT_TRUE(SetUpSideToMove(s, "k7/1p6/2N5/p7/8/8/1p6/R5K1 w - - 0 1"));
    TChessboard* after = perft::ChildSlot(s.root);
    TMove capture = matesearch::ParseCoordinates("a1a5");
    ASSERT_TRUE(bruteforce::MakeMove(*after, capture));
    EXPECT_TRUE(bruteforce::BlackLosesWithin(*after, 1));
    // The checking follow-up: with the rook on a5 and Black passing, Ra8 leaves Black no move.
    matesearch::TPositionSetup follow;
    // This is the last row of the table after Rxa5 and the black pass, written as a FEN of its own
    // with White to move, so only the final rook move has to be played.
    ASSERT_TRUE(SetUpSideToMove(follow, "7k/6pp/8/R7/8/8/1p6/1K6 w - - 0 1"));
    TChessboard* mated = perft::ChildSlot(follow.root);
    TMove check = matesearch::ParseCoordinates("a5a8");
    ASSERT_TRUE(bruteforce::MakeMove(*mated, check));
    // On a8 the rook checks along the empty eighth rank and also covers g8, while g7 and h7 are
    // filled by Black's own pawns.
    EXPECT_TRUE(bruteforce::BlackLosesWithin(*mated, 1));
}
