#include "app/text_utils.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string WideToUtf8(const wchar_t* text, std::size_t length)
{
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        char32_t cp = static_cast<char32_t>(text[i]);
        // wchar_t may be 16 bits wide elsewhere: join surrogate pairs.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < length) {
            char32_t low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, cp);
    }
    return out;
}

void AppendWide(std::wstring& out, char32_t cp)
{
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (cp >> 10));
            out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(cp);
}

std::wstring Utf8ToWide(const char* text, std::size_t length)
{
    std::wstring out;
    out.reserve(length);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (i < length) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, minimum = 0x10000;
        } else {
            AppendWide(out, kReplacement);
            ++i;
            continue;
        }
        int taken = 0;
        while (taken < extra && i + 1 + taken < length && (s[i + 1 + taken] & 0xC0) == 0x80) {
            cp = (cp << 6) | (s[i + 1 + taken] & 0x3F);
            ++taken;
        }
        if (taken < extra || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // A broken sequence stands for one replacement character.
            AppendWide(out, kReplacement);
            i += 1 + taken;
            continue;
        }
        AppendWide(out, cp);
        i += 1 + extra;
    }
    return out;
}

} // namespace

std::string WideCStrToNarrow(const wchar_t* text)
{
    return text ? WideToUtf8(text, std::wcslen(text)) : std::string();
}

std::string WideToNarrow(const std::wstring& text) { return WideToUtf8(text.data(), text.size()); }

std::wstring CStrToWide(const char* text) { return text ? Utf8ToWide(text, std::strlen(text)) : std::wstring(); }

std::wstring NarrowToWide(const std::string& text) { return Utf8ToWide(text.data(), text.size()); }

std::wstring CStrToWideViaString(const char* text)
{
    const std::string copy = text ? text : "";
    return NarrowToWide(copy);
}

std::string IntToString(std::int32_t value) { return std::to_string(value); }

std::wstring IntToWString(std::int32_t value) { return std::to_wstring(value); }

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
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%xh", static_cast<unsigned>(mask));
    return buffer;
}

std::string TrimSpaces(const std::string& text)
{
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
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
    text.erase(write, end - write);
}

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
        if (length + display.size() > text.size() || text.compare(length, display.size(), display) != 0)
            break;
        length += display.size();
    }
    if (i == segments.size())
        return true;
    if (!allowDroppingLinks) {
        for (std::size_t j = i + 1; j < segments.size(); ++j)
            if (!segments[j].target.empty())
                return false;
    }
    segments[i].displayText = text.substr(length);
    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(i) + 1, segments.end());
    return true;
}
