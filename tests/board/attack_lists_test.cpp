/*
 * Holds TChessboard's attacker lists, finds, mover lists and collectors against hand-worked
 * positions and against slow man-by-man answers on random boards. A list entry is one byte: the
 * square (rank * 8 + file, 0 to 63), plus 64 when the capture would expose the man's own king,
 * plus 128 for a man bearing on the target through another. RunList and Movers turn the raw
 * buffers into vectors with the order kept, so the worked examples fix order as well as content.
 * Random tests use fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "attack_reference.h"
#include "board/attack_lists.h"
#include "support/board_builder.h"

using namespace testboard;

namespace {

// Lets tables and loops hold the wanted list as data. WhiteWithPinsExceptKing stands for
// ListWhiteAttackersOfSquareWithPins, whose own name does not say that the king is left out.
enum class List {
    WhiteMarkPinnedWithXRays,
    WhiteMarkPinned,
    WhiteWithPinsExceptKing,
    WhiteUnpinned,
    WhiteUnpinnedExceptKing,
    WhiteUnpinnedWithXRays,
    BlackMarkPinnedWithXRays,
    BlackUnpinned,
    BlackUnpinnedExceptKing,
    BlackUnpinnedWithXRays,
};

// Splits the target number into the file and rank the members take: e8 is 60, so file 4 and rank
// 7. A new enumerator needs its own case, since without one n stays 0 and the list looks empty.
std::vector<int> RunList(const TChessboard& b, List list, int t)
{
    BYTE out[kMaxAttackListEntries];
    const int f = SquareFile(t), r = SquareRank(t);
    BYTE n = 0;
    switch (list) {
    case List::WhiteMarkPinnedWithXRays: n = b.ListWhiteAttackersMarkPinnedWithXRays(f, r, out); break;
    case List::WhiteMarkPinned: n = b.ListWhiteAttackersMarkPinned(f, r, out); break;
    case List::WhiteWithPinsExceptKing: n = b.ListWhiteAttackersOfSquareWithPins(f, r, out); break;
    case List::WhiteUnpinned: n = b.ListUnpinnedWhiteAttackers(f, r, out); break;
    case List::WhiteUnpinnedExceptKing: n = b.ListUnpinnedWhiteAttackersExceptKing(f, r, out); break;
    case List::WhiteUnpinnedWithXRays: n = b.ListUnpinnedWhiteAttackersWithXRays(f, r, out); break;
    case List::BlackMarkPinnedWithXRays: n = b.ListBlackAttackersMarkPinnedWithXRays(f, r, out); break;
    case List::BlackUnpinned: n = b.ListUnpinnedBlackAttackers(f, r, out); break;
    case List::BlackUnpinnedExceptKing: n = b.ListUnpinnedBlackAttackersExceptKing(f, r, out); break;
    case List::BlackUnpinnedWithXRays: n = b.ListUnpinnedBlackAttackersWithXRays(f, r, out); break;
    }
    // Bytes from n onwards were never initialised, so the vector must stop at n.
    return std::vector<int>(out, out + n);
}

// Mover lists hold two bytes per man, file then rank, without marks, and n counts pairs. Each pair
// is folded back into a square number: 4, 1 becomes 1 * 8 + 4 = 12, e2.
std::vector<int> Movers(const TChessboard& b, bool white, int t)
{
    BYTE out[2 * kMaxMoverListPairs];
    const BYTE n = white ? b.ListUnpinnedWhiteMoversToSquare(SquareFile(t), SquareRank(t), out)
                         : b.ListUnpinnedBlackMoversToSquare(SquareFile(t), SquareRank(t), out);
    std::vector<int> squares;
    for (int i = 0; i < n; ++i)
        squares.push_back(MakeSquare(out[2 * i], out[2 * i + 1]));
    return squares;
}

} // namespace

TEST(AttackLists, WorkedExamplesWithPinAndXRayMarks)
{
    struct Case {
        const char* what;
        TChessboard board;
        List list;
        const char* target;
        std::vector<int> entries;
    };
    // Seen from a8 down the file, the rook a4 (24) comes first and the queen a2 (8) stands behind
    // it, giving 8 + 128 = 136 for the queen.
    const TChessboard rookQueenFile = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"a4", WHITE_ROOK}, {"a2", WHITE_QUEEN}});
    // A pawn can head an x-ray too: d4 (27) takes on e5 along the same diagonal on which the
    // bishop c3 (18) stands behind it.
    const TChessboard pawnBishop = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"d4", WHITE_PAWN}, {"c3", WHITE_BISHOP}});
    // The pawn e2 (12) shields e1 from the rook e8. Taking on d3 leaves the file, so marking lists
    // give 12 + 64 = 76 and unpinned lists give nothing.
    const TChessboard pinnedPawn = MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_ROOK}, {"a8", BLACK_KING}, {"e2", WHITE_PAWN}});
    // A pin is judged for the given target, not for the man alone: b2 is held by the bishop h8,
    // but c3 lies on the same diagonal, so the entry is a bare 9.
    const TChessboard pawnOnPinLine = MakeBoard({{"a1", WHITE_KING}, {"b2", WHITE_PAWN}, {"h8", BLACK_BISHOP}, {"e8", BLACK_KING}});
    // The rook e4 (28) is held on its rank between a4 and h4. The unpinned x-ray list drops it but
    // must still look past it to the queen e2, which leaves 12 + 128 = 140.
    const TChessboard pinnedRookQueenBehind = MakeBoard({{"a4", WHITE_KING}, {"e4", WHITE_ROOK}, {"h4", BLACK_ROOK}, {"e2", WHITE_QUEEN}, {"a8", BLACK_KING}});
    // Here the man behind is the pinned one: the queen e3 (20) carries both marks, 20 + 128 + 64 =
    // 212, and the unpinned x-ray list keeps just the rook e5 (36).
    const TChessboard pinnedQueenBehindRook = MakeBoard({{"a3", WHITE_KING}, {"e3", WHITE_QUEEN}, {"h3", BLACK_ROOK}, {"e5", WHITE_ROOK}, {"a8", BLACK_KING}});
    // From d4 (27) the bishop b6 is 41 = 27 + 2 * 7 and the queen f2 is 13 = 27 - 2 * 7, so their
    // order shows which ray is walked first.
    const TChessboard blackDiagonals = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"b6", BLACK_BISHOP}, {"f2", BLACK_QUEEN}});
    // White king d2 next to d3, which a black rook on d8 also covers.
    const TChessboard kingFirst = MakeBoard({{"d2", WHITE_KING}, {"d8", BLACK_ROOK}, {"h8", BLACK_KING}, {"b2", WHITE_KNIGHT}});
    const TChessboard nothing = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}});
    const int e8 = Sq("e8");
    const Case cases[] = {
        {"rook then x-ray queen", rookQueenFile, List::WhiteMarkPinnedWithXRays, "a8", {24, 8 + 128}},
        {"rook only without x-rays", rookQueenFile, List::WhiteMarkPinned, "a8", {24}},
        {"pawn then x-ray bishop behind it", pawnBishop, List::WhiteMarkPinnedWithXRays, "e5", {27, 18 + 128}},
        {"pawn only without x-rays", pawnBishop, List::WhiteUnpinned, "e5", {27}},
        {"pinned pawn marked", pinnedPawn, List::WhiteMarkPinned, "d3", {12 + 64}},
        {"pinned pawn marked, no king", pinnedPawn, List::WhiteWithPinsExceptKing, "d3", {12 + 64}},
        {"pinned pawn left out", pinnedPawn, List::WhiteUnpinned, "d3", {}},
        {"pinned pawn left out, x-rays", pinnedPawn, List::WhiteUnpinnedWithXRays, "d3", {}},
        {"capture along the pin", pawnOnPinLine, List::WhiteMarkPinnedWithXRays, "c3", {9}},
        {"capture along the pin, unpinned list", pawnOnPinLine, List::WhiteUnpinnedExceptKing, "c3", {9}},
        {"queen behind a pinned rook", pinnedRookQueenBehind, List::WhiteUnpinnedWithXRays, "e8", {12 + 128}},
        {"pinned rook marked, queen x-ray", pinnedRookQueenBehind, List::WhiteMarkPinnedWithXRays, "e8", {28 + 64, 12 + 128}},
        {"pinned queen behind a free rook", pinnedQueenBehindRook, List::WhiteMarkPinnedWithXRays, "e8", {36, 20 + 128 + 64}},
        {"pinned queen behind a free rook, unpinned", pinnedQueenBehindRook, List::WhiteUnpinnedWithXRays, "e8", {36}},
        {"black lists: +7 ray before -7 ray", blackDiagonals, List::BlackUnpinned, "d4", {Sq("b6"), Sq("f2")}},
        {"king first though the square is covered", kingFirst, List::WhiteUnpinned, "d3", {Sq("d2"), Sq("b2")}},
        {"king left out", kingFirst, List::WhiteUnpinnedExceptKing, "d3", {Sq("b2")}},
        {"black rook on the file", kingFirst, List::BlackMarkPinnedWithXRays, "d3", {Sq("d8")}},
        {"nothing bears on the square", nothing, List::WhiteMarkPinnedWithXRays, "e5", {}},
        {"black: nothing", nothing, List::BlackUnpinnedWithXRays, "c3", {}},
    };
    (void)e8;
    for (const auto& c : cases)
        EXPECT_EQ(RunList(c.board, c.list, Sq(c.target)), c.entries) << c.what;
}

// A count of 0 also promises that nothing was written. The targets e5 and c3 are out of reach of
// both kings, the only men here.
TEST(AttackLists, EmptyListLeavesTheBufferUntouched)
{
    const TChessboard b = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}});
    BYTE out[kMaxAttackListEntries];
    std::fill(std::begin(out), std::end(out), BYTE{0xEE});
    EXPECT_EQ(b.ListWhiteAttackersMarkPinnedWithXRays(4, 4, out), 0);
    EXPECT_EQ(b.ListUnpinnedBlackAttackers(2, 2, out), 0);
    EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](BYTE v) { return v == 0xEE; }));
}

// Entry order depends on m_bPieceSquaresValid: while it is set, white knights follow
// m_aWhiteKnightSquares; once cleared, the same board yields c2 before f5. The find is checked in
// both states because it has to stay the head of the list.
TEST(AttackLists, KnightOrderFollowsThePieceSquareLists)
{
    // f5 is put first, so it heads the white knight list.
    TChessboard b = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"f5", WHITE_KNIGHT}, {"c2", WHITE_KNIGHT}});
    ASSERT_EQ(b.m_aWhiteKnightSquares[0], Sq("f5"));
    EXPECT_EQ(RunList(b, List::WhiteUnpinned, Sq("d4")), (std::vector<int>{Sq("f5"), Sq("c2")}));
    BYTE first = 0;
    ASSERT_TRUE(b.FindUnpinnedWhiteAttackerExceptKing(3, 3, &first));
    EXPECT_EQ(first, Sq("f5"));
    b.m_bPieceSquaresValid = 0;
    EXPECT_EQ(RunList(b, List::WhiteUnpinned, Sq("d4")), (std::vector<int>{Sq("c2"), Sq("f5")}));
    ASSERT_TRUE(b.FindUnpinnedWhiteAttackerExceptKing(3, 3, &first));
    EXPECT_EQ(first, Sq("c2"));
}

// Movers differ from attackers in their pawns: a pawn counts by its pushes, not its captures, so
// e2 attacks d3 yet is not listed for it.
TEST(AttackLists, MoverLists)
{
    const TChessboard pawns = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"e2", WHITE_PAWN}, {"e7", BLACK_PAWN}});
    EXPECT_EQ(Movers(pawns, true, Sq("e4")), (std::vector<int>{Sq("e2")}));
    EXPECT_EQ(Movers(pawns, true, Sq("e3")), (std::vector<int>{Sq("e2")}));
    EXPECT_EQ(Movers(pawns, false, Sq("e5")), (std::vector<int>{Sq("e7")}));
    EXPECT_EQ(Movers(pawns, true, Sq("d3")), (std::vector<int>{})); // pawns do not step sideways
    // A black pawn barred from advancing still takes, but does not push.
    const TChessboard barred = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"e7", BLACK_PAWN | BLACK_PAWN_NO_PUSH}});
    EXPECT_EQ(Movers(barred, false, Sq("e6")), (std::vector<int>{}));
    EXPECT_EQ(Movers(barred, false, Sq("e5")), (std::vector<int>{}));
    EXPECT_EQ(RunList(barred, List::BlackUnpinned, Sq("d6")), (std::vector<int>{Sq("e7")}));

    // The mover list walks its diagonals +9, -7, +7, -9: the queen first.
    const TChessboard diagonals = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"b6", BLACK_BISHOP}, {"f2", BLACK_QUEEN}});
    // The attacker list gives b6 first on this same board, so the two kinds of list do not share
    // one ray order.
    EXPECT_EQ(Movers(diagonals, false, Sq("d4")), (std::vector<int>{Sq("f2"), Sq("b6")}));

    // A pawn pinned along its own file may still push; one pinned on a rank may not.
    const TChessboard filePin = MakeBoard({{"e1", WHITE_KING}, {"e2", WHITE_PAWN}, {"e8", BLACK_ROOK}, {"a8", BLACK_KING}});
    EXPECT_EQ(Movers(filePin, true, Sq("e3")), (std::vector<int>{Sq("e2")}));
    // The knight d1 also reaches e3, so the expected list is not empty and shows that just the
    // pawn was dropped.
    const TChessboard rankPin = MakeBoard({{"a2", WHITE_KING}, {"e2", WHITE_PAWN}, {"h2", BLACK_QUEEN}, {"a8", BLACK_KING}, {"d1", WHITE_KNIGHT}});
    EXPECT_EQ(Movers(rankPin, true, Sq("e3")), (std::vector<int>{Sq("d1")}));

    // White sliders from the lists, queen, rooks, bishops; a blocked one is not listed.
    const TChessboard sliders = MakeBoard({{"h1", WHITE_KING}, {"h8", BLACK_KING}, {"c8", WHITE_ROOK}, {"a1", WHITE_BISHOP},
                                           {"c1", WHITE_QUEEN}, {"h3", WHITE_ROOK}, {"f6", WHITE_BISHOP}, {"b2", BLACK_PAWN}});
    // Queen c1 and rook c8 bear on c3 along the file, rook h3 along the rank and bishop f6 along
    // the diagonal. The bishop a1 is stopped by the black pawn b2.
    EXPECT_EQ(Movers(sliders, true, Sq("c3")), (std::vector<int>{Sq("c1"), Sq("c8"), Sq("h3"), Sq("f6")}));
    TChessboard scanned = sliders;
    scanned.m_bPieceSquaresValid = 0;
    // Scanning takes the diagonals first.
    EXPECT_EQ(Movers(scanned, true, Sq("c3")), (std::vector<int>{Sq("f6"), Sq("c1"), Sq("c8"), Sq("h3")}));
    EXPECT_EQ(Movers(sliders, true, Sq("d4")), (std::vector<int>{Sq("f6")}));
}

// The collectors answer twice. The return value is 255 for no attacker, the square for exactly one
// and 64 for two or more; no square number equals 64 or 255, so the cases stay apart. The pairs
// name the attackers other than the king, file then rank.
TEST(AttackLists, Collectors)
{
    const TChessboard kingAndKnight = MakeBoard({{"d2", WHITE_KING}, {"b4", WHITE_KNIGHT}, {"h8", BLACK_KING}});
    BYTE pairs[2 * kMaxCollectedPairsPerCall];
    std::uint64_t count = 0;
    // King d2 and knight b4 both bear on d3, so the code is 64, while just the knight is written,
    // as 1, 3.
    EXPECT_EQ(kingAndKnight.CollectWhiteAttackersOfSquare(3, 2, pairs, &count), 64); // d3
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(pairs[0], 1);
    EXPECT_EQ(pairs[1], 3);

    const TChessboard kingAlone = MakeBoard({{"d2", WHITE_KING}, {"h8", BLACK_KING}});
    // Starting from 5 shows that count is not reset: the lone king gives a code but no pair.
    count = 5;
    EXPECT_EQ(kingAlone.CollectWhiteAttackersOfSquare(3, 2, pairs, &count), Sq("d2"));
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(kingAlone.CollectWhiteAttackersOfSquare(7, 7, pairs, &count), 255);

    count = 7;
    // With a null buffer the code is still worked out and count stays as it was.
    EXPECT_EQ(kingAndKnight.CollectWhiteAttackersOfSquare(3, 2, nullptr, &count), 64);
    EXPECT_EQ(count, 7u);

    // Black: a rook checking along the file and a pawn; pairs are appended.
    const TChessboard black = MakeBoard({{"e1", WHITE_KING}, {"e8", BLACK_ROOK}, {"f2", BLACK_PAWN}, {"a8", BLACK_KING}});
    count = 0;
    EXPECT_EQ(black.CollectBlackAttackersOfSquare(4, 0, pairs, &count), 64);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(std::vector<int>(pairs, pairs + 4), (std::vector<int>{5, 1, 4, 7})); // pawn first, then the rook
    EXPECT_EQ(black.CollectBlackAttackersOfSquare(3, 0), 255);
    EXPECT_EQ(black.CollectBlackAttackersOfSquare(4, 1), Sq("e8"));
}

// ManAttacks ignores what stands on the target, so a man guarding one of its own side counts as an
// attacker too. RandomPosition clears m_bPieceSquaresValid when White has more pieces than the
// lists hold, so both ways of finding men can come up.
TEST(AttackLists, AgreeWithManByManAttacksAndPinsOnRandomPositions)
{
    std::mt19937 rng(777);
    for (int i = 0; i < 1500; ++i) {
        const TChessboard b = RandomPosition(rng);
        for (int t = 0; t < 64; ++t) {
            for (bool white : {true, false}) {
                // Every man of the colour that attacks t, with the pin mark
                // when the capture would expose its king.
                std::vector<int> expected;
                int expectedCode = 255;
                for (int s = 0; s < 64; ++s) {
                    const BYTE p = b.m_aBoard[s];
                    if (p == 0 || IsWhitePiece(p) != white || !ManAttacks(b, s, t))
                        continue;
                    const bool king = PieceType(p) == TYPE_KING;
                    // The king gets no pin mark, even when the enemy covers the target, just as
                    // the lists name it without judging the move.
                    expected.push_back(s + (!king && MoveExposesKing(b, s, t) ? 64 : 0));
                    // Mirrors the collectors' code: 255 until the first attacker, then its square,
                    // then 64 from the second on.
                    expectedCode = expectedCode == 255 ? s : 64;
                }
                const int k = white ? b.WhiteKingSquare() : b.BlackKingSquare();
                // ManAttacks is false for s == t, so the loop above cannot have added the king
                // already.
                if (k == t) { // the king's own square is listed too
                    expected.push_back(k);
                    expectedCode = expectedCode == 255 ? k : 64;
                }
                std::vector<int> got = RunList(b, white ? List::WhiteMarkPinned : List::BlackMarkPinnedWithXRays, t);
                // Black is read through the list with x-rays, while the reference knows direct
                // attackers alone, so entries with 128 are dropped.
                got.erase(std::remove_if(got.begin(), got.end(), [](int e) { return e & 128; }), got.end());
                // The reference runs by square and the lists do not, so order is ignored here.
                // Both stay vectors, so a man listed twice still fails.
                std::sort(expected.begin(), expected.end());
                std::sort(got.begin(), got.end());
                if (got != expected) {
                    for (int s = 0; s < 64; ++s)
                        if (b.m_aBoard[s])
                            std::printf("%c%d=%02x ", 'a' + s % 8, s / 8 + 1, b.m_aBoard[s]);
                    std::printf("\n");
                }
                ASSERT_EQ(got, expected) << "position " << i << " target " << t << (white ? " white" : " black");

                std::vector<int> unpinned = RunList(b, white ? List::WhiteUnpinned : List::BlackUnpinned, t);
                std::vector<int> expectedUnpinned;
                for (int e : expected)
                    if (!(e & 64))
                        expectedUnpinned.push_back(e);
                std::sort(unpinned.begin(), unpinned.end());
                ASSERT_EQ(unpinned, expectedUnpinned) << "position " << i << " target " << t;

                BYTE pairs[2 * kMaxCollectedPairsPerCall];
                std::uint64_t count = 0;
                const BYTE code = white ? b.CollectWhiteAttackersOfSquare(SquareFile(t), SquareRank(t), pairs, &count)
                                        : b.CollectBlackAttackersOfSquare(SquareFile(t), SquareRank(t), pairs, &count);
                ASSERT_EQ(code, expectedCode) << "position " << i << " target " << t;
                const bool kingNear = k >= 0 && ManAttacks(b, k, t);
                // The king counts towards the code but is not written as a pair, so it is added
                // back before comparing with the size of the reference.
                ASSERT_EQ(count + ((kingNear || k == t) ? 1 : 0), expected.size());
            }
        }
    }
}

TEST(AttackLists, XRayEntriesStandBehindAnAttackerOfTheirKind)
{
    // With the x-ray marks dropped, an x-ray entry attacks the target once
    // the men in front of it on its ray are gone.
    std::mt19937 rng(99);
    for (int i = 0; i < 1500; ++i) {
        const TChessboard b = RandomPosition(rng);
        for (int t = 0; t < 64; ++t)
            for (List list : {List::WhiteMarkPinnedWithXRays, List::BlackMarkPinnedWithXRays}) {
                for (int e : RunList(b, list, t)) {
                    if (!(e & 128))
                        continue;
                    const int s = e & 63;
                    TChessboard cleared = b;
                    const int df = SquareFile(t) - SquareFile(s), dr = SquareRank(t) - SquareRank(s);
                    // One step from s towards t in square numbers: from a2 (8) to a8 (56) df is 0
                    // and dr is 6, so step is 8. The walk below arrives at t because an x-ray
                    // entry shares a rank, file or diagonal with it.
                    const int step = ((dr > 0) - (dr < 0)) * 8 + ((df > 0) - (df < 0));
                    int between = 0;
                    for (int sq = s + step; sq != t; sq += step)
                        if (cleared.m_aBoard[sq]) {
                            const BYTE p = cleared.m_aBoard[sq];
                            ASSERT_EQ(IsWhitePiece(p), IsWhitePiece(b.m_aBoard[s])) << i;
                            ASSERT_NE(PieceType(p), TYPE_KING);
                            // Lifting the man from the copied board is enough, as ManAttacks reads
                            // m_aBoard and not the piece lists.
                            cleared.m_aBoard[sq] = 0;
                            ++between;
                        }
                    // With nobody in between, the man would be a direct attacker and must not
                    // carry 128.
                    ASSERT_GE(between, 1);
                    ASSERT_TRUE(ManAttacks(cleared, s, t)) << i << " " << t;
                }
            }
    }
}

// Several rows let two men compete, which fixes the order of preference: the king first where it
// is included, a pawn before a knight, diagonals before lines.
TEST(AttackerFinds, WorkedExamples)
{
    struct Case {
        const char* what;
        TChessboard board;
        bool (TChessboard::*find)(int, int, BYTE*) const;
        const char* target;
        int expected; // -1: nothing found
    };
    // The rook e6 (44) shields its king from the rook e1. Going to e3 or taking on e1 stays on the
    // file; c6 leaves it, so the answer is nothing or, with marks, 44 + 64 = 108.
    const TChessboard blackRookPin = MakeBoard({{"e8", BLACK_KING}, {"e6", BLACK_ROOK}, {"e1", WHITE_ROOK}, {"a1", WHITE_KING}});
    const TChessboard bishopAndRook = MakeBoard({{"h1", WHITE_KING}, {"b8", BLACK_KING}, {"a8", BLACK_BISHOP}, {"e7", BLACK_ROOK}});
    const TChessboard twoKnights = MakeBoard({{"h1", WHITE_KING}, {"a8", BLACK_KING}, {"f5", BLACK_KNIGHT}, {"c2", BLACK_KNIGHT}});
    // The pawn d4 is held on its file by the rook d8, but the bishop c3 behind it on the diagonal
    // to e5 is still found, as 18 + 128 = 146.
    const TChessboard xrayPawn = MakeBoard({{"d1", WHITE_KING}, {"d4", WHITE_PAWN}, {"d8", BLACK_ROOK}, {"c3", WHITE_BISHOP}, {"h8", BLACK_KING}});
    const TChessboard xrayRook = MakeBoard({{"a5", WHITE_KING}, {"e5", WHITE_ROOK}, {"h5", BLACK_ROOK}, {"e2", WHITE_QUEEN}, {"a8", BLACK_KING}});
    const TChessboard edgeMan = MakeBoard({{"b2", WHITE_KING}, {"h8", BLACK_KING}, {"a5", BLACK_ROOK}, {"h3", WHITE_BISHOP}, {"h5", WHITE_ROOK}});
    const TChessboard kingDefended = MakeBoard({{"e4", BLACK_KING}, {"a1", WHITE_KING}, {"d8", WHITE_ROOK}, {"h5", BLACK_KNIGHT}});
    // The pawn b7 would leave the diagonal of the bishop h1 by taking on a6. The marking find
    // stops at it with 49 + 64 = 113; the unpinned find passes over it and goes on to the knight
    // b4.
    const TChessboard pinnedPawnFirst = MakeBoard({{"a8", BLACK_KING}, {"b7", BLACK_PAWN}, {"h1", WHITE_BISHOP}, {"b4", BLACK_KNIGHT}, {"h8", WHITE_KING}});
    const Case cases[] = {
        {"rook moves along the pin", blackRookPin, &TChessboard::FindUnpinnedBlackAttackerExceptKing, "e3", Sq("e6")},
        {"rook takes the pinner", blackRookPin, &TChessboard::FindUnpinnedBlackAttacker, "e1", Sq("e6")},
        {"rook pinned for c6", blackRookPin, &TChessboard::FindUnpinnedBlackAttackerExceptKing, "c6", -1},
        {"rook pinned for c6, king-first member", blackRookPin, &TChessboard::FindUnpinnedBlackAttacker, "c6", -1},
        {"rook pinned for c6, marked", blackRookPin, &TChessboard::FindBlackAttackerExceptKingMarkPinned, "c6", 44 + 64},
        {"diagonals before lines", bishopAndRook, &TChessboard::FindUnpinnedBlackAttackerExceptKing, "e4", Sq("a8")},
        {"lower knight first", twoKnights, &TChessboard::FindUnpinnedBlackAttackerExceptKing, "d4", Sq("c2")},
        {"x-ray bishop behind a pinned pawn", xrayPawn, &TChessboard::FindUnpinnedWhiteAttackerWithXRays, "e5", 18 + 128},
        {"pinned pawn skipped", xrayPawn, &TChessboard::FindUnpinnedWhiteAttackerExceptKing, "e5", -1},
        {"pinned pawn marked", xrayPawn, &TChessboard::FindWhiteAttackerExceptKingMarkPinned, "e5", 27 + 64},
        {"x-ray queen behind a pinned rook", xrayRook, &TChessboard::FindUnpinnedWhiteAttackerWithXRays, "e8", 12 + 128},
        {"edge man, king off the edge", edgeMan, &TChessboard::FindUnpinnedWhiteAttackerExceptKing, "f1", Sq("h3")},
        {"edge rook along the edge file", edgeMan, &TChessboard::FindUnpinnedWhiteAttackerExceptKing, "h6", Sq("h5")},
        {"king first though defended", kingDefended, &TChessboard::FindUnpinnedBlackAttacker, "e5", Sq("e4")},
        {"king first though the square is covered", kingDefended, &TChessboard::FindUnpinnedBlackAttacker, "d4", Sq("e4")},
        {"without the king the knight", kingDefended, &TChessboard::FindUnpinnedBlackAttackerExceptKing, "f4", Sq("h5")},
        {"pinned pawn wins over a free knight", pinnedPawnFirst, &TChessboard::FindBlackAttackerExceptKingMarkPinned, "a6", Sq("b7") + 64},
        {"free knight when pins are skipped", pinnedPawnFirst, &TChessboard::FindUnpinnedBlackAttackerExceptKing, "a6", Sq("b4")},
        {"white king first", xrayRook, &TChessboard::FindWhiteAttackerMarkPinned, "b6", Sq("a5")},
        {"black: nobody reaches h1", twoKnights, &TChessboard::FindUnpinnedBlackAttacker, "h3", -1},
    };
    for (const auto& c : cases) {
        // This value must survive when nothing is found: a find that returns false may not write
        // its output.
        BYTE out = 0xEE;
        const int f = SquareFile(Sq(c.target)), r = SquareRank(Sq(c.target));
        // The brackets around c.board.*c.find are needed, since a call binds tighter than .*
        const bool found = (c.board.*c.find)(f, r, &out);
        EXPECT_EQ(found, c.expected >= 0) << c.what;
        EXPECT_EQ(int(out), c.expected >= 0 ? c.expected : 0xEE) << c.what;
    }
}

TEST(AttackerFinds, MoverFind)
{
    BYTE out[2] = {0xEE, 0xEE};
    const TChessboard doubleStep = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"d7", BLACK_PAWN}});
    // The target (3, 4) is d5, which d7 reaches by the double step over the empty d6.
    ASSERT_TRUE(doubleStep.FindUnpinnedBlackMoverToSquare(3, 4, out));
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 6);

    // d6 is pinned on the sixth rank: it ends the pawn step and the knight e7 follows.
    const TChessboard pinned = MakeBoard({{"a1", WHITE_KING}, {"a6", BLACK_KING}, {"d6", BLACK_PAWN}, {"h6", WHITE_ROOK}, {"e7", BLACK_KNIGHT}});
    ASSERT_TRUE(pinned.FindUnpinnedBlackMoverToSquare(3, 4, out));
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 6);

    // Reset, as out still holds the answer of the last find.
    out[0] = out[1] = 0xEE;
    const TChessboard none = MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}, {"d4", BLACK_PAWN}});
    EXPECT_FALSE(none.FindUnpinnedBlackMoverToSquare(3, 4, out)); // a pawn does not step backwards
    EXPECT_EQ(out[0], 0xEE);
}

// Ties each find in the table to its list: true exactly when the list has entries, and then equal
// to entry 0, marks included. A change to the order in which one of the two visits rays or men has
// to be made in the other as well.
TEST(AttackerFinds, EachFindReturnsTheFirstEntryOfItsList)
{
    using Find = bool (TChessboard::*)(int, int, BYTE*) const;
    using ListFn = BYTE (TChessboard::*)(int, int, BYTE*) const;
    struct Twin {
        Find find;
        ListFn list;
    };
    const Twin twins[] = {
        {&TChessboard::FindUnpinnedBlackAttackerExceptKing, &TChessboard::ListUnpinnedBlackAttackersExceptKing},
        {&TChessboard::FindUnpinnedBlackAttacker, &TChessboard::ListUnpinnedBlackAttackers},
        {&TChessboard::FindUnpinnedWhiteAttackerExceptKing, &TChessboard::ListUnpinnedWhiteAttackersExceptKing},
        {&TChessboard::FindWhiteAttackerMarkPinned, &TChessboard::ListWhiteAttackersMarkPinned},
        {&TChessboard::FindWhiteAttackerExceptKingMarkPinned, &TChessboard::ListWhiteAttackersOfSquareWithPins},
        {&TChessboard::FindUnpinnedWhiteAttackerWithXRays, &TChessboard::ListUnpinnedWhiteAttackersWithXRays},
    };
    std::mt19937 rng(4242);
    for (int i = 0; i < 1000; ++i) {
        const TChessboard b = RandomPosition(rng);
        for (int t = 0; t < 64; ++t) {
            const int f = SquareFile(t), r = SquareRank(t);
            for (const auto& twin : twins) {
                BYTE list[kMaxAttackListEntries];
                const BYTE n = (b.*twin.list)(f, r, list);
                BYTE out = 0xEE;
                const bool found = (b.*twin.find)(f, r, &out);
                ASSERT_EQ(found, n > 0) << i << " " << t;
                if (n > 0) {
                    ASSERT_EQ(out, list[0]) << i << " " << t;
                }
            }
            // Movers are compared on empty targets alone, because a pawn push needs an empty
            // square.
            if (b.m_aBoard[t] == 0) {
                BYTE pairs[2 * kMaxMoverListPairs];
                const BYTE n = b.ListUnpinnedBlackMoversToSquare(f, r, pairs);
                BYTE out[2] = {0xEE, 0xEE};
                ASSERT_EQ(b.FindUnpinnedBlackMoverToSquare(f, r, out), n > 0);
                if (n > 0) {
                    ASSERT_EQ(out[0], pairs[0]);
                    ASSERT_EQ(out[1], pairs[1]);
                }
            }
        }
    }
}
