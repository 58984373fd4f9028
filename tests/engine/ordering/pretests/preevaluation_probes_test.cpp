// The pre-evaluation's probes on positions whose answers are plain: checking
// captures Black cannot retake, cover of the squares between two squares,
// safe pawn moves beside the black king, what a white man can still do after
// a black move, mates by checks after it, and safe discovered king checks.
#include <gtest/gtest.h>

#include "engine/ordering/pretests/preevaluation_probes.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"

namespace {

using matesearch::ParseCoordinates;

// The rows differ in one detail at a time. Kxd6 opens the fifth rank from a5 to h5 and counts
// until a pawn on e7 guards d6, which makes the king's capture illegal. Qxg7+ can be answered by
// the king on g8 until the bishop on a1 backs g7 through the diagonal that the queen has left.
TEST(PreevaluationProbes, ACheckingCaptureCountsWhenBlackCannotRetake)
{
    struct TCase {
        const char* fen;
        // NO_SQUARE leaves the probe unrestricted, while a real square adds a condition to the
        // capture. The last three rows share one position: g7 keeps the answer true, a8 turns it
        // false, since neither the queen on g7 nor the bishop on a1 reaches a8.
        BYTE square;
        bool expected;
        const char* why;
    } const cases[] = {
        {"4k3/8/8/8/8/8/8/R6K w - - 0 1", NO_SQUARE, false, "quiet checks capture nothing"},
        {"8/8/3p4/R2K3k/8/8/8/8 w - - 0 1", NO_SQUARE, true, "Kxd6 uncovers the rook and nothing retakes"},
        {"8/4p3/3p4/R2K3k/8/8/8/8 w - - 0 1", NO_SQUARE, false, "e7 guards d6 against the king"},
        {"6k1/6p1/8/8/8/8/1Q6/6K1 w - - 0 1", NO_SQUARE, false, "Qxg7+ next to the king with no second attacker"},
        {"6k1/6p1/8/8/8/8/1Q6/B5K1 w - - 0 1", NO_SQUARE, true, "the bishop behind the queen counts"},
        {"6k1/6p1/8/8/8/8/1Q6/B5K1 w - - 0 1", Sq("g7"), true, "tied to the capture square"},
        {"6k1/6p1/8/8/8/8/1Q6/B5K1 w - - 0 1", Sq("a8"), false, "a8 is not kept covered"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        // A position that fails to set up ends the test here, because the probe would have nothing
        // valid to read.
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 5)) << c.fen;
        // Taken after the set-up and compared after the call, so a difference can come from the
        // probe alone.
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(HasSafeCheckingCapture(root.board, c.square), c.expected) << c.why << ": " << c.fen;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

// The squares in question are those next to both a and b. For e1 and e3 they are d2, e2 and f2,
// and a rook on a2 sees along the rank as far as the first man, so a pawn on e2 cuts off f2. For
// c4 and c7, three ranks apart, there are none, and an empty set counts as covered.
TEST(PreevaluationProbes, WhiteCoversEverySquareNextToBothSquares)
{
    struct TCase {
        const char* fen;
        const char* a;
        const char* b;
        bool expected;
        const char* why;
    } const cases[] = {
        {"4k3/8/8/8/8/8/R7/7K w - - 0 1", "e1", "e3", true, "the rook on the second rank covers d2, e2 and f2"},
        {"4k3/8/8/8/8/8/R3p3/7K w - - 0 1", "e1", "e3", false, "the pawn on e2 shields f2"},
        {"4k3/8/8/8/8/8/7R/K7 w - - 0 1", "a1", "a3", true, "on the edge only a2 and b2 count"},
        {"4k3/8/8/8/8/8/8/K7 w - - 0 1", "c4", "c7", true, "no common neighbour"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 5)) << c.fen;
        // The probe takes file and rank separately, so each square index is split into its
        // remainder and quotient by 8.
        EXPECT_EQ(CanWhiteCoverSquaresBetween(root.board, Sq(c.a) % 8, Sq(c.a) / 8, Sq(c.b) % 8, Sq(c.b) / 8), c.expected)
            << c.why;
    }
}

// White is to move in all rows although the question concerns a black pawn, so the probe must not
// depend on the side to move. The f7 pawn could advance freely, but it stands two files from h8
// and therefore does not count.
TEST(PreevaluationProbes, APawnBesideTheBlackKingHasASafeMove)
{
    struct TCase {
        const char* fen;
        bool expected;
        const char* why;
    } const cases[] = {
        {"7k/6p1/8/8/8/8/8/K7 w - - 0 1", true, "g7 steps on"},
        {"7k/6p1/6P1/8/8/8/8/K7 w - - 0 1", false, "g7 is blocked"},
        {"7k/5p2/8/8/8/8/8/K7 w - - 0 1", false, "f7 is not beside the king in the corner"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 5)) << c.fen;
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(HasBlackPawnBesideKingSafeMove(root.board), c.expected) << c.why;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

TEST(PreevaluationProbes, AfterABlackMoveTheWhiteManStillChecksSafelyOrWhiteMatesByChecks)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpFen(root, "4k3/8/8/8/8/8/K7/3Qr3 b - - 0 1", 5));
    const TPositionSnapshot before(root.board);
    // The rook takes the queen on d1, so no white man is left there to move. After Kf7 in the next
    // call the queen can still go to d5 with check, a square that neither the king nor the rook
    // attacks.
    EXPECT_FALSE(HasWhiteFigureDirectionalMoveAfterBlackMove(root.board, Sq("d1"), ParseCoordinates("e1d1")));
    EXPECT_TRUE(HasWhiteFigureDirectionalMoveAfterBlackMove(root.board, Sq("d1"), ParseCoordinates("e8f7")));
    EXPECT_TRUE(before.Matches(root.board));

