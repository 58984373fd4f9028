// Material and pattern tests on positions whose answers are worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/board_builder.h"
#include "support/move_line.h"
#include "support/board_perft.h"
#include "board/material_patterns.h"


namespace {

TChessboard Position(const std::string& fen)
{
    perft::TBoardRoot root;
    EXPECT_TRUE(perft::SetUp(root, fen, 1)) << fen;
    TChessboard b = root.board;
    b.m_pSearchContext = nullptr;
    return b;
}

} // namespace

TEST(MaterialDraws, LonePawnAndWrongBishop)
{
    struct Case {
        const char* fen;
        bool pawnDraw;
        bool wrongBishop;
    } cases[] = {
        // The black king in front of the rook pawn: a draw.
        {"k7/8/8/8/8/8/P7/K7 w - - 0 1", true, false},
        // The king on h8 is too far from the a-pawn: White wins.
        {"7k/8/8/8/8/8/P7/K7 w - - 0 1", false, false},
        // The bishop on c1 does not cover a8 and the king sits there: a draw.
        {"k7/8/8/8/8/8/P7/K1B5 w - - 0 1", true, true},
        // The bishop on f1 covers a8: White wins.
        {"k7/8/8/8/8/8/P7/K4B2 w - - 0 1", true, false},
        // A centre pawn on its second rank is never declared drawn here.
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", false, false},
    };
    for (const Case& c : cases) {
        const TChessboard b = Position(c.fen);
        EXPECT_EQ(IsWhitePawnEndingDrawn(b), c.pawnDraw) << c.fen;
        EXPECT_EQ(IsWrongBishopRookPawnDraw(b), c.wrongBishop) << c.fen;
    }
}

TEST(MaterialPatterns, LowMaterialRookFilesAndBishopColours)
{
    // Corner king with one own man next to it: not unblocked.
    EXPECT_EQ(IsLowMaterialWithBlackKingUnblocked(Position("k7/1p6/8/8/8/8/P7/K1B5 w - - 0 1")), 0);
    EXPECT_EQ(IsLowMaterialWithBlackKingUnblocked(Position("k7/8/8/8/8/8/P7/K1B5 w - - 0 1")), 1);
    EXPECT_EQ(IsLowMaterialWithBlackKingUnblocked(Position("4k3/3p4/8/8/8/8/P7/K1B5 w - - 0 1")), 1);
    EXPECT_EQ(IsLowMaterialWithBlackKingUnblocked(Position("4k3/3p4/8/8/8/8/P7/KRB5 w - - 0 1")), 0);

    EXPECT_TRUE(AreWhitePawnsAllOnOneRookFile(Position("4k3/8/8/8/8/P7/P7/K7 w - - 0 1")));
    EXPECT_FALSE(AreWhitePawnsAllOnOneRookFile(Position("4k3/8/8/8/8/P7/7P/K7 w - - 0 1")));
    EXPECT_FALSE(AreWhitePawnsAllOnOneRookFile(Position("4k3/8/8/8/8/1P6/P7/K7 w - - 0 1")));

    EXPECT_TRUE(HasWhiteBishopsOnBothColours(Position("4k3/8/8/8/8/8/8/KBB5 w - - 0 1")));
    EXPECT_FALSE(HasWhiteBishopsOnBothColours(Position("4k3/8/8/8/8/8/8/KB1B4 w - - 0 1")));
    EXPECT_TRUE(HasTwoWhiteBishopsOnOneColour(Position("4k3/8/8/8/8/8/8/KB1B4 w - - 0 1")));
    // Bishops on one colour against rook pawns of one file: no mate.
    EXPECT_EQ(IsWhiteBishopsOnlyMaterialInsufficient(Position("k7/p7/8/8/8/8/8/KB1B4 w - - 0 1")), 1);
    EXPECT_EQ(IsWhiteBishopsOnlyMaterialInsufficient(Position("k7/p7/8/8/8/8/8/KBB5 w - - 0 1")), 0);
}

TEST(MaterialPatterns, LiftingTheLoneMinorPiece)
{
    // The knight on e4 stands between the black king on e8 and the rook on e1.
    TChessboard shield = Position("4k3/8/8/8/4N3/8/8/K3R3 w - - 0 1");
    BYTE square = 0xAA;
    EXPECT_EQ(LiftSingleWhiteMinorPiece(shield, square), 0);
    EXPECT_EQ(square, 0xAA);
    EXPECT_EQ(shield.m_aBoard[Sq("e4")], WHITE_KNIGHT);

    TChessboard free = Position("5k2/8/8/8/3N4/8/8/K3R3 w - - 0 1");
    EXPECT_EQ(LiftSingleWhiteMinorPiece(free, square), WHITE_KNIGHT);
    EXPECT_EQ(square, Sq("d4"));
    EXPECT_EQ(free.m_aBoard[Sq("d4")], PIECE_EMPTY);
    EXPECT_EQ(free.m_nWhiteKnights, 0);
    // A bishop on the king's diagonal shields nothing a bishop could uncover.
    TChessboard bishop = Position("4k3/8/8/1B6/8/8/8/K7 b - - 0 1");
    EXPECT_EQ(LiftSingleWhiteMinorPiece(bishop, square), WHITE_BISHOP);

    TChessboard rebuilt = Position("5k2/8/8/8/3N4/8/8/KR2R3 w - - 0 1");
    rebuilt.m_bPieceSquaresValid = 0;
    rebuilt.m_aWhiteRookSquares[0] = rebuilt.m_aWhiteRookSquares[1] = 0;
    RebuildWhitePieceSquares(rebuilt);
    EXPECT_EQ(rebuilt.m_aWhiteRookSquares[0], Sq("b1"));
    EXPECT_EQ(rebuilt.m_aWhiteRookSquares[1], Sq("e1"));
    EXPECT_EQ(rebuilt.m_aWhiteKnightSquares[0], Sq("d4"));
    EXPECT_EQ(rebuilt.m_bPieceSquaresValid, 1);
}

