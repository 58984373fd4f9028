// The checks against a black king held on the edge: a back-rank square freed
// of its guard, uncapturable checks, a check with a single answer, the
// interpositions, and every reply allowing a mate within two, against hand-
// checked positions and a brute force over legal moves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/heuristics/checks/discovered_checker.h"
#include "engine/heuristics/king_zone/edge_king_checks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "support/squares.h"

namespace {

// One hand-worked position with the yes-or-no answer it must give. `why` does not affect the
// result; it is printed when the expectation fails, so a broken row explains itself.
struct TBoolCase {
    const char* fen;
    bool expected;
    const char* why;
};

// Does some legal black reply in the position after White's move take the man on `square`?
bool CanBlackTakeOn(const TChessboard& after, int square)
{
    // Any legal reply landing on `square` counts as a capture there, because the callers pass the
    // square White's man has just moved to. An en passant capture would be missed, since it lands
    // on a different square from the pawn it takes.
    TMove replies[kMaxMoves];
    const BYTE n = GenerateLegalBlackMoves(after, replies);
    for (BYTE i = 0; i < n; ++i)
        if (replies[i].to == square)
            return true;
    return false;
}

BYTE CountLegalBlackReplies(const TChessboard& after)
{
    TMove replies[kMaxMoves];
    return GenerateLegalBlackMoves(after, replies);
}

} // namespace

TEST(BackRankGuard, OneGuardWhiteCanDealWith)
{
    // `file` counts from 0 at the a-file, so 4 asks about e8 and 2 about c8. The black king's own
    // attack does not count as a guard. In the second row Rxb6 would still leave the bishop e6
    // looking at c8, hence false. In the last row Rxb6 is illegal because the king on a2 stays in
    // check from h2.
    const struct {
        TBoolCase c;
        int file;
    } cases[] = {
        {{"3k4/8/8/8/8/8/8/K7 w - - 0 1", true, "e8 is attacked by the black king alone"}, 4},
        {{"8/8/1n2b3/7k/8/8/8/KR6 w - - 0 1", false, "two guards of c8, though the rook could take one"}, 2},
        {{"8/8/1n6/7k/8/8/8/KR6 w - - 0 1", true, "the rook takes the only guard"}, 2},
        {{"8/8/1n6/7k/8/8/8/K7 w - - 0 1", false, "nothing takes the only guard"}, 2},
        {{"8/8/1n6/K6k/8/8/8/8 w - - 0 1", true, "the white king takes the only guard"}, 2},
        {{"8/2p5/1n6/K6k/8/8/8/8 w - - 0 1", false, "the guard is covered against the king"}, 2},
        {{"8/8/1n6/K6r/8/8/8/7k w - - 0 1", true, "in check from h5 the king may still take the guard"}, 2},
        {{"8/8/1n5k/8/8/8/K6r/1R6 w - - 0 1", false, "in check from h2 only the king may take"}, 2},
    };
    for (const auto& row : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.c.fen, 5)) << row.c.fen;
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(IsBackRankSquareFreeOfBlackGuard(root.board, row.file), row.c.expected) << row.c.fen << ": " << row.c.why;
        EXPECT_TRUE(before.Matches(root.board)) << row.c.fen;
    }
}

