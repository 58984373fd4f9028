// The order class after a white move, on positions whose material at risk is
// counted by hand on the diagram, and the exchange lists on made-up lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ordering/evaluator/exchange_lists.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "engine/ordering/evaluator/last_move_order_class.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/ordering/preevaluation/preevaluation_state.h"

namespace {

// One row holds the position before White's move, the move in coordinates, and what the class must
// be once that move has been made in a child slot. The class is always asked with Black to move.
struct TCase {
    const char* fen;
    const char* move;
    // Passed on as the second argument. It decides whether an even exchange counts as material at
    // risk: b2d4 against the a7 bishop, with the e3 pawn ready to retake, gives 0 without it and 2
    // with it.
    bool bEven;
    int expected;
    const char* lost; // the heavy piece named, or "-"
    const char* why;
};

TEST(LastMoveOrderClass, WorkedCases)
{
    // Several rows are near twins that change one feature. After e2e4 the d4 pawn can take en
    // passant on e3 and win a pawn, so the class is 1. A knight on c2 that retakes on e3 brings it
    // to 0, and so does a rook on d1 that pins the pawn to the king on d8.
    const TCase cases[] = {
        {"4k3/8/p7/8/4B3/8/8/4R1K1 w - - 0 1", "e4b5", true, 0, "-", "double check, the bishop hangs"},
        {"8/8/4k3/8/4N3/8/8/4R1K1 w - - 0 1", "e4d6", true, 2, "-", "discovered check, knight next to the king"},
        {"8/8/4k3/3N4/8/8/B7/6K1 w - - 0 1", "d5e7", true, 3, "-", "the same without queens or rooks"},
        {"4k3/8/8/8/3p4/8/4P3/6K1 w - - 0 1", "e2e4", true, 1, "-", "en passant, e3 not covered"},
        {"4k3/8/8/8/3p4/8/2N1P3/6K1 w - - 0 1", "e2e4", true, 0, "-", "e3 covered by the knight"},
        {"3k4/8/8/8/3p4/8/4P3/3R2K1 w - - 0 1", "e2e4", true, 0, "-", "the d4 pawn is pinned on the d-file"},
        {"4k3/b7/8/8/8/4P3/1B6/6K1 w - - 0 1", "b2d4", false, 0, "-", "bishop for bishop, even"},
        {"4k3/b7/8/8/8/4P3/1B6/6K1 w - - 0 1", "b2d4", true, 2, "-", "an even exchange counted"},
        {"4k3/b7/8/8/8/8/1B6/6K1 w - - 0 1", "b2d4", true, 3, "-", "undefended bishop"},
        {"R7/7K/8/4B3/8/2n5/1k6/8 w - - 0 1", "a8a1", true, 2, "-", "the king takes the rook and leaves the knight"},
        {"3rk3/8/8/8/3Q4/8/8/6K1 w - - 0 1", "g1h1", true, 9, "d4", "a quiet move leaves the queen en prise"},
        {"3r2k1/3q4/8/8/Q7/8/8/3Q2K1 w - - 0 1", "a4d4", true, 9, "-", "queen against queen with the rook behind"},
        {"6k1/3q4/8/8/Q7/8/8/3Q2K1 w - - 0 1", "a4d4", true, 0, "-", "queen against queen, nothing behind"},
        {"4k3/8/8/3p4/8/8/8/Q5K1 w - - 0 1", "a1a4", true, 0, "-", "the queen safe on a4"},
        {"4k3/8/8/2p5/8/8/8/Q5K1 w - - 0 1", "a1b4", true, 9, "-", "the queen steps next to a pawn"},
        {"4k3/8/8/8/8/3b4/8/R1N3K1 w - - 0 1", "c1e2", true, 3, "-", "the knight hangs, the rook does not"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        TChessboard* after = PrepareChildSlot(root.board);
        TMove move = matesearch::ParseCoordinates(c.move);
        ASSERT_TRUE(MakeWhiteMove(*after, move)) << c.fen << " " << c.move;
        // Copied after the move is made, so the later memcmp sees only what the class function
        // itself changes. The lost-piece byte lives in the search context behind a pointer, so
        // writing it does not count as a change to the board record.
        const TChessboard before = *after;
        EXPECT_EQ(GetLastMoveOrderClass(*after, c.bEven), c.expected) << c.fen << " " << c.move << ": " << c.why;
        // A square is expected only where a queen that did not move is left hanging, as on d4
        // after g1h1. In the rows where the moving queen itself is at risk the class is 9 too, but
        // NO_SQUARE must be stored.
        const int lost = std::string(c.lost) == "-" ? NO_SQUARE : Sq(c.lost);
        EXPECT_EQ(after->m_pSearchContext->m_preEvaluationState.LostHeavyPiece(), lost) << c.fen << " " << c.move << ": " << c.why;
        EXPECT_EQ(std::memcmp(&before, after, sizeof before), 0) << c.fen << ": left as it was";
    }
}

// A king may capture only when the other side has no attacker left. With the white king still
// listed the black king's capture is refused with 0; once the white count is 0 it is allowed,
// returns 10 and takes the king off the list.
TEST(LastMoveOrderClass, KingsNeverTakeWhileTheOtherSideCanTakeBack)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "8/8/8/3k4/8/3K4/8/8 w - - 0 1", 1));
    TExchangeLists black(root.board);
    black.m_aBlack[0] = static_cast<BYTE>(Sq("d5"));
    black.m_nBlack = 1;
    black.m_aWhite[0] = static_cast<BYTE>(Sq("d3"));
    black.m_nWhite = 1;
    EXPECT_EQ(black.TakeCheapestBlackAttacker(), 0);
    black.m_nWhite = 0;
    EXPECT_EQ(black.TakeCheapestBlackAttacker(), 10);
    EXPECT_EQ(black.m_nBlack, 0);

    TExchangeLists white(root.board);
    white.m_aWhite[0] = static_cast<BYTE>(Sq("d3"));
    white.m_nWhite = 1;
    white.m_aBlack[0] = static_cast<BYTE>(Sq("d5"));
    white.m_nBlack = 1;
    // White's only attacker is the king and Black still has one, so the 3 on offer cannot be
    // collected.
    EXPECT_EQ(white.GetWhiteRecaptureGain(3), 0);
}

