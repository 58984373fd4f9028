// The route filter's single-move tests on positions whose truth is plain:
// checks by the moved man, by castling's rook, by a promoted man and through
// lines a move opens; king steps that unmask a line piece; pins of the black
// man against its step; and the refutation of a pinning move.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/heuristics/predicates/route_filter_checks.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "board/white_move_checks.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::ParseCoordinates;

struct TCheckCase {
    const char* fen;
    const char* move;
    bool expected;
    const char* why;
};

TEST(RouteFilterChecks, AWhiteMoveGivesCheckDirectlyByCastlingOrThroughTheLineItOpens)
{
    const TCheckCase cases[] = {
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true, "short castling: the rook on f1 sees f8"},
        {"5k2/8/8/5p2/8/8/8/4K2R w K - 0 1", "e1g1", false, "short castling: f5 blocks the file"},
        {"8/8/8/8/8/8/8/R3K1k1 w Q - 0 1", "e1c1", true, "long castling: the rook on d1 sees g1 along the first rank"},
        {"8/8/8/8/8/8/8/R3KNk1 w Q - 0 1", "e1c1", false, "long castling: the knight on f1 stands between"},
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true, "long castling: the rook on d1 sees d8"},
        {"3k4/8/8/8/8/8/3N4/R3K3 w Q - 0 1", "e1c1", false, "long castling: the knight on d2 stands between"},
        {"8/6k1/8/8/8/2R5/1B6/7K w - - 0 1", "c3c5", true, "the rook uncovers the bishop on b2"},
        {"8/6k1/8/8/8/2R5/1B6/7K w - - 0 1", "c3d4", false, "the rook stays on the bishop's diagonal"},
        {"8/4k1P1/8/8/8/8/8/K7 w - - 0 1", "g7g8n", true, "a knight promotion a jump from the king"},
        {"8/4k1P1/8/8/8/8/8/K7 w - - 0 1", "g7g8q", false, "a queen on g8 does not see e7"},
        {"3r4/4P3/5k2/8/8/8/8/K7 w - - 0 1", "e7d8b", true, "the bishop checks through the vacated e7"},
        {"8/8/8/R2Pp2k/8/8/8/K7 w - e6 0 1", "d5e6", true, "en passant opens the fifth rank to the rook"},
        {"8/8/8/R2Pp1nk/8/8/8/K7 w - e6 0 1", "d5e6", false, "en passant: the knight on g5 still blocks"},
        {"8/8/4k3/8/3P4/8/8/K7 w - - 0 1", "d4d5", true, "a pawn step onto a square below the king"},
        {"8/8/4k3/8/8/8/8/K2N4 w - - 0 1", "d1c3", false, "a knight jump that does not reach the king"},
        {"8/8/4k3/8/8/8/8/K2N4 w - - 0 1", "d1f2", false, "f2 is no jump from e6"},
        {"8/8/4k3/8/8/5N2/8/K7 w - - 0 1", "f3d4", true, "d4 is a jump from e6"},
        {"4k3/8/8/R7/8/8/8/K7 w - - 0 1", "a5e5", true, "the rook steps onto the king's file"},
        {"4k3/8/4p3/8/8/8/8/K3R3 w - - 0 1", "e1e5", false, "the pawn on e6 stands between"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 3)) << c.fen;
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(DoesWhiteMoveGiveCheck(root.board, ParseCoordinates(c.move)), c.expected) << c.why << ": " << c.fen;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

TEST(RouteFilterChecks, AQueenMoveIsNotLookedAtForADiscoveredCheck)
{
    // A queen masking a line piece's way to the king would itself check along
    // that line, so the position is one no game reaches with White to move:
    // it is set up unchecked on purpose, to show that a queen's move is never
    // taken for the opening of a line (as a rook's is, above).
    perft::TRoot root;
    const char* fen = "8/6k1/8/8/8/2Q5/1B6/7K w - - 0 1";
    ASSERT_TRUE(matesearch::SetUpWithPliesUnchecked(root, fen, 3)) << fen;
    EXPECT_FALSE(DoesWhiteMoveGiveCheck(root.board, ParseCoordinates("c3c5"))) << fen;
}

std::set<std::string> Steps(TChessboard& b, const char* square)
{
    TMove out[kMaxMoves];
    const BYTE n = ListWhiteKingMovesUnmaskingLine(b, Sq(square) % 8, Sq(square) / 8, out);
    std::set<std::string> texts;
    for (BYTE i = 0; i < n; ++i)
        texts.insert(MoveCoordinates(out[i]));
    return texts;
}

TEST(RouteFilterChecks, KingStepsUnmaskTheLinePieceBehindTheKingAndNeverTakeAWhiteMan)
{
    struct TCase {
        const char* fen;
        const char* square;
        std::set<std::string> expected;
        const char* why;
    } const cases[] = {
        // The knight on g1 covers e2; d1 and f1 lie on the line and are never listed.
        {"4k3/8/8/8/8/8/8/R3K1n1 w - - 0 1", "g1", {"e1d2", "e1f2"}, "the rook on a1 behind the king"},
        {"4k3/8/8/8/8/8/3P4/R3K1n1 w - - 0 1", "g1", {"e1f2"}, "a step onto White's own pawn is dropped"},
        {"4k3/8/8/8/8/8/8/r3K1n1 w - - 0 1", "g1", {}, "the first man behind the king is black"},
        {"4k3/8/8/8/8/8/8/B3K1n1 w - - 0 1", "g1", {}, "a bishop does not bear along the rank"},
        {"4k3/8/8/8/8/8/8/R3KNn1 w - - 0 1", "g1", {}, "the knight on f1 closes the path to the square"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "g1", {}, "nothing behind the king"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 3)) << c.fen;
        EXPECT_EQ(Steps(root.board, c.square), c.expected) << c.why;
    }
}

