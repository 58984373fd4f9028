/*
 * Cuts collection text into lexemes and builds moves and variants from them. The readers take the
 * caller's cursor by reference and advance it past what they consumed, so successive calls walk
 * through the text, and syntax errors are thrown as std::string. Most narrow-text readers rest on
 * one lexeme function that skips blanks and comments, while the FEN readers scan the bytes
 * themselves. Variant text is wide and has its own scanner, which feeds the function that fills a
 * variant's name and moves.
 */
#include "problems/collection_lexer.h"

#include <cctype>
#include <cstring>

#include "board/fen.h"
#include "board/move_text.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "problems/text_encoding.h"
#include "problems/variants.h"

namespace {

const char* SkipBlanks(const char* p)
{
    while (*p && IsLexBlank(*p))
        ++p;
    return p;
}

bool StartsWithNoCase(const char* p, const char* prefix)
{
    // Text that ends before the prefix does is no match. The casts matter because toupper is
    // undefined for negative char values.
    for (; *prefix; ++p, ++prefix) {
        if (!*p || std::toupper(static_cast<unsigned char>(*p)) != std::toupper(static_cast<unsigned char>(*prefix)))
            return false;
    }
    return true;
}

// A square element of a move list: "E2" or "NG1" (piece letter ignored), already upper-cased.
bool ReadSquareElement(const std::string& element, int& square)
{
    // The element must have two or three characters; with three, the square starts at index 1.
    const std::size_t at = element.size() == 3 ? 1 : 0;
    const char file = element[at];
    const char rank = element[at + 1];
    if (file < 'A' || file > 'H' || rank < '1' || rank > '8')
        return false;
    // Squares run from A1 = 0 to H8 = 63, rank by rank: "E2" gives 1 * 8 + 4 = 12.
    square = (rank - '1') * 8 + (file - 'A');
    return true;
}

} // namespace

// A lexeme is a run of alphanumerics, a single other byte or, on request, a whole directive line.
// At the end of the text the result is empty and the cursor stays where it was, unless bThrowAtEnd
// asks for an exception. A null cursor gives an empty result in either case.
std::string GetNextLexem(const char*& cursor, bool bThrowAtEnd, bool bKeepDirectives)
{
    if (!cursor)
        return {};
    const char* p = cursor;
    for (;;) {
        p = SkipBlanks(p);
        if (!*p) {
            if (bThrowAtEnd)
                throw std::string("Unexpected end of file.");
            return {};
        }
        if (IsLexAlnum(*p)) {
            const char* start = p;
            // '^' and '_' may continue a word but not start one; in front they come back as
            // single-byte lexemes.
            while (IsLexAlnum(*p) || *p == '^' || *p == '_')
                ++p;
            cursor = p;
            return std::string(start, p);
        }
        if (*p != '/') {
            cursor = p + 1;
            return std::string(1, *p);
        }
        if (p[1] == '*') {
            // The closing "*/" is looked for from the character after the
            // opening '/', so "/*/" is a whole comment.
            const char* end = std::strstr(p + 1, "*/");
            if (!end) {
                if (bThrowAtEnd)
                    throw std::string("Unexpected end of file before comment closed.");
                return {};
            }
            p = end + 2;
            continue;
        }
        if (p[1] != '/')
            throw std::string("Unexpected lexem (slash).");

        const char* lineEnd = std::strchr(p, '\n');
        const char marker = p[2];
        // Reading the marker at p[2] stays within the text, since p[1] is known to be a slash and
        // p[2] is at worst the terminator.
        if (bKeepDirectives && (marker == '!' || marker == '#' || marker == '@')) {
            if (marker != '@' || StartsWithNoCase(p, "//@SortIndications")) {
                const char* stop = lineEnd ? lineEnd : p + std::strlen(p);
                // The line feed is consumed but not returned; a directive on the last line may
                // lack one.
                cursor = lineEnd ? lineEnd + 1 : stop;
                return std::string(p, stop);
            }
            // Any other "//@" line is dropped like a comment, even at the end of the text.
            if (!lineEnd) {
                // Moving to the terminator lets the top of the loop treat this as an ordinary end
                // of text.
                p += std::strlen(p);
                continue;
            }
            p = lineEnd + 1;
            continue;
        }
        if (!lineEnd) {
            if (bThrowAtEnd)
                throw std::string("Unexpected end of file before comment closed.");
            return {};
        }
        p = lineEnd + 1;
    }
}