    perft::TRoot backRank;
    ASSERT_TRUE(matesearch::SetUpFen(backRank, "6k1/5ppp/8/8/8/8/8/3R2K1 b - - 0 1", 5));
    // With the king on h8, Rd8 is mate: the rook covers g8, and g7 and h7 are blocked by Black's
    // own pawns. The move h7h6 opens h7 as a flight square, so the same check no longer mates.
    EXPECT_TRUE(CanWhiteMateByChecksAfterBlackMove(backRank.board, ParseCoordinates("g8h8")));
    EXPECT_FALSE(CanWhiteMateByChecksAfterBlackMove(backRank.board, ParseCoordinates("h7h6")));
}

TEST(PreevaluationProbes, AKingMoveOfTheCandidateListUncoversACheckBlackCannotTake)
{
    struct TCase {
        const char* fen;
        const char* listed;
        bool expected;
        const char* why;
    } const cases[] = {
        {"8/8/8/R2K3k/8/8/8/8 w - - 0 1", "d5d6", true, "Kd6 uncovers the rook"},
        {"r7/8/8/R2K3k/8/8/8/8 w - - 0 1", "d5d6", false, "the black rook takes the checker"},
        {"8/8/8/R2K3k/8/8/8/8 w - - 0 1", "a5a6", false, "no king move in the list"},
        {"8/8/8/R2K3k/8/8/8/8 w - - 0 1", "d5e5", false, "Ke5 stays on the rank"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 5)) << c.fen;
        // The list holds a single move, so the answer depends on that move alone. This is why a5a6
        // gives false although Kd6 is possible on the same board.
        TMove list[1] = {ParseCoordinates(c.listed)};
        // The probe has no list parameter and gets its candidates through the search context, so
        // they must be offered before the call.
        root.context->m_handOver.OfferMoves(list, 1);
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(HasSafeDiscoveredCheckByKingMove(root.board, NO_SQUARE, 0), c.expected) << c.why;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
        // Withdrawn at the end of the row, so that the offer does not outlast the local array it
        // was made from.
        root.context->m_handOver.ForgetHandedMoves();
    }
}

} // namespace
