#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board/letter_case.h"

TEST(LetterCaseMask, WorkedExamples)
{
    struct Case {
        const char* text;
        const char* mask;
    };
    const Case cases[] = {
        {"AbCdEf", "l0"}, {"AbCDEFG", "t3"}, {"Kk", "1"}, {"aB3cD", "a"},
        {"abc", "0"},     {"12", ""},        {"", ""},    {"ABCDE", "v"},
        {"abcdef", "00"}, {"abcdeF", "01"},  {"A\xC3\x89" "b", "1"}, // bytes above 127 take no bit
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeLetterCaseAsAlphanum5(c.text), c.mask) << c.text;
}

TEST(LetterCaseMask, CaseChangesMaskButDigitsDoNot)
{
    EXPECT_NE(EncodeLetterCaseAsAlphanum5("g000000000M0"), EncodeLetterCaseAsAlphanum5("g000000000m0"));
    EXPECT_EQ(EncodeLetterCaseAsAlphanum5("g012345678M9"), EncodeLetterCaseAsAlphanum5("g000000000M0"));
}

TEST(LetterCaseMask, ToAlphanum5ReadsOnlyCountedBits)
{
    // Bits beyond the count are set: they must neither be read nor change the text.
    const std::uint8_t bits[2] = {0xFF, 0xFF};
    EXPECT_EQ(ToAlphanum5(bits, 0), "");
    EXPECT_EQ(ToAlphanum5(bits, 1), "1");
    EXPECT_EQ(ToAlphanum5(bits, 5), "v");
    EXPECT_EQ(ToAlphanum5(bits, 7), "v3");
    EXPECT_EQ(ToAlphanum5(bits, 16), "vvv1");

    // A single byte: 8 bits are two groups, the second padded with zeros.
    const std::uint8_t one = 0xAB; // 1 1 0 1 0 1 0 1 from bit 0
    EXPECT_EQ(ToAlphanum5(&one, 8), std::string("b") + "5");
}
