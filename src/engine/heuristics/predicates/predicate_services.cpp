// STAND-IN body of the per-move evaluators' knight test the predicates ask
// (declared in predicate_services.h), until its owner is built.
#include <cstdlib>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/movegen_partial.h"
#include "board/square_geometry.h"
#include "board/side_moves.h"
#include "engine/heuristics/predicates/predicate_services.h"
#include "engine/heuristics/route_escape_tests.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/make_move_black.h"

// Tries the eight jumps in turn and stops at the first that fails. Jumps off the board are
// skipped, so fewer squares decide near an edge: from a1 only b3 and c2 are looked at.
bool AreAllKnightJumpsOnBlackPieces(const TChessboard& position, int file, int rank)
{
    static constexpr int kJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : kJumps) {
        const int f = file + j[0], r = rank + j[1];
        if (!OnBoard(f, r))
            continue;
        const BYTE man = position.m_aBoard[MakeSquare(f, r)];
        // An empty square fails here just as a white man does, so true means that every reachable
        // square is occupied.
        if (!IsBlackPiece(man) || man == BLACK_KING)
            return false;
    }
    return true;
}

