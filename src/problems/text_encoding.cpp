/*
 * Converts narrow text to wide and back by way of single code points. Both the validity check and
 * the UTF-8 reader step through the bytes with the same decoder, so they agree on what is
 * malformed. The reader and the writer each hand one code point at a time to an append helper that
 * splits it into units. Windows-1250 needs no decoder, since each byte maps to one character
 * through a table. The functions share only constants, so calls need no order.
 */
#include "problems/text_encoding.h"

#include <array>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at i and moves i past it. A malformed sequence
// gives false, with i moved past its lead byte and the continuation bytes
// that were read before the fault, so that it counts as one error.
bool DecodeUtf8At(std::string_view text, std::size_t& i, char32_t& out)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        out = lead;
        ++i;
        return true;
    }
    std::size_t extra;
    // Smallest code point that needs this length; a lower result is an overlong form. C0 80
    // decodes to 0, below 0x80, and is refused.
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        out = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        out = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        out = lead & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return false;
    }
    std::size_t taken = 0;
    // Stops before a byte that is no continuation, leaving it to be read as the next lead: in E2
    // 82 41 one continuation is taken, i moves by 2 and 41 still decodes as "A".
    while (taken < extra && i + 1 + taken < text.size() && (byte(i + 1 + taken) & 0xC0) == 0x80) {
        out = (out << 6) | (byte(i + 1 + taken) & 0x3F);
        ++taken;
    }
    i += 1 + taken;
    return taken == extra && out >= min && out <= 0x10FFFF && !(out >= 0xD800 && out <= 0xDFFF);
}

// Indexed by the byte minus 0x80, so byte 0x80 takes the first entry, 0x20AC.
constexpr std::array<std::uint16_t, 128> kWindows1250High = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021,
    0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Picks the shortest form for the value: U+0142 gives 0xC0 | 5 and 0x80 | 2, the bytes C5 82.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Where wchar_t is narrower than four bytes, a code point from 0x10000 up becomes a surrogate
// pair: U+1F600 leaves 0xF600, giving D83D and DE00.
void AppendWide(std::wstring& out, char32_t c)
{
    if constexpr (sizeof(wchar_t) >= 4) {
        out += static_cast<wchar_t>(c);
    } else if (c >= 0x10000) {
        c -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (c >> 10));
        out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<wchar_t>(c);
    }
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    char32_t c;
    while (i < text.size())
        if (!DecodeUtf8At(text, i, c))
            return false;
    return true;
}

std::wstring Utf8ToWide(std::string_view text, TUtf8Errors errors)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    char32_t c;
    while (i < text.size()) {
        // Kept because the decoder moves i even when it fails; the error message names the
        // zero-based offset of the lead byte.
        const std::size_t start = i;
        if (!DecodeUtf8At(text, i, c)) {
            if (errors == TUtf8Errors::Throw)
                throw std::range_error("Invalid UTF-8 text (byte " + std::to_string(start) + ")");
            // A failed decode may leave a partial value in c, so it must be overwritten before the
            // append.
            c = kReplacement;
        }
        AppendWide(out, c);
    }
    return out;
}

std::string WideToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char32_t>(text[i]);
        // Pairs are joined whatever the size of wchar_t; a lone half stays as it is and AppendUtf8
        // replaces it.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const char32_t low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::wstring Windows1250ToWide(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (char ch : text) {
        // Plain char may be signed; without the cast a high byte could turn negative and miss the
        // table.
        const unsigned char b = static_cast<unsigned char>(ch);
        out += static_cast<wchar_t>(b < 0x80 ? b : kWindows1250High[b - 0x80]);
    }
    return out;
}

std::wstring LegacyTextToWide(const std::string& text)
{
    // The check comes first, so the strict decoding cannot throw range_error here.
    return IsValidUtf8(text) ? Utf8ToWide(text) : Windows1250ToWide(text);
}
