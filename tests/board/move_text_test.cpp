// Long and short move notation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/board_builder.h"
#include "board/move_text.h"
#include "board/position_flags.h"
#include "support/board_perft.h"
#include "platform/program_settings.h"
#include "board/make_move.h"


namespace {

// Goes by square names, so Move("e2", "e4") holds 12 and 28. The flags carry the promotion type
// and the key is left at 0.
TMove Move(const char* from, const char* to, BYTE flags = 0)
{
    return TMove{static_cast<BYTE>(Sq(from)), static_cast<BYTE>(Sq(to)), flags, 0};
}

// Piece and capture are passed in because the move record holds neither, so a case can pair a move
// with a man no board would have there.
std::string LongText(const TMove& m, BYTE piece, bool capture)
{
    char buffer[kMoveTextSize];
    MoveToText(m, buffer, piece, capture);
    return buffer;
}

// Plays one move from a FEN root and answers the short text of that move.
std::string ShortTextAfter(const std::string& fen, const char* from, const char* to, BYTE flags = 0)
{
    perft::TBoardRoot root;
    // Failures come back as words because gtest's ASSERT macros work only in functions returning
    // void. No case expects these words, so a bad position or a refused move shows up as a text
    // mismatch.
    if (!perft::SetUp(root, fen, 2))
        return "bad fen";
    TChessboard* child = perft::ChildSlot(root.board);
    TMove m = Move(from, to, flags);
    if (!perft::MakeOnBoard(*child, m))
        return "refused";
    char buffer[kShortMoveTextSize];
    // The text is asked of the board after the move, which by then no longer shows the man that
    // was taken.
    child->LastMoveToShortText(buffer);
    return buffer;
}

} // namespace

