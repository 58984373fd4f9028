/*
 * Tests the fixed-size square lists, the move vector, the scoped guards and the count updates on
 * promotion. Guards are opened in an inner block, so that the state can be read while they act and
 * again once their destructors have run. The guard tests keep a copy of the position from before
 * and compare lists as sets, because a man may come back in another entry. The promotion tests
 * call the count updates directly, without moving the pawn on the board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "board/move_marks.h"
#include "board/square_lists.h"
#include "support/board_builder.h"
#include "platform/critical_section.h"

using namespace testboard;

TEST(SquareLists, AddUniqueContainsClear)
{
    TSquareList24 list;
    BYTE* first = list.AddUnique(12);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list.AddUnique(30), &list.m_aSquares[1]);
    EXPECT_EQ(list.AddUnique(12), first); // present: its entry, count unchanged
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Contains(30));
    EXPECT_FALSE(list.Contains(31));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Contains(12));
}

TEST(SquareLists, FullListRefusesANewSquare)
{
    TSquareList24 small;
    for (int i = 0; i < 23; ++i)
        ASSERT_NE(small.AddUnique(static_cast<BYTE>(i)), nullptr);
    // The list holds 23 squares, one fewer than the number in its name. A new square on a full
    // list gives null and leaves the count alone, while a square already present is still found.
    EXPECT_EQ(small.AddUnique(40), nullptr);
    EXPECT_EQ(small.AddUnique(5), &small.m_aSquares[5]);
    EXPECT_EQ(small.Count(), 23);
    EXPECT_FALSE(small.Contains(40));

    TSquareList65 big;
    for (int i = 0; i < 64; ++i)
        ASSERT_NE(big.AddUnique(static_cast<BYTE>(i)), nullptr);
    EXPECT_EQ(big.AddUnique(64), nullptr);
    EXPECT_EQ(big.Count(), 64);

    // Merging more than fits stops at the capacity.
    TSquareList24 other;
    for (int i = 0; i < 23; ++i)
        other.AddUnique(static_cast<BYTE>(40 + i));
    TSquareList24 target;
    target.AddUnique(1);
    target.Merge(other);
    EXPECT_EQ(target.Count(), 23);
    // Of 40 to 62 only 22 squares fit beside the 1, so entry 22 holds 61 and 62 is dropped.
    EXPECT_EQ(target.m_aSquares[22], 61);
}

TEST(SquareLists, Merge)
{
    TSquareList24 dup;
    dup.m_aSquares[0] = 7;
    dup.m_aSquares[1] = 7;
    dup.m_aSquares[2] = 9;
    dup.m_byCount = 3;
    TSquareList24 empty;
    empty.Merge(dup); // taken as it stands, duplicates included
    EXPECT_EQ(empty.Count(), 3);
    EXPECT_EQ(empty.m_aSquares[1], 7);

    TSquareList24 some;
    some.AddUnique(9);
    some.AddUnique(1);
    // Into a list that has entries, squares already present are not added again: the first 7 takes
    // the third place, the second 7 and the 9 are there already, which makes 3.
    some.Merge(dup);
    EXPECT_EQ(some.Count(), 3);
    EXPECT_EQ(some.m_aSquares[2], 7);
}

TEST(MoveVector, RefusesDuplicatesWhenAsked)
{
    const TMove queen{Sq("e7"), Sq("e8"), TYPE_QUEEN, 0};
    // Same squares and promotion, but with a mark bit in the type and another last field: the
    // duplicate check still takes it for the same move. The rook differs in the promotion itself
    // and is kept.
    const TMove queenOtherKey{Sq("e7"), Sq("e8"), static_cast<BYTE>(TYPE_QUEEN | kMoveMarkBit7), 5};
    const TMove rook{Sq("e7"), Sq("e8"), TYPE_ROOK, 0};
    TMoveVector v;
    v.bCheckDuplicates = true;
    v.PushBackUnlessPresent(queen);
    v.PushBackUnlessPresent(queenOtherKey);
    v.PushBackUnlessPresent(rook);
    EXPECT_EQ(v.size(), 2u);
    // Without bCheckDuplicates being set, equal moves are both kept.
    TMoveVector all;
    all.PushBackUnlessPresent(queen);
    all.PushBackUnlessPresent(queen);
    EXPECT_EQ(all.size(), 2u);
}

TEST(Guards, DepthCounterAndLock)
{
    BYTE depth = 3;
    {
        TDepthCounterGuard g(depth);
        EXPECT_EQ(depth, 4);
        {
            // The pointer form counts on the same variable, and nested guards undo one step each:
            // 3, 4, 5, 4, 3.
            TDepthCounterGuard inner(&depth);
            EXPECT_EQ(depth, 5);
        }
        EXPECT_EQ(depth, 4);
    }
    EXPECT_EQ(depth, 3);

    platform::CriticalSection cs;
    {
        TCriticalSectionLock unlocked(cs, false);
        EXPECT_EQ(unlocked.Locked(), 0);
    } // leaves nothing
    {
        TCriticalSectionLock lock(cs, true);
        EXPECT_EQ(lock.Locked(), 1);
        // An early Unlock ends the hold before the scope does, so the destructor must not leave
        // the section a second time.
        lock.Unlock();
        EXPECT_EQ(lock.Locked(), 0);
    }
    EXPECT_TRUE(cs.TryEnter()); // free again
    cs.Leave();
}

namespace {
// Everything a guard must restore, with the list entries compared as sets.
void ExpectSamePosition(const TChessboard& a, const TChessboard& b, const char* what)
{
    EXPECT_EQ(std::memcmp(a.m_aBoard, b.m_aBoard, 64), 0) << what;
    // Takes the ten bytes from m_nWhiteQueens on as one block, so the result depends on the order
    // in which the fields after it are declared.
    EXPECT_EQ(std::memcmp(&a.m_nWhiteQueens, &b.m_nWhiteQueens, 10), 0) << what;
    EXPECT_EQ(a.WhiteKingSquare(), b.WhiteKingSquare()) << what;
    EXPECT_EQ(a.BlackKingSquare(), b.BlackKingSquare()) << what;
    EXPECT_EQ(a.m_bPieceSquaresValid, b.m_bPieceSquaresValid) << what;
    // Sorts copies of the first n entries: rooks recorded as a1, h1 before and h1, a1 after are
    // the same set. Entries past the count are left out, since they may hold old squares, and the
    // callers cap n at 2, the size of the list.
    auto same = [](const BYTE (&x)[2], const BYTE (&y)[2], int n) {
        std::vector<BYTE> u(x, x + n), v(y, y + n);
        std::sort(u.begin(), u.end());
        std::sort(v.begin(), v.end());
        return u == v;
    };
    EXPECT_TRUE(same(a.m_aWhiteRookSquares, b.m_aWhiteRookSquares, std::min<int>(a.m_nWhiteRooks, 2))) << what;
    EXPECT_TRUE(same(a.m_aWhiteBishopSquares, b.m_aWhiteBishopSquares, std::min<int>(a.m_nWhiteBishops, 2))) << what;
    EXPECT_TRUE(same(a.m_aWhiteKnightSquares, b.m_aWhiteKnightSquares, std::min<int>(a.m_nWhiteKnights, 2))) << what;
    // Without a white queen there is no square to record, so the field is not compared.
    if (a.m_nWhiteQueens) {
        EXPECT_EQ(a.m_byWhiteQueenSquare, b.m_byWhiteQueenSquare) << what;
    }
}

TChessboard GuardPosition()
{
    return MakeBoard({{"e1", WHITE_KING}, {"a1", WHITE_ROOK}, {"h1", WHITE_ROOK}, {"c1", WHITE_BISHOP}, {"g1", WHITE_KNIGHT},
                      {"d1", WHITE_QUEEN}, {"e7", WHITE_PAWN}, {"b2", WHITE_PAWN}, {"e8", BLACK_KING}, {"f8", BLACK_ROOK},
                      {"c3", BLACK_KNIGHT}, {"d2", BLACK_PAWN}, {"a7", BLACK_BISHOP}, {"h5", BLACK_QUEEN}});
}
} // namespace

TEST(Guards, LiftKeepsListsInStep)
{
    TChessboard b = GuardPosition();
    const TChessboard before = b;
    {
        TPieceLiftGuard lift(b, Sq("a1"));
        EXPECT_EQ(b.m_aBoard[Sq("a1")], 0);
        EXPECT_EQ(b.m_nWhiteRooks, 1);
        EXPECT_EQ(b.m_aWhiteRookSquares[0], Sq("h1")); // the second moved up
        // File 0 and rank 4 is a5, which only the rook on a1 attacks, up the open file; a list
        // still naming a1 could give the wrong answer.
        EXPECT_FALSE(b.IsSquareAttackedByWhite(0, 4));
    }
    EXPECT_EQ(b.m_aWhiteRookSquares[0], Sq("h1")); // put back, it is recorded in the second entry
    EXPECT_EQ(b.m_aWhiteRookSquares[1], Sq("a1"));
    ExpectSamePosition(b, before, "rook lifted");

    const char* squares[] = {"e1", "d1", "c1", "g1", "e7", "c3", "d2", "h5", "f8", "a7", "e4"};
    // All rounds use the same board, so damage left by one guard would show in the later ones too.
    // e4 is empty: lifting nothing must change nothing.
    for (const char* s : squares) {
        {
            TPieceLiftGuard lift(b, Sq(s));
            EXPECT_EQ(b.m_aBoard[Sq(s)], 0) << s;
        }
        ExpectSamePosition(b, before, s);
    }
    {
        TPieceLiftGuard lift(b, Sq("e1")); // a king keeps its coordinates
        EXPECT_EQ(b.WhiteKingSquare(), Sq("e1"));
    }
}

TEST(Guards, TemporaryMovesRestoreEverything)
{
    struct Case {
        const char *from, *to;
        // 0 gives a queen when a pawn reaches its last rank; the other moves carry 0 because they
        // promote nothing.
        BYTE promotion;
        BYTE placed;
    };
    // The guard carries moves out without judging them: in the first row the pawn lands on the
    // black king's square, and the king must be back afterwards.
    const Case cases[] = {
        {"e7", "e8", 0, WHITE_QUEEN},        // promotion with type 0 makes a queen
        {"e7", "f8", TYPE_KNIGHT, WHITE_KNIGHT}, // capturing promotion
        {"d2", "d1", TYPE_ROOK, BLACK_ROOK}, // black capturing promotion
        {"d2", "c1", 0, BLACK_QUEEN},
        {"a1", "a7", 0, WHITE_ROOK},         // rook takes a bishop
        {"e1", "d2", 0, WHITE_KING},         // king takes a pawn
        {"e8", "f7", 0, BLACK_KING},
        {"c3", "d1", 0, BLACK_KNIGHT},       // knight takes the queen
        {"g1", "e2", 0, WHITE_KNIGHT},
        {"b2", "c3", 0, WHITE_PAWN},
    };
    for (const auto& c : cases) {
        TChessboard b = GuardPosition();
        const TChessboard before = b;
        {
            TTemporaryMoveGuard move(b, Sq(c.from), Sq(c.to), c.promotion);
            EXPECT_EQ(b.m_aBoard[Sq(c.from)], 0) << c.from;
            EXPECT_EQ(b.m_aBoard[Sq(c.to)], c.placed) << c.from << c.to;
            // Unlike the lift, which leaves a king's coordinates alone, a king move takes them
            // along to the new square.
            if (PieceType(c.placed) == TYPE_KING) {
                EXPECT_EQ(c.placed == WHITE_KING ? b.WhiteKingSquare() : b.BlackKingSquare(), Sq(c.to));
            }
        }
        ExpectSamePosition(b, before, c.from);
    }

    TChessboard b = GuardPosition();
    {
        TTemporaryMoveGuard move(b, Sq("e7"), Sq("e8"), 0);
        EXPECT_EQ(b.m_nWhiteQueens, 2);
        EXPECT_EQ(b.m_nWhitePawns, 1);
    }
    EXPECT_EQ(b.m_nWhiteQueens, 1);
    EXPECT_EQ(b.m_nWhitePawns, 2);
    EXPECT_EQ(b.m_aBoard[Sq("e7")], WHITE_PAWN);
}

TEST(PromotionCounts, WhitePromotions)
{
    struct Case {
        const char* what;
        std::initializer_list<TPlacement> men;
        const char* to;
        BYTE type;
        // Whether the piece-square lists still describe the men afterwards. A rook list has two
        // entries, so a third rook cannot be recorded and the lists are given up.
        bool listsValid;
    };
    const Case cases[] = {
        // The parity of the square numbers decides, not the colour: c1 (2, dark)
        // and e8 (60, light) are both even; c1 and h8 (63, dark) are not.
        {"second bishop on an even square", {{"c1", WHITE_BISHOP}, {"e7", WHITE_PAWN}}, "e8", TYPE_BISHOP, false},
        {"second bishop on an odd square", {{"c1", WHITE_BISHOP}, {"g7", WHITE_PAWN}}, "h8", TYPE_BISHOP, true},
        {"first bishop", {{"g7", WHITE_PAWN}}, "h8", TYPE_BISHOP, true},
        {"third bishop", {{"c1", WHITE_BISHOP}, {"f1", WHITE_BISHOP}, {"g7", WHITE_PAWN}}, "g8", TYPE_BISHOP, false},
        {"second rook", {{"a1", WHITE_ROOK}, {"g7", WHITE_PAWN}}, "g8", TYPE_ROOK, true},
        {"third rook", {{"a1", WHITE_ROOK}, {"h1", WHITE_ROOK}, {"g7", WHITE_PAWN}}, "g8", TYPE_ROOK, false},
        {"third knight", {{"b1", WHITE_KNIGHT}, {"g1", WHITE_KNIGHT}, {"g7", WHITE_PAWN}}, "g8", TYPE_KNIGHT, false},
        {"first queen", {{"g7", WHITE_PAWN}}, "g8", TYPE_QUEEN, true},
        {"second queen", {{"d1", WHITE_QUEEN}, {"g7", WHITE_PAWN}}, "g8", TYPE_QUEEN, false},
    };
    for (const auto& c : cases) {
        TChessboard b;
        b.m_bPieceSquaresValid = 1;
        for (const auto& m : c.men)
            b.PutPiece(Sq(m.square), m.piece);
        const TChessboard before = b;
        // The start square is simply one rank below the target: h8 (63) gives h7 (55), although
        // the pawn was put on g7. The expected counts and entries follow from the target and the
        // type, not from where the pawn stands.
        const TMove move{static_cast<BYTE>(Sq(c.to) - 8), static_cast<BYTE>(Sq(c.to)), c.type, 0};
        b.ApplyWhitePromotionToCounts(move);
        EXPECT_EQ(b.m_nWhitePawns, before.m_nWhitePawns - 1) << c.what;
        EXPECT_EQ(b.m_bPieceSquaresValid, c.listsValid ? 1 : 0) << c.what;
        switch (c.type) {
        case TYPE_BISHOP:
            EXPECT_EQ(b.m_nWhiteBishops, before.m_nWhiteBishops + 1) << c.what;
            if (c.listsValid) {
                // The new man takes the next free entry: with one bishop before, index 1. Where
                // the lists stay valid there is at most one before, so the index stays within the
                // two entries.
                EXPECT_EQ(b.m_aWhiteBishopSquares[before.m_nWhiteBishops], Sq(c.to)) << c.what;
            }
            break;
        case TYPE_ROOK:
            EXPECT_EQ(b.m_nWhiteRooks, before.m_nWhiteRooks + 1) << c.what;
            if (c.listsValid) {
                EXPECT_EQ(b.m_aWhiteRookSquares[before.m_nWhiteRooks], Sq(c.to)) << c.what;
            }
            break;
        case TYPE_KNIGHT: EXPECT_EQ(b.m_nWhiteKnights, before.m_nWhiteKnights + 1) << c.what; break;
        case TYPE_QUEEN:
            EXPECT_EQ(b.m_nWhiteQueens, before.m_nWhiteQueens + 1) << c.what;
            if (c.listsValid) {
                EXPECT_EQ(b.m_byWhiteQueenSquare, Sq(c.to)) << c.what;
            }
            break;
        }
    }

    TChessboard plain;
    plain.m_nWhitePawns = 1;
    // Type 0 makes no queen here, unlike in TTemporaryMoveGuard, where e7 to e8 with 0 does.
    plain.ApplyWhitePromotionToCounts(TMove{Sq("a2"), Sq("a3"), 0, 0}); // no promotion type: only the pawn count
    EXPECT_EQ(plain.m_nWhitePawns, 0);
    EXPECT_EQ(plain.m_nWhiteQueens + plain.m_nWhiteRooks + plain.m_nWhiteBishops + plain.m_nWhiteKnights, 0);
}

TEST(PromotionCounts, BlackPromotions)
{
    struct Case {
        BYTE type;
        // A pointer to member lets one loop read the count that belongs to each type.
        BYTE TChessboard::*count;
    };
    const Case cases[] = {{TYPE_QUEEN, &TChessboard::m_nBlackQueens}, {TYPE_ROOK, &TChessboard::m_nBlackRooks},
                          {TYPE_BISHOP, &TChessboard::m_nBlackBishops}, {TYPE_KNIGHT, &TChessboard::m_nBlackKnights}};
    for (const auto& c : cases) {
        TChessboard b;
        b.PutPiece(Sq("d2"), BLACK_PAWN);
        b.ApplyBlackPromotionToCounts(TMove{Sq("d2"), Sq("d1"), c.type, 0});
        EXPECT_EQ(b.m_nBlackPawns, 0);
        EXPECT_EQ(b.*c.count, 1) << int(c.type);
    }
    TChessboard b;
    b.PutPiece(Sq("d2"), BLACK_PAWN);
    b.ApplyBlackPromotionToCounts(TMove{Sq("d2"), Sq("d1"), 0, 0});
    EXPECT_EQ(b.m_nBlackPawns, 0);
    EXPECT_EQ(b.m_nBlackQueens, 0);
}
