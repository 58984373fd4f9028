// What a forcing level's members have in common, read off the variant list:
// the quicker-mate depths its thread entry knows, and the text the entry
// fails with for any other depth.
#pragma once

#include "engine/search/ffm_variant.h"
#include "engine/forcedmate/ffm_variants.h"

// The list holds a member of the level with this quicker-mate depth: the
// level's thread entry can pick a member for a slot with that depth.
constexpr bool IsEntryQuickerMateDepth(BYTE level, short depth)
{
#define TQ_FFM_HAS_DEPTH(L, V, G, T, Q, D) || (level == (L) && depth == (D))
    return false TQ_FFM_NODE_VARIANTS(TQ_FFM_HAS_DEPTH);
#undef TQ_FFM_HAS_DEPTH
}

// The list holds members of the level: the level has a thread entry.
constexpr bool HasFFMLevelEntry(BYTE level)
{
#define TQ_FFM_HAS_LEVEL(L, V, G, T, Q, D) || level == (L)
    return false TQ_FFM_NODE_VARIANTS(TQ_FFM_HAS_LEVEL);
#undef TQ_FFM_HAS_LEVEL
}

// The level's thread entry refuses the depth: it has members, none with it.
constexpr bool IsRefusedQuickerMateDepth(BYTE level, short depth)
{
    return HasFFMLevelEntry(level) && !IsEntryQuickerMateDepth(level, depth);
}

// The error a thread entry raises for a slot whose quicker-mate depth no
// member of its level has.
inline constexpr const char* kFFMEntryDepthError =
    "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for m_shLookForQuickerMateDepth";

// The forcing levels the thread procedure has entries for.
inline constexpr BYTE kFFMHighestDispatchedLevel = 9;
constexpr bool IsDispatchedFFMLevel(BYTE level) { return level <= kFFMHighestDispatchedLevel; }

// The VerifyHeuristics bytes the thread procedure has entries for: -1 (stored
// as 255), 0 and 1.
constexpr bool IsDispatchedVerifyHeuristicsByte(BYTE stored)
{
    return stored == VerifyHeuristicsByte(-1) || stored == VerifyHeuristicsByte(0) || stored == VerifyHeuristicsByte(1);
}

// The errors the thread procedure raises for a slot whose level, or whose
// VerifyHeuristics byte, it has no entry for.
inline constexpr const char* kFFMProcLevelError =
    "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for bAllowExceptions";
inline constexpr const char* kFFMProcVerifyHeuristicsError =
    "Error: no implementation in FindMateMultithreadingLevelThreadProcFFM for VerifyHeuristics";
