// The castling rights of a position of a search are read against the root of
// its search context, which the search makes known to the board.
#include <gtest/gtest.h>

#include "board/castling_en_passant.h"
#include <sstream>
#include <string>
#include <vector>

#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"

namespace {

const char* const kCastlingRoot = "r3k2r/8/8/8/8/8/8/R3K2R";

TEST(CastlingRights, RootOfTheSearchContextDecides)
{
    TChessboard contextRoot = placement::Board("4k3/8/8/8/8/8/8/R3K3"); // no rook on h1
    TSearchContext context(&contextRoot);
    TChessboard b = placement::Board(kCastlingRoot);
    b.m_pSearchContext = &context;
    EXPECT_EQ(b.GetSearchRoot(), &contextRoot);
    EXPECT_FALSE(b.HasWhiteCastlingRight(true));
    EXPECT_TRUE(b.HasWhiteCastlingRight(false));
    b.m_pSearchContext = nullptr;
}

// The castling field of a position's FEN.
std::string CastlingField(const TChessboard& b)
{
    std::istringstream fields(b.GetFENString(false));
    std::string placement, side, castling;
    fields >> placement >> side >> castling;
    return castling;
}

// A later position's root has the moves that led to it above it: a king or
// a rook that left its home square and came back before the root has lost
// its castling, in the FEN (and so the tablebase query and its cache key),
// in the castling generators and in the temporary register's key.
TEST(CastlingRights, TheWholeParentChainCountsPastTheSearchRoot)
{
    const struct {
        const char* moves[4];
        bool bWhiteKingSide;
        bool bWhiteQueenSide;
        const char* field;
    } kCases[] = {
        {{"e1f1", "a7a6", "f1e1", "a6a5"}, false, false, "kq"},
        {{"h1h2", "a7a6", "h2h1", "a6a5"}, false, true, "Qkq"},
        {{"b2b3", "a7a6", "b3b4", "a6a5"}, true, true, "KQkq"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.moves[0]);
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("r3k2r/p7/8/8/8/8/1P6/R3K2R w KQkq - 0 1", 4, 1));
        TChessboard* later = &setup.root;
        for (const char* move : c.moves) {
            later = matesearch::Play(*later, move);
            ASSERT_NE(later, nullptr) << move;
        }
        setup.context->m_placement.SetRoot(later);
        EXPECT_EQ(later->GetSearchRoot(), later);
        EXPECT_EQ(later->HasWhiteCastlingRight(true), c.bWhiteKingSide);
        EXPECT_EQ(later->HasWhiteCastlingRight(false), c.bWhiteQueenSide);
        EXPECT_TRUE(later->HasBlackCastlingRight(true) && later->HasBlackCastlingRight(false));
        EXPECT_EQ(CastlingField(*later), c.field);
        // King and both rooks stand at home: the key tells the rights only where all are kept.
        EXPECT_EQ(AgreesWithRegisterKey(*later), c.bWhiteKingSide && c.bWhiteQueenSide);
        setup.context->m_placement.SetRoot(&setup.root);
    }
}

} // namespace
