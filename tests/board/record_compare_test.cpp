// The record comparison of the position tests: the two entries of a list of
// two white rooks, bishops or knights count in either order; the second entry
// of a list of one man is no man and must agree as every other byte.
#include <gtest/gtest.h>

#include <utility>

#include "support/board_builder.h"
#include "support/record_compare.h"

namespace {

using namespace testboard;

TEST(RecordCompare, TwoListedMenCountInEitherOrderAndALoneMansListDoesNot)
{
    struct Case {
        TChessboard board;
        BYTE TChessboard::*count;
        BYTE (TChessboard::*list)[2];
        bool bEqualSwapped;
    };
    const Case cases[] = {
        {MakeBoard({{"e1", WHITE_KING}, {"a1", WHITE_ROOK}, {"h1", WHITE_ROOK}, {"e8", BLACK_KING}}),
         &TChessboard::m_nWhiteRooks, &TChessboard::m_aWhiteRookSquares, true},
        {MakeBoard({{"e1", WHITE_KING}, {"c1", WHITE_BISHOP}, {"f1", WHITE_BISHOP}, {"e8", BLACK_KING}}),
         &TChessboard::m_nWhiteBishops, &TChessboard::m_aWhiteBishopSquares, true},
        {MakeBoard({{"e1", WHITE_KING}, {"b1", WHITE_KNIGHT}, {"g1", WHITE_KNIGHT}, {"e8", BLACK_KING}}),
         &TChessboard::m_nWhiteKnights, &TChessboard::m_aWhiteKnightSquares, true},
        {MakeBoard({{"e1", WHITE_KING}, {"h1", WHITE_ROOK}, {"e8", BLACK_KING}}), &TChessboard::m_nWhiteRooks,
         &TChessboard::m_aWhiteRookSquares, false},
        {MakeBoard({{"e1", WHITE_KING}, {"f1", WHITE_BISHOP}, {"e8", BLACK_KING}}), &TChessboard::m_nWhiteBishops,
         &TChessboard::m_aWhiteBishopSquares, false},
        {MakeBoard({{"e1", WHITE_KING}, {"g1", WHITE_KNIGHT}, {"e8", BLACK_KING}}), &TChessboard::m_nWhiteKnights,
         &TChessboard::m_aWhiteKnightSquares, false},
    };
    for (const Case& c : cases) {
        TChessboard a = c.board;
        BYTE* list = a.*c.list;
        if (a.*c.count == 1)
            list[1] = 3; // a square no man of the kind stands on: not a listed man
        ASSERT_EQ(a.*c.count, c.bEqualSwapped ? 2 : 1);
        ASSERT_NE(list[0], list[1]);
        TChessboard b = a;
        std::swap((b.*c.list)[0], (b.*c.list)[1]);
        EXPECT_TRUE(support::SameRecordInAnyListOrder(a, a)) << (c.bEqualSwapped ? "two men listed" : "one man listed");
        EXPECT_EQ(support::SameRecordInAnyListOrder(a, b), c.bEqualSwapped) << (c.bEqualSwapped ? "two men listed" : "one man listed");
    }
}

} // namespace
