// The key white figure of SH_KEYWHITEFIGURE: which pins are accepted at the
// root, and whether a pin still stands later.
#include <gtest/gtest.h>

#include <string>

#include "board/chessboard.h"
#include "board/special_heuristics.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/search/probes/key_white_figure.h"

namespace {

struct TPosition : matesearch::TSearchSetup {
    explicit TPosition(const std::string& fen) { EXPECT_TRUE(SetUp(fen, 8, 1)) << fen; }
};

} // namespace

TEST(KeyWhiteFigure, PinsAcceptedAtTheRoot)
{
    struct Case {
        const char* fen;
        const char* listed; // a figure of the SH_DONTLETFIGUREUNBLOCK list, or nullptr
        const char* figure; // the accepted figure, or nullptr
        const char* pinned;
    };
    const Case cases[] = {
        // The rook pins the knight through its own king.
        {"4k3/8/4n3/8/4K3/8/8/4R3 w - - 0 1", nullptr, "e1", "e6"},
        // Two white knights on the line.
        {"4k3/8/4n3/4N3/8/4N3/8/K3R3 w - - 0 1", nullptr, nullptr, nullptr},
        // A bishop's pin of a knight is refused while Black has a free rook...
        {"8/7r/5k2/8/3n4/8/8/B5K1 w - - 0 1", nullptr, nullptr, nullptr},
        // ...a rook held by the unblock list is not free.
        {"8/7r/5k2/8/3n4/8/8/B5K1 w - - 0 1", "h7", "a1", "d4"},
        // A bishop on rank 1 between two black pawns: taken only after the scan.
        {"K7/8/8/8/8/8/2p1p3/R2b3k w - - 0 1", nullptr, "a1", "d1"},
        // Black takes the rook at once.
        {"4k3/8/4n3/8/1b2K3/8/8/4R3 w - - 0 1", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        if (c.listed != nullptr) {
            const BYTE square = static_cast<BYTE>(Sq(c.listed));
            SetDontLetFigureUnblockSquares(p.root, 1, &square);
        }
        const bool bFound = FindKeyWhiteFigure(p.root);
        EXPECT_EQ(bFound, c.figure != nullptr) << c.fen;
        EXPECT_EQ((p.root.m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) != 0, bFound) << c.fen;
        if (!bFound || c.figure == nullptr)
            continue;
        EXPECT_EQ(p.context->m_heuristicParams.KeyFigureSquare(), Sq(c.figure)) << c.fen;
        EXPECT_EQ(p.context->m_heuristicParams.KeyFigurePinnedSquare(), Sq(c.pinned)) << c.fen;
        EXPECT_EQ(p.context->m_heuristicParams.KeyFigureIsRook(), p.root.m_aBoard[Sq(c.figure)] == WHITE_ROOK) << c.fen;
        EXPECT_EQ(p.root.m_dwHeurParams, ComputeHeurParams(p.root));
    }
}

TEST(KeyWhiteFigure, SecondLinePieceForASquare)
{
    struct Case {
        const char* fen;
        const char* square;
        bool expected;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1", "d4", true},  // no rook: two queens
        {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "d4", false},
        {"3R4/7k/8/8/8/8/8/R3K3 w - - 0 1", "d1", true},  // both rooks see d1
        {"7k/8/8/8/8/8/8/R3K3 w - - 0 1", "d1", false},
        // The second rook goes round a corner: not h1 (a white knight), but d2...
        {"6k1/8/8/8/8/8/7R/R3K2N w - - 0 1", "d1", true},
        // ...unless Black attacks d2.
        {"6k1/8/8/8/8/1n6/7R/R3K2N w - - 0 1", "d1", false},
        // The white king stops the rook on a1; the other comes round h1.
        {"6k1/8/8/8/8/8/7R/R2K4 w - - 0 1", "f1", false},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(HasSecondWhiteLinePieceForSquare(p.root, SquareFile(Sq(c.square)), SquareRank(Sq(c.square))), c.expected)
            << c.fen;
    }
}

TEST(KeyWhiteFigure, PinStillStanding)
{
    struct Case {
        const char* fen;
        const char* figure;
        bool rook;
        int expected; // square of the pinning figure, or 255
    };
    const Case cases[] = {
        {"8/8/5k2/8/3n4/8/8/B5K1 w - - 0 1", "a1", false, Sq("a1")},
        {"8/8/5k2/8/8/2p5/8/B5K1 w - - 0 1", "a1", false, 255}, // a black pawn first on the diagonal
        {"8/8/5k2/8/3n4/8/1B6/6K1 w - - 0 1", "a1", false, Sq("b2")}, // the bishop went along the diagonal
        {"8/8/8/8/R2n3k/8/8/6K1 w - - 0 1", "a4", true, Sq("a4")},
        {"8/8/8/8/R2p3k/8/8/6K1 w - - 0 1", "a4", true, 255},
        {"8/8/8/8/R2r3k/8/8/6K1 w - - 0 1", "a4", true, 255},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        p.context->m_heuristicParams.SetKeyFigureSquare(static_cast<BYTE>(Sq(c.figure)));
        p.context->m_heuristicParams.SetKeyFigureIsRook(c.rook);
        BYTE out[2] = {0, 7};
        FindKeyFigurePinOnBlackKing(p.root, out);
        EXPECT_EQ(out[0], c.expected) << c.fen;
        EXPECT_EQ(out[1], 0) << c.fen;
        EXPECT_EQ(FindKeyFigurePinOnBlackKing(p.root), c.expected != 255) << c.fen;
    }
}
