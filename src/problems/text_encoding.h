// Conversions between the narrow texts of collection files and wide strings.
//
// Collections written by this program are UTF-8. Older files without the
// "UTF-8" header were written in the Windows ANSI code page of a Polish
// system; they are read as UTF-8 when they happen to be valid UTF-8 and as
// Windows-1250 otherwise.
#pragma once

#include <cctype>
#include <cwctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/any_script_text.h"

// A letter or a digit of a narrow text, by the C library's classification of
// the byte (read as unsigned).
inline bool IsLetterByte(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
inline bool IsDigitByte(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The text with the ASCII letters a to z in upper case, other bytes kept.
inline std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The wide text in upper case, letters of any script (a user's text: a find
// pattern, a description), one character for one.
inline std::wstring UpperCase(std::wstring text) { return platform::ToUpperOfAnyScript(std::move(text)); }

// The text begins with the prefix (narrow or wide).
template <class Char>
bool StartsWith(const std::basic_string<Char>& text, const Char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The text without the spaces (only ' ') at its two ends.
inline std::string TrimSpaces(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// What UTF-8 decoding does with a malformed sequence.
enum class TUtf8Errors {
    Throw,   // std::range_error: the text is unusable as a whole
    Replace, // one U+FFFD per malformed sequence: the rest of the text is kept
};

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or code
// points above U+10FFFF).
bool IsValidUtf8(std::string_view text);
// UTF-8 decoding, strict unless asked otherwise. Embedded zero bytes are kept.
std::wstring Utf8ToWide(std::string_view text, TUtf8Errors errors = TUtf8Errors::Throw);
// UTF-8 encoding; surrogate pairs are joined, and characters that are no
// Unicode scalar value become U+FFFD.
std::string WideToUtf8(std::wstring_view text);
// A file path from a wide text, by way of UTF-8.
inline std::filesystem::path ToFsPath(const std::wstring& text) { return std::filesystem::path(WideToUtf8(text)); }
// Windows-1250 (Central European) to wide; the five undefined bytes map to U+FFFD.
std::wstring Windows1250ToWide(const std::string& text);
// A text of a file without the "UTF-8" header: UTF-8 when valid, else Windows-1250.
std::wstring LegacyTextToWide(const std::string& text);
// Decodes a text of a collection: UTF-8, or Windows-1250 for a file that is
// neither marked nor valid as UTF-8 (the choice is made once per file).
inline std::wstring CollectionTextToWide(const std::string& text, bool bUtf8)
{
    return bUtf8 ? Utf8ToWide(text) : Windows1250ToWide(text);
}
