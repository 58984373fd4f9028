// The member lookup of the FindForcedMate node, built from the variant list.
#include "engine/forcedmate/ffm_node.h"

#include "engine/forcedmate/forced_mate.h"
#include "platform/invariant_check.h"

using enum TSearchResult;

namespace {

#define TQ_FFM_MEMBER_ENTRY(L, V, G, T, Q, D)                                                              \
    TFFMNodeMemberEntry{TQ_FFM_VARIANT(L, V, G, T, Q, D), &FindMateFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>},
const TFFMNodeMemberEntry kMembers[kFFMNodeVariantCount] = {TQ_FFM_NODE_VARIANTS(TQ_FFM_MEMBER_ENTRY)};
#undef TQ_FFM_MEMBER_ENTRY

// Every combination of the list reaches its own entry.
constexpr bool DoesEveryListedCombinationReachItsEntry()
{
    for (int i = 0; i < kFFMNodeVariantCount; ++i)
        if (FFMNodeMemberIndex(kFFMNodeVariants[i]) != i)
            return false;
    return true;
}
static_assert(DoesEveryListedCombinationReachItsEntry());

} // namespace

TFFMNodeMember FindFFMNodeMember(const TFFMVariant& v)
{
    const int index = FFMNodeMemberIndex(v);
    if (index < 0)
        return nullptr;
    TQ_CHECK(index < kFFMNodeVariantCount && kMembers[index].variant == v);
    return kMembers[index].member;
}

const TFFMNodeMemberEntry* FFMNodeMemberTable() { return kMembers; }

TSearchResult RunFindMateFFM(const TFFMVariant& v, TChessboard& board, WORD nMoves)
{
    const TFFMNodeMember member = FindFFMNodeMember(v);
    // A combination without member is a caller's fault, never an answer.
    TQ_CHECK(member != nullptr);
    return member != nullptr ? member(board, nMoves) : SEARCH_NO_MATE;
}
