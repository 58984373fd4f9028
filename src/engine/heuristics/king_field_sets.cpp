// STAND-IN: the white-king field-set cache, the least the Sea snake fields
// need until the per-move evaluators own it: the entry is the table's usable
// squares (weight 1, every other square 0) under the placement, stored once
// per pair of squares; no candidate records, no extension by the king's
// square, no lock (only the root preparation writes it, before the workers).
#include "engine/heuristics/king_field_sets.h"

#include <algorithm>

#include "problems/chess_problem.h"

namespace {

// Entry layout: the two squares, then the 64 weights.
constexpr std::size_t kEntrySize = 66;

TSquares64 PlacementOf(const TChessboard& position)
{
    TSquares64 key{};
    std::copy(position.m_aBoard, position.m_aBoard + 64, key.begin());
    return key;
}

} // namespace

void StoreKingFieldSetIfMissing(TChessProblem& problem, const TChessboard& position, const TSeaSnakeKingTable& table,
                                BYTE square1, BYTE square2, BYTE, const std::map<BYTE, TSquareList24>&)
{
    std::vector<BYTE>& entry = (*problem.m_kingFieldCache)[PlacementOf(position)];
    if (entry.size() == kEntrySize && entry[0] == square1 && entry[1] == square2)
        return;
    entry.assign(kEntrySize, 0);
    entry[0] = square1;
    entry[1] = square2;
    for (int sq = 0; sq < 64; ++sq)
        entry[2 + sq] = table.m_aVerdicts[sq] == kKingFieldUsable ? 1 : 0;
}

const signed char* FindKingFieldSetInCache(TChessProblem& problem, const TChessboard& position, BYTE square1,
                                           BYTE square2)
{
    auto* cache = problem.m_kingFieldCache.Peek();
    if (cache == nullptr)
        return nullptr;
    const auto it = cache->find(PlacementOf(position));
    if (it == cache->end() || it->second.size() != kEntrySize || it->second[0] != square1 || it->second[1] != square2)
        return nullptr;
    return reinterpret_cast<const signed char*>(it->second.data() + 2);
}
