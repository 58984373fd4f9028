/*
 * Converts text between UTF-8 and wide strings, formats numbers, and trims, splits and fits text.
 * Utf8ToWide and WideToUtf8 do the conversions, and bytes that are not valid UTF-8 are replaced on
 * widening. The functions keep no state between calls; three of them change an argument in place.
 */
#include "app/text_utils.h"

#include <cstdio>
#include <exception>

#include "board/chessboard.h"
#include "problems/text_encoding.h"

std::string WideCStrToNarrow(const wchar_t* text) { return text ? WideToUtf8(text) : std::string(); }

std::string WideToNarrow(const std::wstring& text) { return WideToUtf8(text); }

std::wstring CStrToWide(const char* text) { return text ? Utf8ToWide(text, TUtf8Errors::Replace) : std::wstring(); }

std::wstring NarrowToWide(const std::string& text) { return Utf8ToWide(text, TUtf8Errors::Replace); }

// No UTF-8 decoding: each byte becomes one wide character, so a two-byte letter yields two.
std::wstring WidenBytes(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring CStrToWideViaString(const char* text)
{
    const std::string copy = text ? text : "";
    return NarrowToWide(copy);
}

// Call only from within a catch handler: the bare rethrow ends the program when no exception is
// being handled. An exception of a type not caught here passes on to the caller.
std::wstring CurrentExceptionText()
{
    try {
        throw;
    } catch (const std::string& text) {
        return NarrowToWide(text);
    } catch (const std::wstring& text) {
        return text;
    } catch (const ChessException& e) {
        return NarrowToWide(e.m_strMessage.empty() ? std::string(e.what()) : e.m_strMessage);
    } catch (const std::exception& e) {
        return NarrowToWide(e.what());
    }
}

std::string IntToString(std::int32_t value) { return std::to_string(value); }

std::wstring IntToWString(std::int32_t value) { return std::to_wstring(value); }

// Width is a minimum: 7 at width 3 gives "007", while 1234 stays whole.
std::string IntToStringZeroPadded(std::int32_t value, std::uint16_t width)
{
    std::string text = std::to_string(value);
    if (width != 0 && text.size() < width)
        text.insert(0, width - text.size(), '0');
    return text;
}

std::string ZeroPadToTwoChars(const std::string& text)
{
    if (text.empty())
        return "00";
    if (text.size() == 1)
        return "0" + text;
    return text;
}

std::string HeuristicsMaskToHexText(std::uint32_t mask)
{
    // Eight hex digits, the "h" and the closing zero need 10 bytes at most.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%xh", static_cast<unsigned>(mask));
    return buffer;
}

std::wstring TrimWideChar(const std::wstring& text, wchar_t ch)
{
    auto first = text.find_first_not_of(ch);
    if (first == std::wstring::npos)
        return {};
    auto last = text.find_last_not_of(ch);
    return text.substr(first, last - first + 1);
}

void RemoveWideChar(std::wstring& text, wchar_t ch)
{
    // Only the text before the first zero code unit is searched.
    std::size_t end = text.find(L'\0');
    if (end == std::wstring::npos)
        end = text.size();
    std::size_t write = 0;
    for (std::size_t read = 0; read < end; ++read)
        if (text[read] != ch)
            text[write++] = text[read];
    // Closes the gap only; the zero code unit and what follows it are kept.
    text.erase(write, end - write);
}

// Appends to pieces without clearing it. Empty fields are kept: "a;;b;" split at ';' gives "a",
// "", "b" and "", and an empty text gives one empty piece.
void SplitNarrowString(const std::string& text, char separator, std::vector<std::string>& pieces)
{
    const std::string_view view(text.c_str()); // up to the first zero byte
    std::size_t start = 0;
    for (;;) {
        auto pos = view.find(separator, start);
        if (pos == std::string_view::npos) {
            pieces.emplace_back(view.substr(start));
            return;
        }
        pieces.emplace_back(view.substr(start, pos - start));
        start = pos + 1;
    }
}

bool FitLinkSegmentsToText(std::vector<TLinkSegment>& segments, const std::wstring& text, bool allowDroppingLinks)
{
    std::size_t length = 0; // of the concatenation before segment i
    std::size_t i = 0;
    for (; i < segments.size(); ++i) {
        const std::wstring& display = segments[i].displayText;
        // The size test comes first, keeping length within the text, so neither compare nor the
        // later substr can throw.
        if (length + display.size() > text.size() || text.compare(length, display.size(), display) != 0)
            break;
        length += display.size();
    }
    if (i == segments.size())
        return true;
    // Segments after the first mismatch are about to be erased; a link among them refuses the fit,
    // with segments still untouched.
    if (!allowDroppingLinks) {
        for (std::size_t j = i + 1; j < segments.size(); ++j)
            if (!segments[j].target.empty())
                return false;
    }
    // The mismatching segment keeps its target and takes the rest: "ab", "cd" against "abXY"
    // become "ab", "XY".
    segments[i].displayText = text.substr(length);
    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i) + 1, segments.end());
    return true;
}

// Binary search, so widths must not shrink as the prefix grows. With length 10 and 6 characters
// fitting, it tries 5, 7, 6 and returns 6.
std::size_t LongestFittingPrefix(std::size_t length, int width, const std::function<int(std::size_t)>& widthOfPrefix)
{
    if (length <= 1 || widthOfPrefix(length) <= width)
        return length;
    // Invariant: the prefix of `fits` characters fits (or is the one-character
    // minimum), the prefix of `tooWide` characters does not.
    std::size_t fits = 1;
    std::size_t tooWide = length;
    while (tooWide - fits > 1) {
        const std::size_t middle = fits + (tooWide - fits) / 2;
        if (widthOfPrefix(middle) <= width)
            fits = middle;
        else
            tooWide = middle;
    }
    return fits;
}
