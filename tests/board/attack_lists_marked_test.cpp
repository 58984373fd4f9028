// Attack lists with pin and x-ray marks, and the finds built on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "attack_reference.h"
#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "support/board_builder.h"

namespace {

using testboard::MakeBoard;

using TEntries = std::vector<BYTE>;

// What a list of one side writes, worked out man by man: direct attackers
// (the king only when asked), pinned ones marked or left out, and, when
// asked, the sliders standing behind an attacker of their own line.
TEntries ReferenceEntries(const TChessboard& b, bool white, int t, bool withKing, bool markPinned, bool xrays)
{
    TEntries out;
    const BYTE colour = white ? COLOR_WHITE : COLOR_BLACK;
    // Squares run from 0 to 63 and so fill the low six bits of an entry, which leaves 64 free for
    // the pin mark and 128 for the x-ray mark. A pinned slider standing behind another attacker
    // carries both, square + 192.
    auto add = [&](int s, BYTE xray) {
        // The pin is judged for this target and not for the man alone. A black bishop on e5, held
        // by a white bishop on b2 against the king on h8, stays on the line when the target is c3
        // and is entered plainly. For g3 it leaves the line, so it becomes e5 + 64, or nothing
        // when markPinned is false.
        const bool pinned = testboard::MoveExposesKing(b, s, t);
        if (pinned && !markPinned)
            return;
        out.push_back(static_cast<BYTE>(s | xray | (pinned ? 64 : 0)));
    };
    for (int s = 0; s < 64; ++s) {
        const BYTE p = b.m_aBoard[s];
        if ((p & colour) == 0 || !testboard::ManAttacks(b, s, t))
            continue;
        // The king bypasses add, so it never carries a mark and is listed even when the target is
        // defended by the other side.
        if (PieceType(p) == TYPE_KING) {
            if (withKing)
                out.push_back(static_cast<BYTE>(s));
            continue;
        }
        add(s, 0);
    }
    // A king standing on the target itself counts as an attacker of it in the lists that include
    // the king.
    if (withKing) {
        const int k = white ? b.WhiteKingSquare() : b.BlackKingSquare();
        if (k == t)
            out.push_back(static_cast<BYTE>(k));
    }
    if (!xrays)
        return out;
    // Each of the eight rays is walked outward from the target, so the nearest man comes first and
    // decides whether the ray can hold x-rays at all.
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            const BYTE kind = (df == 0 || dr == 0) ? TYPE_ROOK : TYPE_BISHOP;
            bool afterAttacker = false;
            for (int f = SquareFile(t) + df, r = SquareRank(t) + dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
                const int s = MakeSquare(f, r);
                const BYTE p = b.m_aBoard[s];
                if (p == 0)
                    continue;
                // The kind is tested by bits and not by equality, so that a queen serves on files,
                // ranks and diagonals alike. The knight is ruled out by its whole type before that
                // test.
                const bool ownSlider = (p & colour) && PieceType(p) != TYPE_KNIGHT && (p & kind);
                // A pawn opens a ray only when it really attacks the target; one standing straight
                // ahead on the file closes it, like any other man that does not slide along the
                // ray.
                const bool attackingPawn = (p & colour) && PieceType(p) == TYPE_PAWN && testboard::ManAttacks(b, s, t);
                if (!afterAttacker) {
                    if (!ownSlider && !attackingPawn)
                        break;
                    // The front man was already handled by the loop over the squares, so it is not
                    // added again. It opens the ray even when it is pinned and left out: with a
                    // pawn on c5 pinned on the c-file and a queen on a7, target d4 still gets a7 +
                    // 128.
                    afterAttacker = true;
                    continue;
                }
                if (!ownSlider)
                    break;
                // The walk goes on after an entry, so two sliders stacked behind the front one are
                // both listed. A pinned one that add leaves out does not end the ray either.
                add(s, 128);
            }
        }
    return out;
}

