// Material classes, activity scores, hanging pieces and promotion tests on
// positions whose answers are counted by hand in the comments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/capture_values.h"
#include "board/locked_positions.h"
#include "board/position_flags.h"
#include "engine/search/search_context.h"
#include "support/perft_driver.h"
#include "support/squares.h"
#include "engine/heuristics/predicates/material_activity_checks.h"

namespace {

struct TPosition {
    perft::TRoot root;
    explicit TPosition(const std::string& fen) { EXPECT_TRUE(perft::SetUp(root, fen, 2)) << fen; }
    TChessboard* operator->() { return &root.board; }
    TChessboard& operator*() { return root.board; }
};

} // namespace

TEST(MaterialActivityTests, MaterialClasses)
{
    struct Case {
        const char* fen;
        bool bSmall;
        const char* why;
    };
    const Case cases[] = {
        {"7k/p7/8/8/8/8/P7/K1BB4 w - - 0 1", true, "a bishop pair with pawns"},
        {"7k/p7/8/8/8/8/8/K1BN4 w - - 0 1", false, "bishop and knight against a pawn"},
        {"7k/8/8/8/8/8/8/K1BN4 w - - 0 1", true, "two officers without pawns"},
        {"7k/8/8/8/8/8/8/KQ6 w - - 0 1", true, "a single officer"},
        {"7k/8/8/8/8/8/P7/KQR5 w - - 0 1", false, "queen and rook with a pawn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyWhiteMaterialForHeuristics(*TPosition(c.fen)), c.bSmall) << c.why;

    EXPECT_TRUE(IsWhiteMaterialSufficientForHeuristics(*TPosition("7k/8/8/8/8/8/8/KRRR4 w - - 0 1"))) << "three rooks";
    EXPECT_FALSE(IsWhiteMaterialSufficientForHeuristics(*TPosition("7k/8/8/8/8/8/8/R3K3 w - - 0 1")));

    BYTE nonPawns = 0, pawns = 0, whiteNonPawns = 0, whitePawns = 0;
    CountMenByKind(*TPosition("7k/pp6/8/8/8/8/P7/KQR5 w - - 0 1"), nonPawns, pawns, whiteNonPawns, whitePawns);
    EXPECT_EQ(nonPawns, 4);
    EXPECT_EQ(pawns, 3);
    EXPECT_EQ(whiteNonPawns, 3);
    EXPECT_EQ(whitePawns, 1);
}

TEST(MaterialActivityTests, ActivityScores)
{
    // Rook a1: up the a-file 7 empty squares, right b1 c1 d1 and the own king e1 (0) ends it.
    // The king e1 stands 7 steps from h8: 0. Black: the king h8 has g8, g7, h7.
    TPosition p("7k/8/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(ScoreWhiteRookLines(*p, 0, 0), 10);
    EXPECT_EQ(ComputeWhiteActivityScore(*p), 10);
    EXPECT_EQ(ComputeBlackActivityScore(*p), 3);
    // Bishop g7 beside its king f8: f6..b2 five empty squares plus the white rook a1,
    // h6 and h8 one each, f8 its own king nothing.
    TPosition b("5k2/6b1/8/8/8/8/8/R3K3 w - - 0 1");
    EXPECT_EQ(ScoreBlackBishopDiagonals(*b, 6, 6), 8);
    // Next to the black king a square counts twice. Diagonals of f6: e7 d8 (2); g7 (1 + 1
    // next to h8) and the black king h8 (1) = 3; e5 d4 c3 b2 (4) and the own king a1 (0); g5 h4 (2).
    TPosition q("7k/8/5Q2/8/8/8/8/K7 b - - 0 1"); // Black to move: the queen has just checked
    EXPECT_EQ(ScoreWhiteBishopDiagonals(*q, 5, 5), 11);
}

TEST(MaterialActivityTests, HangingBlackPieces)
{
    // Rook d5 attacked by the rook d1 and undefended; defended by the pawn e6 it is safe in mode 1.
    EXPECT_TRUE(FindBlackPieceAttackedMoreThanDefended(*TPosition("7k/8/8/3r4/8/8/8/K2R4 w - - 0 1"), 1));
    EXPECT_FALSE(FindBlackPieceAttackedMoreThanDefended(*TPosition("7k/8/4p3/3r4/8/8/8/K2R4 w - - 0 1"), 1));
    EXPECT_TRUE(FindBlackPieceAttackedMoreThanDefended(*TPosition("7k/8/4p3/3r4/8/8/8/K2R4 w - - 0 1"), 0))
        << "mode 0: attacked at all";
    EXPECT_FALSE(FindBlackPieceAttackedMoreThanDefended(*TPosition("7k/8/8/3r4/8/8/8/K7 w - - 0 1"), 0));
    // Next to the white king b1, the knight a2 is guarded by the rook a8: only the king attacks it.
    EXPECT_FALSE(FindBlackPieceAttackedMoreThanDefended(*TPosition("r6k/8/8/8/8/8/n7/1K6 w - - 0 1"), 0));
    EXPECT_TRUE(FindBlackPieceAttackedMoreThanDefended(*TPosition("7k/8/8/8/8/8/n7/1K6 w - - 0 1"), 0));
}

TEST(MaterialActivityTests, WrongBishopMarkerAndQueenRemoval)
{
    TPosition light("7k/8/8/7P/2B5/8/8/K7 w - - 0 1");
    UpdateWrongBishopMarker(*light, 1);
    EXPECT_NE(light->m_wPositionBits & kMarkWrongBishop, 0) << "h-pawn, light bishop: h8 is dark";
    UpdateWrongBishopMarker(*light, 2);
    EXPECT_EQ(light->m_wPositionBits & kMarkWrongBishop, 0) << "two officers";
    TPosition dark("7k/8/8/7P/8/2B5/8/K7 b - - 0 1"); // Black to move: the bishop has just checked
    dark->m_wPositionBits |= kMarkWrongBishop;
    UpdateWrongBishopMarker(*dark, 1);
    EXPECT_EQ(dark->m_wPositionBits & kMarkWrongBishop, 0);

    TPosition none("7k/8/8/8/8/8/8/KR6 w - - 0 1");
    TChessboard before = *none.operator->();
    EXPECT_EQ(RemoveWhiteQueen(*none), NO_SQUARE);
    EXPECT_EQ(std::memcmp(&before, none.operator->(), sizeof before), 0);
    TPosition queen("7k/8/8/8/8/8/8/KQ6 w - - 0 1");
    EXPECT_EQ(RemoveWhiteQueen(*queen), Sq("b1"));
    EXPECT_EQ(queen->m_nWhiteQueens, 0);
    EXPECT_EQ(queen->m_aBoard[Sq("b1")], PIECE_EMPTY);
}

TEST(MaterialActivityTests, BlackPawnsAndPromotion)
{
    EXPECT_EQ(GetBestBlackPromotionGain(*TPosition("7K/8/8/8/8/8/1p5k/R7 b - - 0 1")), 13) << "bxa1 takes the rook";
    EXPECT_EQ(GetBestBlackPromotionGain(*TPosition("7K/8/8/8/8/8/1p5k/8 b - - 0 1")), 8) << "b1 is free";
    EXPECT_EQ(GetBestBlackPromotionGain(*TPosition("7K/8/8/8/8/8/1p5k/1R6 b - - 0 1")), 0) << "blocked, nothing to take";
    EXPECT_EQ(GetBestBlackPromotionGain(*TPosition("7K/8/8/8/8/8/1p5k/R1R5 b - - 0 1")), 0)
        << "each rook guards the other's square";

    EXPECT_FALSE(CanNoWhitePieceStopBlackPawn(*TPosition("7K/8/8/8/3p4/2P5/8/7k b - - 0 1"), 3, 3)) << "pawn c3";
    EXPECT_TRUE(CanNoWhitePieceStopBlackPawn(*TPosition("7K/8/8/8/3p4/8/8/7k b - - 0 1"), 3, 3));
    EXPECT_FALSE(CanNoWhitePieceStopBlackPawn(*TPosition("7K/8/8/8/3p4/8/8/3R3k b - - 0 1"), 3, 3)) << "rook d1";
    EXPECT_FALSE(CanNoWhitePieceStopBlackPawn(*TPosition("7K/8/8/8/3p4/8/8/4N2k b - - 0 1"), 3, 3)) << "Ne1 guards d3";
    EXPECT_FALSE(CanNoWhitePieceStopBlackPawn(*TPosition("7K/8/8/8/3p4/8/8/2N4k b - - 0 1"), 3, 3)) << "Nc1 guards d3";
    EXPECT_TRUE(CanNoWhitePieceStopBlackPawn(*TPosition("7K/8/8/8/3p4/8/2N5/7k b - - 0 1"), 3, 3))
        << "Nc2 guards no square of d3-d1";

    TPosition advanced("7K/8/8/8/8/p1p5/1p6/7k b - - 0 1");
    EXPECT_EQ(CountAdvancedBlackPawns(*advanced, false), 1);
    EXPECT_EQ(CountAdvancedBlackPawns(*advanced, true), 3);
    EXPECT_EQ(FindLastWhitePawnSquare(*TPosition("7k/8/2P5/8/8/8/P6P/K7 w - - 0 1")), Sq("c6"));
    EXPECT_EQ(FindLastWhitePawnSquare(*TPosition("7k/8/8/8/8/8/8/K7 w - - 0 1")), NO_SQUARE);

    // Protected pawn d2 (guarded by c3) with the knight d1 below it.
    EXPECT_TRUE(IsProtectedBlackPawnBlockedOnSecondRank(*TPosition("7k/8/8/8/8/2p5/3p4/K2N4 b - - 0 1")));
    EXPECT_FALSE(IsProtectedBlackPawnBlockedOnSecondRank(*TPosition("7k/8/8/8/8/2p5/3p4/K7 b - - 0 1")));
    EXPECT_FALSE(IsProtectedBlackPawnBlockedOnSecondRank(*TPosition("7k/8/8/8/8/8/3p4/K2N4 b - - 0 1")));
}

TEST(MaterialActivityTests, LockedWhitePiecesAndQueenEscape)
{
    // Knight a1 jumps to b3 and c2, both white pawns stuck in front of black pawns.
    EXPECT_EQ(CountWhitePiecesLockedByBlockedPawns(*TPosition("7k/8/8/8/1p6/1Pp5/2P5/N6K w - - 0 1")), 1);
    EXPECT_EQ(CountWhitePiecesLockedByBlockedPawns(*TPosition("7k/8/8/8/1p6/1P6/2P5/N6K w - - 0 1")), 0);

    EXPECT_TRUE(CanWhiteQueenEscape(*TPosition("7k/8/8/8/8/8/8/K2Q4 w - - 0 1"), Sq("d1")));
    // Queen a1 walled in by her own men.
    EXPECT_FALSE(CanWhiteQueenEscape(*TPosition("7k/8/8/8/8/8/PP6/QB5K w - - 0 1"), Sq("a1")));
    // Queen a1: the black queen a8 guards a2-a7, but the queen may take her.
    EXPECT_TRUE(CanWhiteQueenEscape(*TPosition("q6k/8/8/8/8/8/1P6/QB5K w - - 0 1"), Sq("a1")));
    // Queen a1 leaves only along the first rank (a2, b2 are her pawns, e1 her king):
    // b1, c1 and d1 touch the king c2. d1 counts only when more than one white man
    // guards it: the king e1 alone does not do, the king and the knight f2 do.
    EXPECT_FALSE(CanWhiteQueenEscape(*TPosition("8/8/8/8/8/8/PPk5/Q3K3 w - - 0 1"), Sq("a1")));
    EXPECT_TRUE(CanWhiteQueenEscape(*TPosition("8/8/8/8/8/8/PPk2N2/Q3K3 w - - 0 1"), Sq("a1")));
}

TEST(MaterialActivityTests, ActiveWhiteForceAndPromotionRaces)
{
    // Queen d3 alone scores 17 and the rook d4 7: far above 20 and five times the king a8's
    // two flight squares (b8 is the bishop's).
    EXPECT_TRUE(IsWhiteMaterialSufficientForHeuristics(*TPosition("k7/8/8/4B3/3RN3/3Q4/8/K7 w - - 0 1")));

    // The a-pawn runs home long before the king h8 can catch it.
    EXPECT_TRUE(HasWhitePawnPromotingInTime(*TPosition("7k/8/P7/8/8/8/8/K7 w - - 0 1")));
    EXPECT_FALSE(HasWhitePawnPromotingInTime(*TPosition("7k/8/8/8/8/8/8/K7 w - - 0 1")));

    struct Case {
        const char* fen;
        const char* square;
        const char* why;
    };
    // Each condition alone refuses the threat.
    const Case refused[] = {
        {"6nk/P7/8/8/8/8/8/KRn5 w - - 0 1", "b3", "two black officers"},
        {"7k/P7/8/8/8/8/8/K7 w - - 0 1", "b2", "no white officer"},
        {"7k/P7/8/8/8/8/8/KR6 w - - 0 1", "e5", "White does not attack e5"},
        {"7k/P7/8/8/8/8/2n5/KR6 w - - 0 1", "b4", "the knight c2 guards b4"},
        {"7k/8/8/8/8/8/8/KR6 w - - 0 1", "b4", "no white pawn"},
    };
    for (const Case& c : refused)
        EXPECT_FALSE(HasWhitePawnPromotionThreat(*TPosition(c.fen), Sq(c.square))) << c.why;
}
