/*
 * Turns a listing pasted from a chess-problem database into a record, and the record into a
 * position with its problem. ParseDatabaseListing cleans the text line by line and offers each
 * line to the readers in a fixed order: award, source id (first line only), stipulation, database
 * reference, placement, year, authors. Several readers end a line's turn when they accept it, so
 * the order decides what an ambiguous line means. ApplyDatabaseListing takes the filled record
 * afterwards; a field left empty writes nothing.
 */
#include "problems/pasted_listing.h"

#include <algorithm>
#include <vector>

#include "board/chessboard.h"
#include "board/fen.h"
#include "board/fen_placement.h"
#include "problems/chess_problem.h"
#include "problems/collection_lexer.h"
#include "problems/text_encoding.h"

namespace {

// Only c is removed, and only at the two ends. With L' ', "  ab " has its first kept character at
// 2 and its last at 3, so two characters remain. An empty text, or one of nothing but c, returns
// before npos could enter the length.
std::wstring TrimChar(const std::wstring& s, wchar_t c)
{
    const std::size_t first = s.find_first_not_of(c);
    if (first == std::wstring::npos)
        return {};
    return s.substr(first, s.find_last_not_of(c) - first + 1);
}

bool IsWideAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Four characters from index at as a number, or -1 when they are not four digits.
int FourDigitValue(const std::wstring& line, std::size_t at)
{
    // Adding to at, rather than subtracting 4 from the size, keeps the unsigned arithmetic from
    // wrapping on a line shorter than four characters.
    if (at + 4 > line.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        if (!IsWideAsciiDigit(line[i]))
            return -1;
        value = value * 10 + (line[i] - L'0');
    }
    return value;
}

// This also turns away the -1 of FourDigitValue, so ReadYear needs no separate test for a place
// without four digits.
bool IsYearValue(int value) { return value >= 1000 && value <= 2999; }

// Award rows: begins with one of the first texts, or contains one of the second.
struct TAwardRow {
    std::int16_t award;
    std::vector<const wchar_t*> beginsWith;
    std::vector<const wchar_t*> contains;
};

const std::vector<TAwardRow>& AwardRows()
{
    static const std::vector<TAwardRow> rows = {
        {1, {L"1st Prize", L"1st Place", L"1st-2nd Place", L"1st-2nd Prize", L"1st-3rd Prize", L"1.-2. Preis"},
         {L"1. Preis", L"1. Platz"}},
        {2, {L"2nd Prize", L"2nd Place", L"2nd-3rd Place", L"2nd-3rd Prize", L"2nd-4th Prize", L"2.-3. Preis"},
         {L"2. Preis", L"2. Platz"}},
        {3, {L"3rd Prize", L"3rd Place", L"3rd-4th Place", L"3rd-4th Prize", L"3rd-5th Prize", L"3.-4. Preis"},
         {L"3. Preis", L"3. Platz"}},
    };
    return rows;
}

std::int16_t FindAward(const std::wstring& line)
{
    // The first hit in row order wins, which settles shared prizes: "2.-3. Preis" also contains
    // the "3. Preis" of the third row, but the second row lists it as a beginning and answers 2
    // first.
    for (const TAwardRow& row : AwardRows()) {
        for (const wchar_t* text : row.beginsWith)
            if (StartsWith(line, text))
                return row.award;
        for (const wchar_t* text : row.contains)
            if (line.find(text) != std::wstring::npos)
                return row.award;
    }
    return 0;
}

// The stipulation of a "#n" line: n when it is a mate the engine can hold, else 0 (the line is
// then no stipulation): 2n - 1 plies past the search's ply stack would overflow it.
int StipulationMoves(const std::wstring& line)
{
    // Index 0 is the '#' that the caller has tested. Blanks may follow it, and whatever comes
    // after the digits is ignored: "# 3 moves" gives 3.
    std::size_t i = 1;
    while (i < line.size() && (line[i] == L' ' || line[i] == L'\t'))
        ++i;
    long long n = 0;
    const std::size_t digits = i;
    // The cap keeps a long run of digits from overflowing n: a step starts from 100000 at most and
    // so reaches no more than 1000009 before it is capped again.
    for (; i < line.size() && IsWideAsciiDigit(line[i]); ++i)
        n = std::min<long long>(n * 10 + (line[i] - L'0'), 100000);
    if (i == digits || 2 * n - 1 >= kMaxPlies)
        return 0;
    return static_cast<int>(n);
}

// Reads the year of a line; true when the year was set from it.
bool ReadYear(TDatabaseListing& listing, const std::wstring& line)
{
    // FindYearInText answers with the place one before the digits, which a line that is nothing
    // but a year does not have. Such a line is read from index 0 on the first pass instead.
    const bool bWholeLine = line.size() == 4 && (line[0] == L'1' || line[0] == L'2');
    long long searchFrom = 0;
    bool bFirst = true;
    for (;;) {
        std::size_t digitsAt;
        if (bFirst && bWholeLine) {
            digitsAt = 0;
            searchFrom = 0;
        } else {
            const long long match = FindYearInText(line, static_cast<int>(searchFrom));
            if (match < 0)
                return false;
            digitsAt = static_cast<std::size_t>(match) + 1;
            searchFrom = match + 1;
        }
        bFirst = false;
        const int value = FourDigitValue(line, digitsAt);
        // The first year of a listing stands. Once m_nYear is set every candidate is passed over
        // until the search runs out, and the false answer leaves the line to the authors' reader.
        if (listing.m_nYear != 0 || !IsYearValue(value))
            continue;
        int year = value;
        const long long second = FindYearInText(line, static_cast<int>(digitsAt));
        if (second >= 0) {
            const int secondValue = FourDigitValue(line, static_cast<std::size_t>(second) + 1);
            // A number right after a full stop gives way to a second year behind it. If the search
            // reports both numbers of "Nr. 1234, 1987", the walk back over the blank meets the
            // '.', and 1987 is stored instead of 1234.
            std::size_t before = digitsAt;
            while (before > 0 && (line[before - 1] == L' ' || line[before - 1] == L'\t'))
                --before;
            if (IsYearValue(secondValue) && before > 0 && line[before - 1] == L'.')
                year = secondValue;
        }
        listing.m_nYear = year;
        listing.m_bFound = 1;
        return true;
    }
}

void AppendAuthor(TDatabaseListing& listing, const std::wstring& author)
{
    if (!listing.m_authors.empty())
        listing.m_authors += L", ";
    listing.m_authors += author;
    listing.m_bFound = 1;
}

void ReadAuthors(TDatabaseListing& listing, const std::wstring& line, bool bPdbListing)
{
    // With a P id the line is taken whole as an author when it has a space and no digit; there is
    // no comma rule and no turning round of the name.
    if (bPdbListing) {
        bool bDigit = false;
        for (wchar_t c : line)
            bDigit = bDigit || IsWideAsciiDigit(c);
        if (line.find(L' ') != std::wstring::npos && !bDigit)
            AppendAuthor(listing, line);
        return;
    }
    // For other listings "Surname, Name" becomes "Name Surname". The line must split into exactly
    // two parts, neither starting with a digit, which keeps out longer comma lists and text such
    // as "Source, 12".
    if (line.find(L", ") == std::wstring::npos)
        return;
    std::vector<std::wstring> parts;
    SplitWideString(line, parts, L',');
    if (parts.size() != 2)
        return;
    const std::wstring surname = TrimChar(parts[0], L' ');
    const std::wstring name = TrimChar(parts[1], L' ');
    if ((!surname.empty() && IsWideAsciiDigit(surname[0])) || (!name.empty() && IsWideAsciiDigit(name[0])))
        return;
    AppendAuthor(listing, name + L" " + surname);
}

} // namespace

