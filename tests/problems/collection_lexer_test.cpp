/*
 * Drives the collection's text readers over short literals and compares what they return, where
 * they leave the cursor and what they throw. The lexeme, FEN and move readers share one
 * convention: the caller's pointer is passed in and moved past what was read, so consecutive calls
 * continue through the text and a new check needs the pointer set again. Higher levels, ParseMove
 * for solution moves and FromText for whole variants, are tested after the lexemes. Most failures
 * are thrown as std::string, which lets the tests compare exact messages.
 */
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "board/chessboard.h"
#include "engine/engine_settings.h"
#include "problems/chess_problem.h"
#include "problems/collection_lexer.h"
#include "problems/variants.h"

namespace {

// Every lexeme of a text, read without exceptions at the end.
std::vector<std::string> Lexemes(const char* text, bool bKeepDirectives = false)
{
    std::vector<std::string> out;
    const char* cursor = text;
    // An empty lexeme is the end mark here: with the second argument false, running out of text
    // returns "" instead of throwing.
    for (std::string lexem = GetNextLexem(cursor, false, bKeepDirectives); !lexem.empty();
         lexem = GetNextLexem(cursor, false, bKeepDirectives))
        out.push_back(lexem);
    return out;
}

// Only std::string is caught, so an exception of another type leaves the helper and fails the
// test. The fixed text for a normal return makes a missing throw show up as a message mismatch.
std::string ThrownText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::string& message) {
        return message;
    }
    return "(nothing thrown)";
}

TEST(CollectionLexer, SplitsIdentifiersSymbolsAndSkipsComments)
{
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    // Digits, letters and '^' stay together in one lexeme ("8^2", "12a"), while '#', brackets and
    // commas stand alone. The byte 0xA0 is skipped like a blank.
    const Case cases[] = {
        {"/* a */12", {"12"}},
        {"/*/ 5", {"5"}}, // the '*' of the opening closes it
        {"/**/6", {"6"}},
        {"// note\n5", {"5"}},
        {"THREADS 8^2", {"THREADS", "8^2"}},
        {"#3", {"#", "3"}},
        {"s#2", {"s", "#", "2"}},
        {"SH_KEYFIELD ( e4 , e5 )", {"SH_KEYFIELD", "(", "e4", ",", "e5", ")"}},
        {"12a\t\r\n\xA0{", {"12a", "{"}},
        {"\xC5\x82x", {"\xC5", "\x82", "x"}}, // bytes from 0x80 up are never letters
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lexemes(c.text), c.expected) << c.text;
}

TEST(CollectionLexer, ReportsTheEndOnlyWhenAsked)
{
    const char* cursor = "/* a";
    EXPECT_EQ(GetNextLexem(cursor, false, false), "");
    cursor = "/* a";
    EXPECT_EQ(ThrownText([&] { GetNextLexem(cursor, true, false); }), "Unexpected end of file before comment closed.");
    cursor = "   ";
    EXPECT_EQ(ThrownText([&] { GetNextLexem(cursor, true, false); }), "Unexpected end of file.");
    cursor = "// comment without line feed";
    EXPECT_EQ(GetNextLexem(cursor, false, false), "");
    // A null cursor counts as an empty text and gives "", even though the end was asked to throw.
    const char* nullCursor = nullptr;
    EXPECT_EQ(GetNextLexem(nullCursor, true, false), "");
}

TEST(CollectionLexer, LoneSlashAlwaysThrows)
{
    // The slash ends the lexeme "a" without being consumed, so it is the second call that fails.
    // It throws although the flag is false, as that flag covers only the end of the text.
    const char* cursor = "a/b";
    EXPECT_EQ(GetNextLexem(cursor, false, false), "a");
    EXPECT_EQ(ThrownText([&] { GetNextLexem(cursor, false, false); }), "Unexpected lexem (slash).");
}