TEST(UncapturableChecks, ListedChecksCannotBeTakenAndSingleAnswersAreSingle)
{
    // Both counters guard against an empty pass: the checks inside the walk prove nothing unless
    // enough positions really produce a listed check or a single answer.
    int listed = 0, single = 0;
    positionwalk::Walk(3000, 41, [&](TChessboard& b) {
        // Positions where the black king is already in check are skipped, so a checker found after
        // the move must come from that move.
        if (!b.IsWhiteToMove() || b.m_shPliesLeft < 3 || b.m_chBlackKingChecker != NO_CHECKER)
            return;
        const TPositionSnapshot before(b);
        TMove checks[2];
        const BYTE n = ListUncapturableChecksUpToTwo(b, checks);
        ASSERT_LE(n, 2);
        for (BYTE i = 0; i < n; ++i) {
            // This is asked on the position before the move. With a discovered check, taking the
            // man that moved need not end the check, so the capture test below leaves such moves
            // out.
            const bool bDiscovered = FindDiscoveredWhiteChecker(b, checks[i]) >= 0;
            TChessboard* after = PrepareChildSlot(b);
            // A copy is played, which keeps the listed move intact for the comparisons that
            // follow.
            TMove move = checks[i];
            ASSERT_TRUE(MakeWhiteMove(*after, move)) << b.GetFENString(false);
            EXPECT_NE(after->m_chBlackKingChecker, NO_CHECKER) << b.GetFENString(false);
            if (b.m_chWhiteKingChecker == NO_CHECKER && !bDiscovered) {
                EXPECT_FALSE(CanBlackTakeOn(*after, checks[i].to)) << b.GetFENString(false);
            }
            ++listed;
        }
        TMove answer{};
        // The implication is tested one way: a found answer must be the sole listed check. When
        // nothing is found, nothing is claimed about the list.
        if (FindCheckWithSingleAnswer(b, answer)) {
            EXPECT_EQ(n, 1);
            EXPECT_TRUE(IsSameMove(answer, checks[0]));
            TChessboard* after = PrepareChildSlot(b);
            TMove move = answer;
            ASSERT_TRUE(MakeWhiteMove(*after, move));
            // At most one reply, not exactly one: a check that mates leaves zero replies and is
            // accepted too.
            EXPECT_LE(CountLegalBlackReplies(*after), 1) << b.GetFENString(false);
            ++single;
        }
        EXPECT_TRUE(before.Matches(b)) << b.GetFENString(false);
    });
    EXPECT_GT(listed, 20);
    EXPECT_GT(single, 2);
}

TEST(UncapturableChecks, StopsAtTheSecondAndThenNoSingleAnswer)
{
    // Rooks on a1 and h2 against Kd8: Ra8+, Rh8+ and Rd1+ (d-file) are three
    // checks no black man can take.
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "3k4/8/8/8/8/8/7R/R5K1 w - - 0 1", 5));
    // There is room for two moves, so the listing must stop at the second even though the position
    // offers more checks.
    TMove checks[2];
    EXPECT_EQ(ListUncapturableChecksUpToTwo(root.board, checks), 2);
    TMove answer{};
    // Two uncapturable checks already rule out a single answer, however few replies each one
    // leaves.
    EXPECT_FALSE(FindCheckWithSingleAnswer(root.board, answer));
}

TEST(UncapturableChecks, RookCheckWithAFlightAndAnInterpositionHasTwoAnswers)
{
    // Rb1-h1+ against Kh5 (pawns g6, g5): Kg4 is the flight; a knight on f4
    // can interpose on h3; a bishop on e6 covers g4.
    const TBoolCase cases[] = {
        {"8/8/6p1/6pk/8/8/8/KR6 w - - 0 1", true, "Rh1+ leaves only Kg4"},
        {"8/8/6p1/6pk/5n2/8/8/KR6 w - - 0 1", false, "Rh1+ leaves Kg4 and Nh3"},
        {"8/8/4B1p1/6pk/5n2/8/8/KR6 w - - 0 1", true, "Rh1+ leaves only Nh3"},
    };
    for (const TBoolCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        TMove answer{};
        // King moves and interpositions are counted together. After Rh1+ the rook covers h4 and
        // h6, and g5 and g6 hold Black's own pawns, so g4 is the one flight. Adding Nh3 makes two
        // answers and the result false; taking g4 away with the bishop brings it back to one.
        EXPECT_EQ(FindCheckWithSingleAnswer(root.board, answer), c.expected) << c.fen << ": " << c.why;
        // The move is compared just for the rows that expect success, since `answer` carries no
        // tested meaning after a false result.
        if (c.expected) {
            EXPECT_EQ(matesearch::MoveCoordinates(answer), "b1h1") << c.fen;
        }
    }
}

