// The promotion-forcing search: tables of positions; the moves it lists on
// positions where only a promotion can decide are confirmed by a brute force
// over White's legal moves and every legal defence.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ordering/pretests/promotion_forcing_search.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"

namespace {

// Looks at White's legal moves, so a pawn on the seventh rank that is blocked or pinned does not
// count by its place alone.
bool HasLegalPromotion(const TChessboard& pos)
{
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(pos, moves);
    for (BYTE i = 0; i < count; ++i)
        if (moves[i].Promotion() != 0)
            return true;
    return false;
}

// Declared ahead because the two functions call each other, one for each side to move.
bool WhiteForcesPromotion(const TChessboard& pos, int whiteMoves);

// Black to move: every legal reply leaves White forcing a promotion; a mate
// counts, a stalemate does not.
bool EveryReplyAllowsPromotion(const TChessboard& pos, int whiteMoves)
{
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(pos, replies);
    // With no legal reply, an attack on the king tells mate, which is true, from stalemate, which
    // is false.
    if (count == 0)
        return bruteforce::IsAttackedByWhite(pos, pos.BlackKingSquare());
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove reply = replies[i];
        // One reply that prevents the promotion settles the answer. The budget is passed on
        // unchanged, since it counts White's moves and Black has just moved.
        if (bruteforce::MakeMove(*child, reply) && !WhiteForcesPromotion(*child, whiteMoves))
            return false;
    }
    return true;
}

// White to move: White has a promotion now, or within the given number of
// its own moves against every defence.
bool WhiteForcesPromotion(const TChessboard& pos, int whiteMoves)
{
    // Tested before the budget, so a promotion available now still counts when no preparing moves
    // are left.
    if (HasLegalPromotion(pos))
        return true;
    // The end is an exact comparison with zero, so callers must start with zero or more.
    if (whiteMoves == 0)
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(pos, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove move = moves[i];
        // One preparing move is spent here. With a budget of 1, White makes one move, Black
        // replies, and a promotion must then be possible.
        if (bruteforce::MakeMove(*child, move) && EveryReplyAllowsPromotion(*child, whiteMoves - 1))
            return true;
    }
    return false;
}

} // namespace

TEST(PromotionForcingSearch, ListedMoves)
{
    struct Case {
        const char* fen;
        int plies;
        std::vector<std::string> listed;
        // Kept apart from the list because the two can differ: in the first row nothing is listed,
        // yet the nested call gives 1. In the second row two entries are listed and the nested
        // answer is still 1.
        int nested; // the answer without an output array
        const char* why;
    };
    const Case cases[] = {
        {"7k/1P6/8/8/8/8/8/K7 w - - 0 1", 9, {}, 1, "White promotes at once: nothing is listed, a nested call succeeds"},
        {"1n6/1P5k/2N5/8/8/8/8/K7 w - - 0 1", 9, {"c6b8", "c6b8"}, 1,
         "Nxb8 (by both candidate rules) and the knight steps off the promotion square"},
        {"1n6/1P5k/2N5/8/8/8/8/K7 w - - 0 1", 1, {}, 0, "one ply: no time"},
        {"7k/8/8/8/8/8/8/K6r w - - 0 1", 9, {}, 0, "in check without a pawn on the seventh rank"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 11)) << c.fen;
        const TPositionSnapshot before(s.root);
        TMove moves[kMaxPromotionForcingMoves];
        // The search gets its own ply limit from the row, while the root is set up with 11 plies
        // in all rows.
        const BYTE n = ListWhiteMovesForcingPromotion(s.root, static_cast<WORD>(c.plies), moves, 0);
        std::vector<std::string> texts;
        for (BYTE i = 0; i < n; ++i) {
            texts.push_back(matesearch::MoveCoordinates(moves[i]));
            // Each listed move is played in the child slot, which keeps the root intact for the
            // next one.
            TChessboard* after = perft::ChildSlot(s.root);
            TMove move = moves[i];
            ASSERT_TRUE(bruteforce::MakeMove(*after, move)) << c.fen;
            // Converts plies into preparing moves after the listed one. Nine plies give (9 - 1) /
            // 2 - 1 = 3: the listed move is ply 1, the preparing moves are plies 3, 5 and 7, and
            // the promotion is ply 9. The row with one ply lists nothing and so does not get here.
            EXPECT_TRUE(EveryReplyAllowsPromotion(*after, (c.plies - 1) / 2 - 1))
                << c.fen << ": " << texts.back() << " forces no promotion";
        }
        // The comparison is strict about order and repetition, so c6b8 must appear twice, once for
        // each candidate rule.
        EXPECT_EQ(texts, c.listed) << c.fen << ": " << c.why;
        // A null output array asks for a plain yes or no in place of a list.
        EXPECT_EQ(ListWhiteMovesForcingPromotion(s.root, static_cast<WORD>(c.plies), nullptr, 0), c.nested) << c.fen;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
    }
}

// The two probes are independent. From e5 the knight satisfies both, from d1 and c7 the pawn is
// attacked but the second answer is false, and from f3 and h1 both are false.
TEST(PromotionForcingSearch, HarmlessChecksAndTheirTests)
{
    struct Case {
        const char* fen;
        const char* moved;
        bool bAttacksPawn;
        bool bReachesPromotion;
        const char* why;
    };
    const Case cases[] = {
        {"7k/3P4/8/8/8/5n2/8/4K3 w - - 0 1", "f3", false, false, "the knight's check from f3 neither hits d7 nor reaches d8"},
        {"7k/3P4/8/4n3/8/8/8/4K3 w - - 0 1", "e5", true, true, "from e5 the knight hits d7"},
        {"7k/3P4/8/8/8/8/8/3rK3 w - - 0 1", "d1", true, false, "the rook hits d7, and covers d8 already once the pawn is gone"},
        {"8/2kP4/8/8/8/8/8/4K3 w - - 0 1", "c7", true, false, "the king hits the undefended pawn; it holds d8 alone"},
        {"7k/3P4/2K5/8/8/8/8/7b w - - 0 1", "h1", false, false, "the bishop neither sees d7 nor reaches d8, a square of the other colour"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPlies(c.fen, 5)) << c.fen;
        const TPositionSnapshot before(s.root);
        // The man is named by its square, because the set-up from a FEN has no previous move to
        // take it from.
        EXPECT_EQ(DoesMovedBlackManAttackSeventhRankPawn(s.root, Sq(c.moved)), c.bAttacksPawn) << c.fen << ": " << c.why;
        EXPECT_EQ(CanMovedBlackManReachPromotionSquare(s.root, Sq(c.moved)), c.bReachesPromotion) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
    }
}