TEST(CollectionLexer, DeliversDirectiveLinesWhenAsked)
{
    const char* text = "//#TAGS\r\n//@sortindications: e4\n//@other\n//!VARIANTS";
    const char* cursor = text;
    // A directive runs up to the line feed, so the raw reader keeps the carriage return of a CR LF
    // line and the trimmed reader drops it.
    EXPECT_EQ(GetNextLexem(cursor, false, true), "//#TAGS\r");
    cursor = text;
    EXPECT_EQ(GetNextTrimmedLexem(cursor, false, true), "//#TAGS");
    EXPECT_EQ(GetNextTrimmedLexem(cursor, false, true), "//@sortindications: e4");
    EXPECT_EQ(GetNextTrimmedLexem(cursor, false, true), "//!VARIANTS"); // "//@other" is dropped
    EXPECT_EQ(*cursor, '\0');
    // Without the directive flag the same lines are plain comments and yield no lexemes.
    EXPECT_TRUE(Lexemes(text, false).empty());
}

TEST(CollectionLexer, IdentifierAndFenReaders)
{
    const char* cursor = " :";
    EXPECT_EQ(ThrownText([&] { GetNextIdentifier(cursor); }), "Alphanumeric identifier expected. Found: :");

    // The field reader stops on the blank after the field, whereas the word reader below also
    // skips the blanks that follow and stops on the next character. That is why a FEN word with
    // nothing but blanks behind it is an error.
    cursor = "\t 8/8/8/8/8/8/8/K6k w - -";
    EXPECT_EQ(GetNextFenField(cursor), "8/8/8/8/8/8/8/K6k");
    EXPECT_EQ(*cursor, ' ');

    cursor = "\n 4k3/8/8/8/8/8/8/4K3 w }";
    EXPECT_EQ(GetNextFenWord(cursor), "4k3/8/8/8/8/8/8/4K3");
    EXPECT_EQ(*cursor, 'w');
    cursor = "4k3/8/8/8/8/8/8/4K3  ";
    EXPECT_EQ(ThrownText([&] { GetNextFenWord(cursor); }), "Unexpected end of file.");

    EXPECT_TRUE(IsAtClosingBrace(" \t\n }"));
    EXPECT_FALSE(IsAtClosingBrace(" ke8 }"));
}

TEST(CollectionLexer, ParseMoveReadsTheSolutionNotation)
{
    struct Case {
        const char* text;
        bool bWhite;
        int from, to, promotion;
        const char* rest; // what the cursor is left on
    };
    // Squares count from a1 = 0 as rank * 8 + file: e2 is 1 * 8 + 4 = 12 and e4 is 3 * 8 + 4 = 28.
    // Castling is stored as the king's move, with bWhite choosing the rank: 0-0-0 is 4 to 2 for
    // White and 60 to 58 for Black. After "0-0" the look for a third zero must not consume the
    // blank before e2.
    const Case cases[] = {
        {"e2-e4", true, 12, 28, 0, ""},
        {"Ng1:f3", true, 6, 21, 0, ""},
        {"e7-e8Q", true, 52, 60, TYPE_QUEEN, ""},
        {"0-0 e2", false, 60, 62, 0, " e2"},
        {"0-0-0", true, 4, 2, 0, ""},
        {"0-0-0", false, 60, 58, 0, ""},
    };
    TChessboard board;
    for (const Case& c : cases) {
        const char* cursor = c.text;
        TMove move;
        ASSERT_TRUE(ParseMove(board, cursor, move, c.bWhite)) << c.text;
        EXPECT_EQ(move.from, c.from) << c.text;
        EXPECT_EQ(move.to, c.to) << c.text;
        EXPECT_EQ(move.flags, c.promotion) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
    // A closing brace or a section word ends the moves by returning false, not by throwing. At the
    // brace even the leading blank stays unread, so the caller can go on from the same place.
    const char* cursor = " }";
    TMove move;
    EXPECT_FALSE(ParseMove(board, cursor, move, true));
    EXPECT_STREQ(cursor, " }");
    cursor = "Solution:";
    EXPECT_FALSE(ParseMove(board, cursor, move, true));
}

TEST(CollectionLexer, ParseMoveErrors)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Bad squares are reported in upper case and as the whole lexeme, hence KE4 for "Ke4". A
    // letter behind a valid target square is taken as a promotion instead, so "e8X" fails on X
    // alone.
    const Case cases[] = {
        {"i2-e4", "Invalid 'from' position: I2"},
        {"e2 e4", "Invalid lexem encountered: e4"},
        {"e2-e9", "Invalid 'to' position: E9"},
        {"e2-Ke4", "Invalid 'to' position: KE4"},
        {"e7-e8X", "Unknown figure letter: X"},
        {"0 0", "Hyphen expected."},
        {"0-1", "Incorrect castling symbol: 1"},
        {"0-0-1", "Incorrect castling symbol: 1"},
        {"e2-", "Unexpected end of file."},
    };
    TChessboard board;
    for (const Case& c : cases) {
        const char* cursor = c.text;
        TMove move;
        EXPECT_EQ(ThrownText([&] { ParseMove(board, cursor, move, true); }), c.message) << c.text;
    }
}

