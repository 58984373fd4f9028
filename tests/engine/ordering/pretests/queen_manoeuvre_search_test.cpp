// The queen manoeuvre with Black's king moves only: the edge cases as a
// table, each success checked against the legal moves of the position.
#include <gtest/gtest.h>

#include "engine/ordering/pretests/queen_manoeuvre_search.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"

namespace {

TChessboard EmptyTarget()
{
    TChessboard target{};
    for (BYTE& s : target.m_aBoard)
        s = PIECE_EMPTY;
    return target;
}

// After the capture on the square no legal black move takes back there.
bool IsCaptureSafe(const TChessboard& root, const char* capture)
{
    TChessboard* after = perft::ChildSlot(root);
    TMove move = matesearch::ParseCoordinates(capture);
    if (!bruteforce::MakeMove(*after, move))
        return false;
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(*after, replies);
    for (BYTE i = 0; i < count; ++i)
        if (replies[i].to == move.to)
            return false;
    return true;
}

} // namespace

TEST(QueenManoeuvreSearch, EdgeCases)
{
    // Positions unreachable in a game (the side not to move in check, or the
    // plies giving the move to the other side): set up unchecked until the
    // cases are rebuilt on legal positions.
    struct Case {
        const char* fen;
        WORD plies;
        bool bOwnTarget; // the position itself is the target, else an empty board
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 3, true, true, "the target placement, even without a queen"},
        {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 3, false, false, "no queen to manoeuvre"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 2, false, true, "no legal king move at a black level"},
        {"4k3/4P3/8/8/8/8/8/Q5K1 b - - 0 1", 2, false, true, "the king on the eighth rank in front of a white pawn"},
        {"q7/7k/8/8/8/8/8/Q5K1 w - - 0 1", 1, false, true, "the queen wins the black queen"},
        {"qr6/7k/8/8/8/8/8/Q5K1 w - - 0 1", 1, false, false, "the rook takes back"},
        {"7k/8/8/8/8/8/8/Q5K1 b - - 0 1", 2, false, false, "the target cannot be reached"},
        {"7k/8/8/8/8/8/8/Q5K1 b - - 0 1", 0, false, false, "no plies"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup s;
        ASSERT_TRUE(s.SetUpWithPliesUnchecked(c.fen, c.plies % 2 != 0 ? 11 : 10)) << c.fen;
        const TChessboard target = c.bOwnTarget ? s.root : EmptyTarget();
        const TPositionSnapshot before(s.root);
        TMoveTreeLevel tree;
        const bool bAnswer = SearchQueenManoeuvreToPosition(s.root, c.plies, tree, target, true, true);
        EXPECT_EQ(bAnswer, c.bExpected) << c.fen << ": " << c.why;
        if (!bAnswer) {
            EXPECT_TRUE(tree.entries.empty()) << c.fen << ": a failed search leaves the tree as it was";
        }
        EXPECT_TRUE(before.Matches(s.root)) << c.fen;
    }
    // The claims checked against the legal moves: no legal black move in the
    // stalemate, and the black queen taken where nothing takes back.
    matesearch::TPositionSetup stalemate;
    ASSERT_TRUE(stalemate.SetUpWithPliesUnchecked("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 10));
    TMove replies[kMaxMoves];
    EXPECT_EQ(GenerateLegalBlackMoves(stalemate.root, replies), 0);
    matesearch::TPositionSetup queen;
    ASSERT_TRUE(queen.SetUpWithPliesUnchecked("q6k/8/8/8/8/8/8/Q5K1 w - - 0 1", 11));
    EXPECT_TRUE(IsCaptureSafe(queen.root, "a1a8"));
    matesearch::TPositionSetup guarded;
    ASSERT_TRUE(guarded.SetUpWithPliesUnchecked("qr5k/8/8/8/8/8/8/Q5K1 w - - 0 1", 11));
    EXPECT_FALSE(IsCaptureSafe(guarded.root, "a1a8"));
}

// A black level whose king moves all allow a mate in one is answered without
// entries; with the brute force every king move indeed allows the mate.
TEST(QueenManoeuvreSearch, KingMovesAnsweredByAQuickMate)
{
    matesearch::TPositionSetup s;
    ASSERT_TRUE(s.SetUpWithPlies("k7/8/1K6/8/8/8/8/7Q b - - 0 1", 10));
    TMoveTreeLevel tree;
    ASSERT_TRUE(SearchQueenManoeuvreToPosition(s.root, 4, tree, EmptyTarget(), true, false));
    EXPECT_TRUE(tree.entries.empty());
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(s.root, replies);
    ASSERT_GT(count, 0);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = perft::ChildSlot(s.root);
        TMove reply = replies[i];
        ASSERT_TRUE(bruteforce::MakeMove(*after, reply));
        EXPECT_TRUE(bruteforce::WhiteMatesIn(*after, 1)) << matesearch::MoveCoordinates(replies[i]);
    }
}
