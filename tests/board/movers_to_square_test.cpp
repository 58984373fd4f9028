// Men that can step onto an empty square without capturing.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "attack_reference.h"
#include "board/movers_to_square.h"
#include "support/board_builder.h"

namespace {

using testboard::MakeBoard;

// Movers as squares, in list order.
std::vector<int> Movers(const TChessboard& b, const char* target, bool white)
{
    // Each entry takes two bytes, file then rank, hence twice the number of entries. The returned
    // count is in entries, not bytes.
    BYTE pairs[2 * kMaxMoverEntries] = {};
    const int t = Sq(target);
    const BYTE n = white ? b.ListWhiteMoversToSquare(SquareFile(t), SquareRank(t), pairs)
                         : b.ListBlackMoversToSquare(SquareFile(t), SquareRank(t), pairs);
    std::vector<int> out;
    // Entry i sits at bytes 2i and 2i + 1: the pair 4, 1 becomes e2. The list order is kept
    // because the order tests compare it.
    for (BYTE i = 0; i < n; ++i)
        out.push_back(MakeSquare(pairs[2 * i], pairs[2 * i + 1]));
    return out;
}

// Men of a side other than the king that step onto the empty t, man by man:
// a pawn's straight step or double step, a knight's jump, a slider's line.
std::vector<int> ReferenceMovers(const TChessboard& b, int t, bool white)
{
    std::vector<int> out;
    const int tf = SquareFile(t);
    for (int s = 0; s < 64; ++s) {
        const BYTE p = b.m_aBoard[s];
        // Kings are left out to match the listing functions, which do not report them.
        if (p == 0 || IsWhitePiece(p) != white || PieceType(p) == TYPE_KING)
            continue;
        if (PieceType(p) == TYPE_PAWN) {
            // The whole byte is compared, not just the type, so a black pawn carrying the no-push
            // bit is skipped. Pawns on other files are skipped too, since they could reach t only
            // by capturing and t is empty.
            if (p != (white ? WHITE_PAWN : BLACK_PAWN) || SquareFile(s) != tf)
                continue;
            const int step = white ? 8 : -8;
            // Ranks count from 0, so 1 and 6 are the second and seventh ranks, where a double step
            // may start.
            const int doubleFrom = white ? 1 : 6;
            // For e2 to e4 this is 12 + 16 = 28, and square 20 (e3) must be empty. The board is
            // read last, after the rank and target tests have proved that the square between
            // exists.
            if (s + step == t || (SquareRank(s) == doubleFrom && s + 2 * step == t && b.m_aBoard[s + step] == 0))
                out.push_back(s);
            continue;
        }
        // For knights and sliders, stepping onto an empty square is the same as attacking it, so
        // the attack test serves as the reference.
        if (testboard::ManAttacks(b, s, t))
            out.push_back(s);
    }
    return out;
}

// Takes a copy, so the caller's list keeps its order. The search for the first unpinned mover
// below relies on that.
std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST(MoversToSquare, RandomPositionsMatchManByManReference)
{
    // The fixed seed makes a failing run repeatable.
    std::mt19937 rng(99);
    int compared = 0;
    for (int i = 0; i < 2000; ++i) {
        TChessboard b = testboard::RandomPosition(rng);
        // Positions for which this call returns false are skipped, so fewer than 2000 may be
        // compared.
        if (!b.SetCheckersAndEdgeDistance())
            continue;
        for (int t = 0; t < 64; ++t) {
            if (b.m_aBoard[t] != 0)
                continue;
            BYTE pairs[2 * kMaxMoverEntries] = {};
            const BYTE nw = b.ListWhiteMoversToSquare(SquareFile(t), SquareRank(t), pairs);
            std::vector<int> white;
            for (BYTE k = 0; k < nw; ++k)
                white.push_back(MakeSquare(pairs[2 * k], pairs[2 * k + 1]));
            EXPECT_EQ(Sorted(white), Sorted(ReferenceMovers(b, t, true))) << b.GetFENString(false) << " t " << t;
            // The buffer is used again for Black. The white movers were copied out above, so
            // overwriting them does no harm.
            const BYTE nb = b.ListBlackMoversToSquare(SquareFile(t), SquareRank(t), pairs);
            std::vector<int> black;
            for (BYTE k = 0; k < nb; ++k)
                black.push_back(MakeSquare(pairs[2 * k], pairs[2 * k + 1]));
            EXPECT_EQ(Sorted(black), Sorted(ReferenceMovers(b, t, false))) << b.GetFENString(false) << " t " << t;

            // The find: the first white mover in list order whose step keeps its king covered.
            int expected = -1;
            for (int s : white)
                if (!testboard::MoveExposesKing(b, s, t)) {
                    expected = s;
                    break;
                }
            // Files and ranks run from 0 to 7, so 0xEE cannot come from a real result, and finding
            // it afterwards proves nothing was written.
            BYTE found[2] = {0xEE, 0xEE};
            const BYTE n = b.FindUnpinnedWhiteMoverToSquare(SquareFile(t), SquareRank(t), found);
            EXPECT_EQ(n, expected >= 0 ? 1 : 0);
            if (n == 1)
                EXPECT_EQ(MakeSquare(found[0], found[1]), expected);
            else
                EXPECT_EQ(found[0], 0xEE);
            // Counts target squares, not positions: 2000 boards of 64 squares give at most 128000.
            // The lower bound at the end keeps the test from passing because nearly everything was
            // skipped.
            ++compared;
        }
        // Stops after the first position with a failure, so one fault does not flood the output
        // with thousands of similar messages.
        if (HasFailure())
            break;
    }
    EXPECT_GT(compared, 50000);
}

TEST(MoversToSquare, PawnStepsAndSliderOrder)
{
    struct Case {
        const char* name;
        TChessboard board;
        const char* target;
        bool white;
        // Compared in list order, unlike in the random test, so these cases also fix the sequence
        // of the movers.
        std::vector<int> expected;
    };
    // The last two cases hold the same men and differ only in the second argument of MakeBoard.
    // That changes the order from queen, rook, bishop to bishop, queen, rook, so the first mover
    // found can depend on it.
    const Case cases[] = {
        {"double step over an empty square", MakeBoard({{"a1", WHITE_KING}, {"e2", WHITE_PAWN}, {"h8", BLACK_KING}}), "e4", true,
         {Sq("e2")}},
        {"no double step over a man", MakeBoard({{"a1", WHITE_KING}, {"e2", WHITE_PAWN}, {"e3", BLACK_KNIGHT}, {"h8", BLACK_KING}}),
         "e4", true, {}},
        {"the pawn directly below only", MakeBoard({{"a1", WHITE_KING}, {"e2", WHITE_PAWN}, {"e3", WHITE_PAWN}, {"h8", BLACK_KING}}),
         "e4", true, {Sq("e3")}},
        {"black double step", MakeBoard({{"a1", WHITE_KING}, {"d7", BLACK_PAWN}, {"h8", BLACK_KING}}), "d5", false, {Sq("d7")}},
        {"no white pawn onto the second rank", MakeBoard({{"a8", WHITE_KING}, {"c1", WHITE_PAWN}, {"h8", BLACK_KING}}), "c2", true, {}},
        {"a barred black pawn does not advance",
         MakeBoard({{"a1", WHITE_KING}, {"d6", BLACK_PAWN | BLACK_PAWN_NO_PUSH}, {"h8", BLACK_KING}}), "d5", false, {}},
        {"queen nearer than the rook on the file",
         MakeBoard({{"a1", WHITE_KING}, {"e6", WHITE_QUEEN}, {"e8", WHITE_ROOK}, {"h8", BLACK_KING}}), "e4", true, {Sq("e6")}},
        {"listed: queen, rooks, bishops",
         MakeBoard({{"h1", WHITE_KING}, {"c2", WHITE_BISHOP}, {"a4", WHITE_ROOK}, {"e7", WHITE_QUEEN}, {"h8", BLACK_KING}}), "e4",
         true, {Sq("e7"), Sq("a4"), Sq("c2")}},
        {"by rays: diagonals before lines",
         MakeBoard({{"h1", WHITE_KING}, {"c2", WHITE_BISHOP}, {"a4", WHITE_ROOK}, {"e7", WHITE_QUEEN}, {"h8", BLACK_KING}}, false),
         "e4", true, {Sq("c2"), Sq("e7"), Sq("a4")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Movers(c.board, c.target, c.white), c.expected) << c.name;
}

TEST(MoversToSquare, FindHonoursPins)
{
    // A pawn pinned along its own file still pushes along it.
    const TChessboard file = MakeBoard({{"e1", WHITE_KING}, {"e2", WHITE_PAWN}, {"e8", BLACK_ROOK}, {"a8", BLACK_KING}});
    BYTE found[2] = {};
    // The target is given as file 4, rank 3, which is e4. The double step from e2 keeps the pawn
    // between the king on e1 and the rook on e8, so the pin does not forbid it.
    ASSERT_EQ(file.FindUnpinnedWhiteMoverToSquare(4, 3, found), 1);
    EXPECT_EQ(MakeSquare(found[0], found[1]), Sq("e2"));

    // A pinned knight is passed over for the rook behind it in the order.
    const TChessboard knight =
        MakeBoard({{"a1", WHITE_KING}, {"c3", WHITE_KNIGHT}, {"h4", WHITE_ROOK}, {"f6", BLACK_BISHOP}, {"h8", BLACK_KING}});
    // The list takes no account of pins: the knight on c3 is in it although it shields a1 from the
    // bishop on f6. Only the find below leaves it out.
    EXPECT_EQ(Movers(knight, "e4", true), (std::vector<int>{Sq("c3"), Sq("h4")}));
    ASSERT_EQ(knight.FindUnpinnedWhiteMoverToSquare(4, 3, found), 1);
    EXPECT_EQ(MakeSquare(found[0], found[1]), Sq("h4"));

    // No mover: nothing written.
    found[0] = found[1] = 0xEE;
    // File 0, rank 7 is a8, which neither the knight on c3 nor the rook on h4 reaches. The caller
    // must test the returned count before reading the pair.
    EXPECT_EQ(knight.FindUnpinnedWhiteMoverToSquare(0, 7, found), 0);
    EXPECT_EQ(found[0], 0xEE);
}

} // namespace
