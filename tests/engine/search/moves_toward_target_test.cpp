// Moves toward the targets of the position map: positions built by hand in
// which the moves that reach the target are plain to see.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/search/nodes/move_list_routines.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"

namespace {

using matesearch::MoveCoordinates;

TChessboard Target(const char* fen)
{
    TChessboard target;
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    EXPECT_TRUE(target.SetFromFEN(fen, bCastlingDenied, bEnPassantGiven)) << fen;
    return target;
}

TSquareList24 Allowed(std::initializer_list<const char*> squares)
{
    TSquareList24 list{};
    for (const char* square : squares)
        list.AddUnique(static_cast<BYTE>(Sq(square)));
    return list;
}

std::set<std::string> Texts(const std::set<TMove, TMoveIdentityLess>& moves)
{
    std::set<std::string> texts;
    for (const TMove& m : moves)
        texts.insert(MoveCoordinates(m));
    return texts;
}

} // namespace

TEST(MovesTowardTarget, AQuietMoveReachingTheTargetUpToAnAllowedBlackPawnIsTaken)
{
    // Ra1-a7 gives the target but for the black pawn, which the target has on d7 (allowed).
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4k3/8/3p4/8/8/8/8/R5K1 w - - 0 1", 8, 1));
    const TChessboard target = Target("4k3/R2p4/8/8/8/8/8/6K1 b - - 0 1");
    std::set<TMove, TMoveIdentityLess> moves;
    EXPECT_TRUE(FindMoveTowardMapPosition(setup.root, target, Allowed({"d7"}), moves));
    EXPECT_EQ(Texts(moves), std::set<std::string>{"a1a7"});

    // The same target kept in the problem's position map, asked with more than 13 plies and with 13.
    TChessProblem::TPositionMapEntry entry;
    std::memcpy(entry.position.data(), static_cast<const void*>(&target), sizeof target);
    const TSquareList24 allowed = Allowed({"d7"});
    std::memcpy(entry.evaluation.data(), &allowed, sizeof allowed);
    (*setup.problem->Analysis().positionMap)[TMove{0, 48, 0, 0}] = entry;
    TMove collected[kMaxMapMoves];
    ASSERT_EQ(CollectMovesTowardMapPositions(setup.root, collected), 1);
    EXPECT_EQ(MoveCoordinates(collected[0]), "a1a7");
    setup.root.m_shPliesLeft = 13;
    EXPECT_EQ(CollectMovesTowardMapPositions(setup.root, collected), 0);
}

TEST(MovesTowardTarget, ATargetWithMoreWhiteMaterialIsNeverSearched)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("4k3/8/3p4/8/8/8/8/R5K1 w - - 0 1", 8, 1));
    const TChessboard target = Target("4k3/R2p4/8/8/8/8/8/N5K1 b - - 0 1");
    std::set<TMove, TMoveIdentityLess> moves;
    EXPECT_FALSE(FindMoveTowardMapPosition(setup.root, target, Allowed({"d7"}), moves));
    EXPECT_TRUE(moves.empty());
}

TEST(MovesTowardTarget, OfTwoMovesReachingTheTargetOnlyTheFirstIsAdded)
{
    // The target has the pawn on e3; e2-e4 reaches it too, as a white pawn of
    // the target may have gone further.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/8/8/8/8/4P3/4K3 w - - 0 1", 8, 1));
    const TChessboard target = Target("k7/8/8/8/8/4P3/8/4K3 b - - 0 1");
    std::set<TMove, TMoveIdentityLess> moves;
    EXPECT_TRUE(FindMoveTowardMapPosition(setup.root, target, Allowed({"a7"}), moves));
    ASSERT_EQ(moves.size(), 1u);
    const std::string added = MoveCoordinates(*moves.begin());
    EXPECT_TRUE(added == "e2e3" || added == "e2e4") << added;
}
