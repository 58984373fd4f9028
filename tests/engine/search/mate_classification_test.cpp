// Mates on the board: whether the side to move is mated, the grade of a black
// mate, and the verdict on Black's replies. Every mate of the table is checked
// as a mate by the legal move generator first.
#include <gtest/gtest.h>

#include <string>

#include "support/board_builder.h"
#include "support/perft_driver.h"
#include "support/mate_search_setup.h"
#include "board/material_patterns.h"
#include "engine/search/probes/checkmate_kind.h"
#include "engine/search/probes/mating_material.h"
#include "engine/search/probes/register_key_search.h"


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
        EXPECT_EQ(GetCheckmateKind(root.board, true), c.kind) << c.fen;
        EXPECT_EQ(GetCheckmateKind(root.board, false), c.mate ? 1 : 0) << c.fen;
    }
}

TEST(MateClassification, PinnedBlackMen)
{
    perft::TRoot knight;
    ASSERT_TRUE(perft::SetUp(knight, "4k3/8/8/4n3/8/8/8/K3R3 w - - 0 1", 1));
    EXPECT_EQ(FindBlackManPinnedByWhitePiece(knight.board, Sq("e1")), Sq("e5"));
    perft::TRoot rook;
    ASSERT_TRUE(perft::SetUp(rook, "4k3/8/8/4r3/8/8/8/K3R3 w - - 0 1", 1));
    EXPECT_EQ(FindBlackManPinnedByWhitePiece(rook.board, Sq("e1")), 0);
    EXPECT_EQ(FindBlackManPinnedByWhitePiece(rook.board, Sq("a1")), 0) << "a king";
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
        if (c.verdict == 0) {
            ASSERT_EQ(perft::LegalMoves(setup.root, moves), 0) << c.fen;
        }
        EXPECT_EQ(JudgeBlackReplies(setup.root, 0), c.verdict) << c.fen;
    }
}

namespace {

// White to move has a move after which Black is in check with no legal move.
bool HasMateInOne(const TChessboard& b)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(b, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(b);
        TMove m = moves[i];
        if (perft::Make(*child, m) && IsTrueMate(*child))
            return true;
    }
    return false;
}

} // namespace

TEST(MatingMaterial, ClassesOfRealPositions)
{
    struct Case {
        const char* fen;
        BYTE verdict;
    } cases[] = {
        {"8/8/8/8/8/8/8/K6k w - - 0 1", 0},            // bare kings
        {"7k/8/8/8/8/8/8/KN6 w - - 0 1", 0},           // a knight alone never mates
        {"7k/4N3/6K1/6N1/8/8/8/8 w - - 0 1", 1},       // two knights: Nf7 mates
        {"7k/8/6K1/6N1/8/8/4N3/8 w - - 0 1", 0},       // two knights, no mate now
        {"k7/p1K5/4B3/8/8/8/8/8 w - - 0 1", 1},        // Bd5 mates against the self-blocked king
        {"k7/p7/8/8/8/8/8/K1B5 w - - 0 1", 0},         // the same material, no mate now
        {"7k/8/8/8/8/8/8/KR6 w - - 0 1", 255},         // a rook needs a search
        {"7k/7p/8/8/8/8/8/KN6 w - - 0 1", 255},        // knight against pawn
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 2, 1)) << c.fen;
        if (c.verdict != 255) {
            ASSERT_EQ(HasMateInOne(setup.root), c.verdict == 1) << c.fen;
            EXPECT_EQ(FindWhiteMateInOneExhaustive(setup.root), c.verdict == 1) << c.fen;
        }
        EXPECT_EQ(ClassifyByMatingMaterial(setup.root), c.verdict) << c.fen;
    }

    // Bishop against pawn and rook with five plies left: the deep test runs on a copy.
    matesearch::TSearchSetup deep;
    ASSERT_TRUE(deep.SetUp("k7/p1K5/4B3/8/8/8/8/7r w - - 0 1", 3, 1));
    const BYTE verdict = ClassifyByMatingMaterial(deep.root);
    EXPECT_EQ(verdict, HasMateInOne(deep.root) ? 1 : verdict);
    EXPECT_EQ(deep.root.m_shPliesLeft, 5);
}