TEST(MaterialPatterns, QueenAgainstRookPatternIgnoresBlackPawns)
{
    const TChessboard b = Position("4k3/8/4r3/8/2p5/8/8/K2Q4 w - - 0 1");
    BYTE pattern[72];
    std::memset(pattern, 0xFF, 8);
    std::memcpy(pattern + 8, b.m_aBoard, 64);
    EXPECT_TRUE(MatchesQueenVsRookPattern(b, pattern));
    pattern[8 + Sq("h7")] = BLACK_PAWN; // a pawn the board lacks
    pattern[8 + Sq("c4")] = PIECE_EMPTY; // a pawn the pattern lacks
    EXPECT_TRUE(MatchesQueenVsRookPattern(b, pattern));
    // The queen elsewhere matches only when its squares are listed.
    pattern[8 + Sq("d1")] = PIECE_EMPTY;
    pattern[8 + Sq("d2")] = WHITE_QUEEN;
    EXPECT_FALSE(MatchesQueenVsRookPattern(b, pattern));
    pattern[0] = static_cast<BYTE>(Sq("d1"));
    pattern[1] = static_cast<BYTE>(Sq("d2"));
    EXPECT_TRUE(MatchesQueenVsRookPattern(b, pattern));
    // A pattern pawn where the board has the queen does not match.
    pattern[8 + Sq("d2")] = PIECE_EMPTY;
    pattern[8 + Sq("d1")] = BLACK_PAWN;
    EXPECT_FALSE(MatchesQueenVsRookPattern(b, pattern));
}

TEST(MoveShapes, CastlingAndEnPassantAvailability)
{
    TLine castle("4k3/8/8/8/8/8/8/4K2R w - - 0 1", {});
    EXPECT_FALSE(HasNoCastlingOrEnPassant(*castle.last));
    // The rook went to h5 and back: the right is gone.
    TLine back("4k3/8/8/8/8/8/8/4K2R w - - 0 1", {"h1h5", "e8d8", "h5h1", "d8e8"});
    EXPECT_TRUE(HasNoCastlingOrEnPassant(*back.last));
    // d7-d5 beside the pawn on e5 gives White an en passant capture.
    TLine passant("4k3/3p4/8/4P3/8/8/8/K7 b - - 0 1", {"d7d5"});
    EXPECT_FALSE(HasNoCastlingOrEnPassant(*passant.last));
    EXPECT_TRUE(IsMoveGeometricallyPossible(*passant.last, TMove{BYTE(Sq("e5")), BYTE(Sq("d6")), 0, 0}));
    EXPECT_FALSE(IsMoveGeometricallyPossible(*passant.last, TMove{BYTE(Sq("e5")), BYTE(Sq("f6")), 0, 0}));
    TLine quiet("4k3/3p4/8/4P3/8/8/8/K7 b - - 0 1", {"d7d6"});
    EXPECT_TRUE(HasNoCastlingOrEnPassant(*quiet.last));
}

TEST(MoveShapes, GeometryOfEachMan)
{
    const TChessboard b = Position("r3k2r/8/8/8/8/2n5/1P6/R3K2R w - - 0 1");
    struct Case {
        const char* move;
        bool possible;
    } cases[] = {
        {"e1g1", true},  {"e1c1", true},  {"e1e3", false}, {"a1a8", true},  {"a1b2", false},
        {"b2b4", true},  {"b2c3", true},  {"b2a3", false}, {"b2b1", false}, {"c3e4", true},
        {"c3c5", false}, {"e8c8", true},  {"h1h8", true},  {"d4d5", false},
    };
    for (const Case& c : cases) {
        const TMove m{BYTE(Sq(c.move)), BYTE(Sq(c.move + 2)), 0, 0};
        EXPECT_EQ(IsMoveGeometricallyPossible(b, m), c.possible) << c.move;
    }
    // A double step over a man is no pawn move: b3 holds a knight.
    const TChessboard blocked = Position("4k3/8/8/8/8/1n6/1P6/4K3 w - - 0 1");
    EXPECT_FALSE(IsMoveGeometricallyPossible(blocked, TMove{BYTE(Sq("b2")), BYTE(Sq("b4")), 0, 0}));
}

