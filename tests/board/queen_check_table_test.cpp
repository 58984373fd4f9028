#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/queen_check_table.h"
#include "support/board_builder.h"

using namespace testboard;

namespace {
std::vector<int> Group(int king, int queen)
{
    const WORD entry = QueenCheckSquareIndex[king][queen];
    const int offset = entry & ~kQueenCheckAligned;
    const int n = QueenCheckSquareGroups[offset];
    return std::vector<int>(QueenCheckSquareGroups.begin() + offset + 1, QueenCheckSquareGroups.begin() + offset + 1 + n);
}
} // namespace

TEST(QueenCheckTable, WorkedGroups)
{
    // Queen a1, king c2: a2, a4 up the file, b1, c1, d1 along the rank, b2, c3 on the diagonal.
    EXPECT_EQ(QueenCheckSquareIndex[Sq("c2")][Sq("a1")] & kQueenCheckAligned, 0);
    EXPECT_EQ(Group(Sq("c2"), Sq("a1")),
              (std::vector<int>{Sq("a2") + 64, Sq("a4"), Sq("b1") + 64, Sq("c1"), Sq("d1"), Sq("b2") + 64, Sq("c3")}));
    // Queen d1, king d8: already aligned on the file, no other square checks.
    EXPECT_NE(QueenCheckSquareIndex[Sq("d8")][Sq("d1")] & kQueenCheckAligned, 0);
    EXPECT_EQ(Group(Sq("d8"), Sq("d1")), std::vector<int>{});
    EXPECT_EQ(QueenCheckSquareIndex[Sq("e4")][Sq("e4")], kQueenCheckNoGroup);
    EXPECT_EQ(QueenCheckSquareIndex[Sq("e4")][Sq("f5")], kQueenCheckNoGroup);
    EXPECT_EQ(QueenCheckSquareIndex[Sq("a1")][Sq("b1")], kQueenCheckNoGroup);
    EXPECT_EQ(QueenCheckSquareGroups.size(), 25924u);
}

TEST(QueenCheckTable, EveryListedSquareChecksAndNoneIsMissing)
{
    // On an empty board (kings aside) a queen on a listed square checks the
    // king, and every queen move off the king's lines that checks is listed.
    auto lined = [](int a, int b) {
        const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
        return a != b && (df == 0 || dr == 0 || df == dr || df == -dr);
    };
    for (int k = 0; k < 64; ++k)
        for (int q = 0; q < 64; ++q) {
            const WORD entry = QueenCheckSquareIndex[k][q];
            const int df = SquareFile(k) - SquareFile(q), dr = SquareRank(k) - SquareRank(q);
            if (df >= -1 && df <= 1 && dr >= -1 && dr <= 1) {
                ASSERT_EQ(entry, kQueenCheckNoGroup);
                continue;
            }
            ASSERT_EQ((entry & kQueenCheckAligned) != 0, lined(k, q));
            std::vector<int> expected;
            for (int s = 0; s < 64; ++s) {
                if (!lined(q, s) || !lined(s, k))
                    continue;
                // Moving along the line through the king keeps the alignment it had.
                if (lined(q, k) && lined(s, k) && (SquareFile(s) - SquareFile(q)) * (SquareRank(k) - SquareRank(q)) == (SquareRank(s) - SquareRank(q)) * (SquareFile(k) - SquareFile(q)))
                    continue;
                expected.push_back(s);
            }
            std::vector<int> got = Group(k, q);
            for (int& s : got)
                s &= 63;
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, expected) << k << " " << q;
        }
}
