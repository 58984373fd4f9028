/*
 * Runs IsDrawablePieceCode over a table of codes: the empty square and single men of one colour
 * pass, while codes with no colour, both colours or mixed type bits fail.
 */
#include <gtest/gtest.h>

#include "board/drawable_piece.h"

TEST(DrawablePieceCode, OnlyMenOfOneColourAndTheMarkedBlackPawnAreDrawn)
{
    struct Case {
        BYTE code;
        bool drawable;
    } cases[] = {
        {0x00, true},  {0x41, true},  {0x42, true},  {0x44, true},  {0x48, true},  {0x4C, true},
        {0x50, true},  {0x8C, true},  {0x81, true},  {0xA2, true},  {0x62, false}, {0x0C, false},
        {0xC1, false}, {0x43, false}, {0x8D, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDrawablePieceCode(c.code), c.drawable) << std::hex << int(c.code);
}
