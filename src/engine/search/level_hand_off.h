// The answer of a node's hand-off of its moves to the workers of a
// multithreading level: whether the level took them, and if it did, the
// level's result for the node.
#pragma once

#include <cstdint>

#include "engine/search/search_results.h"

enum class TLevelHandOffKind : std::uint8_t {
    // No worker was started: the node searches its moves itself.
    NotStarted,
    // The level answered for the moves (also when there were none, or a stop stood).
    Answered,
};

struct TLevelHandOff {
    TLevelHandOffKind kind = TLevelHandOffKind::NotStarted;
    // Answered: no mate (no worker mated, or a stop), a mate, SEARCH_INTERRUPTED
    // (a worker gave up for a reorder and none mated: no verdict) or a folded
    // open answer (SEARCH_FORCING_DEPTH_END, SEARCH_REPETITION, SEARCH_DOUBTFUL).
    // Only a mate is a mate.
    TSearchResult result = TSearchResult::SEARCH_NO_MATE;

    static constexpr TLevelHandOff NotStarted() { return {}; }
    static constexpr TLevelHandOff Answered(TSearchResult result) { return {TLevelHandOffKind::Answered, result}; }
    constexpr bool IsAnswered() const { return kind == TLevelHandOffKind::Answered; }
    constexpr bool operator==(const TLevelHandOff&) const = default;
};
