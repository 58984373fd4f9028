// Legal positions for fuzz tests: random games of a few moves from every
// fixture position, each move made on the next child slot of the root's
// search context, so that every visited position has its chain of parents.
#pragma once

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/record_compare.h"
#include "fixture_positions.h"
#include "perft_driver.h"
#include "engine/search/search_context.h"

namespace positionwalk {

// Calls visit on about `count` positions (the roots included). A visited
// position may be changed by visit only in ways it undoes; its own child
// slots are free for visit's probes until the walk moves on.
inline int Walk(int count, unsigned seed, const std::function<void(TChessboard&)>& visit, int depth = 4)
{
    const std::vector<std::string> fens = fixtures::FixtureFens();
    std::mt19937 rng(seed);
    int visited = 0;
    for (std::size_t round = 0; visited < count && !fens.empty(); ++round) {
        perft::TRoot root;
        if (!perft::SetUp(root, fens[round % fens.size()], depth))
            continue;
        TChessboard* node = &root.board;
        for (int ply = 0; ply < 2 * depth && visited < count; ++ply) {
            visit(*node);
            ++visited;
            TMove moves[kMaxMoves];
            const BYTE n = perft::LegalMoves(*node, moves);
            if (n == 0)
                break;
            TChessboard* child = PrepareChildSlot(*node);
            TMove move = moves[std::uniform_int_distribution<int>(0, n - 1)(rng)];
            if (!perft::Make(*child, move))
                break;
            node = child;
        }
    }
    return visited;
}

// The position record, byte for byte, the two entries of each piece-square
// list in either order (a lifted piece comes back as the second entry).
inline bool SameRecord(const TChessboard& a, const TChessboard& b) { return support::SameRecordInAnyListOrder(a, b); }

// The slots above the position: the path from the root down to it.
inline std::vector<TChessboard> PathSlots(const TChessboard& b)
{
    std::vector<TChessboard> slots;
    const TSearchContext* ctx = b.m_pSearchContext;
    for (int i = b.m_shPliesLeft + 1; i <= b.m_shPliesAtStart && i < TSearchContext::kPlyStackSize; ++i)
        slots.push_back(ctx->m_stacks.PlyStack()[i]);
    return slots;
}

// The path above the position is still as PathSlots saw it.
inline bool SamePath(const TChessboard& b, const std::vector<TChessboard>& slots)
{
    const TSearchContext* ctx = b.m_pSearchContext;
    for (std::size_t k = 0; k < slots.size(); ++k)
        if (!SameRecord(slots[k], ctx->m_stacks.PlyStack()[b.m_shPliesLeft + 1 + k]))
            return false;
    return true;
}

} // namespace positionwalk
