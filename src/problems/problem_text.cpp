/*
 * Converts a problem between a position in memory and its text form: a "#" line with the move
 * count, optional tag, variant and sort-indication lines, then a braced description and FEN.
 * Writing gathers the sections into one string, and first folds the plies already played into an
 * "After N move(s): " prefix of the description. Reading takes lexems through one advancing cursor
 * in that same order, filling the position and its attached problem directly. A failed read puts
 * the board, tags, variants and sort indications back before the exception goes on.
 */
#include "problems/problem_text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "board/fen.h"
#include "board/validation.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "problems/collection_lexer.h"
#include "problems/collection_reader.h"
#include "problems/sort_indications.h"
#include "problems/text_encoding.h"
#include "registers/temporary/solved_register.h"

namespace {

// A line of the text form ends at the first line break: keep texts on one line.
std::wstring OneLine(std::wstring text)
{
    // Each break becomes one space, so the length stays the same and "\r\n" turns into two spaces.
    // Without this the rest of a tag or description would start a line of its own and be read as
    // another lexem.
    std::replace(text.begin(), text.end(), L'\n', L' ');
    std::replace(text.begin(), text.end(), L'\r', L' ');
    return text;
}

std::wstring WideDecimal(long long value) { return std::to_wstring(value); }

// Plies already counted by an "After u[*] move(s): " amendment at the front of
// the description; the amendment and anything before it go to *kept.
int TakeAmendment(const std::wstring& description, std::wstring& kept)
{
    // Every "After " is tried in turn, so ordinary prose such as "After the key" is passed over
    // until one is followed by digits and a known separator.
    for (std::size_t at = description.find(L"After "); at != std::wstring::npos;
         at = description.find(L"After ", at + 1)) {
        std::size_t i = at + 6;
        long long u = 0;
        const std::size_t digitsStart = i;
        while (i < description.size() && description[i] >= L'0' && description[i] <= L'9') {
            // The cap keeps a long run of digits from overflowing; any larger number counts as
            // 100000.
            u = std::min<long long>(u * 10 + (description[i] - L'0'), 100000);
            ++i;
        }
        if (i == digitsStart)
            continue;
        const bool bStar = i < description.size() && description[i] == L'*';
        if (bStar)
            ++i;
        std::size_t end = std::wstring::npos;
        for (const wchar_t* separator : {L" move(s): ", L" moves: "})
            if (description.compare(i, std::wcslen(separator), separator) == 0)
                end = i + std::wcslen(separator);
        if (end == std::wstring::npos)
            continue;
        // The star means that the last move is half played: "After 3 " gives 6 plies and "After 3*
        // " gives 5.
        const long long d = bStar ? 2 * u - 1 : 2 * u;
        if (d == 0) // "After 0 move(s): " counts nothing and stays text; "After 0* " takes one ply back
            return 0;
        // Only the text behind the separator is kept, so the caller can put a new amendment in
        // front without stacking two. On the paths that return 0 kept is not touched, so the
        // caller must set it beforehand.
        kept = description.substr(end);
        return static_cast<int>(d);
    }
    return 0;
}

const wchar_t* InvalidChessboardText()
{
    switch (engine_settings::LanguageId) {
    case 0: return L"Niepoprawny opis szachownicy";
    case 2: return L"Недійсне визначення шахової дошки";
    default: return L"Invalid chessboard definition";
    }
}

// The paste command shows narrow and wide messages: a decoding error becomes one.
std::wstring DecodeUtf8(const std::string& text)
{
    try {
        return Utf8ToWide(text);
    } catch (const std::range_error& e) {
        throw std::string(e.what());
    }
}

} // namespace

// A problem without tags yields an empty string, so the heading never stands alone. Each tag line
// carries the "//#" prefix by which ParseProblemText knows that the section goes on.
std::wstring WriteTagsSection(const TChessProblem& problem)
{
    if (problem.m_tags.empty())
        return {};
    std::wstring out = L"//#TAGS\n";
    for (const std::wstring& tag : problem.m_tags)
        out += L"//#" + OneLine(tag) + L"\n";
    return out;
}

// Like the tags, an empty map writes nothing at all. The closing marker shares the "//!" prefix of
// the variant lines, so the reader has to test for it separately.
std::wstring WriteVariantsSection(const TVariantMap& variants, BYTE nameMode)
{
    if (variants.empty())
        return {};
    std::wstring out = L"//!VARIANTS\n";
    for (const auto& [name, variant] : variants)
        out += L"//!" + OneLine(variant.ToText(true, nameMode, false, nullptr, nullptr, nullptr, false)) + L"\n";
    out += L"//!ENDVARIANTS\n";
    return out;
}

