// The white-to-move node of the FindForcedMate passes: can White force mate
// within min(plies left, 2 * nMoves - 1) plies playing only the candidates of
// the member's forcing level against every black reply? 1 when it can, 0 when
// no such mate was found (which proves nothing about quieter mates), and
// SEARCH_INTERRUPTED when a reorder request above the node made it give up
// (no verdict: never a mate, never stored; callers pass it up).
#pragma once

#include "engine/search/ffm_variant.h"
#include "engine/search/search_results.h"
#include "engine/forcedmate/ffm_variants.h"

template <TFFMVariant V> TSearchResult FindMateFFM(TChessboard& board, WORD nMoves);

// Every member of the list is compiled once, in the source of its level
// (ffm_members_level<k>.cpp).
#define TQ_FFM_EXTERN_NODE_MEMBER(L, V, G, T, Q, D)                                                        \
    extern template TSearchResult FindMateFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>(TChessboard&, WORD);
TQ_FFM_NODE_VARIANTS(TQ_FFM_EXTERN_NODE_MEMBER)

// A member as the dispatch holds it.
using TFFMNodeMember = TSearchResult (*)(TChessboard& board, WORD nMoves);

// The list's combinations in its order: entry i of the dispatch table is
// the member of kFFMNodeVariants[i].
#define TQ_FFM_LISTED_VARIANT(L, V, G, T, Q, D) TQ_FFM_VARIANT(L, V, G, T, Q, D),
inline constexpr TFFMVariant kFFMNodeVariants[kFFMNodeVariantCount] = {TQ_FFM_NODE_VARIANTS(TQ_FFM_LISTED_VARIANT)};
#undef TQ_FFM_LISTED_VARIANT

// The place of a combination among the combinations of its level: its
// VerifyHeuristics value (1, 0, -1), log, register, queen-move cap and
// quicker-mate depth (9, 11, -11) as digits; -1 when one of the values is
// none of these.
inline constexpr int kFFMVariantsPerLevel = 3 * 2 * 2 * 2 * 3;
constexpr int FFMVariantPlaceInLevel(const TFFMVariant& v)
{
    const int verify = v.verify == 1 ? 0 : v.verify == 0 ? 1 : v.verify == -1 ? 2 : -1;
    const int depth = v.quickerMateDepth == 9 ? 0 : v.quickerMateDepth == 11 ? 1 : v.quickerMateDepth == -11 ? 2 : -1;
    if (verify < 0 || depth < 0)
        return -1;
    return (((verify * 2 + (v.log ? 1 : 0)) * 2 + (v.useTmpReg ? 1 : 0)) * 2 + (v.queenMoveDepthCap ? 1 : 0)) * 3 + depth;
}

namespace ffmindex {

inline constexpr int kLevels = 10;
using TLevelIndex = short[kFFMVariantsPerLevel];
struct TIndex {
    TLevelIndex byLevel[kLevels];
};

// The index from level and place to the list entry (-1: not listed), built
// from the list; a combination listed twice, or outside the index, stops
// the compilation.
constexpr TIndex BuildIndex()
{
    TIndex index{};
    for (auto& level : index.byLevel)
        for (short& entry : level)
            entry = -1;
    for (int i = 0; i < kFFMNodeVariantCount; ++i) {
        const TFFMVariant& v = kFFMNodeVariants[i];
        const int place = FFMVariantPlaceInLevel(v);
        if (v.level >= kLevels || place < 0)
            throw "a listed combination lies outside the member index";
        short& entry = index.byLevel[v.level][place];
        if (entry != -1)
            throw "a combination is listed twice";
        entry = static_cast<short>(i);
    }
    return index;
}

inline constexpr TIndex kIndex = BuildIndex();

} // namespace ffmindex

// The dispatch table's entry of v (its place in the list), or -1 when the
// list does not hold v.
constexpr int FFMNodeMemberIndex(const TFFMVariant& v)
{
    const int place = FFMVariantPlaceInLevel(v);
    if (v.level >= ffmindex::kLevels || place < 0)
        return -1;
    return ffmindex::kIndex.byLevel[v.level][place];
}

// The list holds the combination v.
constexpr bool IsListedFFMVariant(const TFFMVariant& v) { return FFMNodeMemberIndex(v) >= 0; }

// The member the variant list has for v, or nullptr when the list has none
// (a worker dealt such a combination ends with 0; a node hands off only when
// its member is listed): two table reads, the index and the table.
TFFMNodeMember FindFFMNodeMember(const TFFMVariant& v);

// One entry of the dispatch table: a listed combination and its member.
struct TFFMNodeMemberEntry {
    TFFMVariant variant;
    TFFMNodeMember member;
};
// The dispatch table, in the list's order (kFFMNodeVariantCount entries).
const TFFMNodeMemberEntry* FFMNodeMemberTable();
