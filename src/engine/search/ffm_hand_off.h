// The answer of a FindForcedMate node's hand-off of its candidates to the
// workers of a multithreading level: whether a level took them, and if it
// did, the level's result for the node.
#pragma once

#include <cstdint>

#include "engine/search/search_results.h"

enum class TFFMHandOffKind : std::uint8_t {
    // No worker was started: the node searches its candidates itself.
    NotStarted,
    // The level answered for the candidates (also when there were none, or a stop stood).
    Answered,
};

struct TFFMHandOff {
    TFFMHandOffKind kind = TFFMHandOffKind::NotStarted;
    // Answered: no mate (no worker mated, or a stop), a mate, SEARCH_INTERRUPTED
    // (a worker gave up for a reorder and none mated: no verdict) or a folded
    // open answer (SEARCH_FORCING_DEPTH_END, SEARCH_REPETITION, SEARCH_DOUBTFUL).
    // Only a mate is a mate.
    TSearchResult result = TSearchResult::SEARCH_NO_MATE;

    static constexpr TFFMHandOff NotStarted() { return {}; }
    static constexpr TFFMHandOff Answered(TSearchResult result) { return {TFFMHandOffKind::Answered, result}; }
    // The answer of the multithreading level's driver, which tells a level
    // that started no worker by SEARCH_NO_THREAD_STARTED.
    static constexpr TFFMHandOff FromLevel(TSearchResult result)
    {
        return result == TSearchResult::SEARCH_NO_THREAD_STARTED ? NotStarted() : Answered(result);
    }
    constexpr bool IsAnswered() const { return kind == TFFMHandOffKind::Answered; }
    constexpr bool operator==(const TFFMHandOff&) const = default;
};
