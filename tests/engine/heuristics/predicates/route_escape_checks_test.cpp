// Route, attack and escape tests: tables of positions and answers; none
// changes the position it is asked about.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "support/squares.h"
#include "board/move_list.h"
#include "board/square_attack_moves.h"
#include "engine/heuristics/predicates/route_escape_checks.h"

namespace {

// Checks the route, attack, escape and promotion functions against tables, where each case gives a
// position, the arguments, the expected answer and a reason that is printed on failure. Generated
// moves are turned into coordinate text and compared as sets, so their order does not matter.
// Every position is set up with a ply count that fits the side to move: 3 for White, 2 for Black.
// Three of the tests also copy the root before the call and compare its bytes afterwards.
std::set<std::string> Texts(const TMove* moves, int count)
{
    std::set<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.insert(matesearch::MoveCoordinates(moves[i]));
    return texts;
}

// Builds a move by hand without asking whether it is legal. The flags carry the promoted piece, as
// in e7-e8 with TYPE_KNIGHT, and stay 0 for other moves, double pawn steps included.
TMove MoveOf(const char* from, const char* to, BYTE flags = 0)
{
    TMove move;
    move.from = static_cast<BYTE>(Sq(from));
    move.to = static_cast<BYTE>(Sq(to));
    move.flags = flags;
    return move;
}

} // namespace

TEST(RouteEscapeTests, QueenPromotionsOfOnePawn)
{
    struct Case {
        const char* fen;
        const char* pawn;
        std::set<std::string> expected;
        const char* why;
    };
    // Check decides what is left. In the third case the rook a8 checks the king d8 along the rank,
    // so b8 blocks and bxa8 captures. In the fourth the rook h8 checks down the h-file, which
    // neither b8 nor bxc8 answers.
    const Case cases[] = {
        {"1n5k/P7/8/8/8/8/8/K7 w - - 0 1", "a7", {"a7a8q", "a7b8q"}, "the push and the capture"},
        {"7k/P7/8/8/1b2r3/8/8/4K3 w - - 0 1", "a7", {}, "double check: nothing"},
        {"r2K4/1P6/8/8/8/8/8/7k w - - 0 1", "b7", {"b7b8q", "b7a8q"}, "single check: the block and the capture of the checker"},
        {"2n4r/1P6/8/8/8/8/8/k6K w - - 0 1", "b7", {}, "single check from elsewhere: neither the push nor the capture"},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", "a7", {}, "no pawn on the square"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 3)) << c.fen;
        // Three entries are enough: one pawn has at most a push and two captures, and only queen
        // promotions are generated.
        TMove out[3];
        const BYTE count = GenerateWhiteQueenPromotions(setup.root, out, Sq(c.pawn));
        EXPECT_EQ(Texts(out, count), c.expected) << c.fen << ": " << c.why;
    }
}