std::string GetNextTrimmedLexem(const char*& cursor, bool bThrowAtEnd, bool bKeepDirectives)
{
    std::string lexem = GetNextLexem(cursor, bThrowAtEnd, bKeepDirectives);
    // Everything from the first carriage return on is cut, so a directive from a file with CR LF
    // line ends compares equal to its plain form.
    const std::size_t cr = lexem.find('\r');
    if (cr != std::string::npos)
        lexem.erase(cr);
    return lexem;
}

std::string ShownWord(const std::string& word)
{
    if (word.size() <= kShownWordBytes)
        return word;
    std::size_t cut = kShownWordBytes;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If the first dropped byte is one, the
    // cut moves back to that character's lead byte, so no half character is shown.
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80)
        --cut;
    return word.substr(0, cut) + "... (" + std::to_string(word.size()) + " bytes)";
}

std::string GetNextIdentifier(const char*& cursor)
{
    std::string lexem = GetNextTrimmedLexem(cursor, true, false);
    // What is refused here is never longer than one byte: a lexeme is an identifier or a single byte.
    if (lexem.empty() || !IsLexAlnum(lexem[0]))
        throw std::string("Alphanumeric identifier expected. Found: ") + lexem;
    return lexem;
}

// Stops at a line feed without consuming it, so a field missing at the end of a line comes back
// empty instead of being taken from the next line.
std::string GetNextFenField(const char*& cursor)
{
    const char* p = cursor;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* start = p;
    while (*p && *p != '\t' && *p != '\n' && *p != ' ')
        ++p;
    cursor = p;
    return std::string(start, p);
}

// Reads the bytes directly because a FEN placement such as "8/8/8" contains slashes, which the
// lexeme reader would refuse or take for comments. More text must follow the word: the cursor ends
// on the next non-blank, and reaching the end throws.
std::string GetNextFenWord(const char*& cursor)
{
    const char* p = SkipBlanks(cursor);
    if (!*p)
        throw std::string("Unexpected end of file.");
    const char* start = p;
    while (IsLexAlnum(*p) || *p == '/')
        ++p;
    std::string word(start, p);
    p = SkipBlanks(p);
    if (!*p)
        throw std::string("Unexpected end of file.");
    cursor = p;
    return word;
}

// Only peeks: the pointer is passed by value, so the caller's cursor does not move.
bool IsAtClosingBrace(const char* cursor)
{
    while (*cursor == '\t' || *cursor == '\n' || *cursor == ' ')
        ++cursor;
    return *cursor == '}';
}

// Returns false, with the cursor restored and the move untouched, when the next lexeme cannot
// start a move because of its length. After that the text is taken to be a move, and a malformed
// one throws.
bool ParseMove(const TChessboard& board, const char*& cursor, TMove& move, bool bWhite)
{
    const char* const saved = cursor;
    std::string lexem = GetNextTrimmedLexem(cursor, true, false);
    if (lexem != "0" && lexem.size() != 2 && lexem.size() != 3) {
        cursor = saved;
        return false;
    }
    move = TMove{};
    if (lexem == "0") {
        if (GetNextTrimmedLexem(cursor, true, false) != "-")
            throw std::string("Hyphen expected.");
        std::string zero = GetNextTrimmedLexem(cursor, true, false);
        if (zero != "0")
            throw std::string("Incorrect castling symbol: ") + zero;
        // Squares 4 and 60 are E1 and E8. Short castling adds 2 (G1 = 6, G8 = 62), long castling
        // subtracts 2 (C1 = 2, C8 = 58).
        const BYTE kingFrom = bWhite ? 4 : 60;
        // Only a second hyphen tells "0-0-0" from "0-0". The lookahead may meet the end of the
        // text, and any other lexeme is put back for the next reader.
        const char* beforeLong = cursor;
        if (GetNextTrimmedLexem(cursor, false, false) == "-") {
            zero = GetNextTrimmedLexem(cursor, true, false);
            if (zero != "0")
                throw std::string("Incorrect castling symbol: ") + zero;
            move.from = kingFrom;
            move.to = static_cast<BYTE>(kingFrom - 2);
        } else {
            cursor = beforeLong;
            move.from = kingFrom;
            move.to = static_cast<BYTE>(kingFrom + 2);
        }
        return true;
    }

    int from = 0;
    lexem = UpperAscii(lexem);
    if (!ReadSquareElement(lexem, from))
        throw std::string("Invalid 'from' position: ") + lexem;
    const std::string separator = GetNextTrimmedLexem(cursor, true, false);
    if (separator != "-" && separator != ":")
        throw std::string("Invalid lexem encountered: ") + separator;
    std::string toElement = UpperAscii(GetNextTrimmedLexem(cursor, true, false));
    int to = 0;
    // The to element is a square and an optional promotion letter, never a leading piece letter.
    if ((toElement.size() != 2 && toElement.size() != 3) || !ReadSquareElement(toElement.substr(0, 2), to))
        throw std::string("Invalid 'to' position: ") + toElement;
    move.from = static_cast<BYTE>(from);
    move.to = static_cast<BYTE>(to);
    // In "E7-E8Q" the to element is "E8Q": its first two characters give square 60 and the third
    // the promotion piece.
    if (toElement.size() == 3)
        move.flags = FigureLetterToType(toElement[2]);
    return true;
}

