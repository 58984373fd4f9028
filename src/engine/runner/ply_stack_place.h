// Where in its context's ply stack does a node lie, if it lies there at all?
// The levels start their workers on a clone holding the node at the same
// place of the clone's stack, so a node outside the stack cannot be handed on.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "engine/search/search_context.h"

// The index of the position in the context's ply stack, or -1 when it lies
// outside the stack. The addresses are compared as integers: subtracting the
// stack from a pointer to any other record would be undefined.
inline int PlyStackIndexOf(const TSearchContext& ctx, const TChessboard& position)
{
    if (ctx.m_stacks.PlyStack() == nullptr)
        return -1;
    const auto address = reinterpret_cast<std::uintptr_t>(&position);
    const auto first = reinterpret_cast<std::uintptr_t>(ctx.m_stacks.PlyStack());
    if (address < first)
        return -1;
    const std::uintptr_t offset = address - first;
    if (offset % sizeof(TChessboard) != 0 || offset / sizeof(TChessboard) >= std::uintptr_t{TSearchContext::kPlyStackSize})
        return -1;
    return static_cast<int>(offset / sizeof(TChessboard));
}
