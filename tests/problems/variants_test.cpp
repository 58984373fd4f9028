/*
 * Checks the variants of a chess problem: mirroring, comparison, annotations, renaming of the main
 * variant and writing as text. Most tests build a variant with MakeVariant, which parses each text
 * into a move without asking whether it is legal. The tests at the end go through TGame, which
 * adds a board, so that ToText can play the moves and add check, mate and stalemate marks. The
 * interface language is a global setting, so a test that changes it does so through LanguageGuard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_settings.h"
#include "problems/chess_problem.h"
#include "problems/variants.h"
#include "support/board_perft.h"
#include "support/squares.h"

namespace {


// A variant from long-notation texts such as "e2-e4", "Ng1-f3" or "0-0", with optional notes.
TProblemVariant MakeVariant(const std::wstring& name, std::vector<std::pair<std::string, std::wstring>> moves)
{
    // The squares are cut out by position: an upper-case piece letter shifts the start by one, and
    // the target lies three characters further on, past the square and the one-character
    // separator. "Ng1-f3" gives start 1, hence "g1" and "f3"; "Qh5:a5" works the same way. A text
    // that starts with '0' is castling and keeps the default squares of its move.
    TProblemVariant v(name);
    for (auto& [text, note] : moves) {
        TVariantMove vm;
        vm.m_text = text;
        vm.m_annotation = note;
        if (text[0] != '0') {
            const std::size_t start = (text[0] >= 'A' && text[0] <= 'Z') ? 1 : 0;
            vm.m_move.from = static_cast<BYTE>(Sq(text.c_str() + start));
            vm.m_move.to = static_cast<BYTE>(Sq(text.c_str() + start + 3));
        }
        v.m_moves.push_back(vm);
    }
    return v;
}

// Sets the global language for one scope and puts the former value back in the destructor, so a
// test case can't leak its language into the next.
class LanguageGuard {
public:
    // The initializer list runs before the body, so m_saved takes the old language before it is
    // overwritten.
    explicit LanguageGuard(int id) : m_saved(engine_settings::LanguageId) { engine_settings::LanguageId = id; }
    ~LanguageGuard() { engine_settings::LanguageId = m_saved; }

private:
    int m_saved;
};

} // namespace

// Files are reflected (e to d, g to b, a to h) while ranks stay. Castling has no mirror image,
// since the king would stand on the wrong file, so the variant is cut there: the castling and the
// "a2-a3" after it go, two moves remain, and the result is false.
TEST(Variants, MirrorExchangesFilesAndStopsAtCastling)
{
    TProblemVariant v = MakeVariant(L"v", {{"e2-e4", L""}, {"Ng8-f6", L""}, {"0-0", L""}, {"a2-a3", L""}});
    EXPECT_FALSE(v.MirrorFiles());
    ASSERT_EQ(v.m_moves.size(), 2u);
    EXPECT_EQ(v.m_moves[0].GetText(), "d2-d4");
    EXPECT_EQ(v.m_moves[0].m_move.from, Sq("d2"));
    EXPECT_EQ(v.m_moves[0].m_move.to, Sq("d4"));
    EXPECT_EQ(v.m_moves[1].GetText(), "Nb8-c6"); // the piece letter is upper case and stays
    EXPECT_EQ(v.m_moves[1].m_move.to, Sq("c6"));

    TProblemVariant w = MakeVariant(L"w", {{"a7-h1", L""}});
    EXPECT_TRUE(w.MirrorFiles());
    EXPECT_EQ(w.m_moves[0].GetText(), "h7-a1");
}

// The variant that starts with castling ends up empty and makes the overall result false, yet the
// other one is still mirrored, b to g. A caller that gets false therefore holds a changed map.
TEST(Variants, MirrorMapProcessesEveryVariant)
{
    TVariantMap map;
    map[L"a"] = MakeVariant(L"a", {{"0-0-0", L""}});
    map[L"b"] = MakeVariant(L"b", {{"b2-b4", L""}});
    EXPECT_FALSE(MirrorVariantMap(map));
    EXPECT_TRUE(map[L"a"].m_moves.empty());
    EXPECT_EQ(map[L"b"].m_moves[0].GetText(), "g2-g4");
}

// The two comparisons differ in what they ignore. Equals looks at the squares, the annotation and
// the variant's name, but not at the move's text; IsEqual looks at the text and the annotation,
// and at the name when its second argument is true.
TEST(Variants, EqualsComparesMovesAndIsEqualComparesTexts)
{
    TProblemVariant a = MakeVariant(L"x", {{"e2-e4", L"n"}});
    TProblemVariant b = a;
    // The squares stay e2 and e4, only the written form changes.
    b.m_moves[0].m_text = "e2:e4";
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.IsEqual(b, false));

    TProblemVariant c = a;
    c.m_moves[0].m_move.key = 99; // the order key is no part of the move
    c.m_name = L"y";
    EXPECT_FALSE(a.Equals(c));
    EXPECT_TRUE(a.IsEqual(c, false));
    EXPECT_FALSE(a.IsEqual(c, true));

    TProblemVariant d = a;
    d.m_moves[0].m_annotation = L"other";
    EXPECT_FALSE(a.Equals(d));
    EXPECT_FALSE(a.IsEqual(d, false));

    TVariantMap m1{{L"x", a}}, m2{{L"x", c}};
    // With the name put back, c's move differs from a's in the order key alone, which must not
    // make the maps unequal.
    m2[L"x"].m_name = L"x";
    EXPECT_TRUE(AreVariantMapsEqual(m1, m2));
    // Every entry of m1 still has its equal in m2, so only the extra key can be noticed here.
    m2[L"z"] = a;
    EXPECT_FALSE(AreVariantMapsEqual(m1, m2));
}

TEST(Variants, CopyAssignmentTakesNameAndMoves)
{
    TProblemVariant a = MakeVariant(L"a", {{"e2-e4", L""}});
    TProblemVariant b = MakeVariant(L"b", {});
    b = a;
    EXPECT_EQ(b.GetName(), L"a");
    EXPECT_EQ(b.m_moves.size(), 1u);
    // Assigning through a reference to b itself makes this a self-assignment, which must not lose
    // the move.
    const TProblemVariant& self = b;
    b = self;
    EXPECT_EQ(b.m_moves.size(), 1u);
}

// The index is the first number minus the second: 5 and 5 give move 0, 2 and 0 give 2, one past
// the last move, and 0 and 1 give -1. The output string is filled beforehand, so an early return
// that left it alone would show.
TEST(Variants, AnnotationByIndexIsEmptyPastTheEnd)
{
    TProblemVariant v = MakeVariant(L"v", {{"e2-e4", L"first"}, {"e7-e5", L""}});
    std::wstring out = L"stale";
    v.GetMoveAnnotation(5, 5, out);
    EXPECT_EQ(out, L"first");
    v.GetMoveAnnotation(2, 0, out);
    EXPECT_EQ(out, L"");
    out = L"stale";
    v.GetMoveAnnotation(0, 1, out); // negative index
    EXPECT_EQ(out, L"");
}

// Renaming must change both the map key and the name stored in the variant, and keep the moves.
// When the target name is already taken, both variants stay as they are, since a rename would
// overwrite one of them.
TEST(Variants, MainVariantTakesTheNameOfTheLanguage)
{
    struct Case {
        const char* name;
        std::vector<std::wstring> stored;
        int language;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"English to Polish", {L"Main variant"}, 0, {L"Wariant główny"}},
        {"Polish to Ukrainian", {L"Wariant główny", L"x"}, 2, {L"x", L"Основний варіант"}},
        {"unknown language reads as English", {L"Основний варіант"}, 7, {L"Main variant"}},
        {"target name already present", {L"Main variant", L"Wariant główny"}, 0, {L"Main variant", L"Wariant główny"}},
        {"no main variant", {L"x"}, 0, {L"x"}},
    };
    for (const auto& c : cases) {
        TVariantMap map;
        for (const auto& n : c.stored)
            map[n] = MakeVariant(n, {{"e2-e4", L"note"}});
        LocaliseMainVariantName(map, c.language);
        ASSERT_EQ(map.size(), c.expected.size()) << c.name;
        for (const auto& n : c.expected) {
            // The count is asserted first because operator[] would insert an empty variant for a
            // key that is absent.
            ASSERT_EQ(map.count(n), 1u) << c.name;
            EXPECT_EQ(map[n].GetName(), n) << c.name;
            EXPECT_EQ(map[n].m_moves.size(), 1u) << c.name;
        }
    }
    TVariantMap empty;
    LocaliseMainVariantName(empty, 0);
    EXPECT_TRUE(empty.empty());
}

// The second argument picks the header: with 1 the main variant's name is written in English
// whatever language it is stored in, with 0 it is written as stored, and with 0x80 there is no
// header. A variant without moves gives the bare header, with no space after it.
TEST(Variants, TextHeaderWritesTheEnglishMainVariantName)
{
    TProblemVariant uk = MakeVariant(L"Основний варіант", {{"e2-e4", L""}});
    EXPECT_EQ(uk.ToText(false, 1, false, nullptr, nullptr, nullptr, false), L"{Main variant} e2-e4");
    EXPECT_EQ(uk.ToText(false, 0, false, nullptr, nullptr, nullptr, false), L"{Основний варіант} e2-e4");
    EXPECT_EQ(uk.ToText(false, 0x80, false, nullptr, nullptr, nullptr, false), L"e2-e4");
    TProblemVariant pl = MakeVariant(L"Wariant główny", {});
    EXPECT_EQ(pl.ToText(false, 1, false, nullptr, nullptr, nullptr, false), L"{Main variant}");
}

TEST(Variants, TextNumbersBlackMovesAfterAnAnnotatedWhiteMove)
{
    TProblemVariant annotated = MakeVariant(L"v", {{"e2-e4", L"best"}, {"e7-e5", L""}, {"Ng1-f3", L""}, {"Nb8-c6", L""}});
    EXPECT_EQ(annotated.ToText(true, 0x80, true, nullptr, nullptr, nullptr, false),
              L"1.e2-e4(best) 1. ...e7-e5 2.Ng1-f3 Nb8-c6");
    // The number follows the annotation even when annotations are not written.
    EXPECT_EQ(annotated.ToText(false, 0x80, true, nullptr, nullptr, nullptr, false),
              L"1.e2-e4 1. ...e7-e5 2.Ng1-f3 Nb8-c6");
    // Without move numbers the "1. ..." before Black's move disappears too, and the annotation
    // stands in square brackets here.
    EXPECT_EQ(annotated.ToText(true, 1, false, nullptr, nullptr, nullptr, false),
              L"{v} e2-e4[best] e7-e5 Ng1-f3 Nb8-c6");

    TProblemVariant plain = MakeVariant(L"v", {{"e2-e4", L""}, {"e7-e5", L""}});
    EXPECT_EQ(plain.ToText(true, 0x80, true, nullptr, nullptr, nullptr, false), L"1.e2-e4 e7-e5");
}

// The moves shared with a comparison variant are skipped and numbering goes on from there: two
// shared moves leave the text to start at "2.".
TEST(Variants, TextComparisonLeavesOutTheSharedBeginning)
{
    TProblemVariant v = MakeVariant(L"v", {{"e2-e4", L""}, {"e7-e5", L""}, {"Ng1-f3", L""}, {"Nb8-c6", L""}});
    TProblemVariant shared = MakeVariant(L"s", {{"e2-e4", L""}, {"e7-e5", L""}, {"d2-d4", L""}});
    EXPECT_EQ(v.ToText(false, 0x80, true, &shared, nullptr, nullptr, false), L"2.Ng1-f3 Nb8-c6");

    // Black's move after a left-out White move carries its number.
    TProblemVariant sharedWhite = MakeVariant(L"s", {{"e2-e4", L""}, {"c7-c5", L""}});
    EXPECT_EQ(v.ToText(false, 0x80, true, &sharedWhite, nullptr, nullptr, false), L"1. ...e7-e5 2.Ng1-f3 Nb8-c6");

    // The second comparison variant counts as well; a shorter one counts as different.
    TProblemVariant other = MakeVariant(L"o", {{"d2-d4", L""}});
    // The first comparison shares no move with v and the second shares two, so the longer shared
    // beginning decides.
    EXPECT_EQ(v.ToText(false, 0x80, false, &other, &shared, nullptr, false), L"Ng1-f3 Nb8-c6");
    // Only compare2 given: every move is left out.
    EXPECT_EQ(v.ToText(false, 0x80, false, nullptr, &shared, nullptr, false), L"");
}

// Each wording starts with a space so that it can follow the mate mark directly. Kinds 0 and 1
// give no text, the unlisted kind 9 reads as a model mate, and the unlisted language 5 reads as
// English.
TEST(Variants, MateQualityTextFollowsTheLanguage)
{
    struct Case {
        int language;
        BYTE kind;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {1, 0, L""}, {1, 1, L""}, {1, 2, L" model mate"}, {1, 3, L" ideal mate"}, {1, 9, L" model mate"},
        {0, 2, L" mat wzorowy"}, {0, 3, L" mat idealny"}, {2, 2, L" зразковий мат"}, {2, 3, L" ідеальний мат"},
        {5, 3, L" ideal mate"},
    };
    for (const auto& c : cases) {
        LanguageGuard guard(c.language);
        EXPECT_EQ(GetMateQualityText(c.kind), c.expected) << c.language << " " << int(c.kind);
    }
}

namespace {

// A variant of space-separated long-notation moves (no castling) played from a FEN.
struct TGame {
    perft::TBoardRoot root;
    TProblemVariant variant;

    TGame(const std::string& fen, const std::string& moves) : variant(MakeVariant(L"g", Split(moves)))
    {
        EXPECT_TRUE(perft::SetUp(root, fen, 1)) << fen;
    }

    // Splits at single spaces. For the last move find returns npos, which min turns into the
    // text's length; the next start then lies past the end and stops the loop. Two spaces in a row
    // would give an empty text, which MakeVariant can't parse.
    static std::vector<std::pair<std::string, std::wstring>> Split(const std::string& moves)
    {
        std::vector<std::pair<std::string, std::wstring>> out;
        for (std::size_t at = 0; at < moves.size();) {
            const std::size_t end = std::min(moves.find(' ', at), moves.size());
            out.push_back({moves.substr(at, end - at), L""});
            at = end + 1;
        }
        return out;
    }

    // Passing the board is what turns on the marks and the short notation; without it the moves
    // are written as stored.
    std::wstring Text(bool bShort) const
    {
        return variant.ToText(false, 0x80, true, nullptr, nullptr, &root.board, bShort);
    }
};

const char* const kInitial = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1";

} // namespace

TEST(Variants, MovesPlayedOnThePositionCarryCheckMateAndStalemateMarks)
{
    // Sam Loyd's ten-move stalemate: a check on move 6, Black stalemated by 10.Qe6.
    const TGame loyd(kInitial, "e2-e3 a7-a5 Qd1-h5 Ra8-a6 Qh5:a5 h7-h5 h2-h4 Ra6-h6 Qa5:c7 f7-f6 Qc7:d7 Ke8-f7 "
                               "Qd7:b7 Qd8-d3 Qb7:b8 Qd3-h7 Qb8:c8 Kf7-g6 Qc8-e6");
    // "Rah6" names the file because the rook on h8 could also reach h6 once the h-pawn has moved.
    // The long form below needs no such help, but carries the same marks.
    EXPECT_EQ(loyd.Text(true), L"1.e3 a5 2.Qh5 Ra6 3.Q:a5 h5 4.h4 Rah6 5.Q:c7 f6 6.Q:d7+ Kf7 7.Q:b7 Qd3 "
                               L"8.Q:b8 Qh7 9.Q:c8 Kg6 10.Qe6=");
    EXPECT_EQ(loyd.Text(false), L"1.e2-e3 a7-a5 2.Qd1-h5 Ra8-a6 3.Qh5:a5 h7-h5 4.h2-h4 Ra6-h6 5.Qa5:c7 f7-f6 "
                                L"6.Qc7:d7+ Ke8-f7 7.Qd7:b7 Qd8-d3 8.Qb7:b8 Qd3-h7 9.Qb8:c8 Kf7-g6 10.Qc8-e6=");

    // The fool's mate: White is mated (no grade is given to a mate of White).
    EXPECT_EQ(TGame(kInitial, "f2-f3 e7-e5 g2-g4 Qd8-h4").Text(true), L"1.f3 e5 2.g4 Qh4x");
    // The scholar's mate: Black is mated; the grade of the mate follows the mark.
    const std::wstring scholar = TGame(kInitial, "e2-e4 e7-e5 Qd1-h5 Nb8-c6 Bf1-c4 Ng8-f6 Qh5:f7").Text(true);
    const std::wstring mated = L"1.e4 e5 2.Qh5 Nc6 3.Bc4 Nf6 4.Q:f7x";
    EXPECT_EQ(scholar.substr(0, mated.size()), mated);
    // The prefix and the grade are compared apart because the grade may be absent, model or ideal.
    // The min keeps substr from throwing when the text is shorter than expected.
    const std::wstring grade = scholar.substr(std::min(mated.size(), scholar.size()));
    EXPECT_TRUE(grade.empty() || grade == GetMateQualityText(2) || grade == GetMateQualityText(3)) << scholar;
    // A bishop's check that uncovers the rook on the king's file: double check.
    EXPECT_EQ(TGame("4k3/8/8/8/8/8/4B3/4RK2 w - - 0 1", "Be2-b5 Ke8-f8").Text(true), L"1.Bb5++ Kf8");
}

TEST(Variants, AMoveThatCannotBePlayedDropsThePositionForTheRest)
{
    // 2.e4-e5 is no move after 1...e5: the rest is written as stored, without marks.
    const TGame game(kInitial, "e2-e4 e7-e5 e4-e5 Qd8-h4");
    // Qd8-h4 could be played by itself, but once the position is lost it too keeps its long form,
    // although short notation was asked for.
    EXPECT_EQ(game.Text(true), L"1.e4 e5 2.e4-e5 Qd8-h4");
}