TEST(BlackInterpositions, APawnInterposingOnTheFirstRankGivesFourPromotions)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, "7K/8/8/8/8/8/2p5/R6k b - - 0 1", 4));
    TMove moves[kMaxMoves];
    // The arguments are the checker's square and then the king's. Between a1 and h1 lie b1 to g1,
    // and the pawn c2 can reach c1.
    const BYTE n = ListBlackInterpositions(root.board, Sq("a1"), Sq("h1"), moves);
    ASSERT_EQ(n, 4);
    // The order is part of the test: queen first, knight last.
    const BYTE types[4] = {TYPE_QUEEN, TYPE_ROOK, TYPE_BISHOP, TYPE_KNIGHT};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(moves[i].from, Sq("c2"));
        EXPECT_EQ(moves[i].to, Sq("c1"));
        EXPECT_EQ(moves[i].Promotion(), types[i]);
    }
    // A knight check has no square between.
    EXPECT_EQ(ListBlackInterpositions(root.board, Sq("f2"), Sq("h1"), moves), 0);
}

TEST(RepliesAllowMateWithinTwo, AgreesWithABruteForceAfterFirstMoves)
{
    // Every first move of some two-movers (one ply left after each reply:
    // a mate in one), and the keys and a few other moves of some three-movers
    // (three plies left: a mate within two).
    int asked = 0, positive = 0;
    for (const int n : {2, 3}) {
        const auto rows = matesearch::LoadDirectMates(n);
        for (std::size_t r = 0; r < rows.size() && r < (n == 2 ? 6u : 2u); ++r) {
            perft::TRoot root;
            // The tested call takes no depth, so the plies set here matter. For n = 2 there are 3
            // plies at the root and 1 after White's move and Black's reply; for n = 3 there are 5
            // and then 3.
            ASSERT_TRUE(matesearch::SetUpWithPlies(root, rows[r].fen, static_cast<WORD>(2 * n - 1)));
            TMove moves[kMaxMoves];
            const BYTE count = GenerateLegalWhiteMoves(root.board, moves);
            for (BYTE i = 0; i < count; ++i) {
                // For three-movers the keys are kept along with moves 0, 8, 16 and so on, which
                // brings in both solving and failing first moves without trying each one.
                if (n == 3 && !matesearch::IsKey(rows[r], moves[i]) && i % 8 != 0)
                    continue;
                TChessboard* after = PrepareChildSlot(root.board);
                TMove move = moves[i];
                ASSERT_TRUE(MakeWhiteMove(*after, move));
                const TPositionSnapshot before(*after);
                const bool bAnswer = DoAllBlackRepliesAllowMateWithinTwo(*after);
                EXPECT_TRUE(before.Matches(*after));
                EXPECT_EQ(bAnswer, bruteforce::BlackLosesWithin(*after, n))
                    << rows[r].fen << " " << matesearch::MoveCoordinates(moves[i]);
                ++asked;
                positive += bAnswer;
            }
        }
    }
    EXPECT_GT(asked, 100);
    // Six two-movers and two three-movers with one key each give 8 positive answers, just over
    // this bound.
    EXPECT_GT(positive, 7);
}

TEST(RepliesAllowMateWithinTwo, MateIsTrueAndStalemateFalse)
{
    // Neither position has a legal reply, so "every reply allows mate" would hold emptily for
    // both. Being in check decides: the queen on g7 attacks h8, while from f7 she covers g8, g7
    // and h7 but not the king's own square.
    const TBoolCase cases[] = {
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", true, "Black is mated: no reply, in check"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", false, "Black is stalemated: no reply, not in check"},
    };
    for (const TBoolCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 4)) << c.fen;
        EXPECT_EQ(DoAllBlackRepliesAllowMateWithinTwo(root.board), c.expected) << c.fen << ": " << c.why;
    }
}
