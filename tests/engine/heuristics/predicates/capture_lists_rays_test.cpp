// Captures onto a square, rays, knight surroundings and openable lines, on
// positions checked by hand; the capture lists are compared with the legal
// moves of the position.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/line_predicates.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/squares.h"
#include "engine/heuristics/predicates/capture_lists_rays.h"

namespace {

struct TPosition {
    perft::TRoot root;
    explicit TPosition(const std::string& fen) { EXPECT_TRUE(perft::SetUp(root, fen, 2)) << fen; }
    TChessboard* operator->() { return &root.board; }
    TChessboard& operator*() { return root.board; }
};

std::set<std::string> Texts(const TMove* moves, int count)
{
    std::set<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.insert(matesearch::MoveCoordinates(moves[i]));
    return texts;
}

} // namespace

TEST(CaptureListsRays, CapturesOntoASquare)
{
    TMove moves[kMaxAttackListEntries];
    // Pawn b2 takes the rook a1 promoting: one move, with the knight type.
    TPosition promote("4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1");
    const BYTE n = GenerateBlackCapturesOnSquare(*promote, Sq("a1"), moves);
    EXPECT_EQ(Texts(moves, n), (std::set<std::string>{"b2a1n"}));
    // The bishop d7 is pinned to the king e8 by the bishop b5: only the pawn f7 takes on e6.
    TPosition pinned("4k3/3b1p2/4N3/1B6/8/8/8/4K3 b - - 0 1");
    const BYTE m = GenerateBlackCapturesOnSquare(*pinned, Sq("e6"), moves);
    EXPECT_EQ(Texts(moves, m), (std::set<std::string>{"f7e6"}));
    // Double check: no square is the checker's.
    TPosition doubleCheck("4k3/8/8/1B6/8/8/4R3/4K3 b - - 0 1");
    doubleCheck->m_chBlackKingChecker = DOUBLE_CHECK;
    EXPECT_EQ(GenerateBlackCapturesOnSquare(*doubleCheck, Sq("b5"), moves), 0);
    // White: the pawn g7 promotes taking h8; the king's own capture is not listed.
    TPosition white("k6r/6P1/8/8/8/8/8/7K w - - 0 1");
    const BYTE w = GenerateWhiteCapturesOnSquare(*white, Sq("h8"), moves);
    EXPECT_EQ(Texts(moves, w), (std::set<std::string>{"g7h8n"}));
}

TEST(CaptureListsRays, RaysAndKnightSquares)
{
    TPosition p("k7/8/8/8/1q6/8/1R2Q3/K7 w - - 0 1");
    EXPECT_FALSE(IsWhiteRookOrQueenOnRay(*p, Sq("b8") % 8, Sq("b8") / 8, 0, -1)) << "the black queen b4 comes first";
    EXPECT_TRUE(IsWhiteRookOrQueenOnRay(*p, 0, 1, 1, 0)) << "a2 to the right: rook b2";
    EXPECT_FALSE(IsWhiteRookOrQueenOnRay(*p, 0, 1, -1, 0)) << "off the board at once";
    EXPECT_TRUE(IsWhiteBishopOrQueenOnRay(*p, Sq("h5") % 8, Sq("h5") / 8, -1, -1)) << "h5 g4 f3 e2: queen";
    EXPECT_FALSE(IsWhiteBishopOrQueenOnRay(*p, Sq("d6") % 8, Sq("d6") / 8, -1, -1)) << "c5 then the black queen b4";

    TPosition knights("7k/8/8/8/8/1p6/2p5/N6K w - - 0 1");
    EXPECT_TRUE(AreKnightTargetsAllBlack(*knights, 0, 0, 0)) << "b3 and c2";
    TPosition king("8/8/8/8/8/1p6/2k5/N6K b - - 0 1");
    EXPECT_FALSE(AreKnightTargetsAllBlack(*king, 0, 0, 0));
    EXPECT_TRUE(AreKnightTargetsAllBlack(*king, 0, 0, 1));

    EXPECT_FALSE(IsPointStrictlyBetween(3, 4, 3, 1, 6, 7)) << "same file as one end";
    EXPECT_TRUE(IsPointStrictlyBetween(4, 4, 6, 7, 3, 1));
}

TEST(CaptureListsRays, LinesThatCanBeOpened)
{
    struct Case {
        const char* fen;
        const char* a;
        const char* b;
        bool bOpen;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", "c3", "d4", true, "adjacent squares"},
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", "a3", "h3", true, "nothing in the way"},
        {"k7/8/8/8/2p5/8/8/K7 w - - 0 1", "c1", "c8", true, "a lone black pawn can be taken"},
        {"k7/8/8/3p4/2p5/8/8/K7 w - - 0 1", "c1", "c8", false, "the pawn d5 guards c4"},
        {"k7/8/8/8/2P5/8/8/K7 w - - 0 1", "c1", "c8", false, "a white pawn on a file leaves it only by a capture"},
        {"k7/8/8/3p4/2P5/8/8/K7 w - - 0 1", "c1", "c8", true, "c4 takes d5"},
        {"k7/8/8/8/2P5/8/8/K7 w - - 0 1", "a4", "h4", true, "the pawn pushes off the rank"},
        {"k7/8/8/8/2N5/8/8/K1R5 w - - 0 1", "c2", "c8", true, "a knight steps away"},
        {"k7/8/8/8/2p5/8/2N5/K7 w - - 0 1", "c1", "c8", false, "two men on the way"},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(CanLineBetweenSquaresBeOpened(*p, Sq(c.a) % 8, Sq(c.a) / 8, Sq(c.b) % 8, Sq(c.b) / 8), c.bOpen)
            << c.fen << " " << c.why;
    }
}

TEST(CaptureListsRays, WhiteFiguresWithADirectionalMove)
{
    // The bishop a1 is walled in by its own pawn b2; the rook h1 moves.
    TPosition p("k7/8/8/8/8/8/1P6/B3K2R w - - 0 1");
    TSquareList24 list;
    EXPECT_EQ(CollectWhiteFiguresWithDirectionalMove(*p, list), 1);
    EXPECT_TRUE(list.Contains(static_cast<BYTE>(Sq("h1"))));
    EXPECT_EQ(CollectWhiteFiguresWithDirectionalMove(*p, list), 1) << "listed squares are not added again";
}
