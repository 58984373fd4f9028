// A node's parent is linked read-only (m_pParent); a verdict that changes its
// parent's heuristics for the parent's later replies reaches it writable
// through the context that holds it: the context's owner, or a slot of its
// ply or side stack. Any other position, another context's slot included, has
// no writable record there.
#include <gtest/gtest.h>

#include <memory>

#include "board/chessboard.h"
#include "engine/search/search_context.h"

namespace {

TEST(WritableNode, TheOwnerAndEverySlotOfTheStacksAreTheirOwnWritableRecords)
{
    TChessboard root;
    TSearchContext ctx(&root);
    EXPECT_EQ(ctx.WritableNode(&root), &root);
    for (int p : {0, 1, 2, 57, TSearchContext::kPlyStackSize - 1}) {
        const TChessboard* slot = &ctx.m_stacks.PlyStack()[p];
        EXPECT_EQ(ctx.WritableNode(slot), &ctx.m_stacks.PlyStack()[p]) << "ply slot " << p;
    }
    for (int s = 0; s < TSearchContext::kSideStackSize; ++s) {
        const TChessboard* slot = &ctx.m_stacks.SideStack()[s];
        EXPECT_EQ(ctx.WritableNode(slot), &ctx.m_stacks.SideStack()[s]) << "side slot " << s;
    }
}

TEST(WritableNode, APositionTheContextDoesNotHoldHasNone)
{
    TChessboard root;
    TSearchContext ctx(&root);
    TSearchContext other(&root);
    const auto own = std::make_unique<TChessboard>();
    const auto* bytes = reinterpret_cast<const unsigned char*>(ctx.m_stacks.PlyStack());
    const auto* inside = reinterpret_cast<const TChessboard*>(bytes + 8); // not the start of a slot
    const TChessboard* outside[] = {own.get(), &other.m_stacks.PlyStack()[0], &other.m_stacks.PlyStack()[5], &other.m_stacks.SideStack()[0],
                                    inside, nullptr};
    for (const TChessboard* position : outside)
        EXPECT_EQ(ctx.WritableNode(position), nullptr);
}

TEST(WritableNode, AChildReachesTheParentItWasMadeFromWhereTheContextHoldsIt)
{
    TChessboard root;
    TSearchContext ctx(&root);
    root.m_pSearchContext = &ctx;
    root.m_shPliesLeft = root.m_shPliesAtStart = 5;
    TChessboard* child = PrepareChildSlot(root);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(WritableParent(*child), &root) << "the owner";
    TChessboard* grandchild = PrepareChildSlot(*child);
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(WritableParent(*grandchild), child) << "a ply slot";

    TChessboard local = *child; // a trial copy outside the stacks
    TChessboard afterLocal = local;
    afterLocal.m_pParent = &local;
    EXPECT_EQ(WritableParent(afterLocal), nullptr) << "a parent the context does not hold";
    EXPECT_EQ(WritableParent(root), nullptr) << "no parent";
    TChessboard orphan = *grandchild;
    orphan.m_pSearchContext = nullptr;
    EXPECT_EQ(WritableParent(orphan), nullptr) << "no context";
}

} // namespace
