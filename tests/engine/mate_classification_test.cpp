// Mates on the board: whether the side to move is mated, the grade of a black
// mate, and the verdict on Black's replies. Every mate of the table is checked
// as a mate by the legal move generator first.
#include <gtest/gtest.h>

#include <string>

#include "support/board_builder.h"
#include "support/perft_driver.h"
#include "support/mate_search_setup.h"


namespace {

// The side to move is in check and has no legal move.
bool IsTrueMate(const TChessboard& b)
{
    TMove moves[kMaxMoves];
    const bool bInCheck = b.IsWhiteToMove() ? b.m_chWhiteKingChecker != NO_CHECKER : b.m_chBlackKingChecker != NO_CHECKER;
    return bInCheck && perft::LegalMoves(b, moves) == 0;
}

} // namespace

TEST(MateClassification, GradesOfRealMates)
{
    struct Case {
        const char* fen;
        bool mate;
        int kind; // GetCheckmateKind(true)
    } cases[] = {
        // Ra8 mate with the rook on f1 covering f8 as well: plain.
        {"R5k1/6pp/8/8/8/8/8/5RK1 b - - 0 1", true, 1},
        // Ra1 and the king on c7 share the flights, each taken once: ideal.
        {"k7/2K5/8/8/8/8/8/R7 b - - 0 1", true, 3},
        // The same with an idle knight on h1: model.
        {"k7/2K5/8/8/8/8/8/R6N b - - 0 1", true, 2},
        // A black pawn on b7 is no flight square of its king: still ideal.
        {"k7/1pK5/8/8/8/8/8/R7 b - - 0 1", true, 3},
        // White mated: the queen on b7 is guarded by the king on b6.
        {"K7/1q6/1k6/8/8/8/8/8 w - - 0 1", true, 1},
        // White stalemated: no mate.
        {"K7/2k5/1q6/8/8/8/8/8 w - - 0 1", false, 0},
        // Black in check with a way out.
        {"k7/8/2K5/8/8/8/8/R7 b - - 0 1", false, 0},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        ASSERT_EQ(IsTrueMate(root.board), c.mate) << c.fen;
        EXPECT_EQ(root.board.GetCheckmateKind(true), c.kind) << c.fen;
        EXPECT_EQ(root.board.GetCheckmateKind(false), c.mate ? 1 : 0) << c.fen;
    }
}

TEST(MateClassification, PinnedBlackMen)
{
    perft::TRoot knight;
    ASSERT_TRUE(perft::SetUp(knight, "4k3/8/8/4n3/8/8/8/K3R3 w - - 0 1", 1));
    EXPECT_EQ(knight.board.FindBlackManPinnedByWhitePiece(Sq("e1")), Sq("e5"));
    perft::TRoot rook;
    ASSERT_TRUE(perft::SetUp(rook, "4k3/8/8/4r3/8/8/8/K3R3 w - - 0 1", 1));
    EXPECT_EQ(rook.board.FindBlackManPinnedByWhitePiece(Sq("e1")), 0);
    EXPECT_EQ(rook.board.FindBlackManPinnedByWhitePiece(Sq("a1")), 0) << "a king";
}

TEST(BlackReplyJudgement, MateAndStalemate)
{
    struct Case {
        const char* fen;
        BYTE verdict;
    } cases[] = {
        {"k7/2K5/8/8/8/8/8/R7 b - - 0 1", 1}, // checkmated
        {"k7/2Q5/8/8/8/8/8/K7 b - - 0 1", 0},  // stalemated: the queen takes a7, b7 and b8
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(std::string(c.fen), 2, 1)) << c.fen;
        // The FEN's side to move is Black: the position is judged with Black to move.
        setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = 2;
        setup.root.SetCheckersAndEdgeDistance();
        TMove moves[kMaxMoves];
        if (c.verdict == 0)
            ASSERT_EQ(perft::LegalMoves(setup.root, moves), 0) << c.fen;
        EXPECT_EQ(setup.root.JudgeBlackReplies(0), c.verdict) << c.fen;
    }
}
