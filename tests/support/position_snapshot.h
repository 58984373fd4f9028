// The position record, the stack slots of its ancestors and the side-stack
// index, byte for byte: what a test or sub-search asked about a position must
// leave as it found it. The only freedom: a white piece lifted and put back
// returns as the second entry of its piece-square list, so the two entries of
// each list are compared in either order, in the record and its ancestors.
#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "board/chessboard.h"
#include "support/record_compare.h"
#include "engine/search/search_context.h"

struct TPositionSnapshot {
    TChessboard record;
    std::vector<unsigned char> ancestors;
    WORD sideIndex = 0;

    static std::vector<unsigned char> Ancestors(const TChessboard& b)
    {
        std::vector<unsigned char> bytes;
        const TSearchContext* ctx = b.m_pSearchContext;
        if (ctx == nullptr)
            return bytes;
        for (int i = b.m_shPliesLeft + 1; i <= b.m_shPliesAtStart && i < TSearchContext::kPlyStackSize; ++i) {
            const TChessboard slot = support::WithPieceListsInOrder(ctx->m_stacks.PlyStack()[i]);
            const auto* p = reinterpret_cast<const unsigned char*>(&slot);
            bytes.insert(bytes.end(), p, p + sizeof(TChessboard));
        }
        return bytes;
    }
    explicit TPositionSnapshot(const TChessboard& b)
        : record(b), ancestors(Ancestors(b)), sideIndex(b.m_pSearchContext->m_placement.SideIndex())
    {
    }
    bool Matches(const TChessboard& b) const
    {
        return support::SameRecordInAnyListOrder(record, b) && ancestors == Ancestors(b) &&
               sideIndex == b.m_pSearchContext->m_placement.SideIndex();
    }
};
