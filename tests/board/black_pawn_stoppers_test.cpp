// Whether White's pieces stop a black pawn, the rook's and bishop's two-move
// reach, the knight's cover of a pawn's path and a white man's arrival on a
// square, and the black pawn on the lower half that nothing stops, on
// positions whose answers are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <string>

#include "board/black_pawn_stoppers.h"
#include "support/board_perft.h"
#include "support/question_cases.h"
#include "support/squares.h"

namespace {

// A position read from FEN for the board's own questions: no search context.
struct TFenPosition {
    perft::TBoardRoot root;
    explicit TFenPosition(const std::string& fen) { EXPECT_TRUE(perft::SetUp(root, fen, 2)) << fen; }
    // The reference points into root, so it is valid no longer than the wrapper. A temporary such
    // as *TFenPosition(c.fen) lives to the end of the full expression, which is long enough for
    // the call but not for a reference kept afterwards.
    TChessboard& operator*() { return root.board; }
    TChessboard* operator->() { return &root.board; }
};

// A root read from FEN (the test fails on a position no game reaches) with the
// plies left set as given.
bool SetUpWithPlies(perft::TBoardRoot& root, const std::string& fen, WORD plies)
{
    if (!perft::SetUp(root, fen, 1))
        return false;
    // Both counters change together, so plies left equals plies at start, as on a board from which
    // nothing has been played yet.
    root.board.m_shPliesLeft = root.board.m_shPliesAtStart = plies;
    return true;
}

} // namespace

TEST(BlackPawnStoppers, SomeWhitePieceStopsThePawn)
{
    // A knight on a1 has two squares, b3 and c2, so the bishop on a4 closes both ways out at once.
    // In the last row the pawn on g7 shields the king on h8 from the bishop on a1; without it
    // Black would be in check with White to move.
    const TSquareCase cases[] = {
        {"7k/8/8/8/3p4/8/8/K7 w - - 0 1", "d4", false, "White has no piece"},
        {"QN5k/PP6/8/8/8/3p4/8/7K w - - 0 1", "d3", true, "the boxed queen counts: d2 is not attacked by Black"},
        {"QN6/PP6/8/8/8/3p4/8/2k4K w - - 0 1", "d3", false, "the black king on c1 covers d2 and d1, the queen is not on d3's lines"},
        {"7k/8/8/4p3/8/8/8/N6K w - - 0 1", "e5", true, "knight a1 over c2 onto e3"},
        {"7k/8/8/4p3/b7/8/8/N6K w - - 0 1", "e5", false, "the bishop a4 covers c2 and b3"},
        {"7k/6p1/8/8/4p3/8/8/B6K w - - 0 1", "e4", true, "bishop a1 over d4 onto e3"},
    };
    for (const TSquareCase& c : cases)
        EXPECT_EQ(CanWhitePieceStopBlackPawn(*TFenPosition(c.fen), Sq(c.square)), c.expected) << c.why;
}

TEST(BlackPawnStoppers, RookReachInTwoMoves)
{
    struct Case {
        const char* fen;
        const char* rook;
        const char* target;
        bool bOneMoveOnly;
        bool expected;
        const char* why;
    };
    // A rook off the target's file and rank can turn on two corners: from a1 to d5 these are a5
    // and d1. The first row shuts d1 and leaves a5, the third shuts both. The knight on c3 also
    // covers d5 itself, yet the first row expects true, so cover of the target does not count
    // against the rook.
    const Case cases[] = {
        // The knight c3 covers the corner d1; the corner a5 holds a white pawn.
        {"7k/8/8/P7/8/2n5/8/R6K w - - 0 1", "a1", "d5", false, true, "over a5 although a white pawn stands there"},
        {"7k/8/8/P7/8/2n5/8/R6K w - - 0 1", "a1", "d5", true, false, "one move only"},
        {"7k/8/1p6/P7/8/2n5/8/R6K w - - 0 1", "a1", "d5", false, false, "the pawn b6 covers a5, the knight d1"},
        {"7k/8/8/8/8/8/8/R6K w - - 0 1", "a1", "a6", true, true, "straight up the file"},
        {"7k/8/8/8/8/8/8/R6K w - - 0 1", "a1", "a1", true, true, "the rook's own square"},
    };
    for (const Case& c : cases) {
        TFenPosition p(c.fen);
        EXPECT_EQ(CanRookReachSquareInTwoMoves(*p, Sq(c.rook), SquareFile(Sq(c.target)), SquareRank(Sq(c.target)), c.bOneMoveOnly),
                  c.expected)
            << c.why;
    }
}

// From the corner a1 a bishop has a single diagonal, so a target off it has one turning square.
// For a3 file plus rank index is 2, which meets that diagonal on b2; for a5 the sum is 4 and gives
// c3, for g1 it is 6 and gives d4.
TEST(BlackPawnStoppers, BishopReachInTwoMoves)
{
    struct Case {
        const char* fen;
        const char* target;
        bool bOneMoveOnly;
        bool expected;
        const char* why;
    };
    // The bishop stands on a1 in every row.
    const Case cases[] = {
        {"7k/6p1/8/8/8/8/8/B6K w - - 0 1", "a3", false, true, "over b2"},
        {"7k/6p1/8/8/8/8/8/B6K w - - 0 1", "a3", true, false, "one move only"},
        {"7k/6p1/8/8/8/2p5/8/B6K w - - 0 1", "a3", false, false, "the pawn c3 covers b2 and stops the diagonal"},
        {"7k/6p1/8/8/8/2n5/8/B6K w - - 0 1", "a5", false, true, "taking the knight c3, then on to a5"},
        {"7k/6p1/8/8/8/2n5/8/B6K w - - 0 1", "g1", false, false, "d4 behind the knight is not walked"},
        {"7k/6p1/8/8/8/8/8/B6K w - - 0 1", "e5", true, true, "straight along the diagonal"},
    };
    for (const Case& c : cases) {
        TFenPosition p(c.fen);
        EXPECT_EQ(CanBishopReachSquareInTwoMoves(*p, Sq("a1"), SquareFile(Sq(c.target)), SquareRank(Sq(c.target)), c.bOneMoveOnly),
                  c.expected)
            << c.why;
    }
}

