// The list of the FindForcedMate node members: every combination of the six
// values of TFFMVariant that is compiled. One X-macro per forcing level,
// TQ_FFM_NODE_VARIANTS_L<k>(X), and TQ_FFM_NODE_VARIANTS(X) for all of them;
// X(level, verify, log, tmpReg, qCap, qmDepth) is expanded once per member.
// The extern declarations, the explicit instantiations (one source per
// level), the member lookup and the workers' dispatch all expand this list,
// so what is compiled and what can be looked up never disagree.
//
// Each level holds the 48 combinations of VerifyHeuristics (1, 0, -1), the
// log, the temporary register, the queen-move cap and the quicker-mate depth
// (9, 11); level 2 adds its three pre-stage members (quicker-mate depth -11,
// no log, the register, no cap), one per VerifyHeuristics value.
#pragma once

#define TQ_FFM_VARIANTS_BY_DEPTH(X, L, V, G, T, Q) X(L, V, G, T, Q, 9) X(L, V, G, T, Q, 11)
#define TQ_FFM_VARIANTS_BY_QCAP(X, L, V, G, T)                                                             \
    TQ_FFM_VARIANTS_BY_DEPTH(X, L, V, G, T, false) TQ_FFM_VARIANTS_BY_DEPTH(X, L, V, G, T, true)
#define TQ_FFM_VARIANTS_BY_TMPREG(X, L, V, G)                                                              \
    TQ_FFM_VARIANTS_BY_QCAP(X, L, V, G, true) TQ_FFM_VARIANTS_BY_QCAP(X, L, V, G, false)
#define TQ_FFM_VARIANTS_BY_LOG(X, L, V) TQ_FFM_VARIANTS_BY_TMPREG(X, L, V, false) TQ_FFM_VARIANTS_BY_TMPREG(X, L, V, true)
#define TQ_FFM_VARIANTS_OF_LEVEL(X, L)                                                                     \
    TQ_FFM_VARIANTS_BY_LOG(X, L, 1) TQ_FFM_VARIANTS_BY_LOG(X, L, 0) TQ_FFM_VARIANTS_BY_LOG(X, L, -1)

// The pre-stage members, which the roots of levels 7 to 9 run first.
#define TQ_FFM_PRESTAGE_VARIANTS(X)                                                                        \
    X(2, 1, false, true, false, -11) X(2, 0, false, true, false, -11) X(2, -1, false, true, false, -11)

#define TQ_FFM_NODE_VARIANTS_L0(X) TQ_FFM_VARIANTS_OF_LEVEL(X, 0)
#define TQ_FFM_NODE_VARIANTS_L1(X) TQ_FFM_VARIANTS_OF_LEVEL(X, 1)
#define TQ_FFM_NODE_VARIANTS_L2(X) TQ_FFM_VARIANTS_OF_LEVEL(X, 2) TQ_FFM_PRESTAGE_VARIANTS(X)
#define TQ_FFM_NODE_VARIANTS_L3(X) TQ_FFM_VARIANTS_OF_LEVEL(X, 3)
#define TQ_FFM_NODE_VARIANTS_L4(X) TQ_FFM_VARIANTS_OF_LEVEL(X, 4)
#define TQ_FFM_NODE_VARIANTS_L5(X) TQ_FFM_VARIANTS_OF_LEVEL(X, 5)
#define TQ_FFM_NODE_VARIANTS_L6(X) TQ_FFM_VARIANTS_OF_LEVEL(X, 6)
#define TQ_FFM_NODE_VARIANTS_L7(X) TQ_FFM_VARIANTS_OF_LEVEL(X, 7)
#define TQ_FFM_NODE_VARIANTS_L8(X) TQ_FFM_VARIANTS_OF_LEVEL(X, 8)
#define TQ_FFM_NODE_VARIANTS_L9(X) TQ_FFM_VARIANTS_OF_LEVEL(X, 9)

#define TQ_FFM_NODE_VARIANTS(X)                                                                            \
    TQ_FFM_NODE_VARIANTS_L0(X) TQ_FFM_NODE_VARIANTS_L1(X) TQ_FFM_NODE_VARIANTS_L2(X)                       \
    TQ_FFM_NODE_VARIANTS_L3(X) TQ_FFM_NODE_VARIANTS_L4(X) TQ_FFM_NODE_VARIANTS_L5(X)                       \
    TQ_FFM_NODE_VARIANTS_L6(X) TQ_FFM_NODE_VARIANTS_L7(X) TQ_FFM_NODE_VARIANTS_L8(X)                       \
    TQ_FFM_NODE_VARIANTS_L9(X)

// The variant record of one list entry.
#define TQ_FFM_VARIANT(L, V, G, T, Q, D) TFFMVariant{L, V, G, T, Q, D}

// How many members the list holds.
#define TQ_FFM_COUNT_ONE(L, V, G, T, Q, D) +1
inline constexpr int kFFMNodeVariantCount = 0 TQ_FFM_NODE_VARIANTS(TQ_FFM_COUNT_ONE);
static_assert(kFFMNodeVariantCount == 483, "10 levels of 48 members and the three pre-stage members");