TEST(LastMoveOrderClass, AnXRayBecomesDirectWhenTheManInFrontTakes)
{
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, "3rk3/3r4/8/8/3B4/8/8/3R2K1 w - - 0 1", 1));
    TExchangeLists lists(root.board);
    lists.m_aBlack[0] = static_cast<BYTE>(Sq("d7"));
    // The flag shares the byte with the square number. When the d7 rook is used up, the d8 entry
    // must move to slot 0 and lose the flag, or the comparison with plain d8 below would fail.
    lists.m_aBlack[1] = static_cast<BYTE>(Sq("d8") | TExchangeLists::kAttackXRay);
    lists.m_nBlack = 2;
    lists.m_aWhite[0] = static_cast<BYTE>(Sq("d1"));
    lists.m_nWhite = 1;
    EXPECT_EQ(lists.TakeCheapestBlackAttacker(), 5);
    ASSERT_EQ(lists.m_nBlack, 1);
    EXPECT_EQ(lists.m_aBlack[0], Sq("d8"));
    // Rook takes rook (5), the d8 rook takes back (5) and White has nothing left.
    EXPECT_EQ(lists.GetWhiteRecaptureGain(5), 0);
}

TEST(LastMoveOrderClass, InRangeAndLeavesPositionsAsTheyWere)
{
    long asked = 0;
    positionwalk::Walk(3000, 131, [&](TChessboard& p) {
        // The class describes a white move just made, so Black must be to move and a parent
        // position must exist.
        if (p.IsWhiteToMove() || p.m_pParent == nullptr || p.m_shPliesLeft + 2 >= 16)
            return;
        const TChessboard before = p;
        for (bool bEven : {false, true}) {
            const int cls = GetLastMoveOrderClass(p, bEven);
            EXPECT_GE(cls, 0) << p.GetFENString(false);
            EXPECT_LE(cls, 9) << p.GetFENString(false);
            const BYTE lost = p.m_pSearchContext->m_preEvaluationState.LostHeavyPiece();
            // A stored square must still hold a white queen or rook, and the class must then be
            // the value of such a piece, 9 or 5.
            if (lost != NO_SQUARE) {
                EXPECT_TRUE(p.m_aBoard[lost] == WHITE_QUEEN || p.m_aBoard[lost] == WHITE_ROOK) << p.GetFENString(false);
                EXPECT_TRUE(cls == 9 || cls == 5) << p.GetFENString(false);
            }
        }
        EXPECT_EQ(std::memcmp(&before, &p, sizeof before), 0) << p.GetFENString(false);
        ++asked;
    });
    // The callback returns early on many positions; this floor keeps the test from passing with
    // hardly anything compared.
    EXPECT_GT(asked, 500);
}

} // namespace

// What Black threatens to win after the move, the even exchange counted; the
// lost-heavy-piece byte of the context is left alone.
TEST(WhiteMaterialAtRisk, IsTheOrderClassWithEvenExchanges)
{
    struct Case {
        const char* fen;
        const char* move;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {"3rk3/8/8/8/3Q4/8/8/6K1 w - - 0 1", "g1h1", 9, "the queen left en prise"},
        {"4k3/b7/8/8/8/4P3/1B6/6K1 w - - 0 1", "b2d4", 2, "bishop for bishop"},
        {"4k3/8/8/3p4/8/8/8/Q5K1 w - - 0 1", "a1a4", 0, "nothing at risk"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 1)) << c.fen;
        TChessboard* after = PrepareChildSlot(root.board);
        TMove move = matesearch::ParseCoordinates(c.move);
        ASSERT_TRUE(MakeWhiteMove(*after, move)) << c.fen << " " << c.move;
        // A marker value is planted before the call and must be read back afterwards. The first
        // row is the one where the order class stores d4, so it would show if this function wrote
        // the byte as well.
        after->m_pSearchContext->m_preEvaluationState.NoteLostHeavyPiece(17);
        EXPECT_EQ(GetWhiteMaterialAtRisk(*after), c.expected) << c.fen << " " << c.move << ": " << c.why;
        EXPECT_EQ(after->m_pSearchContext->m_preEvaluationState.LostHeavyPiece(), 17) << c.fen;
    }
}