// Reads one move and its bracketed note: "e2-e4[best] e7-e5" gives "e2-e4" with "best", then
// "e7-e5" with an empty note. The note counts only when '[' directly follows the move.
bool GetNextVariantMove(const wchar_t*& cursor, std::wstring& moveText, std::wstring& annotation)
{
    const wchar_t* p = cursor;
    for (;;) {
        if (*p == 0 || *p == L'\n') {
            cursor = p;
            return false;
        }
        // The range test must come before the narrowing cast: U+0141 cut to one byte would be
        // 0x41, the letter 'A'.
        if (*p < 128 && IsLexAlnum(static_cast<char>(*p)))
            break;
        ++p;
    }
    const wchar_t* start = p;
    // A line feed ends the moves, so it also ends the last token.
    while (*p && *p != L' ' && *p != L'[' && *p != L'\n')
        ++p;
    moveText.assign(start, p);
    annotation.clear();
    if (*p == L'[') {
        const wchar_t* noteStart = ++p;
        // Spaces and line feeds belong to the note; without a closing bracket it runs to the end
        // of the text.
        while (*p && *p != L']')
            ++p;
        annotation.assign(noteStart, p);
        if (*p == L']')
            ++p;
    }
    cursor = p;
    return true;
}

namespace {

// Every separator ends a piece (so two in a row give an empty one); a last
// piece is kept only when it is not empty.
template <class String>
void SplitOn(const String& text, std::vector<String>& pieces, typename String::value_type separator)
{
    // With a space as separator, "a  b " gives "a", an empty piece and "b".
    pieces.clear();
    String piece;
    for (auto c : text) {
        if (c == separator) {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
}

} // namespace

void SplitString(const std::string& text, std::vector<std::string>& pieces)
{
    SplitOn(text, pieces, ' ');
}

void SplitWideString(const std::wstring& text, std::vector<std::wstring>& pieces, wchar_t separator)
{
    SplitOn(text, pieces, separator);
}

// The variant is assigned only after the whole text has been parsed, so an exception leaves it as
// it was.
void FromText(TProblemVariant& variant, const std::wstring& text, bool bLocaliseMainName)
{
    std::wstring name;
    std::size_t movesStart = 0;
    const std::size_t open = text.find(L'{');
    const std::size_t close = text.find(L'}');
    // For "{Main} e2-e4" the braces are at 0 and 5, so the name is the 4 characters from index 1
    // and the moves start at 6. If either brace is missing, the name stays empty and the scan
    // starts at 0.
    if (open != std::wstring::npos && close != std::wstring::npos) {
        if (close < open)
            throw std::string("Invalid variant text: '}' before '{'.");
        name = text.substr(open + 1, close - open - 1);
        movesStart = close + 1;
    }
    if (bLocaliseMainName) {
        // A name equal to one of the listed main names is replaced by the one for the current
        // language; other names are kept.
        for (const wchar_t* mainName : g_mainVariantNames)
            if (name == mainName) {
                name = MainVariantName(engine_settings::LanguageId);
                break;
            }
    }

    std::vector<TVariantMove> moves;
    const wchar_t* cursor = text.c_str() + movesStart;
    std::wstring token;
    std::wstring annotation;
    // Counting from 1 makes the flag passed to ParseMoveText true for the first, third and later
    // odd moves, and false for the even ones.
    for (int count = 1; GetNextVariantMove(cursor, token, annotation); ++count) {
        TVariantMove record;
        record.m_text = WideToUtf8(token);
        ParseMoveText(record.m_move, record.m_text.c_str(), (count & 1) != 0);
        record.m_annotation = annotation;
        moves.push_back(std::move(record));
    }
    variant.m_name = std::move(name);
    variant.m_moves = std::move(moves);
}
