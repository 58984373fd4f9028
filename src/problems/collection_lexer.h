// Lexeme readers shared by the collection file and the clipboard problem text.
//
// Every reader takes a cursor into a NUL-terminated 8-bit text by reference and
// moves it past what it consumed; none keeps state between calls. Errors are
// thrown as narrow std::string messages without a position: the callers add
// where the text came from.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "board/chessboard.h"

// Tab, line feed, carriage return, space and the no-break space byte.
constexpr bool IsLexBlank(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u == 9 || u == 10 || u == 13 || u == 32 || u == 0xA0;
}
// ASCII only: bytes from 0x80 up are never letters.
constexpr bool IsLexLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool IsLexDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsLexAlnum(char c) { return IsLexLetter(c) || IsLexDigit(c); }

// The next lexeme: an identifier (letters, digits, '^', '_'), a directive line
// ("//!", "//#", "//@SortIndications") when bKeepDirectives is set, or one byte.
// Comments are skipped. At the end of the text: throws "Unexpected end of file."
// when bThrowAtEnd is set, else returns an empty string.
std::string GetNextLexem(const char*& cursor, bool bThrowAtEnd, bool bKeepDirectives);
// As GetNextLexem, cut before the first carriage return.
std::string GetNextTrimmedLexem(const char*& cursor, bool bThrowAtEnd, bool bKeepDirectives);
// An identifier; anything else throws "Alphanumeric identifier expected. Found: ".
std::string GetNextIdentifier(const char*& cursor);

// Longest piece of a word of the text that a message repeats.
inline constexpr std::size_t kShownWordBytes = 80;
// A word as a message repeats it: whole when short, else its first
// kShownWordBytes bytes (not cutting a UTF-8 character), "..." and its
// length in bytes.
std::string ShownWord(const std::string& word);
// The run of bytes up to the next tab, line feed, space or end, after leading
// spaces and tabs; may be empty.
std::string GetNextFenField(const char*& cursor);
// The run of letters, digits and '/' after leading blanks; the cursor is left on
// the next non-blank byte.
std::string GetNextFenWord(const char*& cursor);
// True when the first byte that is not a tab, line feed or space is '}'.
bool IsAtClosingBrace(const char* cursor);

// A move in solution notation (e2-e4, Ng1:f3, e7-e8Q, 0-0, 0-0-0) from the wide
// variant text: one token and its bracketed annotation. False at the end of the
// moves (end of text or a line feed before the next token).
bool GetNextVariantMove(const wchar_t*& cursor, std::wstring& moveText, std::wstring& annotation);

// Pieces between single spaces; the text after the last space only when it is
// not empty.
void SplitString(const std::string& text, std::vector<std::string>& pieces);
void SplitWideString(const std::wstring& text, std::vector<std::wstring>& pieces, wchar_t separator);

class TProblemVariant;
// Reads the text form of a stored variant ("{name} e2-e4 e7-e5[note] ...") into
// the variant, replacing its name and moves. Without both braces the name is
// empty. With bLocaliseMainName a main-variant name in any language becomes
// that of the current language. Move errors pass through as ChessException;
// a '}' before the first '{' is refused with a narrow string.
void FromText(TProblemVariant& variant, const std::wstring& text, bool bLocaliseMainName);

// Reads one move of a collection's move list; looks at no square of the position.
bool ParseMove(const TChessboard& board, const char*& cursor, TMove& move, bool bWhite);
