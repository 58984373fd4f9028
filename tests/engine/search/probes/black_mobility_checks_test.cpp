// How free Black is: mobile men, moves that avoid a quick mate, the single
// saving reply and the en passant line test, on positions checked by hand.
#include <gtest/gtest.h>

#include <string>

#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/squares.h"
#include "board/piece_mobility.h"
#include "engine/search/probes/black_mobility_checks.h"

namespace {

struct TPosition {
    perft::TRoot root;
    explicit TPosition(const std::string& fen) { EXPECT_TRUE(perft::SetUp(root, fen, 2)) << fen; }
    TChessboard* operator->() { return &root.board; }
    TChessboard& operator*() { return root.board; }
};

TMove Move(const char* from, const char* to)
{
    TMove m;
    m.from = static_cast<BYTE>(Sq(from));
    m.to = static_cast<BYTE>(Sq(to));
    return m;
}

// Black king h8 checked by the rook a8, boxed in by the king f6 and the pawn g6;
// the rook b2 can only interpose on b8, where Rxb8 mates.
constexpr const char* kInterpositionMated = "R6k/8/5KP1/8/8/8/1r6/8 b - - 0 1";
// Instead of the rook a bishop b7 that takes the checker (Bc8 would be met by
// Rxc8 mate); the knight a1 keeps White's material alive.
constexpr const char* kCaptureOfCheckerSaves = "R6k/1b6/5KP1/8/8/8/8/N7 b - - 0 1";
// White king e5 checked by the knight c6, which the bishop d5 pins to the king a8.
constexpr const char* kPinnedChecker = "k7/8/2n5/3BK3/8/8/8/8 w - - 0 1";

} // namespace

TEST(BlackMobilityTests, CountsStopAtTheirCaps)
{
    // Rook a8, knight b8, bishop c8 and the king all move safely.
    for (const char* fen : {"rnb4k/8/8/8/8/8/8/1K6 b - - 0 1", "rnb4k/8/8/8/8/8/8/1K6 w - - 0 1"}) {
        TPosition p(fen);
        EXPECT_EQ(CountBlackPiecesWithSafeMove(*p), 2) << fen;
        EXPECT_EQ(CountMobileBlackPieces(*p), 1) << fen;
        EXPECT_EQ(CountAndListMobileBlackMen(*p, nullptr), 4) << fen;
        EXPECT_EQ(CountBlackPiecesAvoidingMateInOne(*p), 3) << fen;
    }
}

TEST(BlackMobilityTests, ThePinnedCheckerCountsAfterAPassInCheck)
{
    TPosition p(kPinnedChecker);
    EXPECT_EQ(CountMobileBlackPieces(*p), 1) << "the knight has no legal move but may take the king";
    TSquareList24 list;
    EXPECT_EQ(CountAndListMobileBlackMen(*p, &list), 2);
    EXPECT_TRUE(list.Contains(static_cast<BYTE>(Sq("c6"))));
    EXPECT_TRUE(list.Contains(static_cast<BYTE>(Sq("a8"))));
    EXPECT_EQ(CountMobileBlackMen(*p, 0), 2);
    // Asked with Black to move and White not in check, the pinned knight does not move.
    TPosition q("k7/8/2n5/3B4/8/8/8/7K b - - 0 1");
    EXPECT_EQ(CountMobileBlackPieces(*q), 0);
}

TEST(BlackMobilityTests, MovesAvoidingTheMateInOne)
{
    struct Case {
        const char* fen;
        bool bAnyMove, bAnyPiece;
        int pieces;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", false, false, 0, "Kg8 allows Ra8 mate, nothing else moves"},
        {"7k/8/6K1/1n6/8/8/8/R7 b - - 0 1", true, true, 1, "Nc7 guards a8"},
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", false, false, 0, "White to move: asked after White's pass"},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(HasBlackPieceMoveAvoidingMateInOne(*p), c.bAnyMove) << c.why;
        EXPECT_EQ(HasBlackPieceAvoidingMateInOne(*p), c.bAnyPiece) << c.why;
        EXPECT_EQ(CountBlackPiecesAvoidingMateInOne(*p), c.pieces) << c.why;
    }
    EXPECT_FALSE(HasBlackPieceMoveEscapingShortMate(*TPosition("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"))) << "checkmate";
    EXPECT_TRUE(HasBlackPieceMoveEscapingShortMate(*TPosition("k7/8/8/8/8/8/8/6KR b - - 0 1")));
}

TEST(BlackMobilityTests, AllRepliesAllowMateInOne)
{
    EXPECT_FALSE(DoAllBlackRepliesAllowMateInOne(*TPosition("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"))) << "stalemate";
    EXPECT_TRUE(DoAllBlackRepliesAllowMateInOne(*TPosition("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"))) << "checkmate";
    EXPECT_TRUE(DoAllBlackRepliesAllowMateInOne(*TPosition(kInterpositionMated))) << "Rb8 Rxb8 mate";
    EXPECT_FALSE(DoAllBlackRepliesAllowMateInOne(*TPosition(kCaptureOfCheckerSaves))) << "Bxa8";
}

