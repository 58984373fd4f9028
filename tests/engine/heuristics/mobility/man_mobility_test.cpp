// Mobility of single men and the counts of men that can move usefully.
#include <gtest/gtest.h>

#include <string>

#include "board/square_lists.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "engine/heuristics/mobility/man_mobility.h"
#include "engine/search/probes/child_passes.h"

TEST(ManMobility, BlackManCanMove)
{
    struct Case {
        const char* fen;
        const char* square;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"4k3/4p3/8/8/8/8/8/4R2K b - - 0 1", "e7", true, "pinned along its file, the pawn still pushes"},
        {"8/3B4/2p5/3N4/k7/8/8/4K3 b - - 0 1", "c6", false, "pinned along a diagonal that is not its capture diagonal"},
        {"8/8/2p5/3N4/k7/8/8/4K3 b - - 0 1", "c6", true, "unpinned: the push and the capture"},
        {"8/8/8/8/8/8/8/4K2k b - - 0 1", "e1", false, "a white man"},
        {"8/8/8/8/8/8/8/4K2k b - - 0 1", "d4", false, "an empty square"},
        {"k7/8/8/r7/8/8/8/R3K3 b - - 0 1", "a5", true, "the rook steps along the file that pins it"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 4)) << c.fen;
        const int s = Sq(c.square);
        EXPECT_EQ(CanBlackManMove(setup.root, s % 8, s / 8), c.bExpected) << c.fen << ": " << c.why;
    }
}

TEST(ManMobility, BlackPawnTakesEnPassantUnlessItOpensTheRank)
{
    struct Case {
        const char* fen;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/8/4p3/4N3/3P4/4K3 w - - 0 1", true, "exd3 en passant is the pawn's only move"},
        {"8/8/8/8/k3p2R/4N3/3P4/4K3 w - - 0 1", false, "en passant would open the rank to the king on a4"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 5)) << c.fen;
        TChessboard* after = matesearch::Play(setup.root, "d2d4");
        ASSERT_NE(after, nullptr) << c.fen;
        EXPECT_EQ(CanBlackManMove(*after, 4, 3), c.bExpected) << c.fen << ": " << c.why;
    }
}

TEST(ManMobility, UsefulAndUnpunishedBlackMoves)
{
    using TTest = bool (*)(TChessboard&, int, bool);
    const TTest useful = HasUsefulBlackMoveFromSquare;
    const TTest unpunished = HasBlackManUnpunishedMove;
    struct Case {
        TTest test;
        const char* fen;
        const char* square;
        bool bCapturesOnly;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {useful, "7k/6pp/8/8/8/8/8/n2R3K b - - 0 1", "a1", false, false, "after Nb3 or Nc2, Rd8 mates"},
        {useful, "7k/6pp/2n5/8/8/8/8/3R3K b - - 0 1", "c6", false, true, "Ne7 keeps g8 for an interposition"},
        {useful, "7k/8/8/4p3/8/3P4/5N2/K7 b - - 0 1", "e5", false, false, "e4 is covered by the d3 pawn and the knight"},
        {useful, "7k/8/8/4p3/8/8/8/K7 b - - 0 1", "e5", false, true, "e4 is free"},
        {useful, "7k/8/8/4p3/8/8/8/K7 b - - 0 1", "e5", true, false, "the pawn has no capture"},
        {unpunished, "r6k/8/8/8/8/8/8/4K3 b - - 0 1", "a8", false, true, "the rook has quiet squares"},
        {unpunished, "r6k/8/8/8/8/8/8/4K3 b - - 0 1", "a8", true, false, "and nothing to take"},
        {unpunished, "7k/8/8/8/2Q5/8/8/n3K3 b - - 0 1", "a1", false, false, "the queen takes the knight on b3 or c2"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 4)) << c.fen;
        const TChessboard before = setup.root;
        EXPECT_EQ(c.test(setup.root, Sq(c.square), c.bCapturesOnly), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

TEST(ManMobility, BlackCountIsTakenAfterWhitePasses)
{
    // The knight (Ne7 and more) and the king (Kg8) count; the pawns have no capture.
    const char* placement = "7k/6pp/2n5/8/8/8/8/3R3K";
    matesearch::TPositionSetup black;
    ASSERT_TRUE(black.SetUpWithPlies(std::string(placement) + " b - - 0 1", 4));
    matesearch::TPositionSetup white;
    ASSERT_TRUE(white.SetUpWithPlies(std::string(placement) + " w - - 0 1", 5));
    EXPECT_EQ(CountUsefullyMobileBlackMen(black.root), 2);
    EXPECT_EQ(CountUsefullyMobileBlackMen(white.root), 2);
}

TEST(ManMobility, WhitePiecesThatKeepTheBlackKingBoxed)
{
    // Every rook move lets the king on a1 out (to a2, or takes on b2); Kc1 keeps it boxed.
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("8/8/8/8/8/8/1RK5/k7 w - - 0 1", 5));
    TSquareList65 list;
    EXPECT_EQ(CountUsefullyMobileWhitePieces(setup.root, &list), 1);
    EXPECT_TRUE(list.Contains(static_cast<BYTE>(Sq("c2"))));
    EXPECT_FALSE(list.Contains(static_cast<BYTE>(Sq("b2"))));

    matesearch::TPositionSetup check;
    ASSERT_TRUE(check.SetUpWithPlies("k7/8/8/8/8/8/8/R3K3 b - - 0 1", 4));
    EXPECT_EQ(CountUsefullyMobileWhitePieces(check.root, nullptr), 0) << "Black in check cannot pass";
}

// A pass out of double check: both checkers count without a test, and every
// other man by a legal move alone. Black's side: White (Kb1) passes in check
// from Rb7 and Nc3; the rook, pinned on a8-c6, counts all the same, and Ka8
// can step to a7 or b8. White's side, the colours turned: Black (Kb8) passes
// in check from Rb2 (pinned on a1-c3) and Nc6; Ka1-a2 keeps the king safe,
// and the black king, free to go to a8, is no boxed king a move could free.
TEST(ManMobility, BothCheckersCountAfterAPassOutOfDoubleCheck)
{
    matesearch::TPositionSetup black;
    ASSERT_TRUE(black.SetUpWithPlies("k7/1r6/2B5/8/8/2n5/8/1K6 w - - 0 1", 5));
    ASSERT_EQ(black.root.m_chWhiteKingChecker, DOUBLE_CHECK);
    EXPECT_EQ(CountUsefullyMobileBlackMen(black.root), 3);

    matesearch::TPositionSetup white;
    ASSERT_TRUE(white.SetUpWithPlies("1k6/8/2N5/8/8/2b5/1R6/K7 b - - 0 1", 4));
    ASSERT_EQ(white.root.m_chBlackKingChecker, DOUBLE_CHECK);
    TChessboard* pass = MakeBlackPassOnChildCopy(white.root);
    ASSERT_NE(pass, nullptr);
    TSquareList65 list;
    EXPECT_EQ(CountUsefullyMobileWhitePieces(*pass, &list), 3);
    for (const char* square : {"a1", "b2", "c6"})
        EXPECT_TRUE(list.Contains(static_cast<BYTE>(Sq(square)))) << square;
}
