// The exchange on Black's only free piece near his king and Black's recapture,
// and the nearness of black men to their king, on positions checked by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/special_heuristics.h"
#include "support/board_builder.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/free_piece_exchange.h"

namespace {

using matesearch::TSearchSetup;

// White's rook takes the free queen on e8 (next to the king's zone: f8 is one
// file from g8); Black's rook on a4 wins the loose rook on b4.
constexpr const char* kExchange = "4qbk1/5ppp/8/8/rR6/8/8/4R1K1 w - - 0 1";

} // namespace

TEST(FreePieceExchange, PlaysTheCaptureAndTheRecapture)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kExchange, 6, 1));
    setup.root.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
    setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
    const TChessboard before = setup.root;
    TChessboard* after = FindExchangeOnFreeBlackPiece(setup.root);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->m_aBoard[Sq("e8")], WHITE_ROOK);
    EXPECT_EQ(after->m_aBoard[Sq("b4")], BLACK_ROOK);
    EXPECT_EQ(after->m_aBoard[Sq("a4")], PIECE_EMPTY);
    ASSERT_NE(after->m_pParent, nullptr);
    EXPECT_EQ(after->m_pParent->m_pParent, &setup.root);
    // The asked position keeps its mask and parameters.
    EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0);
    // After the exchange the king on g8 has h8 only (the bishop shields it from the rook).
    EXPECT_EQ(CountBlackKingFlightsAfterExchange(setup.root), 1);
}

TEST(FreePieceExchange, RecaptureOnTheFirstRankPromotes)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4qbk1/5ppp/8/8/8/8/p7/1R2R1K1 w - - 0 1", 6, 1));
    TChessboard* after = FindExchangeOnFreeBlackPiece(setup.root);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->m_aBoard[Sq("b1")], BLACK_QUEEN);
    EXPECT_EQ(after->m_LastMove.Promotion(), TYPE_QUEEN);
}

TEST(FreePieceExchange, NoExchangeWhenItIsNotForced)
{
    struct Case {
        const char* fen;
        const char* why;
    };
    const Case cases[] = {
        {"rr5k/6pp/8/8/8/8/8/3Q2K1 w - - 0 1", "two free black rooks"},
        {"7k/5bpp/6n1/8/8/8/8/3Q2K1 w - - 0 1", "a free bishop and a free knight form one class"},
        {"1R2qbk1/5ppp/8/8/rR6/8/8/4R1K1 w - - 0 1", "the queen is attacked by two white rooks"},
        {"4qbk1/5ppp/8/8/rR4p1/7R/8/4R1K1 w - - 0 1", "two loose white rooks are won back"},
        {"4qbk1/5ppp/8/8/1R6/8/8/4R1K1 w - - 0 1", "nothing is won back"},
        {"7k/6pp/8/8/8/8/8/3Q2K1 w - - 0 1", "Black has no piece"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 6, 1)) << c.fen;
        EXPECT_EQ(FindExchangeOnFreeBlackPiece(setup.root), nullptr) << c.why;
        EXPECT_EQ(CountBlackKingFlightsAfterExchange(setup.root), 255) << c.why;
    }
}

TEST(FreePieceExchange, TheKeyWhiteFigureDoesNotTake)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kExchange, 6, 1));
    setup.root.m_dwSpecialHeuristics = SH_KEYWHITEFIGURE;
    setup.context->m_heuristicParams.SetKeyFigureSquare(static_cast<BYTE>(Sq("e1")));
    EXPECT_EQ(FindExchangeOnFreeBlackPiece(setup.root), nullptr);
    EXPECT_EQ(setup.root.m_dwSpecialHeuristics, static_cast<DWORD>(SH_KEYWHITEFIGURE));
    setup.context->m_heuristicParams.SetKeyFigureSquare(static_cast<BYTE>(Sq("b4")));
    EXPECT_NE(FindExchangeOnFreeBlackPiece(setup.root), nullptr);
}

TEST(FreePieceExchange, BlackPieceNearItsKing)
{
    struct Case {
        const char* man;
        BYTE piece;
        bool near;
    };
    // The black king stands on d5.
    const Case cases[] = {
        {"f8", BLACK_KNIGHT, true},  // (2, 3)
        {"g8", BLACK_KNIGHT, false}, // (3, 3)
        {"d1", BLACK_ROOK, true},    // its file walk reaches d4
        {"h1", BLACK_BISHOP, true},  // h1-g2-f3-e4
        {"h4", BLACK_BISHOP, false}, // h4-g5-f6-e7-d8 never touches d5's neighbours
        {"d7", BLACK_BISHOP, true},  // on the king's file, two away
        {"d2", BLACK_QUEEN, true},   // as a rook
        {"c6", BLACK_PAWN, false},
    };
    for (const Case& c : cases) {
        TChessboard b = testboard::MakeBoard({{"d5", BLACK_KING}, {"h8", WHITE_KING}, {c.man, c.piece}});
        EXPECT_EQ(IsBlackPieceNearBlackKing(b, SquareFile(Sq(c.man)), SquareRank(Sq(c.man))), c.near) << c.man;
    }
}
