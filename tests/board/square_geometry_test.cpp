/*
 * Checks the line and neighbour helpers against hand-made tables of named squares. Sq turns each
 * name into its number, and only the path test needs men on a board; the other two questions
 * depend on the squares alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board/square_geometry.h"
#include "support/board_builder.h"

using namespace testboard;

TEST(SquareGeometry, SquareBetween)
{
    struct Case {
        const char *a, *b, *c;
        bool between;
    };
    // The first square must lie strictly inside the line from the second to the third: b2 is not
    // between b2 and f6, and nothing is between a1 and e4, which share no line.
    const Case cases[] = {
        {"d4", "b2", "f6", true},  {"d4", "b2", "f5", false}, {"d4", "f6", "b2", true},  {"b2", "b2", "f6", false},
        {"f6", "b2", "f6", false}, {"c1", "a1", "h1", true},  {"a1", "b1", "h1", false}, {"h1", "a1", "g1", false},
        {"e5", "e2", "e8", true},  {"e1", "e2", "e8", false}, {"c6", "e4", "a8", true},  {"d4", "a1", "e4", false},
        {"b3", "a1", "e4", false}, {"c3", "a1", "h1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSquareBetween(Sq(c.a), Sq(c.b), Sq(c.c)), c.between) << c.a << " " << c.b << " " << c.c;
}

TEST(SquareGeometry, PathClear)
{
    // Men on d4 and f2; the path is walked in both directions.
    const TChessboard b = MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_KING}, {"d4", WHITE_ROOK}, {"f2", BLACK_PAWN}});
    struct Case {
        const char *a, *b;
        int emptied;
        bool clear;
    };
    // The ends are not part of the path: d4 to d8 is clear although the rook stands on d4, and so
    // is e1 to f2 with a pawn on f2. With -1 no square is read as empty.
    const Case cases[] = {
        {"a1", "h8", -1, false},      {"h8", "a1", -1, false},     {"a1", "h8", Sq("d4"), true}, {"a1", "c3", -1, true},
        {"d1", "d8", -1, false},      {"d1", "d3", -1, true},      {"d4", "d8", -1, true},       {"e1", "e8", -1, true},
        {"a4", "h4", -1, false},      {"e4", "h4", -1, true},      {"h4", "a4", Sq("d4"), true}, {"g1", "e3", -1, false},
        {"g1", "e3", Sq("f2"), true}, {"e1", "f2", -1, true},      {"d4", "e5", -1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPathClear(b.m_aBoard, Sq(c.a), Sq(c.b), c.emptied), c.clear) << c.a << " " << c.b << " " << c.emptied;
}

TEST(SquareGeometry, CommonNeighbours)
{
    struct Case {
        const char *a, *b;
        std::vector<const char*> squares;
    };
    const Case cases[] = {
        {"a1", "c1", {"b2", "b1"}},
        {"a1", "c3", {"b2"}},
        {"e1", "e3", {"d2", "e2", "f2"}},
        {"a4", "a6", {"a5", "b5"}},
        {"h4", "h6", {"g5", "h5"}},
        {"c4", "e4", {"d5", "d4", "d3"}},
        {"c8", "e8", {"d8", "d7"}},
        {"c4", "e5", {"d4", "d5"}},
        {"d2", "e4", {"d3", "e3"}},
        {"f6", "d4", {"e5"}},
    };
    for (const auto& c : cases) {
        // set[0] receives the count and the squares follow. These pairs are two files or ranks
        // apart and share at most three neighbours, so four bytes are enough; adjacent squares
        // such as d4 and e4 share four.
        BYTE set[4] = {9, 9, 9, 9};
        GetCommonNeighbourSquares(Sq(c.a), Sq(c.b), set);
        std::vector<int> got(set + 1, set + 1 + set[0]), expected;
        for (const char* s : c.squares)
            expected.push_back(Sq(s));
        // Order counts as well: a1 and c1 must give b2 before b1.
        EXPECT_EQ(got, expected) << c.a << " " << c.b;
    }
}