// The reference writes in square order and then by rays, the lists in their own scan order, so
// both sides are sorted before they are compared. Repeats are kept, and a man listed twice still
// shows as a difference.
TEntries Sorted(TEntries v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Runs a list or a find through its member pointer and keeps just the n entries it reports. A find
// gives an empty or a one-element vector, which lets it be compared directly with the head of a
// list.
template <class List>
TEntries Call(const TChessboard& b, int t, List list)
{
    BYTE buffer[kMaxMarkedAttackEntries] = {};
    const BYTE n = (b.*list)(SquareFile(t), SquareRank(t), buffer);
    return TEntries(buffer, buffer + n);
}

// Six lists are held against the reference on every square of each accepted position; the finds
// are then held against the lists or against each other.
TEST(MarkedAttackLists, RandomPositionsMatchManByManReference)
{
    // The fixed seed makes the generator give the same numbers on each run, so a failing position
    // comes back.
    std::mt19937 rng(4242);
    int compared = 0;
    for (int i = 0; i < 1500; ++i) {
        TChessboard b = testboard::RandomPosition(rng);
        if (!b.SetCheckersAndEdgeDistance())
            continue;
        for (int t = 0; t < 64; ++t) {
            EXPECT_EQ(Sorted(Call(b, t, &TChessboard::ListUnpinnedBlackAttackersExceptKingWithXRays)),
                      Sorted(ReferenceEntries(b, false, t, false, false, true)));
            EXPECT_EQ(Sorted(Call(b, t, &TChessboard::ListBlackAttackersExceptKingMarkPinnedWithXRays)),
                      Sorted(ReferenceEntries(b, false, t, false, true, true)));
            // Kept unsorted, because the find below must match the first entry in scan order.
            const TEntries withPins = Call(b, t, &TChessboard::ListBlackAttackersOfSquareWithPins);
            EXPECT_EQ(Sorted(withPins), Sorted(ReferenceEntries(b, false, t, true, true, false)));
            EXPECT_EQ(Sorted(Call(b, t, &TChessboard::ListBlackAttackersExceptKingMarkPinned)),
                      Sorted(ReferenceEntries(b, false, t, false, true, false)));
            EXPECT_EQ(Sorted(Call(b, t, &TChessboard::ListUnpinnedWhiteAttackersExceptKingWithXRays)),
                      Sorted(ReferenceEntries(b, true, t, false, false, true)));
            EXPECT_EQ(Sorted(Call(b, t, &TChessboard::ListWhiteAttackersExceptKingMarkPinnedWithXRays)),
                      Sorted(ReferenceEntries(b, true, t, false, true, true)));

            // A find answers the first entry of the list of the same kind.
            const TEntries blackFind = Call(b, t, &TChessboard::FindBlackAttackerMarkPinned);
            // The min keeps the range valid for an empty list, where the find has to come back
            // empty too.
            EXPECT_EQ(blackFind, TEntries(withPins.begin(), withPins.begin() + std::min<std::size_t>(1, withPins.size())));
            const TEntries unpinned = Call(b, t, &TChessboard::ListUnpinnedWhiteAttackers);
            EXPECT_EQ(Call(b, t, &TChessboard::FindUnpinnedWhiteAttacker),
                      TEntries(unpinned.begin(), unpinned.begin() + std::min<std::size_t>(1, unpinned.size())));
            // These two are checked only against each other: they must agree on whether there is
            // an attacker and on the entry written, mark included.
            BYTE twin = 0xEE;
            const bool found = b.FindWhiteAttackerExceptKingMarkPinned(SquareFile(t), SquareRank(t), &twin);
            const TEntries has = Call(b, t, &TChessboard::HasWhiteAttackerExceptKingMarkPinned);
            EXPECT_EQ(has, found ? TEntries{twin} : TEntries{});
            ++compared;
        }
        // Stops after the first position with a failure, which keeps one broken list from flooding
        // the output with thousands of mismatches.
        if (HasFailure())
            break;
    }
    // Guards against a run that passes because nearly all positions were skipped. Each accepted
    // one adds 64, so at least 782 of the 1500 are needed (782 * 64 = 50048).
    EXPECT_GT(compared, 50000);
}

// Here the entries are compared unsorted, so the table fixes the order of the scan as well as the
// marks. Changing the order in which a list looks for men breaks these cases even if the set of
// attackers stays right.
TEST(MarkedAttackLists, EntriesComeInScanOrderWithTheirMarks)
{
    struct Case {
        const char* name;
        TChessboard board;
        const char* target;
        // All the lists in the table share this signature, so a case can name any of them.
        BYTE (TChessboard::*list)(int, int, BYTE*) const;
        TEntries expected;
    };
    const BYTE e7 = static_cast<BYTE>(Sq("e7")), e8 = static_cast<BYTE>(Sq("e8")), e6 = static_cast<BYTE>(Sq("e6"));
    const BYTE c5 = static_cast<BYTE>(Sq("c5")), a7 = static_cast<BYTE>(Sq("a7")), f5 = static_cast<BYTE>(Sq("f5"));
    const BYTE e5 = static_cast<BYTE>(Sq("e5")), f6 = static_cast<BYTE>(Sq("f6"));
    // Several cases repeat a position with another list or target, so that only one thing differs
    // between them. The last two differ in MakeBoard's final argument: the knights come in the
    // order they were given, g6 then c6, or in square order, c6 then g6.
    const Case cases[] = {
        {"no attacker", MakeBoard({{"a1", WHITE_KING}, {"h8", BLACK_KING}}), "d4",
         &TChessboard::ListBlackAttackersExceptKingMarkPinnedWithXRays, {}},
        {"rook with the queen behind it: x-ray",
         MakeBoard({{"a8", WHITE_KING}, {"e7", BLACK_ROOK}, {"e8", BLACK_QUEEN}, {"h1", BLACK_KING}}), "e4",
         &TChessboard::ListBlackAttackersExceptKingMarkPinnedWithXRays, {e7, static_cast<BYTE>(e8 + 128)}},
        {"rook with the queen behind it: no x-ray in the plain list",
         MakeBoard({{"a8", WHITE_KING}, {"e7", BLACK_ROOK}, {"e8", BLACK_QUEEN}, {"h1", BLACK_KING}}), "e4",
         &TChessboard::ListBlackAttackersExceptKingMarkPinned, {e7}},
        {"a white man between rook and queen ends the ray",
         MakeBoard({{"a8", WHITE_KING}, {"e6", BLACK_ROOK}, {"e7", WHITE_KNIGHT}, {"e8", BLACK_QUEEN}, {"h1", BLACK_KING}}), "e4",
         &TChessboard::ListBlackAttackersExceptKingMarkPinnedWithXRays, {e6}},
        {"pawn, the queen behind it, then the knight",
         MakeBoard({{"h1", WHITE_KING}, {"c5", BLACK_PAWN}, {"a7", BLACK_QUEEN}, {"f5", BLACK_KNIGHT}, {"h8", BLACK_KING}}), "d4",
         &TChessboard::ListBlackAttackersExceptKingMarkPinnedWithXRays, {c5, static_cast<BYTE>(a7 + 128), f5}},
        {"pinned pawn left out, the queen behind it kept",
         MakeBoard({{"h1", WHITE_KING}, {"c1", WHITE_ROOK}, {"c5", BLACK_PAWN}, {"a7", BLACK_QUEEN}, {"f5", BLACK_KNIGHT},
                    {"c8", BLACK_KING}}),
         "d4", &TChessboard::ListUnpinnedBlackAttackersExceptKingWithXRays, {static_cast<BYTE>(a7 + 128), f5}},
        {"bishop directly behind the right-hand pawn",
         MakeBoard({{"h1", WHITE_KING}, {"e5", BLACK_PAWN}, {"f6", BLACK_BISHOP}, {"a8", BLACK_KING}}), "d4",
         &TChessboard::ListUnpinnedBlackAttackersExceptKingWithXRays, {e5, static_cast<BYTE>(f6 + 128)}},
        {"a white man behind the pawn stops the scan",
         MakeBoard({{"h1", WHITE_KING}, {"e5", BLACK_PAWN}, {"f6", WHITE_KNIGHT}, {"g7", BLACK_BISHOP}, {"a8", BLACK_KING}}), "d4",
         &TChessboard::ListUnpinnedBlackAttackersExceptKingWithXRays, {e5}},
        {"pinned bishop, target between it and the pinner: free",
         MakeBoard({{"a8", WHITE_KING}, {"b2", WHITE_BISHOP}, {"e5", BLACK_BISHOP}, {"h8", BLACK_KING}}), "c3",
         &TChessboard::ListBlackAttackersExceptKingMarkPinned, {e5}},
        {"pinned bishop, target on the pinner: free",
         MakeBoard({{"a8", WHITE_KING}, {"b2", WHITE_BISHOP}, {"e5", BLACK_BISHOP}, {"h8", BLACK_KING}}), "b2",
         &TChessboard::ListBlackAttackersExceptKingMarkPinned, {e5}},
        {"pinned bishop, target off the pin line: marked",
         MakeBoard({{"a8", WHITE_KING}, {"b2", WHITE_BISHOP}, {"e5", BLACK_BISHOP}, {"h8", BLACK_KING}}), "g3",
         &TChessboard::ListBlackAttackersExceptKingMarkPinned, {static_cast<BYTE>(e5 + 64)}},
        {"pinned bishop, target off the pin line: left out",
         MakeBoard({{"a8", WHITE_KING}, {"b2", WHITE_BISHOP}, {"e5", BLACK_BISHOP}, {"h8", BLACK_KING}}), "g3",
         &TChessboard::ListUnpinnedBlackAttackersExceptKingWithXRays, {}},
        {"black king on the target comes first",
         MakeBoard({{"a1", WHITE_KING}, {"e5", BLACK_KING}, {"e8", BLACK_ROOK}}), "e5",
         &TChessboard::ListBlackAttackersOfSquareWithPins, {e5, e8}},
        {"white knights in list order",
         MakeBoard({{"a1", WHITE_KING}, {"g6", WHITE_KNIGHT}, {"c6", WHITE_KNIGHT}, {"h8", BLACK_KING}}), "e5",
         &TChessboard::ListWhiteAttackersExceptKingMarkPinnedWithXRays,
         {static_cast<BYTE>(Sq("g6")), static_cast<BYTE>(Sq("c6"))}},
        {"white knights in square order without lists",
         MakeBoard({{"a1", WHITE_KING}, {"g6", WHITE_KNIGHT}, {"c6", WHITE_KNIGHT}, {"h8", BLACK_KING}}, false), "e5",
         &TChessboard::ListWhiteAttackersExceptKingMarkPinnedWithXRays,
         {static_cast<BYTE>(Sq("c6")), static_cast<BYTE>(Sq("g6"))}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Call(c.board, Sq(c.target), c.list), c.expected) << c.name;
}

TEST(MarkedAttackLists, FindsPassOverOrReportPinnedMen)
{
    // d4 pinned on the d-file, f4 free: both attack e5.
    const TChessboard pawns = MakeBoard(
        {{"d1", WHITE_KING}, {"d4", WHITE_PAWN}, {"f4", WHITE_PAWN}, {"d8", BLACK_ROOK}, {"a8", BLACK_KING}});
    BYTE entry = 0xEE;
    // File and rank count from zero, so 4, 4 is e5. Taking there would move the d4 pawn off the
    // d-file and open the king on d1 to the rook, so the find goes on to f4.
    EXPECT_EQ(pawns.FindUnpinnedWhiteAttacker(4, 4, &entry), 1);
    EXPECT_EQ(entry, Sq("f4"));
    // Despite the yes-or-no name, this writes the entry as well, and it stops at the pinned d4
    // pawn, reporting d4 + 64.
    EXPECT_EQ(pawns.HasWhiteAttackerExceptKingMarkPinned(4, 4, &entry), 1);
    EXPECT_EQ(entry, Sq("d4") + 64);

    // The white king next to a square Black defends is still found.
    const TChessboard king = MakeBoard({{"e4", WHITE_KING}, {"e8", BLACK_ROOK}, {"a8", BLACK_KING}});
    EXPECT_EQ(king.FindUnpinnedWhiteAttacker(4, 4, &entry), 1);
    EXPECT_EQ(entry, Sq("e4"));

    // Nothing found: nothing written.
    entry = 0xEE;
    // 0, 0 is a1, which neither the rook on e8 nor the king on a8 attacks.
    EXPECT_EQ(king.FindBlackAttackerMarkPinned(0, 0, &entry), 0);
    EXPECT_EQ(entry, 0xEE);
}

} // namespace
