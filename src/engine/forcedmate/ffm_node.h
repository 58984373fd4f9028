// The white-to-move node of the FindForcedMate passes: can White force mate
// within min(plies left, 2 * nMoves - 1) plies playing only the candidates of
// the member's forcing level against every black reply? 1 when it can, 0 when
// no such mate was found (which proves nothing about quieter mates), and
// SEARCH_INTERRUPTED when a reorder request above the node made it give up
// (no verdict: never a mate, never stored; callers pass it up).
#pragma once

#include "engine/forcedmate/ffm_variant.h"
#include "engine/forcedmate/ffm_variants.h"

template <TFFMVariant V> BYTE FindMateFFM(TChessboard& board, WORD nMoves);

// Every member of the list is compiled once, in the source of its level
// (ffm_members_level<k>.cpp).
#define TQ_FFM_EXTERN_NODE_MEMBER(L, V, G, T, Q, D)                                                        \
    extern template BYTE FindMateFFM<TQ_FFM_VARIANT(L, V, G, T, Q, D)>(TChessboard&, WORD);
TQ_FFM_NODE_VARIANTS(TQ_FFM_EXTERN_NODE_MEMBER)

// A member as the dispatch holds it.
using TFFMNodeMember = BYTE (*)(TChessboard& board, WORD nMoves);

// The list holds the combination v.
constexpr bool IsListedFFMVariant(const TFFMVariant& v)
{
#define TQ_FFM_MATCHES_VARIANT(L, V, G, T, Q, D) || v == TQ_FFM_VARIANT(L, V, G, T, Q, D)
    return false TQ_FFM_NODE_VARIANTS(TQ_FFM_MATCHES_VARIANT);
#undef TQ_FFM_MATCHES_VARIANT
}

// The member the variant list has for v, or nullptr when the list has none
// (a worker dealt such a combination ends with 0; a node hands off only when
// its member is listed).
TFFMNodeMember FindFFMNodeMember(const TFFMVariant& v);

// One entry of the dispatch table: a listed combination and its member.
struct TFFMNodeMemberEntry {
    TFFMVariant variant;
    TFFMNodeMember member;
};
// The dispatch table, in the list's order (kFFMNodeVariantCount entries).
const TFFMNodeMemberEntry* FFMNodeMemberTable();
