#include <gtest/gtest.h>

#include <stdexcept>

#include "problems/text_encoding.h"

namespace {

TEST(Utf8Decoding, MalformedSequencesThrowOrBecomeOneReplacementEach)
{
    struct Case {
        const char* bytes;
        const wchar_t* lenient;
    } cases[] = {
        {"a\xFF" "b", L"a\uFFFDb"},                 // a byte that never starts a sequence
        {"\x80z", L"\uFFFDz"},                      // a lone continuation byte
        {"x\xC5", L"x\uFFFD"},                      // cut off at the end
        {"\xE2\x82z", L"\uFFFDz"},                  // cut off before a plain character
        {"\xC0\xAF.", L"\uFFFD."},                  // overlong '/'
        {"\xED\xA0\x80!", L"\uFFFD!"},              // a surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD"},            // above U+10FFFF
        {"\xC5\x82\xFF\xC5\x82", L"\u0142\uFFFD\u0142"}, // good text around the fault survives
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(IsValidUtf8(c.bytes)) << c.bytes;
        EXPECT_THROW(Utf8ToWide(c.bytes), std::range_error) << c.bytes;
        EXPECT_EQ(Utf8ToWide(c.bytes, TUtf8Errors::Replace), c.lenient) << c.bytes;
    }
}

TEST(Utf8Decoding, BothModesAgreeOnWellFormedText)
{
    const std::wstring texts[] = {L"", L"Łódź", L"Інформація", L"\U0001F600 ok", std::wstring(L"a\0b", 3)};
    for (const std::wstring& text : texts) {
        const std::string bytes = WideToUtf8(text);
        EXPECT_TRUE(IsValidUtf8(bytes));
        EXPECT_EQ(Utf8ToWide(bytes), text);
        EXPECT_EQ(Utf8ToWide(bytes, TUtf8Errors::Replace), text);
    }
}

TEST(Utf8Encoding, SurrogatesArePairedOrReplaced)
{
    EXPECT_EQ(WideToUtf8(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(WideToUtf8(std::wstring{L'a', wchar_t(0xDC00), L'b'}), "a\xEF\xBF\xBD" "b");
}

} // namespace
