/*
 * Turns special-heuristic bits and board squares into the words a collection stores, and reads
 * such words back. One table indexed by bit number serves both directions for the identifiers, so
 * a changed entry alters what is printed and what is recognised together. Square sets are parsed
 * into a list without repeats, and the option check builds on that parser. Bad text is reported by
 * throwing a std::string, which a handler for std::exception does not catch.
 */
#include "problems/heuristic_names.h"

#include <algorithm>
#include <cctype>

namespace {

// Identifiers by bit index; null for the three unnamed bits.
constexpr const char* kIdentifiers[32] = {
    "SH_AREKINGSNEAR",
    "SH_SWEEPINGWHITEROOK",
    "SH_KEEPKINGONTHEEDGE",
    "SH_ONECOLORPLAYPOSSIBLE",
    "SH_ZUGZWANGTRIANGLES",
    "SH_DONTLEAVEMAINDIAGONAL",
    "SH_KEEPKINGWITHINEXTEDGE",
    "SH_DONTLETFIGUREUNBLOCK",
    nullptr,
    "SH_FINDFORCEDMATE",
    "SH_DONTRECEDEBLACKKING",
    "SH_DONTLETPROMOTEDQUEENMOVE",
    "SH_KEYLINE",
    "SH_KEYDIAGONAL",
    "SH_SAVEQUEEN/ROOK",
    "SH_DONTLOSEANYFIGURES",
    "SH_DONTLETBLACKQUEENCHECKTWICE",
    "SH_USEBLOCKBLACKPAWNSLEVEL",
    "SH_KEYFIELD",
    "SH_ASSERTBLACKKINGSURROUNDED",
    "SH_SINGLEQUEENMATE",
    "SH_3MOVESTOMATE",
    "SH_KEYWHITEFIGURE",
    "SH_CAPTUREKNIGHT",
    "SH_SKIPWORSTWHITEMOVES",
    "SH_DONTLETPROMOTEDFIGUREMOVE",
    "SH_KEEPKINGNEARCORNER",
    "SH_SEASNAKE",
    nullptr,
    nullptr,
    "SH_REDUCTIONTOGLOBREGPOS",
    "SH_ZUGZWANG",
};

// Takes an unsigned char because 0xA0, the non-breaking space of Latin-1, would be negative in a
// signed char and never match.
bool IsSeparator(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == 0xA0 || c == ',';
}

// Reads a square named by a file letter (either case) and a rank digit; -1 when it is none.
int SquareFromText(char fileChar, char rankChar)
{
    const int file = std::tolower(static_cast<unsigned char>(fileChar)) - 'a';
    const int rank = rankChar - '1';
    if (file < 0 || file > 7 || rank < 0 || rank > 7)
        return -1;
    // Rank by rank from a1 = 0: "c7" has file 2 and rank 6, giving 6 * 8 + 2 = 50.
    return rank * 8 + file;
}

} // namespace

std::string UpperCaseWord(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

const char* SpecialHeuristic2String(DWORD bit)
{
    // Clearing the lowest set bit leaves zero only for a single bit: 6 & 5 is 4, so 6 is refused.
    // Zero needs its own test, since the loop below would find no bit to stop at.
    if (bit == 0 || (bit & (bit - 1)) != 0)
        return "...";
    int index = 0;
    while ((bit >> index) != 1)
        ++index;
    return kIdentifiers[index] != nullptr ? kIdentifiers[index] : "...";
}

std::int64_t SpecialHeuristicFromName(const std::string& word)
{
    const std::string upper = UpperCaseWord(word);
    // The unnamed bits print as "..." but are no keyword.
    for (int i = 0; i < 32; ++i)
        if (kIdentifiers[i] != nullptr && upper == UpperCaseWord(kIdentifiers[i]))
            return DWORD{1} << i;
    // The 64-bit result keeps this apart from bit 31, which comes back as the positive 2147483648.
    return -1;
}

std::string Field2String(unsigned square, const char* defaultText)
{
    // Squares are unsigned, so one comparison also sends markers such as 0xFF to the default text.
    if (square >= 64)
        return defaultText != nullptr ? std::string(defaultText) : std::string();
    std::string text(2, ' ');
    text[0] = static_cast<char>('A' + square % 8);
    text[1] = static_cast<char>('1' + square / 8);
    return text;
}

TSetOfFields ParseSetOfFields(const std::string& text)
{
    TSetOfFields set;
    const auto fail = [&text]() { return std::string("Error in ParseSetOfFields: ") + text; };
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        // Separators are optional between squares, but one after the last square throws, as the
        // text ends while a letter is still expected. Empty text never gets here and gives an
        // empty set.
        while (!std::isalpha(static_cast<unsigned char>(text[i]))) {
            if (!IsSeparator(static_cast<unsigned char>(text[i])))
                throw fail();
            ++i;
            if (i >= n)
                throw fail();
        }
        if (i + 1 >= n || !std::isdigit(static_cast<unsigned char>(text[i + 1])))
            throw fail();
        const int square = SquareFromText(text[i], text[i + 1]);
        if (square < 0)
            throw fail();
        const auto sq = static_cast<BYTE>(square);
        // Skipping repeats also keeps the count within the array, as there are only 64 different
        // squares.
        if (std::find(set.squares.begin(), set.squares.begin() + set.count, sq) == set.squares.begin() + set.count)
            set.squares[set.count++] = sq;
        i += 2;
    }
    return set;
}

void ValidateHeuristicOption(DWORD bit, const std::string& text)
{
    // "OFF" in any case passes without being parsed as squares; options of the other bits are not
    // examined here.
    if (bit != SH_DONTLETFIGUREUNBLOCK || UpperCaseWord(text) == "OFF")
        return;
    const TSetOfFields set = ParseSetOfFields(text);
    if (set.count > kMaxUnblockFigures)
        throw std::string("Too many squares for ") + SpecialHeuristic2String(bit) + " (at most " +
            std::to_string(kMaxUnblockFigures) + "): " + text;
}

bool IsHeuristicOptionWritable(DWORD bit)
{
    // The "..." of an unnamed bit fails on its dots, and SH_SAVEQUEEN/ROOK on its slash.
    const std::string name = SpecialHeuristic2String(bit);
    return !name.empty() &&
           name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
}
