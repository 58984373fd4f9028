/*
 * Checks the text helpers against fixed inputs and expected results, with no window or display
 * needed. Most cases are tables walked by a loop, and the failure message carries the input, so
 * one bad row doesn't hide the others. The conversions are tested in both directions between wide
 * text and UTF-8, and the last test replaces real text measurement with a counting lambda, so it
 * can check the cost of the search as well as its result.
 */
#include <gtest/gtest.h>

#include <bit>
#include <stdexcept>

#include "app/text_utils.h"

namespace {

TEST(TextConversion, EmptyInputsGiveEmptyResults)
{
    EXPECT_EQ(CStrToWide(""), L"");
    // A null pointer counts as empty text here.
    EXPECT_EQ(CStrToWide(nullptr), L"");
    EXPECT_EQ(WideToNarrow(L""), "");
    EXPECT_EQ(WideCStrToNarrow(L""), "");
    EXPECT_EQ(NarrowToWide(""), L"");
}

TEST(TextConversion, RoundTripsThroughUtf8)
{
    const std::wstring texts[] = {L"Łukasz Żółć", L"Інформація", L"e4 e5 Nf3", L"\U0001F600 ok"};
    for (const std::wstring& text : texts) {
        const std::string narrow = WideToNarrow(text);
        EXPECT_EQ(NarrowToWide(narrow), text);
        EXPECT_EQ(CStrToWide(narrow.c_str()), text);
        EXPECT_EQ(CStrToWideViaString(narrow.c_str()), text);
        EXPECT_EQ(WideCStrToNarrow(text.c_str()), narrow);
    }
    // The literal is split before the d because a hex escape takes in each hex digit that follows:
    // \x85d would be read as one escape.
    EXPECT_EQ(WideToNarrow(L"Błąd"), "B\xC5\x82\xC4\x85" "d");
}

TEST(TextConversion, SizedFormsKeepEmbeddedZerosAndBrokenBytesDoNotCrash)
{
    // The explicit length keeps the zero; built from the pointer alone, the string would end after
    // "a".
    const std::wstring withZero(L"a\0b", 3);
    EXPECT_EQ(WideToNarrow(withZero), std::string("a\0b", 3));
    EXPECT_EQ(NarrowToWide(std::string("x\0y", 3)), std::wstring(L"x\0y", 3));
    // 0xFF occurs nowhere in UTF-8, and 0xC5 starts a two-byte character whose second byte is
    // absent. Each becomes one U+FFFD, and the b between them survives.
    EXPECT_EQ(NarrowToWide("a\xFF" "b\xC5"), L"a\uFFFDb\uFFFD");
}

TEST(TextConversion, ExceptionTextsOfEveryThrownKind)
{
    const auto textOf = [](auto thrower) {
        try {
            thrower();
        } catch (...) {
            // Has to run inside the handler, where the exception is still the current one.
            return CurrentExceptionText();
        }
        return std::wstring(L"nothing thrown");
    };
    EXPECT_EQ(textOf([] { throw std::string("File cannot be empty."); }), L"File cannot be empty.");
    EXPECT_EQ(textOf([] { throw std::wstring(L"Błąd"); }), L"Błąd");
    EXPECT_EQ(textOf([] { throw std::runtime_error("Nieprawidłowy"); }), L"Nieprawidłowy");
    // An int is no supported kind: it leaves CurrentExceptionText as the same int instead of
    // becoming a text.
    EXPECT_THROW(textOf([] { throw 7; }), int);
}

TEST(NumberText, ZeroPadding)
{
    struct Case {
        std::int32_t value;
        std::uint16_t width;
        // The width is a minimum, so 1234 at width 3 stays whole. The minus sign counts as a
        // character and the zeros go before it: -5 at width 4 gives "00-5".
        const char* expected;
    } cases[] = {{7, 3, "007"}, {1234, 3, "1234"}, {1234, 0, "1234"}, {-5, 4, "00-5"}, {42, 2, "42"}, {0, 1, "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(IntToStringZeroPadded(c.value, c.width), c.expected) << c.value << " width " << c.width;
    EXPECT_EQ(ZeroPadToTwoChars(""), "00");
    EXPECT_EQ(ZeroPadToTwoChars("7"), "07");
    EXPECT_EQ(ZeroPadToTwoChars("123"), "123");
    EXPECT_EQ(IntToString(-17), "-17");
    EXPECT_EQ(IntToWString(2026), L"2026");
    EXPECT_EQ(HeuristicsMaskToHexText(0x80000), "80000h");
    EXPECT_EQ(HeuristicsMaskToHexText(0), "0h");
}

TEST(TextTrimming, OnlyTheGivenCharacterIsTrimmed)
{
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    // The tabs at both ends stop the trimming, so even the space before the last tab stays.
    EXPECT_EQ(TrimSpaces("\tx \t"), "\tx \t");
    EXPECT_EQ(TrimSpaces("    "), "");
    EXPECT_EQ(TrimWideChar(L"--a-b--", L'-'), L"a-b");
    EXPECT_EQ(TrimWideChar(L"----", L'-'), L"");
    std::wstring text = L"a b c";
    RemoveWideChar(text, L' ');
    EXPECT_EQ(text, L"abc");
    std::wstring withZero(L"a b\0 c", 6);
    RemoveWideChar(withZero, L' ');
    EXPECT_EQ(withZero, std::wstring(L"ab\0 c", 5)); // nothing after the zero is touched
}

TEST(TextSplitting, KeepsEmptyPiecesAndAppends)
{
    struct Case {
        const char* text;
        // There is one piece more than there are separators, so "a,b," gives three and an empty
        // text gives one empty piece.
        std::vector<std::string> expected;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b", ""}},
        {"whole", {"whole"}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces;
        SplitNarrowString(c.text, ',', pieces);
        EXPECT_EQ(pieces, c.expected) << c.text;
    }
    std::vector<std::string> pieces{"kept"};
    SplitNarrowString("x;y", ';', pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"kept", "x", "y"}));
}

TEST(LinkSegments, ShortenedTextCutsIntoTheSecondSegment)
{
    const std::vector<TLinkSegment> original = {
        {L"See ", "", L""}, {L"problem 12 ", "https://example.org/12", L""}, {L"here", "https://example.org/h", L""}};
    const std::wstring shortened = L"See prob…";

    auto segments = original;
    // Without the last argument set, a text that differs from the joined segments is refused and
    // the segments stay as they were; the next call relies on that.
    EXPECT_FALSE(FitLinkSegmentsToText(segments, shortened, false));
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[1].displayText, L"problem 12 ");

    EXPECT_TRUE(FitLinkSegmentsToText(segments, shortened, true));
    ASSERT_EQ(segments.size(), 2u);
    // "See " takes four characters of the shortened text, the remaining "prob…" replaces the
    // second segment's text, and "here" is dropped. The link target is kept.
    EXPECT_EQ(segments[1].displayText, L"prob…");
    EXPECT_EQ(segments[1].target, "https://example.org/12");

    auto whole = original;
    EXPECT_TRUE(FitLinkSegmentsToText(whole, L"See problem 12 here", false));
    EXPECT_EQ(whole.size(), 3u);
}

} // namespace