TEST(BlackMobilityTests, SingleReplyAvoidingMateInOne)
{
    TMove out;
    EXPECT_EQ(FindSingleBlackReplyAvoidingMateInOne(*TPosition("7k/8/8/8/8/8/8/K7 b - - 0 1"), out, NO_SQUARE), 0)
        << "three flight squares";
    EXPECT_EQ(FindSingleBlackReplyAvoidingMateInOne(*TPosition(kInterpositionMated), out, NO_SQUARE), 2);
    TPosition saves(kCaptureOfCheckerSaves);
    ASSERT_EQ(FindSingleBlackReplyAvoidingMateInOne(*saves, out, NO_SQUARE), 1);
    EXPECT_TRUE(IsSameMove(out, Move("b7", "a8")));
    EXPECT_EQ(FindSingleBlackReplyAvoidingMateInOne(*saves, out, static_cast<BYTE>(Sq("a8"))), 2)
        << "the capture lands on the excluded square";
    // Out of check every legal reply is a candidate: a6, a5 and h6 make three.
    EXPECT_EQ(FindSingleBlackReplyAvoidingMateInOne(*TPosition("7k/p4K1p/8/7P/8/8/8/6R1 b - - 0 1"), out, NO_SQUARE), 0);
}

TEST(BlackMobilityTests, EnPassantOntoAnOpenedRank)
{
    // d4xe3 would take both pawns off rank 4 between the king a4 and the rook h4;
    // the push is blocked by d3, which takes nothing.
    TPosition pinned("7K/8/8/8/k2pP2R/3P4/8/8 b - - 0 1");
    pinned->m_LastMove = Move("e2", "e4");
    EXPECT_TRUE(DoesBlackEnPassantOpenLineToKing(*pinned, Move("d4", "e3")));
    EXPECT_FALSE(CanBlackPieceMoveLegally(*pinned, 3, 3));
    TPosition free("7K/8/8/8/k2pP3/3P4/8/8 b - - 0 1");
    free->m_LastMove = Move("e2", "e4");
    EXPECT_FALSE(DoesBlackEnPassantOpenLineToKing(*free, Move("d4", "e3")));
    EXPECT_TRUE(CanBlackPieceMoveLegally(*free, 3, 3));
    // Along a diagonal: the captured pawn e4 shields the king b1 from the bishop g6.
    TPosition diagonal("7K/8/6B1/8/3pP3/8/8/1k6 b - - 0 1");
    diagonal->m_LastMove = Move("e2", "e4");
    EXPECT_TRUE(DoesBlackEnPassantOpenLineToKing(*diagonal, Move("d4", "e3")));
}

TEST(BlackMobilityTests, ReachAndLegalMoves)
{
    TPosition p("r6k/8/8/8/8/8/8/7K b - - 0 1");
    EXPECT_TRUE(CanBlackReachSquare(*p, 4, 0)) << "Ra1 or Re8 attacks e1";
    EXPECT_FALSE(CanBlackReachSquare(*TPosition("7k/8/8/8/8/8/8/K7 b - - 0 1"), 0, 0));
    TMove moves[kMaxMoves + 1];
    EXPECT_EQ(GenerateLegalBlackMoves(*TPosition(kCaptureOfCheckerSaves), moves), 2) << "Bxa8, Bc8";
    EXPECT_TRUE(HasBlackPieceSafeMoveFromSquare(*TPosition("rnb4k/8/8/8/8/8/8/1K6 b - - 0 1"), Sq("b8")));
    EXPECT_FALSE(HasBlackPieceSafeMoveFromSquare(*TPosition("7k/8/6K1/8/8/8/8/R7 b - - 0 1"), Sq("h8")));
}

TEST(BlackMobilityTests, WithoutASearchContextTheTrialsAnswerNo)
{
    TPosition p("7k/8/6K1/1n6/8/8/8/R7 b - - 0 1");
    TChessboard bare = *p.operator->();
    bare.m_pSearchContext = nullptr;
    TMove out;
    EXPECT_EQ(CountBlackPiecesWithSafeMove(bare), 0);
    EXPECT_FALSE(HasBlackPieceMoveAvoidingMateInOne(bare));
    EXPECT_FALSE(HasBlackPieceMoveEscapingShortMate(bare));
    EXPECT_FALSE(DoAllBlackRepliesAllowMateInOne(bare));
    EXPECT_EQ(FindSingleBlackReplyAvoidingMateInOne(bare, out, NO_SQUARE), 0);
    EXPECT_FALSE(HasBlackPieceSafeMoveFromSquare(bare, Sq("b5")));
    EXPECT_EQ(CountMobileBlackPieces(bare), 1) << "the plain mobility needs no trial move";
}
