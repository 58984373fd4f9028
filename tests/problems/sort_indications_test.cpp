/*
 * Reads textual move descriptions into sort indications, writes them back, and matches them
 * against played lines. The first tests feed single descriptions and whole lists to the parser,
 * and expect bad input to throw a std::string and leave an earlier map as it was. Groups are keyed
 * by move number, with 0 for descriptions that name none, and the history tests rely on that key.
 * Those tests play real moves on a chain of boards linked by parent pointers, then ask whether
 * White's earlier moves fit their groups before the candidate counts as matched.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/engine_settings.h"
#include "problems/chess_problem.h"
#include "problems/sort_indications.h"
#include "support/squares.h"

namespace {


std::string ParseError(const std::string& text)
{
    // Only a std::string is caught, so an exception of another type reaches the test framework and
    // fails the test. A text that parses returns "no error", which no expected message equals.
    TSortIndication r;
    try {
        ParseSortIndication(r, text);
    } catch (const std::string& e) {
        return e;
    }
    return "no error";
}

} // namespace

TEST(SortIndications, DescriptionsReadIntoTheirFields)
{
    // 255 in from or separator means the text left it open. The separator is 1 for ':', 0 for '>'
    // and castling, and 255 for '-' or none, so "Ng1-f3" says nothing about a capture. Castling
    // gets squares 4 and 6 (e1, g1) or 4 and 2, with piece 0 because no letter was given.
    struct Case {
        const char* text;
        BYTE piece, from, to, separator, checks, promotion;
        std::int16_t number;
        BYTE tilde;
    };
    const Case cases[] = {
        {"1.Ng1-f3+", WHITE_KNIGHT, BYTE(Sq("g1")), BYTE(Sq("f3")), 255, 1, 0, 1, 0},
        {"~2.e4", 0, 255, BYTE(Sq("e4")), 255, 0, 0, 2, 1},
        {"0-0", 0, 4, 6, 0, 0, 0, 0, 0},
        {"0-0-0++", 0, 4, 2, 0, 2, 0, 0, 0},
        {"Qd1:h5", WHITE_QUEEN, BYTE(Sq("d1")), BYTE(Sq("h5")), 1, 0, 0, 0, 0},
        {"E7>E8Q", 0, BYTE(Sq("e7")), BYTE(Sq("e8")), 0, 0, TYPE_QUEEN, 0, 0},
        {"  3. Ra1-a8  ", WHITE_ROOK, BYTE(Sq("a1")), BYTE(Sq("a8")), 255, 0, 0, 3, 0},
        {"Sf3", WHITE_KNIGHT, 255, BYTE(Sq("f3")), 255, 0, 0, 0, 0},
        {":d5", 0, 255, BYTE(Sq("d5")), 1, 0, 0, 0, 0},
        {"-3.c4", 0, 255, BYTE(Sq("c4")), 255, 0, 0, -3, 0},
    };
    for (const auto& c : cases) {
        TSortIndication r;
        // An assertion, so that the fields of a description that failed to parse are never
        // compared.
        ASSERT_NO_THROW(ParseSortIndication(r, c.text)) << c.text;
        EXPECT_EQ(r.piece, c.piece) << c.text;
        EXPECT_EQ(r.from, c.from) << c.text;
        EXPECT_EQ(r.to, c.to) << c.text;
        EXPECT_EQ(r.separator, c.separator) << c.text;
        EXPECT_EQ(r.checks, c.checks) << c.text;
        EXPECT_EQ(r.promotion, c.promotion) << c.text;
        EXPECT_EQ(r.moveNumber, c.number) << c.text;
        EXPECT_EQ(r.tilde, c.tilde) << c.text;
    }
}

TEST(SortIndications, MalformedDescriptionsAreRefusedWithTheirText)
{
    const std::string tooLong = "Move description too long (note that moves should be separated with a comma or semicolon)";
    struct Case {
        const char* text;
        std::string expected;
    };
    // This parser takes one description, so a list or a second move counts as too long. Without a
    // separator "e2e4" is split before its last square, and the leading e is tried as a piece
    // letter. The i2 case needs its own file check: file 8 on the second rank gives 8 + 8 = 16,
    // the index of a3.
    const Case cases[] = {
        {"", "Invalid description of SortIndication"},
        {"2.~e4", "Invalid description of SortIndication: 2.~e4"},
        {"0-1", "Invalid description of SortIndication: 0-1"},
        {"e2e4", "Unknown figure letter: e"},
        {"e2-e4; e7-e5", tooLong},
        {"Xe4", "Unknown figure letter: X"},
        {"e4 e5", tooLong},
        {"z9-e4", "Invalid description of SortIndication: z9-e4"}, // from-square off the board
        {"e9", "Invalid description of SortIndication: e9"},
        {"i2-e4", "Invalid description of SortIndication: i2-e4"}, // would read as a3 otherwise
        {"e2-i2", "Invalid description of SortIndication: e2-i2"},
        {"N", "Invalid description of SortIndication: N"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseError(c.text), c.expected) << c.text;

    // The language is a global setting that selects the message texts, so it is put back for the
    // tests that expect English. The checks between are EXPECTs, since a failed ASSERT would
    // return before the restoring line.
    const int saved = engine_settings::LanguageId;
    engine_settings::LanguageId = 0;
    EXPECT_EQ(ParseError(""), "Niepoprawny opis SortIndication");
    EXPECT_EQ(ParseError("2.~e4"), "Niepoprawny opis SortIndication: 2.~e4");
    engine_settings::LanguageId = saved;
}

TEST(SortIndications, TextsGroupByMoveNumber)
{
    TSortIndicationMap map;
    ParseSortIndicationsText(map, "1.Ng1-f3+; ~2.e4");
    // Sizes are asserted first because the lines below index into the groups.
    ASSERT_EQ(map.size(), 2u);
    ASSERT_EQ(map[1].size(), 1u);
    ASSERT_EQ(map[2].size(), 1u);
    EXPECT_EQ(map[1][0].piece, WHITE_KNIGHT);
    EXPECT_EQ(map[1][0].parsed, 1);
    EXPECT_EQ(map[2][0].tilde, 1);
    EXPECT_EQ(map[2][0].from, 255);

    // Parsing replaces the map instead of adding to it: groups 1 and 2 are gone, and the three
    // unnumbered moves share group 0 in text order.
    ParseSortIndicationsText(map, "e4, d4,Nf3");
    ASSERT_EQ(map.size(), 1u);
    ASSERT_EQ(map[0].size(), 3u);
    EXPECT_EQ(map[0][2].to, Sq("f3"));

    // Blank text is a valid empty list here, although an empty single description is refused.
    ParseSortIndicationsText(map, "   ");
    EXPECT_TRUE(map.empty());
}

TEST(SortIndications, AFailedTextKeepsThePreviousIndications)
{
    TSortIndicationMap map;
    ParseSortIndicationsText(map, "1.e4; 2.d4");
    const TSortIndicationMap before = map;
    // A comma splits at commas only, so "e2-e4; e7-e5" is one item and too long.
    EXPECT_THROW(ParseSortIndicationsText(map, "e2-e4; e7-e5, d4"), std::string);
    EXPECT_TRUE(AreSortIndicationMapsEqual(before, map));
    // The first item is valid and the empty second one throws, so this would show an e4 stored
    // before the whole text was accepted.
    EXPECT_THROW(ParseSortIndicationsText(map, "e4;;d4"), std::string);
    EXPECT_TRUE(AreSortIndicationMapsEqual(before, map));
}

TEST(SortIndications, TextFormsRoundTrip)
{
    struct Case {
        const char* text;
        const char* written;
    };
    // The written form is normalized: groups come out by ascending number, castling as a plain
    // king move with '>', and the letters G, W and H as B, R and Q.
    const Case cases[] = {
        {"1.Ng1-f3+; ~2.e4", "1.Ng1-f3+; ~2.e4"},
        {"0-0", "e1>g1"},
        {"0-0-0", "e1>c1"},
        {"Qd1:h5++; e7>e8N", "Qd1:h5++; e7>e8N"}, // one group keeps the text order
        {"3.Kf1-g2, 3.pe2-e4, 1.f8R", "1.f8R; 3.Kf1-g2; 3.pe2-e4"},
        {"Gc4; Wa1-a8; Hd1", "Bc4; Ra1-a8; Qd1"},
        // Every promotion letter the reader takes is written back readable.
        {"e7-e8P; e7-e8k", "e7-e8p; e7-e8K"},
    };
    for (const auto& c : cases) {
        TSortIndicationMap map;
        ParseSortIndicationsText(map, c.text);
        const std::string written = SortIndicationsToText(map);
        EXPECT_EQ(written, c.written) << c.text;
        // Reading the output again must give equal fields, and writing that must give the same
        // text, so one pass already reaches the stable form.
        TSortIndicationMap reread;
        ParseSortIndicationsText(reread, written);
        EXPECT_TRUE(AreSortIndicationMapsEqual(map, reread)) << c.text;
        EXPECT_EQ(SortIndicationsToText(reread), written) << c.text;
    }
}

TEST(SortIndications, MapsCompareEveryField)
{
    TSortIndicationMap a, b;
    ParseSortIndicationsText(a, "1.e4; Nf3");
    ParseSortIndicationsText(b, "1.e4; Nf3");
    EXPECT_TRUE(AreSortIndicationMapsEqual(a, b));
    b[0][0].checks = 1;
    EXPECT_FALSE(AreSortIndicationMapsEqual(a, b));
    // Here b lacks group 0 altogether; in the next comparison both groups exist but group 0 holds
    // two entries against one.
    ParseSortIndicationsText(b, "1.e4");
    EXPECT_FALSE(AreSortIndicationMapsEqual(a, b));
    ParseSortIndicationsText(b, "1.e4; Nf3; d4");
    EXPECT_FALSE(AreSortIndicationMapsEqual(a, b));
}

namespace {

// A line of play kept as a chain of positions, each pointing to the one before.
class TLine {
public:
    TLine()
    {
        SetupInitialPosition(m_positions.front());
        m_positions.front().ValidatePosition(false);
    }
    // Plays a move by moving the piece byte (enough for the moves used here).
    TLine& Play(const char* from, const char* to)
    {
        // Both references stay valid because the array never moves its elements. There is no
        // bounds check: twelve positions allow eleven plies after the start, and the longest line
        // here plays seven.
        const TChessboard& before = m_positions[m_count - 1];
        TChessboard& after = m_positions[m_count++];
        // The copy also brings the previous parent and last move, so both are set after it, and
        // the position is validated only once the board is complete.
        after = before;
        after.m_pParent = &before;
        after.m_LastMove = TMove{static_cast<BYTE>(Sq(from)), static_cast<BYTE>(Sq(to)), 0, 0};
        after.m_aBoard[Sq(to)] = before.m_aBoard[Sq(from)];
        after.m_aBoard[Sq(from)] = PIECE_EMPTY;
        EXPECT_TRUE(after.TryValidatePosition(false)) << from << to;
        return *this;
    }
    const TChessboard& Last() const { return m_positions[m_count - 1]; }

private:
    // Parent pointers lead into this array, so a copied TLine would still point into the one it
    // was copied from.
    std::array<TChessboard, 12> m_positions;
    std::size_t m_count = 1;
};

TSortIndicationMap Indications(const std::string& text)
{
    TSortIndicationMap map;
    ParseSortIndicationsText(map, text);
    return map;
}

} // namespace

TEST(SortIndicationHistory, EarlierWhiteMovesMustMatchTheirIndications)
{
    // 1.e4 e5 2.Nf3 Nc6 3.Bb5: the candidate is White's third move.
    TLine line;
    line.Play("e2", "e4").Play("e7", "e5").Play("g1", "f3").Play("b8", "c6").Play("f1", "b5");
    const TChessboard& candidate = line.Last();
    struct Case {
        const char* text;
        bool expected;
        const char* why;
    };
    // Unnumbered indications serve as alternatives for a numbered move, but demand nothing alone.
    // In "2.Nc3; Sf3" group 2 fails against Nf3 and group 0 then matches it; with "Bf3" neither
    // does.
    const Case cases[] = {
        {"", true, "no indications"},
        {"Nd5; Qh5", true, "only indications for any move"},
        {"2.Nf3", true, "White's second move was Nf3"},
        {"2.Nc3", false, "White's second move was not Nc3"},
        {"2.Nc3; Sf3", true, "an indication for any move matches Nf3"},
        {"2.Nc3; Bf3", false, "no bishop went to f3"},
        {"2.:f3", false, "Nf3 took nothing"},
        {"2.Nf3+", false, "Nf3 gave no check"},
        {"1.e2-e4; 2.Ng1-f3", true, "both earlier moves match"},
        {"1.d4; 2.Nf3", false, "White's first move was not d4"},
        {"1.e4; 3.Bc4", true, "indications of the candidate's own number are not looked at"},
    };
    for (const Case& c : cases) {
        const TSortIndicationMap map = Indications(c.text);
        EXPECT_EQ(MatchMovePatternsInHistory(map, 3, candidate), c.expected) << c.text << ": " << c.why;
    }
    // For White's first move there is no history to match.
    EXPECT_TRUE(MatchMovePatternsInHistory(Indications("1.d4; 2.Nc3"), 0, candidate));
}

TEST(SortIndicationHistory, ChecksAndCapturesOfTheEarlierMove)
{
    // 1.e4 f5 2.Qh5+ g6 3.Qxg6+: the queen's check on h5 and its capture on g6.
    TLine line;
    // Black's f-pawn leaves f7, which opens the diagonal from h5 to e8 and makes the queen's move
    // a check.
    line.Play("e2", "e4").Play("f7", "f5").Play("d1", "h5").Play("g7", "g6").Play("h5", "g6");
    EXPECT_TRUE(MatchMovePatternsInHistory(Indications("2.Qh5+"), 3, line.Last()));
    EXPECT_FALSE(MatchMovePatternsInHistory(Indications("2.Qh5++"), 3, line.Last())) << "no double check";
    // 3... hxg6 4.Bd3: White's third move took on g6.
    line.Play("h7", "g6").Play("f1", "d3");
    // The candidate is now move 4, so groups 3 and 2 are both looked at.
    EXPECT_TRUE(MatchMovePatternsInHistory(Indications("3.Q:g6; 2.Qh5+"), 4, line.Last()));
    EXPECT_TRUE(MatchMovePatternsInHistory(Indications("3.Qg6"), 4, line.Last())) << "capture or not";
    EXPECT_FALSE(MatchMovePatternsInHistory(Indications("3.Q>g6"), 4, line.Last())) << "it was a capture";
    // The temporary map lives until the end of the statement, so the returned pointer is used at
    // once and not kept. A number without a group gives null, as the next line expects.
    EXPECT_EQ(FindSortIndicationsForMoveNumber(Indications("2.Qh5+; 3.Q:g6"), 3)->size(), 1u);
    EXPECT_EQ(FindSortIndicationsForMoveNumber(Indications("2.Qh5+"), 3), nullptr);
}

// An indication read from text matches White's candidate only when the line
// before it matched the indications of the earlier move numbers.
TEST(SortIndicationHistory, ACandidateMatchesOnlyAfterTheIndicatedLine)
{
    const TSortIndicationMap map = Indications("1.e4; 2.Nf3; 3.Bb5");
    // The reference comes from the map's group 3, so the map is a named object that outlives it.
    const TSortIndication& bishop = FindSortIndicationsForMoveNumber(map, 3)->front();
    struct Case {
        const char* white2;
        bool expected;
    };
    const Case cases[] = {{"g1f3", true}, {"b1c3", false}};
    for (const Case& c : cases) {
        // 1.e4 e5 2.(Nf3 or Nc3) Nc6 3.Bb5
        TLine line;
        std::string w2 = c.white2;
        line.Play("e2", "e4").Play("e7", "e5").Play(w2.substr(0, 2).c_str(), w2.substr(2, 2).c_str()).Play("b8", "c6").Play("f1", "b5");
        // The bishop move alone fits in both lines; only the second move, Nf3 or Nc3, decides the
        // next check.
        EXPECT_TRUE(DoesSortIndicationMatchLastMove(bishop, line.Last())) << c.white2;
        EXPECT_EQ(DoesSortIndicationMatchCandidate(map, 3, bishop, line.Last()), c.expected) << c.white2;
    }
    // A record not made from text asks no history.
    TSortIndication unread = bishop;
    // With this mark cleared, the same Nc3 line that was refused above is accepted, as only the
    // last move is compared.
    unread.parsed = 0;
    TLine other;
    other.Play("e2", "e4").Play("e7", "e5").Play("b1", "c3").Play("b8", "c6").Play("f1", "b5");
    EXPECT_TRUE(DoesSortIndicationMatchCandidate(map, 3, unread, other.Last()));
}
