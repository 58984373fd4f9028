// Forcing-move tests of the computed-depth quicker-mate search.
#include <gtest/gtest.h>

#include "engine/search/short_mates/forcing_move_checks.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"

#include <set>
#include <string>

#include "board/black_king_zone.h"
#include "board/legality.h"

// Opposed here means two squares apart on one file or rank with a single square between: e3 and e1
// give e2, c1 and e1 give d1. With f3 against e1 the kings are also offset by a file, so the
// answer is 0 for no such square.
TEST(ForcingMoveTests, SquareBetweenOpposedKings)
{
    EXPECT_EQ(GetSquareBetweenOpposedKings(placement::Board("8/8/8/8/8/4k3/8/4K3")), Sq("e2"));
    EXPECT_EQ(GetSquareBetweenOpposedKings(placement::Board("8/8/8/8/8/5k2/8/4K3")), 0);
    EXPECT_EQ(GetSquareBetweenOpposedKings(placement::Board("8/8/8/8/8/8/8/2k1K3")), Sq("d1"));
}

namespace {

// After the white move (made on the position's child slot) Black passes and
// White mates within n moves: brute force over the legal moves.
bool MatesAfterMoveAndPass(const TChessboard& position, const TMove& move, int n)
{
    TChessboard* after = PrepareChildSlot(position);
    TMove played = move;
    // Black cannot pass while in check, so a checking move answers false here even when it mates.
    // Callers that want checks as well must ask GivesCheck.
    if (!MakeWhiteMove(*after, played) || after->m_chBlackKingChecker != NO_CHECKER)
        return false;
    TChessboard passed = *after;
    const int king = after->BlackKingSquare();
    // The pass is a ply of its own: the copy hangs below the position after White's move, has one
    // ply less, and records a king move from its square to the same square.
    passed.m_pParent = after;
    passed.m_shPliesLeft = static_cast<WORD>(after->m_shPliesLeft - 1);
    passed.m_LastMove = TMove{static_cast<BYTE>(king), static_cast<BYTE>(king), 0, 0};
    return bruteforce::WhiteMatesIn(passed, n);
}

bool GivesCheck(const TChessboard& position, const TMove& move)
{
    TChessboard* after = PrepareChildSlot(position);
    TMove played = move;
    // The attack is asked of the brute force rather than read from m_chBlackKingChecker, and only
    // once the move has been made successfully.
    return MakeWhiteMove(*after, played) && bruteforce::IsAttackedByWhite(*after, after->BlackKingSquare());
}

std::set<std::string> Listed(TChessboard& b)
{
    TMove out[kMaxMoves];
    // The list starts at count 0, and the set drops order and repeats, so the tests compare only
    // which moves are listed.
    const BYTE n = ListWhiteForcingMoves(b, 0, out);
    std::set<std::string> listed;
    for (BYTE i = 0; i < n; ++i)
        listed.insert(matesearch::MoveCoordinates(out[i]));
    return listed;
}

} // namespace

// Where White can capture nothing and Black's material is not below White's,
// the forcing moves are exactly the checks and the moves that threaten a mate
// in one if Black passed.
TEST(ForcingMoveTests, ForcingMovesAreChecksAndMateThreats)
{
    // Counting a pawn as 1, a rook as 5 and a queen as 9, the sides are level in each position: 5
    // to 5, 8 to 8 and 9 to 9.
    const char* fens[] = {
        "6k1/5ppp/1pp5/8/8/8/8/R5K1 w - - 0 1",
        "r5k1/5ppp/8/8/8/8/5PPP/1R4K1 w - - 0 1",
        "1r5k/2ppp3/5K2/1p6/8/8/8/Q7 w - - 0 1",
    };
    for (const char* fen : fens) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(fen, 7)) << fen;
        const TChessboard before = setup.root;
        std::set<std::string> expected;
        TMove legal[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(setup.root, legal);
        // Both tests are needed, since the pass test rejects checks. In the first position Ra8
        // enters as a check, while Re1 enters because Re8 would mate after a pass.
        for (BYTE i = 0; i < count; ++i)
            if (GivesCheck(setup.root, legal[i]) || MatesAfterMoveAndPass(setup.root, legal[i], 1))
                expected.insert(matesearch::MoveCoordinates(legal[i]));
        EXPECT_EQ(Listed(setup.root), expected) << fen;
        // Without this, two empty sets would agree and the comparison would prove nothing.
        EXPECT_FALSE(expected.empty()) << fen;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << fen;
    }
}

TEST(ForcingMoveTests, CaptureTheKingCanRetakeNeedsAMateThreat)
{
    struct Case {
        const char* fen;
        const char* move;
        bool bListed;
        const char* why;
    };
    // In the second case Qd6 mates because the b7 pawn covers c8, the rook holds e8 and d7, and
    // the queen guards the rook and c7.
    const Case cases[] = {
        {"6k1/5n2/8/8/8/8/8/5RK1 w - - 0 1", "f1f7", false, "Rxf7 Kxf7: no mate in one threatened, the king keeps two flight squares"},
        {"3k4/1P2n3/8/8/8/8/7Q/4R1K1 w - - 0 1", "e1e7", true, "Rxe7 threatens Qd6 mate"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 7)) << c.fen;
        const TMove capture = matesearch::ParseCoordinates(c.move);
        EXPECT_EQ(Listed(setup.root).count(c.move) == 1, c.bListed) << c.fen << ": " << c.why;
        // The same flag is held against the brute force, so a wrong expectation in the table fails
        // too.
        EXPECT_EQ(MatesAfterMoveAndPass(setup.root, capture, 1), c.bListed) << c.fen << ": the brute force";
    }
}

TEST(ForcingMoveTests, ThreateningCapturesOnSquare)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("6k1/5ppp/8/8/8/8/q7/R5K1 w - - 0 1", 7));
    TChessboard& b = setup.root;
    const TChessboard before = b;
    TMove out[kMaxMoves];
    EXPECT_EQ(AddThreateningCapturesOnSquare(b, 255, 0, out), 0) << "no square";
    // The call returns the list's new length, not the number added. It must be 1 before out[0] is
    // read, as the array starts uninitialised.
    ASSERT_EQ(AddThreateningCapturesOnSquare(b, Sq("a2"), 0, out), 1);
    EXPECT_EQ(matesearch::MoveCoordinates(out[0]), "a1a2");
    EXPECT_TRUE(MatesAfterMoveAndPass(b, out[0], 2)) << "Rxa2 threatens Ra8 mate";
    // The list already holds a1a2 in slot 0, so passing a count of 1 must return 1.
    EXPECT_EQ(AddThreateningCapturesOnSquare(b, Sq("a2"), 1, out), 1) << "a move already listed is not added again";
    EXPECT_TRUE(placement::SameBytes(b, before));

    matesearch::TPositionSetup guarded;
    ASSERT_TRUE(guarded.SetUpWithPlies("6k1/5ppp/8/8/8/1p6/q7/R5K1 w - - 0 1", 7));
    EXPECT_EQ(AddThreateningCapturesOnSquare(guarded.root, Sq("a2"), 0, out), 0) << "the b3 pawn wins the rook back";

    matesearch::TPositionSetup inCheck;
    // Rxa2 would leave the g2 rook's check standing, so it is not a legal move even though it wins
    // the queen.
    ASSERT_TRUE(inCheck.SetUpWithPlies("6k1/5ppp/8/8/8/8/q5r1/R5K1 w - - 0 1", 7));
    EXPECT_EQ(AddThreateningCapturesOnSquare(inCheck.root, Sq("a2"), 0, out), 0) << "White is in check from g2";
}
