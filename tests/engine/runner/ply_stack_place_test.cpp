// The place of a node in its context's ply stack: every slot answers its
// index, and a position outside the stack (before it, after it, or a record
// of its own) answers -1.
#include <gtest/gtest.h>

#include <memory>

#include "board/chessboard.h"
#include "engine/runner/ply_stack_place.h"
#include "engine/search/search_context.h"

namespace {

TEST(PlyStackPlace, EverySlotOfTheStackAnswersItsIndex)
{
    TChessboard root;
    TSearchContext ctx(&root);
    for (int p : {0, 1, 2, 57, TSearchContext::kPlyStackSize - 1})
        EXPECT_EQ(PlyStackIndexOf(ctx, ctx.m_stacks.PlyStack()[p]), p) << "slot " << p;
}

TEST(PlyStackPlace, APositionOutsideTheStackAnswersMinusOne)
{
    TChessboard root;
    TSearchContext ctx(&root);
    TSearchContext other(&root);
    const auto own = std::make_unique<TChessboard>();
    const TChessboard* outside[] = {&root, own.get(), &other.m_stacks.PlyStack()[0], &other.m_stacks.PlyStack()[5],
                                    &other.m_stacks.PlyStack()[TSearchContext::kPlyStackSize - 1]};
    for (const TChessboard* position : outside)
        EXPECT_EQ(PlyStackIndexOf(ctx, *position), -1);
}

} // namespace
