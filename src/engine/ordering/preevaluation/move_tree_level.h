// One level of a tree of moves: entries in the order they were added, each
// owning the level of moves that follow it. The queen manoeuvre search leaves
// the lines it proved in such a tree; the pre-evaluation walks it.
#pragma once

#include <memory>
#include <vector>

#include "board/chessboard.h"

struct TMoveTreeLevel {
    struct TEntry {
        TMove move;
        std::unique_ptr<TMoveTreeLevel> child;
    };
    std::vector<TEntry> entries;

    // Appends the move with an empty level below it and answers that level.
    TMoveTreeLevel& AddMove(const TMove& move)
    {
        entries.push_back({move, std::make_unique<TMoveTreeLevel>()});
        return *entries.back().child;
    }

    // Erases the entries with the move's from and to squares (flags and key not
    // compared), with their subtrees. The entry that moves up into an erased
    // place is not looked at again.
    void RemoveMove(const TMove& move)
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].move.from == move.from && entries[i].move.to == move.to)
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
};
