// Whether a white man wins a black pawn within a few plies, by brute force
// over the legal moves of the test generator: White moves only that man,
// every black reply is answered (the pawn followed when it moves, a reply
// taking the man refutes), and a capture of the pawn counts when Black has no
// legal recapture.
#pragma once

#include <algorithm>

#include "board/attacks.h"
#include "perft_driver.h"

namespace pawncatch {

inline bool WinsPawnByBruteForce(TChessboard& position, int m, int p, int plies)
{
    TMove moves[kMaxMoves];
    const BYTE n = perft::LegalMoves(position, moves);
    if (!position.IsWhiteToMove()) {
        if (!IsBlackPawnByte(position.m_aBoard[m]))
            return false;
        for (BYTE i = 0; i < n; ++i) {
            TChessboard* child = PrepareChildSlot(position);
            TMove move = moves[i];
            if (moves[i].to == p || !perft::Make(*child, move) ||
                !WinsPawnByBruteForce(*child, moves[i].from == m ? moves[i].to : m, p, plies - 1))
                return false;
        }
        return true;
    }
    for (BYTE i = 0; i < n; ++i) {
        if (moves[i].from != p)
            continue;
        TChessboard* child = PrepareChildSlot(position);
        TMove move = moves[i];
        if (!perft::Make(*child, move))
            continue;
        if (moves[i].to == m) {
            TMove replies[kMaxMoves];
            const BYTE k = perft::LegalMoves(*child, replies);
            if (std::none_of(replies, replies + k, [&](const TMove& x) { return x.to == m; }))
                return true;
        } else if (plies >= 3 && WinsPawnByBruteForce(*child, m, moves[i].to, plies - 1)) {
            return true;
        }
    }
    return false;
}

} // namespace pawncatch
