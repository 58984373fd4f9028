// Walks the Black-to-move positions of a solve's tree from a root, White to
// move: every legal White move, then every legal Black reply, down to a
// lowest number of plies, handing each Black-to-move position with more than
// three plies left to a visitor together with the line that led there.
#pragma once

#include <string>

#include "board/legality.h"
#include "board/move_list.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"

namespace support {

template <class Visit>
void WalkBlackNodes(TChessboard& white, WORD lowestPlies, const std::string& line, Visit& visit)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(white, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* black = PrepareChildSlot(white);
        TMove move = moves[i];
        if (!MakeWhiteMove(*black, move) || black->m_shPliesLeft <= 3)
            continue;
        const std::string here = line + " " + matesearch::MoveCoordinates(move);
        visit(*black, here);
        if (black->m_shPliesLeft - 2 < lowestPlies)
            continue;
        TMove replies[kMaxMoves] = {};
        const BYTE n = GenerateLegalBlackMoves(*black, replies);
        for (BYTE j = 0; j < n; ++j) {
            TChessboard* next = PrepareChildSlot(*black);
            TMove reply = replies[j];
            if (SettleOwedBlackMoveCuts(*next, MakeBlackMove(*next, reply)) != BLACK_MOVE_REFUSED)
                WalkBlackNodes(*next, lowestPlies, here + " " + matesearch::MoveCoordinates(reply), visit);
        }
    }
}

} // namespace support