TEST(RouteEscapeTests, WhiteMoveAttackingASquare)
{
    struct Case {
        const char* fen;
        TMove move;
        const char* square;
        bool bExpected;
        const char* why;
    };
    // The attack may come from a man other than the one that moved: Ba4-b5 leaves the a-file and
    // lets the rook a1 see a8. A king's attack counts only on a square Black does not cover, which
    // is why the rook h3 turns e3 into a no.
    const Case cases[] = {
        {"7k/4P3/8/8/8/8/8/K7 w - - 0 1", MoveOf("e7", "e8", TYPE_KNIGHT), "f6", true, "the new knight jumps to f6"},
        {"7k/4P3/8/8/8/8/8/K7 w - - 0 1", MoveOf("e7", "e8", TYPE_KNIGHT), "d7", false, "a knight on e8 misses d7"},
        {"7k/4P3/8/8/8/8/8/K7 w - - 0 1", MoveOf("e7", "e8", TYPE_QUEEN), "d7", true, "a queen on e8 sees d7"},
        {"7k/8/8/8/B7/8/8/R3K3 w - - 0 1", MoveOf("a4", "b5"), "a8", true, "the bishop opens the rook's file"},
        {"7k/8/8/8/P7/8/8/R3K3 w - - 0 1", MoveOf("a4", "a5"), "a8", false, "a pawn step along the file keeps it shut"},
        {"7k/8/8/8/8/8/8/4K3 w - - 0 1", MoveOf("e1", "e2"), "e3", true, "the king guards e3"},
        {"7k/8/8/8/8/7r/8/4K3 w - - 0 1", MoveOf("e1", "e2"), "e3", false, "Black holds e3"},
        {"7k/8/8/8/8/8/4P3/4K3 w - - 0 1", MoveOf("e2", "e3"), "d4", true, "a pawn bears diagonally up"},
        {"7k/8/8/8/8/8/4P3/4K3 w - - 0 1", MoveOf("e2", "e3"), "e4", false, "not straight ahead"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 3)) << c.fen;
        const TChessboard before = setup.root;
        EXPECT_EQ(DoesWhiteMoveAttackSquare(setup.root, c.move, Sq(c.square)), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

TEST(RouteEscapeTests, FreeSquareAroundAPinnedMansPath)
{
    struct Case {
        const char* fen;
        bool bExpected;
        const char* why;
    };
    // In the last case black men fill all ten squares around e5 and e4: d6, e6, f6, d5, f5, d4,
    // f4, d3, e3 and f3. Taking any one of them away would leave a free square.
    const Case cases[] = {
        {"4k3/8/8/4r3/8/8/8/4R2K b - - 0 1", true, "the pinned rook may step back to e6 along the pin"},
        {"8/8/4k3/4r3/8/8/8/4R2K b - - 0 1", true, "e6 held by the king: on to e3 along the pin line"},
        {"8/8/8/k3r2R/8/8/8/7K b - - 0 1", true, "pinned along the rank: d5 beside it"},
        {"7k/8/3ppp2/3prp2/3p1p2/3bpn2/8/K7 b - - 0 1", false, "every square around both held by Black"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 2)) << c.fen;
        // Every case asks about the same step from e5 to e4, even in the third, where the pin
        // along the fifth rank forbids it.
        EXPECT_EQ(HasFreeSquareAroundBlackManPath(setup.root, Sq("e5"), Sq("e4")), c.bExpected) << c.fen << ": " << c.why;
    }
}

TEST(RouteEscapeTests, PawnsThatMayTakeEnPassant)
{
    struct Case {
        const char* fen;
        WORD plies;
        TMove step;
        std::vector<int> expected;
        const char* why;
    };
    // A capture en passant must also be legal. After e2-e4 in the second case the rook h2 checks
    // the king b2 along the rank, and dxe3 would not stop that, so the pawn d4 is not listed.
    const Case cases[] = {
        {"7k/8/8/8/3p1p2/8/4P3/K7 w - - 0 1", 3, MoveOf("e2", "e4"), {Sq("d4"), Sq("f4")}, "two black pawns beside e4"},
        {"7K/8/8/8/3p4/8/1k2P2R/8 w - - 0 1", 3, MoveOf("e2", "e4"), {}, "the step uncovers the rook's check"},
        {"k7/3p4/8/2P1P3/8/8/8/7K b - - 0 1", 2, MoveOf("d7", "d5"), {Sq("c5"), Sq("e5")}, "two white pawns beside d5"},
        {"8/1K1p3r/8/2P5/8/8/8/k7 b - - 0 1", 2, MoveOf("d7", "d5"), {}, "the black step uncovers the rook on the seventh"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        // Two entries suffice, since only the squares directly left and right of the arrival
        // square can hold a capturer.
        BYTE out[2] = {};
        const BYTE count = ListEnPassantCapturers(setup.root, c.step, out);
        // The lists are compared as vectors, so the order counts too: the capturer on the lower
        // file comes first.
        EXPECT_EQ(std::vector<int>(out, out + count), c.expected) << c.fen << ": " << c.why;
    }
}

TEST(RouteEscapeTests, BlackEscapesFromAShortMate)
{
    struct Case {
        const char* fen;
        WORD plies;
        const char* excludedFrom;
        const char* excludedTo;
        bool bExpected;
        const char* why;
    };
    // In the first case the threat is Ra8 mate, and h6 gives the king h7. In the other two the
    // king b6 covers a7 and b7, so Kb8 is Black's only move; once it is excluded, no reply remains
    // that could escape.
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", 2, nullptr, nullptr, true, "h6 makes luft and gives no check"},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 2, nullptr, nullptr, false, "Kb8 is met by Rh8 mate"},
        {"k7/8/1K6/8/8/8/8/7R b - - 0 1", 2, "a8", "b8", false, "the only reply excluded"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        const TChessboard before = setup.root;
        // A pair of -1 stands for no excluded move, as no square has that number.
        const int from = c.excludedFrom != nullptr ? Sq(c.excludedFrom) : -1;
        const int to = c.excludedTo != nullptr ? Sq(c.excludedTo) : -1;
        EXPECT_EQ(HasBlackReplyEscapingShortMateExcept(setup.root, from, to), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

TEST(RouteEscapeTests, WhiteRouteMovesOutOfCheck)
{
    struct Case {
        const char* fen;
        const char* first;
        const char* second;
        std::set<std::string> expected;
        const char* why;
    };
    // In the first case the check Re2 after Kd2 can be answered by Kxe2. In the second the pawn d3
    // guards e2, so the same king move drops out. In the third Rxe8 removes the checker and sees
    // g8 across the empty f8; king moves are missing there because none reaches f8 or g8.
    const Case cases[] = {
        {"4r2k/8/8/8/3P4/8/8/4K3 w - - 0 1", "d3", "d2", {"e1d2"}, "the king steps onto the second square"},
        {"4r2k/8/8/8/8/3p4/8/4K3 w - - 0 1", "d3", "d2", {}, "after Kd2 the check Re2 cannot be taken"},
        {"R3r2k/8/8/8/8/8/8/4K3 w - - 0 1", "f8", "g8", {"a8e8"}, "the rook takes the checker and then bears on g8"},
        {"4r2k/8/8/8/3P4/8/8/R3K3 w - - 0 1", "d3", "d2", {"e1d2"}, "the rook on a1 does not bear on the checker"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 3)) << c.fen;
        const TChessboard before = setup.root;
        TMove out[kMaxMoves];
        const BYTE count = GenerateWhiteRouteMovesOutOfCheck(setup.root, Sq(c.first), Sq(c.second), out);
        EXPECT_EQ(Texts(out, count), c.expected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}
