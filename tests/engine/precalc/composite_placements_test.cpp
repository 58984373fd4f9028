// Placements of a composite type's mobile men: every placement is visited
// once, its index is the one the register's lookup computes, and a bounded
// pawn stays within its steps.
#include <gtest/gtest.h>

#include <set>

#include "engine/precalc/composite_placements.h"
#include "registers/global/global_register.h"
#include "support/perft_driver.h"

namespace {

struct TCompositeType {
    perft::TRoot root;
    std::unique_ptr<TGlobalRegister> reg;
};

void MakeType(TCompositeType& type, const char* fen, const TFixedSquareSet& fixed)
{
    ASSERT_TRUE(perft::SetUp(type.root, fen, 1)) << fen;
    type.reg = TGlobalRegister::ConstructComposite(1, type.root.board, fixed);
}

// Squares: a4 = 24, a5 = 32, h6 = 47, h7 = 55.
TEST(CompositePlacements, EachPlacementOnceWithTheRegistersIndex)
{
    TCompositeType type;
    const TFixedSquareSet fixed{24, 32};
    MakeType(type, "4k3/7p/8/p7/P7/8/8/3QK3 w - - 0 1", fixed);
    const TGlobalRegister& reg = *type.reg;
    TCompositePlacements placements(reg.GetTypeName(), fixed);
    ASSERT_EQ(placements.Men().size(), 4u) << reg.GetTypeName();
    // The pawn on h7 may stand on h7 down to h1 (nothing fixed on the h-file): 7 squares;
    // the three other men on distinct squares among the 61 other free ones.
    const std::uint64_t expected = 7ull * 61 * 60 * 59;
    std::set<std::uint64_t> seen;
    std::uint64_t visited = 0;
    int compared = 0;
    for (bool more = placements.First(); more; more = placements.Next()) {
        ++visited;
        const std::uint64_t index = placements.Index();
        ASSERT_LT(index, reg.GetIndexCount());
        seen.insert(index);
        if (visited % 101 != 0)
            continue;
        TChessboard board = type.root.board;
        placements.PutOn(board);
        if (!board.TryValidatePosition(true))
            continue;
        ++compared;
        ASSERT_EQ(reg.GetIndexOfCompositePosition(board), index) << reg.GetTypeName();
    }
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(seen.size(), expected);
    EXPECT_GT(compared, 1000);
}

TEST(CompositePlacements, APawnWithOneStepStaysOnItsBound)
{
    TCompositeType type;
    const TFixedSquareSet fixed{47};
    MakeType(type, "4k3/7p/7P/8/8/8/8/3QK3 w - - 0 1", fixed);
    TCompositePlacements placements(type.reg->GetTypeName(), fixed);
    int pawn = -1;
    for (std::size_t k = 0; k < placements.Men().size(); ++k)
        if (placements.Men()[k].boundSquare >= 0)
            pawn = static_cast<int>(k);
    ASSERT_GE(pawn, 0) << type.reg->GetTypeName();
    EXPECT_EQ(placements.Men()[pawn].steps, 1);
    std::uint64_t visited = 0;
    for (bool more = placements.First(); more; more = placements.Next()) {
        ++visited;
        ASSERT_EQ(placements.Squares()[pawn], 55);
    }
    EXPECT_EQ(visited, 62ull * 61 * 60); // the three other men on distinct free squares other than h7
}

} // namespace