bool ParseDatabaseReference(const std::wstring& line, std::wstring& reference)
{
    // Cleared first because the answer is read from its emptiness: an unknown line, or "PDB: "
    // with nothing behind it, gives false.
    reference.clear();
    if (StartsWith(line, L"Albrecht: "))
        reference = L"A" + line.substr(10);
    else if (StartsWith(line, L"PDB: "))
        reference = line.substr(5);
    else if (StartsWith(line, L"Meson: "))
        reference = L"M" + line.substr(7);
    return !reference.empty();
}

std::wstring ExtractListingSourceId(const std::wstring& firstLine)
{
    std::vector<std::wstring> words;
    SplitWideString(firstLine, words, L' ');
    if (words.empty())
        return {};
    // The last word is judged first: P with digits is returned as it stands, digits alone get a Y
    // in front. Only when neither fits is a bracketed position looked for.
    const std::wstring& last = words.back();
    bool bAllDigits = !last.empty();
    for (wchar_t c : last)
        bAllDigits = bAllDigits && IsWideAsciiDigit(c);
    bool bPdbId = last.size() >= 2 && last[0] == L'P';
    for (std::size_t i = 1; bPdbId && i < last.size(); ++i)
        bPdbId = IsWideAsciiDigit(last[i]);
    if (bPdbId)
        return last;
    if (bAllDigits)
        return L"Y" + last;

    const std::size_t open = firstLine.find(L'(');
    if (open == std::wstring::npos || firstLine.find(L')', open) == std::wstring::npos)
        return {};
    bool bPosition = false;
    try {
        bPosition = IsValidFEN(WideToUtf8(firstLine.substr(open + 1)));
    } catch (...) {
        // A bracket that holds no position: no id.
    }
    if (!bPosition)
        return {};
    // The id is the token after the first colon, or the line's first token when there is no colon:
    // "Xyz: 123 (position)" gives "M123".
    const std::size_t colon = firstLine.find(L':');
    std::size_t i = colon == std::wstring::npos ? 0 : colon + 1;
    while (i < firstLine.size() && firstLine[i] == L' ')
        ++i;
    const std::size_t end = firstLine.find(L' ', i);
    return L"M" + firstLine.substr(i, end == std::wstring::npos ? std::wstring::npos : end - i);
}

