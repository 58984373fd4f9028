#include "board/fen_placement.h"

bool IsFenPlacementValid(const std::wstring& placement)
{
    if (placement.empty())
        return false;
    int separators = 0;
    int whiteKings = 0;
    int blackKings = 0;
    long squares = 0;
    for (wchar_t c : placement) {
        if (c == L'/') {
            ++separators;
        } else if (c >= L'A' && c <= L'Z') {
            ++squares;
            whiteKings += c == L'K';
        } else if (c >= L'a' && c <= L'z') {
            ++squares;
            blackKings += c == L'k';
        } else if (c >= L'1' && c <= L'9') {
            squares += c - L'0';
        } else {
            break;
        }
    }
    return separators == 7 && whiteKings == 1 && blackKings == 1 && squares == 64;
}

int FindYearInText(const std::wstring& text, int start)
{
    const auto isSeparator = [](wchar_t c) {
        return (c >= 9 && c <= 13) || c == L' ' || c == L'|' || c == L'(' || c == L'/';
    };
    const auto isDigit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    if (start < 0)
        start = 0;
    for (std::size_t i = static_cast<std::size_t>(start); i + 5 <= text.size(); ++i) {
        if (isSeparator(text[i]) && (text[i + 1] == L'1' || text[i + 1] == L'|' || text[i + 1] == L'2') &&
            isDigit(text[i + 2]) && isDigit(text[i + 3]) && isDigit(text[i + 4]))
            return static_cast<int>(i);
    }
    return -1;
}