TEST(CollectionLexer, VariantMovesAndAnnotations)
{
    const wchar_t* cursor = L"e2-e4 e7-e5[good move] Ng1-f3\nNb8-c6";
    std::wstring move;
    std::wstring note;
    std::vector<std::pair<std::wstring, std::wstring>> read;
    // Both strings are reused by each read, so the empty note of Ng1-f3 also shows that the note
    // of e7-e5 does not linger.
    while (GetNextVariantMove(cursor, move, note))
        read.emplace_back(move, note);
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"e2-e4", L""}, {L"e7-e5", L"good move"}, {L"Ng1-f3", L""}};
    EXPECT_EQ(read, expected); // the line feed ends the moves
}

TEST(CollectionLexer, VariantTextReadsNameAndMoves)
{
    const int savedLanguage = engine_settings::LanguageId;
    // With language 0 and the last argument true, "Main variant" is stored under its Polish name.
    engine_settings::LanguageId = 0;
    TProblemVariant variant;
    FromText(variant, L"{Main variant} e2-e4 e7-e5[good] Ng1-f3", true);
    EXPECT_EQ(variant.m_name, L"Wariant główny");
    ASSERT_EQ(variant.m_moves.size(), 3u);
    EXPECT_EQ(variant.m_moves[1].m_text, "e7-e5");
    EXPECT_EQ(variant.m_moves[1].m_annotation, L"good");
    EXPECT_EQ(variant.m_moves[1].m_move.from, 52);
    EXPECT_EQ(variant.m_moves[2].m_move.to, 21);
    engine_settings::LanguageId = savedLanguage;

    // Reading into the filled variant replaces it: the name becomes empty and two moves remain,
    // not five.
    FromText(variant, L"e2-e4 e7-e5", false);
    EXPECT_EQ(variant.m_name, L"");
    EXPECT_EQ(variant.m_moves.size(), 2u);

    // This failure is a ChessException, which ThrownText would not catch. The next one, braces in
    // the wrong order, is a std::string again.
    EXPECT_THROW(FromText(variant, L"{x} e2-e4 [note]", false), ChessException);
    EXPECT_EQ(ThrownText([&] { FromText(variant, L"}x{ e2-e4", false); }), "Invalid variant text: '}' before '{'.");
    EXPECT_EQ(variant.m_moves.size(), 2u); // a failed read leaves the variant as it was
}

TEST(CollectionLexer, SplitKeepsEmptyPiecesBetweenSeparators)
{
    std::vector<std::string> pieces;
    // Two blanks in a row enclose an empty piece, but the blank at the end adds none. The vector
    // is reused to show that each call discards the earlier pieces, even when the text is empty.
    SplitString("a  b ", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "", "b"}));
    SplitString("", pieces);
    EXPECT_TRUE(pieces.empty());
    SplitString(" a", pieces);
    EXPECT_EQ(pieces, (std::vector<std::string>{"", "a"}));

    std::vector<std::wstring> wide;
    SplitWideString(L"x,,y", wide, L',');
    EXPECT_EQ(wide, (std::vector<std::wstring>{L"x", L"", L"y"}));
}

} // namespace
