// The all-neighbours enclosure test of a black figure, with and without the
// queen's own confinement test standing in for an open neighbour.
#include <gtest/gtest.h>

#include <string>

#include "board/blocking_figures.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "support/placement_board.h"

namespace {

using placement::FromFen;

// Takes a lower-case file letter and a rank digit: "a8" gives file 0 and rank 7. Nothing checks
// the text.
int Square(const char* name) { return MakeSquare(name[0] - 'a', name[1] - '1'); }

// What the queen test was asked, and what it answers.
int g_nQueenTestCalls = 0;
int g_nQueenTestSquare = -1;
bool g_bQueenTestAnswer = false;

// AreAllNeighboursBlocked receives this as a callback, so the answer goes in and the record of
// calls comes out through the globals above. The check on listA demands that the square asked
// about is entered there before the callback runs.
bool RecordingQueenTest(TChessboard&, int file, int rank, TSquareList24& listA, TSquareList24&)
{
    ++g_nQueenTestCalls;
    g_nQueenTestSquare = MakeSquare(file, rank);
    EXPECT_TRUE(listA.Contains(static_cast<BYTE>(g_nQueenTestSquare)));
    return g_bQueenTestAnswer;
}

} // namespace

TEST(BoardBlockingFigures, AllNeighboursBlocked)
{
    struct Case {
        const char* fen;
        const char* square;
        BYTE bKingCounts;
        BYTE bQueenTest;
        bool bQueenTestAnswer;
        bool bExpected;
        const char* why;
    };
    // A corner square such as a8 has three neighbours, a7, b7 and b8; the directions that leave
    // the board do not count as open.
    const Case cases[] = {
        {"qr5k/pp6/8/8/8/8/8/7K w - - 0 1", "a8", 0, 0, false, true, "corner queen walled by its own men"},
        {"q6k/pp6/8/8/8/8/8/7K w - - 0 1", "a8", 0, 0, false, false, "b8 is empty"},
        {"qR4nk/pp6/8/8/8/8/8/7K w - - 0 1", "a8", 0, 0, false, false, "a white man beside is open"},
        {"qk6/pp6/8/8/8/8/8/7K w - - 0 1", "a8", 0, 0, false, false, "the black king beside is open by default"},
        {"qk6/pp6/8/8/8/8/8/7K w - - 0 1", "a8", 1, 0, false, true, "the black king counts when asked"},
        {"8/2ppp2k/2pqp3/2ppp3/8/8/8/7K w - - 0 1", "d6", 0, 0, false, true, "eight black neighbours in the middle"},
        {"8/2ppp2k/2pqp3/2p1p3/8/8/8/7K w - - 0 1", "d6", 0, 0, false, false, "d5 empty"},
        {"q6k/pp6/8/8/8/8/8/7K w - - 0 1", "a8", 0, 1, true, true, "the queen test forgives the open square"},
        {"q6k/pp6/8/8/8/8/8/7K w - - 0 1", "a8", 0, 1, false, false, "the queen test refuses"},
    };
    for (const auto& c : cases) {
        TChessboard b = FromFen(c.fen);
        const int sq = Square(c.square);
        // The globals outlive a row, so they are reset before each call; otherwise an earlier
        // row's count would fail the zero-calls check below.
        g_nQueenTestCalls = 0;
        g_nQueenTestSquare = -1;
        g_bQueenTestAnswer = c.bQueenTestAnswer;
        TSquareList24 a, l;
        EXPECT_EQ(AreAllNeighboursBlocked(b, SquareFile(sq), SquareRank(sq), a, l, c.bKingCounts, c.bQueenTest, RecordingQueenTest),
                  c.bExpected)
            << c.why;
        // The square asked about must be on the first list whatever the answer, so rows that
        // expect false check it too.
        EXPECT_TRUE(a.Contains(static_cast<BYTE>(sq))) << c.why;
        // A row that allows the queen test does not have to reach it; the square is compared just
        // when a call was recorded.
        if (c.bQueenTest != 0 && g_nQueenTestCalls > 0) {
            EXPECT_EQ(g_nQueenTestSquare, sq) << "the queen's own square is asked: " << c.why;
        }
        if (c.bQueenTest == 0) {
            EXPECT_EQ(g_nQueenTestCalls, 0) << c.why;
        }
    }
}

// Without a queen test the flag changes nothing, and the test agrees with a
// plain look at the eight neighbours for every square of a crowded position.
TEST(BoardBlockingFigures, AllNeighboursBlockedMatchesNeighbourLook)
{
    TChessboard b = FromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    // Empty and white squares are asked as well, since the expected value depends on the
    // neighbours alone. On d8 the neighbours are c8, e8, c7, d7 and e7, all black, so the king on
    // e8 decides: false for k = 0, true for k = 1.
    for (int sq = 0; sq < 64; ++sq)
        for (BYTE k : {BYTE(0), BYTE(1)}) {
            bool bExpected = true;
            for (int df = -1; df <= 1; ++df)
                for (int dr = -1; dr <= 1; ++dr) {
                    const int f = SquareFile(sq) + df, r = SquareRank(sq) + dr;
                    // The bounds are tested before the board is read, because a file of -1 or 8
                    // would give the index of a square on another rank.
                    if ((df == 0 && dr == 0) || f < 0 || f > 7 || r < 0 || r > 7)
                        continue;
                    const BYTE v = b.m_aBoard[MakeSquare(f, r)];
                    if (!IsBlackPiece(v) || (v == BLACK_KING && k == 0))
                        bExpected = false;
                }
            // The call adds the square to its first list, so each one starts with fresh lists.
            TSquareList24 a, l;
            EXPECT_EQ(AreAllNeighboursBlocked(b, SquareFile(sq), SquareRank(sq), a, l, k, 1), bExpected) << sq;
        }
}
