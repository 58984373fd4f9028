// Perft over the program's own generators, legality filters and the search's
// make-move, each root with a search context of its own: the engine tests and
// the benchmarks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "board/chessboard.h"
#include "board/legality.h"
#include "board_perft.h"
#include "engine/search/search_context.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace perft {

// A root position read from FEN with its own search context.
struct TRoot {
    TChessboard board;
    std::unique_ptr<TSearchContext> context;
};

// SetUpBoardUnchecked, and the context installed: the position may be one no
// game reaches.
inline bool SetUpUnchecked(TRoot& root, const std::string& fen, int depth)
{
    if (!SetUpBoardUnchecked(root.board, fen, depth))
        return false;
    root.context = std::make_unique<TSearchContext>(&root.board);
    root.board.m_pSearchContext = root.context.get();
    return true;
}

// SetUpUnchecked, and the test fails when no game reaches the position.
inline bool SetUp(TRoot& root, const std::string& fen, int depth)
{
    if (!SetUpUnchecked(root, fen, depth))
        return false;
    reachable::ExpectReachable(root.board, fen);
    return true;
}

inline bool Make(TChessboard& child, TMove& move)
{
    return child.IsWhiteToMove() ? MakeWhiteMove(child, move) : SettleOwedBlackMoveCuts(child, MakeBlackMove(child, move)) != BLACK_MOVE_REFUSED;
}

// Leaf count over the search's make-move and the context's ply stack.
inline std::uint64_t Count(const TChessboard& pos, int depth, std::uint64_t& refused)
{
    return CountWith(pos, depth, refused, PrepareChildSlot, Make);
}

} // namespace perft