TEST(BlackPawnStoppers, KnightCoverOfAPawnPath)
{
    struct Case {
        const char* knight;
        const char* pawn;
        bool expected;
        const char* why;
    };
    // The rows behind the pawn sit on both sides of a limit: one rank behind, the answer turns
    // false when the pawn drops from rank index 2 to 1, and two ranks behind when it drops from 1
    // to 0. The answer is also not a plain attack test: f7 and g6 both attack e5 and no square
    // below it on the e-file, yet f7 expects false and g6 true.
    const Case cases[] = {
        {"e2", "e5", true, "on the path"},
        {"e6", "e5", true, "one rank behind a pawn on rank index 4"},
        {"e4", "e3", true, "one rank behind a pawn on rank index 2"},
        {"e3", "e2", false, "one rank behind a pawn on rank index 1"},
        {"e4", "e2", true, "two ranks behind a pawn on rank index 1"},
        {"e3", "e1", false, "two ranks behind a pawn on rank index 0"},
        {"f7", "e5", false, "one file aside, two ranks up: it attacks the pawn, not its path"},
        {"f6", "e5", true, "one file aside, one rank up: it attacks e4"},
        {"g6", "e5", true, "two files aside, one rank up: the rear rule"},
        {"g5", "e5", true, "two files aside on the pawn's rank: it attacks e4"},
        {"g8", "e5", false, "two files aside, three ranks up"},
        {"h4", "e5", false, "three files aside"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DoesKnightSquareCoverBlackPawnPath(Sq(c.knight), Sq(c.pawn)), c.expected) << c.knight << " " << c.pawn << ": " << c.why;
}

TEST(BlackPawnStoppers, WhiteManArrivingOnASquare)
{
    const TSquareCase cases[] = {
        {"7k/8/8/8/3p4/8/8/K7 w - - 0 1", "c4", false, "the king on a1 is too far"},
        {"7k/8/8/8/3p4/8/1N6/K7 w - - 0 1", "c4", true, "the knight jumps there"},
        {"7k/8/8/8/3p4/1K6/8/8 w - - 0 1", "c4", true, "the king steps there"},
        {"7k/8/8/8/2Pp4/1K6/8/8 w - - 0 1", "c4", false, "a white man already stands there"},
        {"7k/8/8/8/3p4/8/1N6/K6r w - - 0 1", "c4", false, "White is in check: the knight must help the king"},
    };
    // In the fourth row the king on b3 guards c4, so the expected false shows that guarding a
    // square is not arriving on it.
    for (const TSquareCase& c : cases)
        EXPECT_EQ(CanWhiteManReachPawnPath(*TFenPosition(c.fen), SquareFile(Sq(c.square)), SquareRank(Sq(c.square))), c.expected)
            << c.why;
}

TEST(BlackPawnStoppers, UnstoppableBlackPawnInTheLowerHalf)
{
    struct Case {
        const char* fen;
        const char* pawn; // nullptr: none
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/8/p7/8/8/7K w - - 0 1", "a4", "the king on h1 is far too late"},
        {"7k/8/8/8/p7/8/8/4K3 w - - 0 1", nullptr, "Kd2 a3 Kc2 a2 Kb2 a1=Q Kxa1"},
        {"7k/8/8/8/p7/8/8/4K3 b - - 0 1", "a4", "Black first: a3 Kd2 a2 Kc2 a1=Q"},
        {"7k/8/8/8/p7/8/8/1R5K w - - 0 1", nullptr, "the rook holds the first rank"},
        {"7k/8/8/8/p7/1P6/8/7K w - - 0 1", nullptr, "bxa4"},
        {"7k/8/8/8/p7/8/P7/7K w - - 0 1", nullptr, "the white pawn a2 stands in the way"},
        {"7k/8/8/p7/8/8/8/7K w - - 0 1", nullptr, "a5 is on the upper half"},
    };
    for (const Case& c : cases) {
        perft::TBoardRoot root;
        // The side to move is the letter after the first blank of the FEN. From a4 the pawn
        // promotes on its third move: ply 6 if White starts, ply 5 if Black does. The counts 7 and
        // 6 therefore leave room for one white reply, which the second row needs for Kxa1. A
        // refused FEN ends the whole test here, not just its row.
        ASSERT_TRUE(SetUpWithPlies(root, c.fen, c.fen[std::string(c.fen).find(' ') + 1] == 'w' ? 7 : 6)) << c.fen;
        const int expected = c.pawn == nullptr ? NO_SQUARE : Sq(c.pawn);
        EXPECT_EQ(FindUnstoppableBlackPawnInLowerHalf(root.board), expected) << c.fen << ": " << c.why;
    }
}