TEST(RouteFilterChecks, AMovePinsTheBlackManWhenItsStepLeavesThePinLine)
{
    struct TCase {
        const char* fen;
        const char* move;
        const char* man;
        const char* route;
        bool expected;
        const char* why;
    } const cases[] = {
        {"4k3/8/4n3/8/8/8/8/K6R w - - 0 1", "h1e1", "e6", "d4", true, "the rook lands on the king's file"},
        {"4k3/8/4n3/8/8/8/8/K6R w - - 0 1", "h1e1", "e6", "e5", false, "a step along the pin line stays legal"},
        {"4k3/8/4n3/8/8/4P3/8/K6R w - - 0 1", "h1e1", "e6", "d4", false, "the pawn on e3 closes the line"},
        {"4k3/8/4n3/8/8/8/8/K6N w - - 0 1", "h1g3", "e6", "d4", false, "a knight pins nothing"},
        {"4k3/8/4n3/8/4B3/8/8/K3R3 w - - 0 1", "e4f5", "e6", "d4", true, "the bishop leaves the file and uncovers the rook"},
        {"8/8/8/8/k1n4R/8/8/K7 w - - 0 1", "h4h3", "c4", "b6", false, "the rook leaves the rank it pinned on"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 3)) << c.fen;
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(DoesWhiteMovePinBlackMan(root.board, ParseCoordinates(c.move), Sq(c.man), Sq(c.route)), c.expected)
            << c.why;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

TEST(RouteFilterChecks, APinningMoveIsRefutedOnlyDeepEnoughAndWhenRefusedOrRepeated)
{
    // The rook on b2 is pinned to its king by the bishop on c3: the pinning
    // move b2-g2 is refused by the make-move, which refutes it from 14 plies on.
    const char* pinnedRook = "6k1/6b1/8/8/8/2b5/1R6/K7 w - - 0 1";
    struct TCase {
        const char* fen;
        WORD plies;
        const char* move;
        const char* man;
        const char* route;
        bool expected;
        const char* why;
    } const cases[] = {
        {pinnedRook, 13, "b2g2", "g7", "f8", false, "13 plies left: never refuted"},
        {pinnedRook, 15, "b2g2", "g7", "f8", true, "15 plies left: the move is refused"},
        {pinnedRook, 15, "b2g2", "g7", "f6", false, "the route square two steps from the king"},
        {"6k1/8/6b1/8/8/2b5/1R6/K7 w - - 0 1", 15, "b2g2", "g6", "f7", false, "the man not next to the king"},
        // Two white officers with a rook and no SH_KEEPKINGONTHEEDGE: the material rule answers false.
        {"6k1/6b1/8/8/8/2b5/1R6/K5N1 w - - 0 1", 15, "b2g2", "g7", "f8", false, "rook and knight"},
        // Nxg7 uncovers the bishop's pin of the rook f7. The only king step next
        // to f8 is onto g7, which held a black pawn before the move: it is not
        // tried, though after the capture Kxg7 would take an unguarded knight.
        {"6k1/5rp1/4N3/8/8/1B6/8/K7 w - - 0 1", 15, "e6g7", "f7", "f8", false, "g7 held a black man before the move"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, c.plies)) << c.fen;
        const TPositionSnapshot before(root.board);
        EXPECT_EQ(IsPinningMoveRefuted(root.board, ParseCoordinates(c.move), Sq(c.man), Sq(c.route)), c.expected) << c.why;
        EXPECT_TRUE(before.Matches(root.board)) << c.fen;
    }
}

// Rb2-g2 pins the bishop g7 and repeats the position four plies back, after
// the same rook move and Nf8-d7, Rg2-b2, Nd7-f8; Kg8 has one flight (h8).
// The earlier position (18 plies left) counts only within the plies of the
// current solve, whatever the problem's stipulation.
TEST(RouteFilterChecks, ARepetitionCountsWithinThePliesOfTheCurrentSolve)
{
    const struct {
        WORD stipulation, solvePlies;
        bool expected;
    } cases[] = {{19, 19, true}, {15, 19, true}, {19, 15, false}};
    for (const auto& c : cases) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(s.SetUp("5nk1/5pbp/8/8/8/8/1R6/7K w - - 0 1", 10, 1));
        TChessboard* node = &s.root;
        for (const char* move : {"b2g2", "f8d7", "g2b2", "d7f8"}) {
            node = matesearch::Play(*node, move);
            ASSERT_NE(node, nullptr) << move;
        }
        ASSERT_EQ(node->m_shPliesLeft, 15);
        s.problem->m_shPlies = c.stipulation;
        s.problem->m_shStartPlies = c.solvePlies;
        EXPECT_EQ(IsPinningMoveRefuted(*node, ParseCoordinates("b2g2"), Sq("g7"), Sq("f8")), c.expected)
            << c.stipulation << " " << c.solvePlies;
    }
}

} // namespace
