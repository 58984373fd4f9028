// The sample position of a material word: the men from a2 on, the kings on f8 and h8.
#include <gtest/gtest.h>

#include <string>

#include "app/position_utilities.h"
#include "board/chessboard.h"

namespace {

TEST(MaterialSamplePosition, PlacesTheMenOfTheEnglishPieceLettersOnly)
{
    struct Case {
        const char* word;
        BYTE a2, b2, c2, d2;
    };
    const Case cases[] = {
        {"QRbn", WHITE_QUEEN, WHITE_ROOK, BLACK_BISHOP, BLACK_KNIGHT},
        {"Qs", WHITE_QUEEN, PIECE_EMPTY, PIECE_EMPTY, PIECE_EMPTY}, // a Polish knight letter names no man
        {"GWHS", PIECE_EMPTY, PIECE_EMPTY, PIECE_EMPTY, PIECE_EMPTY},
        {"P?p", WHITE_PAWN, PIECE_EMPTY, BLACK_PAWN, PIECE_EMPTY},
    };
    for (const Case& c : cases) {
        TChessboard sample;
        ASSERT_TRUE(MaterialSamplePosition(c.word, sample)) << c.word;
        EXPECT_EQ(sample.m_aBoard[8], c.a2) << c.word;
        EXPECT_EQ(sample.m_aBoard[9], c.b2) << c.word;
        EXPECT_EQ(sample.m_aBoard[10], c.c2) << c.word;
        EXPECT_EQ(sample.m_aBoard[11], c.d2) << c.word;
        EXPECT_EQ(sample.m_aBoard[61], WHITE_KING) << c.word;
        EXPECT_EQ(sample.m_aBoard[63], BLACK_KING) << c.word;
    }
}

} // namespace
