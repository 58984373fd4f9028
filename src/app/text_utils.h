// Conversions between 8-bit and wide texts, trimming, cutting and number
// texts shared by the whole shell. 8-bit texts are UTF-8 on this platform.
#pragma once

#include "problems/text_encoding.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Conversions. Invalid UTF-8 bytes become U+FFFD; an empty input gives an
// empty result.
std::string WideCStrToNarrow(const wchar_t* text);
std::string WideToNarrow(const std::wstring& text);
std::wstring CStrToWide(const char* text);
std::wstring NarrowToWide(const std::string& text);
std::wstring CStrToWideViaString(const char* text);
// Each byte as the wide character of the same code (for ASCII texts such as
// file names and counts that are shown as they are).
std::wstring WidenBytes(const std::string& text);

// The message of the exception being handled (call it in a catch block): a
// thrown narrow or wide string, or what() of a standard exception. Any other
// exception is thrown on.
std::wstring CurrentExceptionText();

// Numbers.
std::string IntToString(std::int32_t value);
std::wstring IntToWString(std::int32_t value);
// "%d" of the value, left-filled with '0' up to the width (in front of a
// minus sign too: -5 with width 4 gives "00-5"); width 0 leaves it alone.
std::string IntToStringZeroPadded(std::int32_t value, std::uint16_t width);
std::string ZeroPadToTwoChars(const std::string& text);
// The mask as "%xh": lower-case hexadecimal without leading zeros and an h.
std::string HeuristicsMaskToHexText(std::uint32_t mask);

// Trimming and cutting.
std::wstring TrimWideChar(const std::wstring& text, wchar_t ch);
void RemoveWideChar(std::wstring& text, wchar_t ch);
// Appends the pieces between separators (empty ones too) to the list; the
// text is read up to its first zero byte.
void SplitNarrowString(const std::string& text, char separator, std::vector<std::string>& pieces);

// The number of leading characters of a text of `length` characters that
// fit `width` pixels: the longest prefix whose measured width (widthOfPrefix(n)
// for the first n characters) is at most width, but at least one character.
// Binary search: about log2(length) measurements, never one per character
// (a measurement of a long text costs as much as drawing it).
std::size_t LongestFittingPrefix(std::size_t length, int width, const std::function<int(std::size_t)>& widthOfPrefix);

// One piece of a description laid out with links.
struct TLinkSegment {
    std::wstring displayText;
    std::string target;      // web address; empty for plain text
    std::wstring fullText;   // the display text before it was shortened, else empty
};

// Makes the segments fit a shortened text (see the description links). False
// when links after the cut would be lost and dropping them is not allowed;
// the list is then unchanged.
bool FitLinkSegmentsToText(std::vector<TLinkSegment>& segments, const std::wstring& text, bool allowDroppingLinks);
