// The fixed position types of the automatic choice, on positions whose answers
// are worked out by hand from the board.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/sweeping_rook_patterns.h"

namespace {

// A root with White to move, the given plies left and at the start.
struct TPosition : matesearch::TSearchSetup {
    explicit TPosition(const std::string& fen, int moves = 8, int pliesAtStart = 0)
    {
        EXPECT_TRUE(SetUp(fen, moves, 1, pliesAtStart)) << fen;
    }
};

bool SameRecord(const TChessboard& a, const TChessboard& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

TEST(SweepingRookPatterns, NearCornerParameterFollowsTheKingsEdgeDistances)
{
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        {"8/p7/8/8/8/8/1k6/4KB2 w - - 0 1", 3}, // b2: sum 2
        {"8/p7/8/8/8/8/2k5/4KB2 w - - 0 1", 3}, // c2: sum 3 gives 3, not 4
        {"8/p7/8/8/8/2k5/8/4KB2 w - - 0 1", 5}, // c3: sum 4
        {"8/p7/8/8/8/8/8/k3KB2 w - - 0 1", 1},  // a1: sum 0
        {"8/p7/8/8/3k4/8/8/4KB2 w - - 0 1", 7}, // d4: sum 6
        {"8/p7/8/8/8/8/1k6/4KN2 w - - 0 1", 0}, // a knight is not the bishops-only material
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(GetKeepKingNearCornerParameter(p.root), c.expected) << c.fen;
    }
}

TEST(SweepingRookPatterns, SweepingRookPositions)
{
    struct Case {
        const char* fen;
        int pliesAtStart;
        bool expected;
    };
    const Case cases[] = {
        // A lone rook, black pawns, rank 1 empty but for the rook.
        {"8/8/8/4K3/8/k7/p7/7R w - - 0 1", 15, true},
        {"8/8/8/4K3/8/k7/p7/7R w - - 0 1", 13, false},
        // No black pawn.
        {"8/8/8/4K3/8/k7/8/7R w - - 0 1", 15, false},
        // A free white pawn; one blocked by a black pawn does not count.
        {"8/8/8/4K3/8/k7/p3P3/7R w - - 0 1", 15, false},
        {"8/8/8/4K3/4p3/k3P3/p7/7R w - - 0 1", 15, true},
        // The white king on rank 1 while the black king is off it.
        {"8/8/8/8/8/k7/p7/2K4R w - - 0 1", 15, false},
        // The black king on rank 1: the rank need not be empty.
        {"8/8/8/8/8/p7/8/k1K4R w - - 0 1", 15, true},
        // Two rooks that pin nothing.
        {"8/8/8/4K3/8/k7/p7/6RR w - - 0 1", 15, false},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen, 8, c.pliesAtStart);
        EXPECT_EQ(IsSweepingWhiteRookPosition(p.root), c.expected) << c.fen << " " << c.pliesAtStart;
    }
}

TEST(SweepingRookPatterns, PinsOfWhiteSlidersOnTheBlackKing)
{
    struct Case {
        const char* fen;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"8/8/5k2/8/3n4/8/1B6/4K3 w - - 0 1", "b2", true},  // a knight cannot move along the diagonal
        {"8/8/5k2/8/3b4/8/1B6/4K3 w - - 0 1", "b2", false}, // a bishop can
        {"8/8/5k2/4p3/3n4/8/1B6/4K3 w - - 0 1", "b2", false}, // two men between
        {"8/8/8/8/R2n3k/8/8/4K3 w - - 0 1", "a4", true},     // a knight on the rank stays pinned
        {"8/8/8/8/R2r3k/8/8/4K3 w - - 0 1", "a4", false},    // a rook moves along it
        {"8/8/8/8/R2N3k/8/8/4K3 w - - 0 1", "a4", false},    // a white man in between pins nothing
        {"8/8/8/8/Q2b3k/8/8/4K3 w - - 0 1", "a4", true},     // the queen on a rank as a rook
        {"8/8/8/8/3n3k/8/8/4K3 w - - 0 1", "a4", false},     // an empty square
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(DoesWhitePiecePinBlackPieceToKing(p.root, Sq(c.square)), c.expected) << c.fen;
    }
}

TEST(SweepingRookPatterns, SweepingRookPreferredOverKeyFigure)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        {"8/8/8/8/8/8/p7/k1K5 w - - 0 1", false},  // no rook
        {"8/8/8/8/8/7R/p7/k1K5 w - - 0 1", true},  // the rook off rank 1
        {"8/8/8/8/8/8/p7/k1K4R w - - 0 1", false}, // king stuck, its pawns all on its own file
        {"8/8/8/8/8/1p6/p7/k1K4R w - - 0 1", true}, // a pawn on another file
        {"8/8/8/8/8/8/p7/k3K2R w - - 0 1", true},  // the king can step to b1 or b2
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(PrefersSweepingRookOverKeyFigure(p.root), c.expected) << c.fen;
    }
}

