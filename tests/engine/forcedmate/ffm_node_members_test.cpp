// The member lookup of the forced-mate node against the variant list: each
// listed combination reaches the member compiled for exactly its six values,
// and no other combination reaches any.
#include <gtest/gtest.h>

#include <set>

#include "engine/forcedmate/forced_mate.h"

namespace {

struct TListed {
    TFFMVariant variant;
    TFFMNodeMember member;
};

// The list expanded here on its own, each entry paired with the member the
// compiler names for its six values.
#define TQ_TEST_LISTED(L, V, G, T, Q, D) TListed{TQ_FFM_VARIANT(L, V, G, T, Q, D), &FindMateFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>},
const TListed kListed[] = {TQ_FFM_NODE_VARIANTS(TQ_TEST_LISTED)};
#undef TQ_TEST_LISTED

TEST(FFMNodeMembers, EveryListedCombinationReachesItsOwnMember)
{
    ASSERT_EQ(std::size(kListed), static_cast<std::size_t>(kFFMNodeVariantCount));
    std::set<TFFMNodeMember> members;
    for (const TListed& listed : kListed) {
        const TFFMVariant& v = listed.variant;
        SCOPED_TRACE(testing::Message() << "level " << int{v.level} << " verify " << int{v.verify} << " log " << v.log
                                        << " tmpReg " << v.useTmpReg << " qCap " << v.queenMoveDepthCap << " depth "
                                        << v.quickerMateDepth);
        EXPECT_EQ(FindFFMNodeMember(v), listed.member);
        EXPECT_TRUE(IsListedFFMVariant(v));
        members.insert(listed.member);
    }
    EXPECT_EQ(members.size(), std::size(kListed)) << "two combinations share a member";
}

TEST(FFMNodeMembers, DispatchTableHoldsTheListInItsOrder)
{
    const TFFMNodeMemberEntry* table = FFMNodeMemberTable();
    for (int i = 0; i < kFFMNodeVariantCount; ++i) {
        EXPECT_TRUE(table[i].variant == kListed[i].variant) << "entry " << i;
        EXPECT_EQ(table[i].member, kListed[i].member) << "entry " << i;
    }
}

TEST(FFMNodeMembers, TheIndexTakesEveryListedCombinationToItsOwnEntry)
{
    const TFFMNodeMemberEntry* table = FFMNodeMemberTable();
    std::set<int> entries;
    for (int i = 0; i < kFFMNodeVariantCount; ++i) {
        const TFFMVariant& v = kListed[i].variant;
        const int index = FFMNodeMemberIndex(v);
        EXPECT_EQ(index, i) << "level " << int{v.level} << " verify " << int{v.verify} << " log " << v.log << " tmpReg "
                            << v.useTmpReg << " qCap " << v.queenMoveDepthCap << " depth " << v.quickerMateDepth;
        ASSERT_GE(index, 0);
        EXPECT_TRUE(table[index].variant == v) << "entry " << index;
        entries.insert(index);
    }
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(kFFMNodeVariantCount)) << "two combinations share an entry";
}

TEST(FFMNodeMembers, TheListCoversTheMainMembersAndEveryFlagCombination)
{
    // Every level, VerifyHeuristics value and flag combination with depth 9 and 11.
    for (int level = 0; level <= 9; ++level)
        for (int verify : {1, 0, -1})
            for (bool log : {false, true})
                for (bool tmpReg : {false, true})
                    for (bool qCap : {false, true})
                        for (short depth : {9, 11}) {
                            const TFFMVariant v{static_cast<BYTE>(level), static_cast<signed char>(verify), log, tmpReg, qCap, depth};
                            EXPECT_NE(FindFFMNodeMember(v), nullptr) << level << " " << verify << " " << depth;
                        }
    // The pre-stage members of level 2.
    for (int verify : {1, 0, -1})
        EXPECT_NE(FindFFMNodeMember(TFFMVariant{2, static_cast<signed char>(verify), false, true, false, -11}), nullptr);
}

TEST(FFMNodeMembers, UnlistedCombinationsHaveNoMember)
{
    const TFFMVariant unlisted[] = {
        {3, 1, false, true, false, -11}, // the pre-stage depth at another level
        {2, 1, true, true, false, -11},  // a logging pre-stage
        {2, 0, false, false, false, -11},
        {2, -1, false, true, true, -11},
        {0, 1, false, true, false, 3},   // the depths of the verdict nodes
        {0, 1, false, true, false, 0},
        {5, 1, false, true, false, 10},
        {10, 1, false, true, false, 9},  // no level 10
        {4, 2, false, true, false, 9},   // no VerifyHeuristics 2
    };
    for (const TFFMVariant& v : unlisted) {
        EXPECT_EQ(FindFFMNodeMember(v), nullptr) << int{v.level} << " " << int{v.verify} << " " << v.quickerMateDepth;
        EXPECT_FALSE(IsListedFFMVariant(v));
        EXPECT_EQ(FFMNodeMemberIndex(v), -1);
    }
}

} // namespace