TEST(MoveText, LongForm)
{
    struct Case {
        TMove move;
        BYTE piece;
        bool capture;
        const char* text;
    };
    // A king step of two files reads as castling for either colour. Equal squares give "-"
    // whatever the piece and capture arguments say, an empty piece prints as E, and a from-square
    // of 64, one past h8, gives an empty text.
    const Case cases[] = {
        {Move("e1", "g1"), WHITE_KING, false, "0-0"},
        {Move("e1", "c1"), WHITE_KING, false, "0-0-0"},
        {Move("e8", "c8"), BLACK_KING, false, "0-0-0"},
        {Move("e1", "e2"), WHITE_KING, false, "Ke1-e2"},
        {Move("e7", "e8", TYPE_KNIGHT), WHITE_KING, false, "e7-e8N"}, // promotion wins over the piece argument
        {Move("e7", "d8", TYPE_QUEEN), WHITE_PAWN, true, "e7:d8Q"},
        {Move("e2", "e4"), WHITE_PAWN, false, "e2-e4"},
        {Move("e5", "d6"), WHITE_PAWN, true, "e5:d6"},
        {Move("g1", "f3"), WHITE_KNIGHT, false, "Ng1-f3"},
        {Move("d1", "d8"), BLACK_ROOK, true, "Rd1:d8"},
        {Move("e4", "e4"), WHITE_QUEEN, true, "-"},
        {Move("e4", "f5"), PIECE_EMPTY, false, "Ee4-f5"},
        {TMove{64, 3, 0, 0}, WHITE_ROOK, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LongText(c.move, c.piece, c.capture), c.text) << c.text;
}

// Castling text names no squares, so the colour argument supplies them: "0-0" for Black is 60 to
// 62, "0-0-0" for White is 4 to 2. Case and outer spaces do not matter, x and : are both taken as
// capture marks, and S means a knight just as N does, giving 16.
TEST(MoveText, ParseLongForm)
{
    struct Case {
        const char* text;
        bool white;
        int from, to, flags;
    };
    const Case cases[] = {
        {"Ng1-f3", true, 6, 21, 0},     {"g1xf3", true, 6, 21, 0}, {"e7-e8q", true, 52, 60, 12},
        {"e7-e8N", true, 52, 60, 16},   {"0-0", false, 60, 62, 0}, {"0-0-0", true, 4, 2, 0},
        {" e2-e4 ", true, 12, 28, 0},   {"E2-E4", true, 12, 28, 0}, {"h7:g8S", false, 55, 62, 16},
    };
    for (const auto& c : cases) {
        // The key starts at 99 so that the check for 0 below proves the parser clears it.
        TMove m{0, 0, 0, 99};
        ParseMoveText(m, c.text, c.white);
        EXPECT_EQ(m.from, c.from) << c.text;
        EXPECT_EQ(m.to, c.to) << c.text;
        EXPECT_EQ(m.flags, c.flags) << c.text;
        EXPECT_EQ(m.key, 0) << c.text;
    }
}

TEST(MoveText, ParseErrors)
{
    struct Case {
        const char* text;
        const char* message;
        bool plainString;
    };
    // "e2e4" and "e2-e" both have four characters, yet only the first is refused for its length.
    // The second fails on its last character, which is read as a figure letter.
    const Case cases[] = {
        {"", "Empty string", false},
        {"e2e4", "Improper string length", false},
        {"e2-e4-e5", "Improper string length", false},
        {"e7-e8X", "Unknown figure letter: X", true},
        {"e2-e", "Unknown figure letter: e", true},
        {"12-e4", "Improper full description of move", false},
        // Only real squares: files a-h, ranks 1-8.
        {"i2-i4", "Improper full description of move", false},
        {"a0-a1", "Improper full description of move", false},
        {"a7-a9", "Improper full description of move", false},
        {"z1-a1", "Improper full description of move", false},
    };
    for (const auto& c : cases) {
        TMove m{};
        // This stays in place when nothing is thrown, and it matches none of the expected
        // messages.
        std::string caught = "nothing";
        try {
            ParseMoveText(m, c.text, true);
        } catch (const ChessException& e) {
            // The parser throws two unrelated types. Catching the wrong one yields a type name
            // instead of the message, so each case checks the type as well as the wording.
            caught = c.plainString ? "ChessException" : e.m_strMessage;
        } catch (const std::string& s) {
            caught = c.plainString ? s : "plain string";
        }
        EXPECT_EQ(caught, c.message) << '"' << c.text << '"';
    }
}

TEST(MoveText, PrintedForm)
{
    // The board supplies the piece letter and the capture mark. d6 is empty here, so "e5:d6" comes
    // from the pawn changing file, as in an en passant capture.
    auto board = testboard::MakeBoard({{"e8", BLACK_KING}, {"a8", BLACK_ROOK}, {"e5", WHITE_PAWN}, {"b1", WHITE_KNIGHT}});
    char buffer[kPrintedMoveTextSize];
    PrintMoveText(Move("e8", "c8"), buffer, board.m_aBoard);
    EXPECT_STREQ(buffer, "0-0-0");
    PrintMoveText(Move("e5", "d6"), buffer, board.m_aBoard);
    EXPECT_STREQ(buffer, "e5:d6");
    PrintMoveText(Move("b1", "c3"), buffer, board.m_aBoard);
    EXPECT_STREQ(buffer, "Nb1-c3");
    // With no board the mover is unknown, so the same move loses its capture mark. A promotion
    // letter still appears, since it comes from the flags.
    PrintMoveText(Move("e5", "d6"), buffer, nullptr);
    EXPECT_STREQ(buffer, "e5-d6");
    PrintMoveText(Move("e7", "e8", TYPE_ROOK), buffer, nullptr);
    EXPECT_STREQ(buffer, "e7-e8R");
}

// Numbered moves: with the line flag a line feed first and after each move,
// without it the moves one after another; an empty list with the flag is one line feed.
TEST(MoveText, NumberedListWithAndWithoutLines)
{
    auto board = testboard::MakeBoard({{"e8", BLACK_KING}, {"e5", WHITE_PAWN}, {"b1", WHITE_KNIGHT}});
    // Both moves are read against the same unchanged board. They are both White moves, and each
    // gets its own number.
    const TMove moves[] = {Move("b1", "c3"), Move("e5", "e6")};
    struct Case {
        std::size_t count;
        bool bLines;
        const char* expected;
    };
    // Without the line flag there is no separator at all, not even a space, so "c3" runs straight
    // into "2.".
    for (const Case c : {Case{2, true, "\n1. Nb1-c3\n2. e5-e6\n"}, Case{2, false, "1. Nb1-c32. e5-e6"},
                         Case{0, true, "\n"}, Case{0, false, ""}})
        EXPECT_EQ(PrintNumberedMoveList(moves, c.count, c.bLines, board.m_aBoard), c.expected) << c.count << c.bLines;
}

TEST(MoveText, LastMoveLongForm)
{
    perft::TBoardRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4k3/8/8/3p4/4P3/8/8/4K1N1 w - - 0 1", 2));
    TChessboard* child = perft::ChildSlot(root.board);
    TMove m = Move("e4", "d5");
    ASSERT_EQ(MakePlainWhiteMove(*child, m), WHITE_MOVE_MADE);
    // The capture mark must survive the move: the child has White's pawn on d5 and the black pawn
    // is gone.
    const auto [move, text] = child->GetLastMoveWithText();
    EXPECT_EQ(text, "e4:d5");
    EXPECT_EQ(move.to, Sq("d5"));
}

TEST(MoveText, ShortForm)
{
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        BYTE flags;
        const char* text;
    };
    // One rival on another file adds the file (b1 against f1 gives "Nbd2"), and one on the same
    // file adds the rank ("R1e3"). Two rivals, b3 and f1, bring the full square and a dash. A lone
    // pawn capture is "ed5", but with a rival pawn on c4 it becomes "e:d5".
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1", "d2", 0, "Nbd2"},
        {"3k4/8/8/4R3/8/8/8/4R1K1 w - - 0 1", "e1", "e3", 0, "R1e3"},
        {"4k3/8/8/8/8/1N6/8/1N2KN2 w - - 0 1", "b1", "d2", 0, "Nb1-d2"},
        // The knight on f3 is pinned by the bishop on d5: no rival.
        {"k7/8/8/3b4/8/5N2/8/1N5K w - - 0 1", "b1", "d2", 0, "Nd2"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 0, "ed5"},
        {"4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1", "e4", "d5", 0, "e:d5"},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1", "f3", 0, "Nf3"},
        {"4k3/8/8/3p4/8/8/8/4K1N1 w - - 0 1", "e1", "e2", 0, "Ke2"},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", 0, "0-0"},
        {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1", "c1", 0, "0-0-0"},
        {"3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7", "d8", TYPE_KNIGHT, "ed8N"},
        {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7", "a8", TYPE_QUEEN, "a8Q"},
        {"4k3/8/8/4p3/8/5N2/8/4K3 w - - 0 1", "f3", "e5", 0, "N:e5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortTextAfter(c.fen, c.from, c.to, c.flags), c.text) << c.fen;
}

TEST(MoveText, DefencesAfterTheLastMove)
{
    // The language is a global shared with other tests, so it is put back at the end.
    const int savedLanguage = engine_settings::LanguageId;
    engine_settings::LanguageId = 1;
    perft::TBoardRoot root;
    ASSERT_TRUE(perft::SetUp(root, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 1));
    // The text depends on the plies left: 0 gives the last-move sentence, while 2 gives nothing.
    root.board.m_shPliesLeft = 0;
    EXPECT_EQ(root.board.GetDefencesText(), L"Last move, no mate. ");
    root.board.m_shPliesLeft = 2;
    EXPECT_EQ(root.board.GetDefencesText(), L"");

    perft::TBoardRoot checked;
    ASSERT_TRUE(perft::SetUp(checked, "7k/5Q2/8/8/8/8/8/4K3 w - - 0 1", 1));
    TChessboard* child = perft::ChildSlot(checked.board);
    // The queen on g7 has no defender, since the white king is on e1. She covers g8 and h7, so
    // taking her is the only reply.
    TMove m = Move("f7", "g7");
    ASSERT_EQ(MakePlainWhiteMove(*child, m), WHITE_MOVE_MADE); // Qg7+: only Kxg7
    child->m_shPliesLeft = 0;
    EXPECT_EQ(child->GetDefencesText(), L"Last move, no mate. Defence: Kh8:g7");
    // Only the setting changes between the two calls, so the text must be built anew each time in
    // the current language.
    engine_settings::LanguageId = 0;
    EXPECT_EQ(child->GetDefencesText(), L"Ostatni ruch, brak mata. Obrona: Kh8:g7");
    engine_settings::LanguageId = savedLanguage;
}

// The mark after a White move: a mate, a double check, a check, or a stalemate of
// Black, who in one-colour play always has the pass and so is never stalemated.
TEST(MoveText, MarkAfterAMoveCountsBlacksPassInOneColourPlay)
{
    struct Case {
        const char* fen; // Black to move
        BYTE oneColour;
        const char* mark;
    } cases[] = {
        {"7k/5K2/6Q1/8/8/8/8/8 b - - 0 1", ONE_COLOUR_OFF, "="},          // Kh8 has no square: stalemate
        {"7k/5K2/6Q1/8/8/8/8/8 b - - 0 1", ONE_COLOUR_LIGHT_SQUARES, ""}, // the pass is left
        {"7k/5K2/6Q1/8/8/8/8/8 b - - 0 1", ONE_COLOUR_DARK_SQUARES, ""},
        {"6Qk/5K2/8/8/8/8/8/8 b - - 0 1", ONE_COLOUR_LIGHT_SQUARES, "x"}, // Qg8 mates: no pass in check
        {"7k/8/5K2/8/8/8/8/7Q b - - 0 1", ONE_COLOUR_OFF, "+"},
    };
    // The root itself stands for the position after White's move, so no move is played. In the
    // last case g8 is free for the king, which makes it a check and not a mate.
    for (const Case& c : cases) {
        perft::TBoardRoot root;
        ASSERT_TRUE(perft::SetUp(root, c.fen, 2)) << c.fen;
        // The mode has to be set before the mark is asked for, because it decides whether Black
        // has a pass: the same position gives "=" with it off and no mark with it on.
        SetOneColourMode(root.board, c.oneColour);
        EXPECT_EQ(MoveMarkAfter(root.board), c.mark) << c.fen << " " << int(c.oneColour);
    }
}