TEST(SweepingRookPatterns, KingShapes)
{
    struct Case {
        const char* fen;
        bool (*test)(const TChessboard& board);
        bool expected;
    };
    const Case cases[] = {
        // A man stands between on each diagonal asked about: with none White
        // would give check with Black not to move.
        {"4k3/3p4/8/8/B7/8/8/4K3 w - - 0 1", &IsWhiteBishopOrQueenOnBlackKingDiagonal, true},
        {"4k3/8/2p5/8/B7/8/8/4K3 w - - 0 1", &IsWhiteBishopOrQueenOnBlackKingDiagonal, true},
        {"4k3/8/8/8/8/B7/8/4K3 w - - 0 1", &IsWhiteBishopOrQueenOnBlackKingDiagonal, false},
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", &IsWhiteBishopOrQueenOnBlackKingDiagonal, false},
        {"4k3/8/8/8/8/8/8/4K2Q w - - 0 1", &IsWhiteBishopOrQueenOnBlackKingDiagonal, false},
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", &IsWhiteBishopOrQueenOnBlackKingDiagonal, false},
        {"4k3/8/8/1p6/Q7/8/8/4K3 w - - 0 1", &IsWhiteBishopOrQueenOnBlackKingDiagonal, true},
        // Queen, two rooks and a knight take every square around b7.
        {"7R/1k6/8/2Q5/8/8/8/R3K1N1 w - - 0 1", &SuitsStrictExtEdge, true},
        {"7R/1k6/8/2Q5/8/8/8/R3K3 w - - 0 1", &SuitsStrictExtEdge, false},
        {"3k4/8/8/8/8/8/8/QR2K1NR w - - 0 1", &SuitsStrictExtEdge, false},
        // b2 free next to a king in the corner region; not when a bishop covers it.
        {"8/8/8/8/8/8/8/k3K3 w - - 0 1", &HasFreeCornerDiagonalNearEdgeKing, true},
        {"8/8/8/8/8/B7/8/k3K3 w - - 0 1", &HasFreeCornerDiagonalNearEdgeKing, false},
        {"8/8/8/8/8/8/8/2k1K3 w - - 0 1", &HasFreeCornerDiagonalNearEdgeKing, true},
        {"8/8/8/8/8/8/8/3k2K1 w - - 0 1", &HasFreeCornerDiagonalNearEdgeKing, false},
        {"8/8/8/8/8/8/1k6/4K3 w - - 0 1", &HasFreeCornerDiagonalNearEdgeKing, false},
        {"6k1/8/8/8/8/8/8/4K3 w - - 0 1", &HasFreeCornerDiagonalNearEdgeKing, true},
        // A pawn held by a bishop below it with a rook behind it.
        {"k2r4/8/8/8/8/8/3p4/3B2K1 w - - 0 1", &HasBlockedBlackPawnWithHeavyPieceBehind, true},
        {"k2r4/8/8/3P4/8/8/3p4/3B2K1 w - - 0 1", &HasBlockedBlackPawnWithHeavyPieceBehind, false},
        {"k2r4/8/8/8/8/8/2pp4/3B2K1 w - - 0 1", &HasBlockedBlackPawnWithHeavyPieceBehind, false},
        {"k2q4/8/8/8/8/8/3p4/3N2K1 w - - 0 1", &HasBlockedBlackPawnWithHeavyPieceBehind, true},
        // The pawn wall in front of the king.
        {"8/8/2p1p3/2PkP3/3P4/3K4/8/8 w - - 0 1", &IsBlackKingBehindWhitePawnWall, true},
        {"8/3p4/2p1p3/2PkP3/3P4/3K4/8/8 w - - 0 1", &IsBlackKingBehindWhitePawnWall, false},
        {"8/8/2p1p3/2PkP3/3P4/4K3/8/8 w - - 0 1", &IsBlackKingBehindWhitePawnWall, false},
        {"8/8/p1p5/PkP5/1P6/1K6/8/8 w - - 0 1", &IsBlackKingBehindWhitePawnWall, true},
        // A king on the edge is never walled in.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1", &IsBlackKingWalledIn, false},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(c.test(p.root), c.expected) << c.fen;
    }
}

