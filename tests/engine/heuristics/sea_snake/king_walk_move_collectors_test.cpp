// The extra move collectors of the Sea snake king walk. The chess facts of
// each row (how many moves Black has after each rook move) are counted by hand
// in the comments and checked with the legal move generator.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "engine/heuristics/sea_snake/king_walk_move_collectors.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "allocation_counter.h"
#include "sea_snake_setup.h"
#include "support/position_snapshot.h"
#include "support/squares.h"

namespace {

using matesearch::MoveCoordinates;
using matesearch::ParseCoordinates;
using matesearch::TSearchSetup;

BYTE S(const char* name) { return static_cast<BYTE>(Sq(name)); }

std::set<std::string> Texts(const TMove* moves, int count)
{
    std::set<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.insert(MoveCoordinates(moves[i]));
    return texts;
}

// Black's legal move count after the white move (by placement, Black to move).
int BlackMovesAfter(const TChessboard& b, const char* move)
{
    const TMove m = ParseCoordinates(move);
    TChessboard after = *PrepareChildSlot(b);
    TMove played = m;
    EXPECT_TRUE(MakeWhiteMove(after, played)) << move;
    TMove replies[kMaxMoves];
    return GenerateLegalBlackMoves(after, replies);
}

// Kg8 with g7 and h7: a White pass leaves Black Kh8, g6, g5, h6, h5 (five);
// the rook f1 keeps f7 and f8 from the king.
constexpr const char* kTied = "6k1/6pp/8/8/8/8/8/K4R2 w - - 0 1";
const std::set<std::string> kTyingRookMoves = {"f1f2", "f1f3", "f1f4", "f1f5", "f1f8"};

} // namespace

TEST(KingWalkMoveCollectors, TheRecordedManKeepsBlackTied)
{
    TSearchSetup setup;
    ASSERT_TRUE(seasnake::SetUp(setup, kTied, 7));
    // The chess facts: on the f-file Black keeps at most five moves (Rf8+ one),
    // Rf6 allows gxf6, Rf7 Kxf7, and off the file the king gains f7 and f8.
    for (const char* m : {"f1f2", "f1f5"})
        EXPECT_EQ(BlackMovesAfter(setup.root, m), 5) << m;
    EXPECT_EQ(BlackMovesAfter(setup.root, "f1f6"), 6);
    EXPECT_EQ(BlackMovesAfter(setup.root, "f1f8"), 1);
    EXPECT_EQ(BlackMovesAfter(setup.root, "f1f7"), 6);
    EXPECT_EQ(BlackMovesAfter(setup.root, "f1e1"), 7);

    setup.context->m_seaSnakeState.RecordSeaSnakeArrival(S("f1"));
    TMove out[kMaxMoves];
    EXPECT_EQ(CollectRecordedMenMoves(setup.root, out), 0) << "the list counts only with the mark";
    SetStatus(setup.root, kStatusSeaSnakeArrivalsRecorded);
    const TPositionSnapshot before(setup.root);
    const BYTE n = CollectRecordedMenMoves(setup.root, out);
    EXPECT_EQ(Texts(out, n), kTyingRookMoves);
    EXPECT_TRUE(before.Matches(setup.root));

    // The walking pawns' moves come after them.
    TSearchSetup pawns;
    ASSERT_TRUE(seasnake::SetUp(pawns, "6k1/6pp/8/8/8/8/P7/K4R2 w - - 0 1", 7));
    SetStatus(pawns.root, kStatusSeaSnakeArrivalsRecorded);
    pawns.context->m_seaSnakeState.RecordSeaSnakeArrival(S("f1"));
    pawns.context->m_seaSnakeState.AddSeaSnakePawnRoot(S("a2"));
    const BYTE m = CollectRecordedMenMoves(pawns.root, out);
    ASSERT_GE(m, 2);
    EXPECT_EQ(Texts(out + m - 2, 2), (std::set<std::string>{"a2a3", "a2a4"}));
}

TEST(KingWalkMoveCollectors, AManThatLeftTheRecordedSquareIsFollowed)
{
    // Re1 was recorded; White played Re1-f1, Black h7-h6. A pass now leaves
    // Kh8, Kh7, g6, g5, h5.
    TSearchSetup setup;
    ASSERT_TRUE(seasnake::SetUp(setup, "6k1/6pp/8/8/8/8/8/K3R3 w - - 0 1", 7));
    SetStatus(setup.root, kStatusSeaSnakeArrivalsRecorded);
    TChessboard* afterWhite = PrepareChildSlot(setup.root);
    TMove white = ParseCoordinates("e1f1");
    ASSERT_TRUE(MakeWhiteMove(*afterWhite, white));
    TChessboard* now = PrepareChildSlot(*afterWhite);
    TMove black = ParseCoordinates("h7h6");
    ASSERT_EQ(SettleOwedBlackMoveCuts(*now, MakeBlackMove(*now, black)), BLACK_MOVE_MADE);
    SetStatus(*now, kStatusSeaSnakeArrivalsRecorded);
    setup.context->m_seaSnakeState.ClearSeaSnakeArrivals();
    setup.context->m_seaSnakeState.RecordSeaSnakeArrival(S("e1"));
    EXPECT_EQ(BlackMovesAfter(*now, "f1f8"), 2);
    EXPECT_EQ(BlackMovesAfter(*now, "f1f7"), 6);

    const TPositionSnapshot before(*now);
    TMove out[kMaxMoves];
    tl_nAllocations = 0;
    tl_bCountAllocations = true;
    const BYTE n = CollectRecordedMenMoves(*now, out);
    tl_bCountAllocations = false;
    EXPECT_EQ(tl_nAllocations, 0) << "following the man allocates nothing on the node's road";
    EXPECT_EQ(Texts(out, n), kTyingRookMoves);
    EXPECT_TRUE(before.Matches(*now));

    // Without the mark on the position the move was made from, the man is lost.
    ClearStatus(setup.root, kStatusSeaSnakeArrivalsRecorded);
    EXPECT_EQ(CollectRecordedMenMoves(*now, out), 0);
}

TEST(KingWalkMoveCollectors, MovesThatKeepTheContestedSquaresCovered)
{
    // The rook b1 alone covers b8, which the black rook a8 can reach.
    TSearchSetup setup;
    ASSERT_TRUE(seasnake::SetUp(setup, "r7/8/7k/8/8/3K4/8/1R6 w - - 0 1", 7));
    TSquareList24 squares;
    squares.AddUnique(S("b8"));
    setup.problem->SeaSnakeTargetSets()[S("b1")][S("a8")] = squares;
    const TPositionSnapshot before(setup.root);
    TMove moves[kMaxMoves];
    moves[0] = TMove{S("d3"), S("d4"), 0, 0};
    const BYTE n = AddMovesKeepingTargetSquaresCovered(setup.root, 1, moves);
    EXPECT_EQ(MoveCoordinates(moves[0]), "d3d4") << "the moves before are kept";
    EXPECT_EQ(Texts(moves + 1, n - 1),
              (std::set<std::string>{"b1b2", "b1b3", "b1b4", "b1b5", "b1b6", "b1b7"}));
    EXPECT_TRUE(before.Matches(setup.root));

    // A black figure that has left its root square no longer counts.
    setup.problem->SeaSnakeTargetSets().clear();
    setup.problem->SeaSnakeTargetSets()[S("b1")][S("c8")] = squares;
    EXPECT_EQ(AddMovesKeepingTargetSquaresCovered(setup.root, 0, moves), 14) << "every legal rook move";
}