std::wstring WriteProblemText(const TChessboard& position, bool bVariants, BYTE nameMode, bool bTags)
{
    const TChessProblem* problem = position.m_pProblem;
    std::wstring description = problem ? problem->m_description : std::wstring();
    // Once moves have been played, the text describes the present position as a shorter problem,
    // and the description records how far it is from the start. With 5 plies at the start, 2 left
    // and an old "After 1 move(s): x", the sum is 3 + 2 = 5 plies, written "After 3* move(s): x".
    if (position.m_shPliesLeft != position.m_shPliesAtStart) {
        std::wstring kept = description;
        const int d = TakeAmendment(description, kept);
        const long long plies = static_cast<long long>(position.m_shPliesAtStart) - position.m_shPliesLeft + d;
        description = L"After " + WideDecimal((plies + 1) / 2) + ((plies & 1) ? L"*" : L"") + L" move(s): " + kept;
    }
    // The cut comes after the amendment is added, so the prefix counts towards the limit and the
    // end of the description is what gets lost.
    if (description.size() > kProblemTextDescriptionLimit)
        description.resize(kProblemTextDescriptionLimit);

    // Plies become full moves: 5 left gives "#3", and so does 4. The reader turns 3 back into 5,
    // always an odd count.
    std::wstring out = L"#" + WideDecimal(position.m_shPliesLeft / 2 + 1) + L"\n";
    if (problem && bTags)
        out += WriteTagsSection(*problem);
    // Variants and sort indications are left out once a move has been played, while tags are
    // written for any position.
    if (problem && bVariants && position.m_shPliesLeft == position.m_shPliesAtStart) {
        out += WriteVariantsSection(problem->m_variants, nameMode);
        if (!problem->m_sortIndications.empty())
            out += L"//@SortIndications: " + Utf8ToWide(SortIndicationsToText(problem->m_sortIndications)) + L"\n";
    }
    out += L"{  Description: " + OneLine(description) + L"\n";
    out += L"  FEN: " + Utf8ToWide(position.GetFENString(true)) + L"\n";
    out += L"}";
    return out;
}

// Builds a temporary problem around the given squares and hands it to WriteProblemText. Failure of
// any kind, including a ply count that does not fit a WORD, gives an empty string instead of an
// exception.
std::wstring WriteProblemTextFromCurrentPosition(int pliesPlayed, int pliesLeft, const std::wstring& description,
                                                 const BYTE (&squares)[64])
{
    try {
        if (pliesLeft < 0 || pliesLeft > 0xFFFF)
            return {};
        auto problem = std::make_unique<TChessProblem>();
        // The star here follows the plies left: an even count means half a move has been played.
        // With 3 played and 2 left the text is "After 2* move(s): ".
        problem->m_description = L"After " + WideDecimal((pliesPlayed + 1) / 2) + ((pliesLeft & 1) == 0 ? L"*" : L"") +
            L" move(s): " + description;
        problem->m_shPlies = problem->m_shStartPlies = static_cast<WORD>(pliesLeft | 1);
        TChessboard* start = problem->m_pStartPosition;
        std::memcpy(start->m_aBoard, squares, sizeof start->m_aBoard);
        // Both counts must be equal, otherwise WriteProblemText would put a second amendment
        // before the one just made.
        start->m_shPliesLeft = start->m_shPliesAtStart = static_cast<WORD>(pliesLeft);
        return WriteProblemText(*start, true, 0, true);
    } catch (...) {
        return {};
    }
}

