// The castling rights of a position of a search are read against the root of
// its search context, which the search makes known to the board.
#include <gtest/gtest.h>

#include "board/castling_en_passant.h"
#include "engine/search/search_context.h"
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

} // namespace