// The header fits its text with a bounded number of measurements, whatever
// the length: a 10,000-character description once froze the window while it
// was shortened one character at a time.
TEST(TextFitting, LongestFittingPrefixNeedsLogarithmicallyManyMeasurements)
{
    struct Case {
        std::size_t length;
        int width;
        int pixelsPerChar;
        std::size_t expected;
    };
    // The expected value is width / pixelsPerChar, capped at the length: 100 / 7 gives 14. A text
    // that isn't empty yields at least 1, even when no character fits, as with width 3 at 7 pixels
    // each.
    const Case cases[] = {
        {0, 100, 7, 0},      {1, 0, 7, 1},         {10, 100, 7, 10},    {20, 100, 7, 14},
        {20, 3, 7, 1},       {10000, 470, 7, 67},  {10000, 470, 1, 470}, {1000000, 640, 3, 213},
    };
    for (const Case& c : cases) {
        int measurements = 0;
        const std::size_t got = LongestFittingPrefix(c.length, c.width, [&](std::size_t n) {
            ++measurements;
            return static_cast<int>(n) * c.pixelsPerChar;
        });
        EXPECT_EQ(got, c.expected) << c.length << " " << c.width;
        // bit_width is the number of halvings a binary search needs: 14 for 10000, so at most 16
        // measurements are allowed.
        EXPECT_LE(measurements, 2 + static_cast<int>(std::bit_width(c.length))) << c.length;
    }
}