TEST(MoveShapes, BlackEnPassantDiscoveringCheck)
{
    // The white king on a4, the pawns e4 and d4 between it and the rook on h4.
    TLine rank("8/8/8/8/K2p3r/8/4P3/7k w - - 0 1", {"e2e4"});
    TChessboard after = *rank.last;
    EXPECT_TRUE(DoesBlackEnPassantGiveDiscoveredCheck(after, 3, 3));
    // Without the rook nothing is uncovered.
    TLine none("8/8/8/8/K2p4/8/4P3/7k w - - 0 1", {"e2e4"});
    TChessboard quiet = *none.last;
    EXPECT_FALSE(DoesBlackEnPassantGiveDiscoveredCheck(quiet, 3, 3));
}

TEST(MoveShapes, BlackEnPassantOpensTheDiagonalOfTheTakenPawnOnlyWhenTheRestIsEmpty)
{
    // e2-e4, then f4xe3 takes the pawn on e4 off the diagonal b1-h7 on which
    // the bishop on g6 stands; a man on c2 or d3 still closes it.
    struct Case {
        const char* fen;
        bool check;
    } cases[] = {
        {"k7/8/6b1/8/5p2/8/4P3/1K6 w - - 0 1", true},
        {"k7/8/6b1/8/5p2/8/2N1P3/1K6 w - - 0 1", false},
        {"k7/8/6b1/8/5p2/3P4/4P3/1K6 w - - 0 1", false},
        // Another man beyond the taken pawn stands in front of the bishop.
        {"k7/8/6b1/5n2/5p2/8/4P3/1K6 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        TLine line(c.fen, {"e2e4"});
        TChessboard after = *line.last;
        // The capture itself, played: does it leave the white king in check?
        TChessboard* child = perft::ChildSlot(*line.last);
        TMove capture{BYTE(Sq("f4")), BYTE(Sq("e3")), 0, 0};
        ASSERT_TRUE(perft::MakeOnBoard(*child, capture)) << c.fen;
        ASSERT_EQ(child->m_chWhiteKingChecker != NO_CHECKER, c.check) << c.fen;
        EXPECT_EQ(DoesBlackEnPassantGiveDiscoveredCheck(after, 5, 3), c.check) << c.fen;
    }
}

TEST(MaterialPatterns, RookSquaresAndPawnPlacement)
{
    const TChessboard b = Position("3k4/3P4/2P5/8/8/8/1p6/R3K2R w - - 0 1");
    BYTE squares[] = {BYTE(Sq("a1")), BYTE(Sq("e1") | 64), BYTE(Sq("h1") | 128), BYTE(Sq("c5"))};
    BYTE count = 4;
    KeepOnlyWhiteRookSquares(b, squares, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(squares[0], Sq("a1"));
    EXPECT_EQ(squares[1], Sq("h1") | 128);
    EXPECT_TRUE(IsWhitePawnNextToBlackKing(b));
    EXPECT_TRUE(IsProtectedWhitePawnNextToBlackKing(b));
    EXPECT_TRUE(HasMobileBlackPawn(b)); // b2-b1 is empty ahead
    EXPECT_FALSE(HasMobileBlackPawn(Position("4k3/8/8/8/1p6/1P6/8/K7 w - - 0 1")));
}

// A lone white queen against a rook and a pawn with the black king on the
// edge: a candidate with a black bishop at any length, with two knights
// instead only from 51 plies on; any other material, or the king off the
// edge, is none.
TEST(MaterialPatterns, QueenAgainstRookReductionCandidates)
{
    struct Case {
        const char* fen;
        int plies;
        signed char expected;
    } cases[] = {
        {"k7/1p6/8/8/8/2b4Q/3r4/4K3 w - - 0 1", 3, 1},
        {"8/1p6/8/3k4/8/2b4Q/3r4/4K3 w - - 0 1", 3, 0},
        {"k7/1p6/8/8/8/2n4Q/3rn3/4K3 w - - 0 1", 51, 1},
        {"k7/1p6/8/8/8/2n4Q/3rn3/4K3 w - - 0 1", 49, 0},
        {"k7/1p6/8/8/8/7Q/3rn3/4K3 w - - 0 1", 61, 0},
        {"k7/1p6/8/8/8/2b4Q/3r3P/4K3 w - - 0 1", 3, 0},
        {"k7/8/8/8/8/2b4Q/3r4/4K3 w - - 0 1", 3, 0},
        {"k7/1p6/8/8/8/2b4Q/8/4K3 w - - 0 1", 3, 0},
        {"k7/1p6/8/8/8/2b4Q/3r4/4KQ2 w - - 0 1", 3, 0},
    };
    for (const Case& c : cases) {
        TChessboard b = Position(c.fen);
        b.m_shPliesLeft = static_cast<WORD>(c.plies);
        EXPECT_EQ(IsQueenVersusRookReductionCandidate(b), c.expected) << c.fen << " at " << c.plies << " plies";
    }
}
