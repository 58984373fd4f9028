#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "app/shell_utils.h"
#include "board/chessboard.h"

namespace {

TEST(WideTextToInt, ReadsTheLeadingNumberOfATrimmedField)
{
    struct Case {
        const wchar_t* text;
        std::int32_t expected;
    } cases[] = {{L"  42  ", 42}, {L" ", -7}, {L"", -7}, {L"x1", 0}, {L"-12abc", -12}, {L"+3", 3}, {L"99999999999", INT32_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(WideTextToInt(c.text, -7), c.expected) << c.text;
}

TEST(FrameDashes, LengthFitsThePerimeter)
{
    EXPECT_EQ(ChooseFrameDashLength(1600), 16); // 400 x 400
    EXPECT_EQ(ChooseFrameDashLength(1601), 16); // one pixel over is accepted
    EXPECT_EQ(ChooseFrameDashLength(46), 15);   // 46 mod 16 = 14, 46 mod 15 = 1
    EXPECT_EQ(ChooseFrameDashLength(52), 17);   // 52 mod 16 = 4, mod 15 = 7, mod 17 = 1
    EXPECT_EQ(ChooseFrameDashLength(40), 16);   // none fits: 16 stays
}

// Marks every pixel that the lines cover.
std::map<std::pair<int, int>, int> Cover(const std::vector<TFrameLine>& lines)
{
    std::map<std::pair<int, int>, int> pixels;
    for (const TFrameLine& l : lines) {
        const int dx = (l.x2 > l.x1) - (l.x2 < l.x1), dy = (l.y2 > l.y1) - (l.y2 < l.y1);
        for (int x = l.x1, y = l.y1; x != l.x2 || y != l.y2; x += dx, y += dy)
            ++pixels[{x, y}];
    }
    return pixels;
}

TEST(FrameDashes, TwoPensShareTheOutlineWithoutOverlap)
{
    const TFrameRect r{0, 30, 400, 430};
    const int d = 16;
    auto first = DashedFrameLines(r, d, d / 2);
    auto second = DashedFrameLines(r, d, d + d / 2);
    second.push_back({r.left, r.top, r.left + d / 2, r.top});
    second.push_back({r.left, r.top + 1, r.left + d / 2, r.top + 1});
    const auto a = Cover(first), b = Cover(second);
    for (const auto& [pixel, count] : a)
        EXPECT_EQ(b.count(pixel), 0u) << pixel.first << "," << pixel.second;
    // Together they cover the two-pixel-wide outline: 2 * perimeter less the
    // 2 x 2 square at each corner that two edges share.
    EXPECT_EQ(a.size() + b.size(), 2u * 1600u - 16u);
    // The first dash starts d / 2 right of the corner, on both rows.
    EXPECT_EQ(first[0], (TFrameLine{8, 30, 24, 30}));
    EXPECT_EQ(first[1], (TFrameLine{8, 31, 24, 31}));
}

TEST(FrameDashes, DashGoesRoundACorner)
{
    // 20 x 10: the dash from 16 to 32 covers 4 pixels of the top edge and
    // 10 of the right edge, then 2 of the bottom edge.
    const auto lines = DashedFrameLines({0, 0, 20, 10}, 16, 16);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], (TFrameLine{16, 0, 20, 0}));
    EXPECT_EQ(lines[2], (TFrameLine{19, 0, 19, 10}));
    EXPECT_EQ(lines[4], (TFrameLine{19, 9, 17, 9}));
}

TEST(AuthorNames, GivenNamesBecomeInitials)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"John Ronald Smith", L"J. R. Smith"},
        {L"de la Fuente", L"de la Fuente"},
        {L"Smith John", L"S. John"},
        {L"Smith", L"Smith"},
        {L"Jean-Marc Dupont-Moretti", L"Jean-Marc Dupont-Moretti"}, // a hyphenated given name stays
        {L"Łukasz Żmuda", L"Ł. Żmuda"},
        {L"john smith", L"john smith"},
        {L"John Smith Jr.", L"J. Smith Jr."},
        {L"Anna Li", L"A. Li"},                 // a surname of two letters is one
        {L"Jo Smith", L"Jo Smith"},             // a given name of two letters stays
        {L"John  Smith", L"J. Smith"},          // the empty word before the surname adds no blank
        {L" John Smith", L" J. Smith"},         // an empty first word keeps its blank
        {L"Anna O'Brien", L"Anna O'Brien"},     // no surname of letters only: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbbreviateAuthorName(c.text), c.expected) << c.text;
}

TEST(AuthorNames, OnlyPartsBeforeTheFirstNumberAreAbbreviated)
{
    EXPECT_EQ(AbbreviateAuthorList(L"Anna Maria Kowalska, 1987, Problem Today"),
              L"A. M. Kowalska, 1987, Problem Today");
    EXPECT_EQ(AbbreviateAuthorList(L"John Smith, Anna Kowalska"), L"J. Smith, A. Kowalska");
    EXPECT_EQ(AbbreviateAuthorList(L"John Smith, 2nd Prize, Anna Kowalska"), L"J. Smith, 2nd Prize, Anna Kowalska");
}

TEST(PromotionRank, PawnsOnTheLastRanks)
{
    std::uint8_t board[64] = {};
    EXPECT_EQ(FindPawnOnPromotionRank(board), 255);
    board[63] = WHITE_PAWN; // h8
    EXPECT_EQ(FindPawnOnPromotionRank(board), 63);
    board[63] = 0;
    board[2] = BLACK_PAWN; // c1
    board[5] = BLACK_PAWN; // f1
    EXPECT_EQ(FindPawnOnPromotionRank(board), 64);
    board[5] = 0;
    board[60] = BLACK_PAWN; // a black pawn on its own first rank does not count
    board[4] = WHITE_PAWN;
    EXPECT_EQ(FindPawnOnPromotionRank(board), 2);
}

TEST(DisplayedLine, CountsPositionsUpToTheRoot)
{
    EXPECT_EQ(GetDisplayedLineLength(nullptr), 0);
    TChessboard root{}, child{}, grandchild{};
    root.m_pParent = nullptr;
    child.m_pParent = &root;
    grandchild.m_pParent = &child;
    EXPECT_EQ(GetDisplayedLineLength(&root), 1);
    EXPECT_EQ(GetDisplayedLineLength(&grandchild), 3);
}

} // namespace