// Reads the text into the position and, when there is one, its problem; the description is
// returned for the caller to store. Errors leave as thrown std::string or std::wstring messages,
// or as whatever a called function throws, so callers must expect more than one type.
std::wstring ParseProblemText(TChessboard& position, const std::string& text)
{
    TChessProblem* problem = position.m_pProblem;
    // The copies must be taken before anything is cleared, because parsing writes straight into
    // the live objects.
    const TBoardSnapshot savedPosition(position);
    std::set<std::wstring> savedTags;
    TVariantMap savedVariants;
    TSortIndicationMap savedSortIndications;
    if (problem) {
        savedTags = problem->m_tags;
        savedVariants = problem->m_variants;
        savedSortIndications = problem->m_sortIndications;
        problem->m_tags.clear();
        problem->m_variants.clear();
        problem->m_sortIndications.clear();
    }
    // The saved containers are moved out, so this may run only once.
    const auto restore = [&]() {
        savedPosition.Restore(position);
        if (problem) {
            problem->m_tags = std::move(savedTags);
            problem->m_variants = std::move(savedVariants);
            problem->m_sortIndications = std::move(savedSortIndications);
        }
    };

    try {
        std::fill(std::begin(position.m_aBoard), std::end(position.m_aBoard), PIECE_EMPTY);
        std::wstring description;
        const char* cursor = text.c_str();
        if (GetNextTrimmedLexem(cursor, false, false) != "#")
            throw std::wstring(InvalidChessboardText());
        const std::string moves = GetNextIdentifier(cursor);
        long long n = 0;
        // Digits are read up to the first other character, with the same cap against overflow.
        // With no digits n stays 0 and is refused below.
        for (std::size_t i = 0; i < moves.size() && IsLexDigit(moves[i]); ++i)
            n = std::min<long long>(n * 10 + (moves[i] - '0'), 100000);
        // The plies index the ply stack of the position's search context.
        if (n < 1 || 2 * n - 1 >= kMaxPlies)
            throw std::wstring(InvalidChessboardText());
        position.m_shPliesLeft = position.m_shPliesAtStart = static_cast<WORD>(2 * n - 1);

        const bool bDirectives = problem != nullptr;
        std::string lexem = GetNextTrimmedLexem(cursor, true, bDirectives);
        if (problem && lexem == "//#TAGS") {
            // The loop stops at the first lexem without the prefix and leaves it in lexem, where
            // the tests for the next section pick it up. The sections are therefore accepted only
            // in this order, though each may be missing.
            for (lexem = GetNextTrimmedLexem(cursor, true, true); lexem.rfind("//#", 0) == 0;
                 lexem = GetNextTrimmedLexem(cursor, true, true)) {
                const std::wstring tag = DecodeUtf8(lexem.substr(3));
                problem->m_tags.insert(tag);
                AddToCollectionTagList(tag);
            }
        }
        if (problem && lexem == "//!VARIANTS") {
            for (lexem = GetNextTrimmedLexem(cursor, true, true); lexem.rfind("//!", 0) == 0 && lexem != "//!ENDVARIANTS";
                 lexem = GetNextTrimmedLexem(cursor, true, true)) {
                TProblemVariant variant;
                FromText(variant, DecodeUtf8(lexem.substr(3)), true);
                // A later variant with the same name replaces the earlier one.
                problem->m_variants[variant.m_name] = variant;
            }
            if (lexem == "//!ENDVARIANTS")
                lexem = GetNextTrimmedLexem(cursor, true, true);
        }
        if (problem && lexem.rfind("//@SortIndications: ", 0) == 0) {
            // 20 is the length of the "//@SortIndications: " prefix.
            ParseSortIndicationsText(problem->m_sortIndications, lexem.substr(20));
            lexem = GetNextTrimmedLexem(cursor, true, true);
        }
        if (lexem != "{")
            throw std::string("Opening bracket expected.");

        std::string identifier = UpperAscii(GetNextIdentifier(cursor));
        if (identifier == "D" || identifier == "DESC" || identifier == "DESCRIPTION") {
            if (GetNextTrimmedLexem(cursor, true, false) != ":")
                throw std::string("Colon ':' expected after description identifier.");
            // This check also bounds the scan below: with a line feed known to lie ahead, the loop
            // cannot run past the end of the text.
            const char* lineFeed = std::strchr(cursor, '\n');
            if (lineFeed == nullptr)
                throw std::string("Invalid data");
            const char* end = cursor;
            while (*end != '\r' && *end != '\n')
                ++end;
            std::wstring line = DecodeUtf8(std::string(cursor, end));
            const std::size_t first = line.find_first_not_of(L' ');
            // Spaces at both ends are trimmed; a line of spaces only gives an empty description.
            description = first == std::wstring::npos ? std::wstring()
                                                      : line.substr(first, line.find_last_not_of(L' ') - first + 1);
            cursor = lineFeed + 1;
            identifier = UpperAscii(GetNextIdentifier(cursor));
        }

        if (identifier == "FEN") {
            if (GetNextTrimmedLexem(cursor, true, false) != ":")
                throw std::string("Colon ':' expected after FEN identifier.");
            const std::string placement = GetNextFenWord(cursor);
            bool bCastlingDenied = false;
            bool bEnPassantGiven = false;
            position.SetFromFEN(placement, bCastlingDenied, bEnPassantGiven);
            lexem = GetNextTrimmedLexem(cursor, true, false);
        } else if (identifier == "W" || identifier == "WH" || identifier == "WHITE") {
            if (GetNextTrimmedLexem(cursor, true, false) != ":")
                throw std::string("Colon ':' expected after white figures identifier.");
            // ReadPieceList hands back the lexem that ended the list: the black keyword after the
            // white men, and the closing bracket after the black ones.
            const std::string blackKeyword = UpperAscii(ReadPieceList(position, cursor, true, false));
            if (blackKeyword != "B" && blackKeyword != "BL" && blackKeyword != "BLACK")
                throw std::string("Black figures identifier expected (B, BL or BLACK).");
            if (GetNextTrimmedLexem(cursor, true, false) != ":")
                throw std::string("Colon expected after black figures identifier.");
            lexem = ReadPieceList(position, cursor, false, true);
        } else {
            throw std::string("White figures identifier expected (W, WH or WHITE).");
        }
        if (lexem != "}")
            throw std::string("Closing bracket expected.");

        // Validation comes before the problem's move count and register are touched, so a position
        // it rejects by throwing never reaches them. The count is derived from the plies again: 5
        // / 2 + 1 = 3.
        position.ValidatePosition(true);
        if (problem) {
            problem->SetMateMoves(position.m_shPliesAtStart / 2 + 1);
            problem->GetSolvedSubproblemsRegister()->SetProblemPosition(position, nullptr);
        }
        return description;
    } catch (...) {
        restore();
        // The bare rethrow keeps the type of the original exception, so the caller can still tell
        // narrow from wide messages.
        throw;
    }
}