void ParseDatabaseListing(TDatabaseListing& listing, const std::wstring& text)
{
    std::vector<std::wstring> lines;
    SplitWideString(text, lines, L'\n');
    bool bPdbListing = false;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        std::wstring line = lines[index];
        // The carriage return goes first: splitting at the newline leaves it at the end of a
        // Windows line, where it would shield the blanks before it from the later trims.
        for (wchar_t c : {L'\r', L' ', L'\t', L'>'})
            line = TrimChar(line, c);

        // The line goes on to the other readers after an award, since it may hold the year as
        // well. A later award replaces an earlier one.
        if (const std::int16_t award = FindAward(line)) {
            listing.m_shAward = award;
            listing.m_bFound = 1;
        }
        if (index == 0) {
            const std::wstring id = ExtractListingSourceId(line);
            if (!id.empty()) {
                listing.m_source = id;
                listing.m_bFound = 1;
                // Ids start with P, Y or M, so this letter alone selects the authors' rule for the
                // lines that follow.
                bPdbListing = id[0] == L'P';
                continue;
            }
        }
        if (StartsWith(line, L"#")) {
            if (const int n = StipulationMoves(line)) {
                listing.m_nStipulationMoves = n;
                listing.m_bFound = 1;
                continue;
            }
        }
        std::wstring reference;
        // A reference only extends an id found on the first line. m_bFound needs no write here,
        // because storing that id has set it.
        if (!listing.m_source.empty() && ParseDatabaseReference(line, reference))
            listing.m_source += L", " + reference;
        // Tested before the year and the authors so that a placement is never read as either. The
        // last placement of the text wins.
        if (IsFenPlacementValid(line)) {
            listing.m_fen = WideToUtf8(line);
            listing.m_bFound = 1;
            continue;
        }
        if (ReadYear(listing, line))
            continue;
        ReadAuthors(listing, line, bPdbListing);
    }
}

void ApplyDatabaseListing(TChessboard& board, const TDatabaseListing& listing)
{
    // The placement first: it is the only step that can fail, and a failure
    // then leaves the position and its problem as they were (the failed paste
    // drops its undo step, so a stipulation or description written before it
    // would be lost).
    if (!listing.m_fen.empty()) {
        bool bCastlingDenied = false;
        bool bEnPassantGiven = false;
        board.SetFromFEN(listing.m_fen, bCastlingDenied, bEnPassantGiven);
    }
    TChessProblem* problem = board.m_pProblem;
    // The bound is tested again because the record is a plain struct that any caller can fill.
    // Mate in n takes n white moves and n - 1 replies, so #3 gives 5 plies.
    if (listing.m_nStipulationMoves > 0 && 2 * listing.m_nStipulationMoves - 1 < kMaxPlies) {
        const WORD plies = static_cast<WORD>(2 * listing.m_nStipulationMoves - 1);
        if (problem)
            problem->m_shPlies = problem->m_shStartPlies = plies;
        board.m_shPliesLeft = board.m_shPliesAtStart = plies;
    }
    if (problem == nullptr)
        return;
    // The description is replaced as a whole, for example by "Name Surname, 1987, P1234567"; with
    // none of the three fields filled the old one stays.
    if (!listing.m_authors.empty() || !listing.m_source.empty() || listing.m_nYear != 0) {
        std::wstring description = listing.m_authors;
        const auto append = [&](const std::wstring& part) {
            if (part.empty())
                return;
            if (!description.empty())
                description += L", ";
            description += part;
        };
        if (listing.m_nYear != 0)
            append(std::to_wstring(listing.m_nYear));
        append(listing.m_source);
        problem->m_description = description;
    }
    switch (listing.m_shAward) {
    case 1: problem->m_tags.insert(L"1st prize"); break;
    case 2: problem->m_tags.insert(L"2nd prize"); break;
    case 3: problem->m_tags.insert(L"3rd prize"); break;
    default: break;
    }
}