TEST(SweepingRookPatterns, CrowdedBlackKing)
{
    TPosition start("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1");
    EXPECT_TRUE(IsBlackKingCrowdedByOwnMen(start.root, 0));
    // Eight men besides the king, packed around it: false whatever their placement.
    TPosition eight("rnbqkbnr/4p3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(IsBlackKingCrowdedByOwnMen(eight.root, 0));
    TPosition pawns("4k3/pppppppp/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_FALSE(IsBlackKingCrowdedByOwnMen(pawns.root, 0));
}

TEST(SweepingRookPatterns, HeldColumnsAndWalledInKing)
{
    TPosition p("8/4p3/4k3/8/8/8/8/K7 w - - 0 1");
    EXPECT_TRUE(IsBlackColumnSquareHeld(p.root, Sq("e7")));  // the pawn rests on its king
    EXPECT_TRUE(IsBlackColumnSquareHeld(p.root, Sq("e6")));  // the king itself
    EXPECT_FALSE(IsBlackColumnSquareHeld(p.root, Sq("e5"))); // empty
    TPosition taken("8/4p3/3Pk3/8/8/8/8/K7 w - - 0 1");
    EXPECT_FALSE(IsBlackColumnSquareHeld(taken.root, Sq("e7"))); // a white man on its capture square
    TPosition floating("8/8/4p3/8/4k3/8/8/K7 w - - 0 1");
    EXPECT_FALSE(IsBlackColumnSquareHeld(floating.root, Sq("e6"))); // nothing black below it

    // Black men on all eight neighbours of the king e5; those listed immobile
    // are held, the others not (no black man below them). H held: true when
    // H > 4 and one side of the box holds exactly 8 - H held squares.
    struct WalledCase {
        std::vector<const char*> held;
        bool walled;
        const char* why;
    } walledCases[] = {
        {{"d4", "d5", "d6", "e6", "f6"}, true, "the left file holds three, as many as are not held"},
        {{"d4", "d5", "d6", "e6", "e4"}, true, "the left file holds three"},
        {{"d4", "d5", "f5", "e4", "e6"}, false, "no side holds exactly three"},
        {{"d4", "d5", "d6", "e6", "f6", "f5"}, true, "the right file holds two of six"},
        {{"d4", "e4", "f4", "d5", "f5", "d6", "e6", "f6"}, false, "all held: no side holds none"},
        {{"d4", "d5", "d6", "e6"}, false, "four held are too few"},
    };
    for (const WalledCase& c : walledCases) {
        TPosition w("8/8/3rqr2/3bkn2/3nbp2/8/8/K7 w - - 0 1");
        w.context->m_immobilityState.SetImmobileFigureCount(static_cast<BYTE>(c.held.size()));
        for (std::size_t i = 0; i < c.held.size(); ++i)
            w.context->m_immobilityState.RecordImmobileFigure(static_cast<int>(i), static_cast<BYTE>(Sq(c.held[i])));
        int h = 0;
        for (const char* n : {"d4", "e4", "f4", "d5", "f5", "d6", "e6", "f6"})
            h += IsBlackColumnSquareHeld(w.root, Sq(n));
        ASSERT_EQ(h, static_cast<int>(c.held.size())) << c.why;
        EXPECT_EQ(IsBlackKingWalledIn(w.root), c.walled) << c.why;
    }
    // On the edge never, even with every neighbour held.
    TPosition edge("8/8/8/rb6/kn6/qb6/8/7K w - - 0 1");
    const char* edgeSquares[5] = {"a5", "b5", "b4", "a3", "b3"};
    edge.context->m_immobilityState.SetImmobileFigureCount(5);
    for (int i = 0; i < 5; ++i)
        edge.context->m_immobilityState.RecordImmobileFigure(i, static_cast<BYTE>(Sq(edgeSquares[i])));
    EXPECT_FALSE(IsBlackKingWalledIn(edge.root));
}

TEST(SweepingRookPatterns, MateInThreeWithoutTheLonePawnLeavesThePositionAsItWas)
{
    // Rc4 mates in two once the h2 pawn is gone (the fixture's mate in two).
    TPosition p("8/8/8/3P4/3R4/K7/7p/1k6 w - - 0 1");
    p.root.m_dwSpecialHeuristics = 0x4;
    p.root.m_dwHeurParams = ComputeHeurParams(p.root);
    const TChessboard before = p.root;
    EXPECT_TRUE(IsMateInThreeWithoutLoneBlackPawn(p.root));
    EXPECT_TRUE(SameRecord(before, p.root));
    // The pawn next to the king, or too few plies: false at once.
    TPosition near("8/8/8/3P4/3R4/K7/2p5/1k6 w - - 0 1");
    EXPECT_FALSE(IsMateInThreeWithoutLoneBlackPawn(near.root));
    TPosition shallow("8/8/8/3P4/3R4/K7/7p/1k6 w - - 0 1", 7);
    EXPECT_FALSE(IsMateInThreeWithoutLoneBlackPawn(shallow.root));
}

TEST(SweepingRookPatterns, LoneWhiteQueenAroundBlackKing)
{
    struct Case {
        const char* fen;
        int expected;
    };
    const Case cases[] = {
        {"Q7/8/5p1p/6k1/6p1/2p3P1/1p6/1K6 w - - 0 1", 1},
        {"Q7/8/8/5p1p/6k1/2p3p1/1p4P1/1K6 w - - 0 1", 255}, // the king on rank 4
        {"Q7/8/7p/6k1/6p1/2p3P1/1p6/1K6 w - - 0 1", 0},     // two pawns around the king
        {"Q7/8/5p1p/6k1/6p1/6P1/1p6/1K6 w - - 0 1", 0},     // the pawn above the white king unprotected
        {"QR6/8/5p1p/6k1/6p1/2p3P1/1p6/1K6 w - - 0 1", 0},  // not the queen alone
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(TestLoneWhiteQueenAroundBlackKing(p.root), c.expected) << c.fen;
    }
}
