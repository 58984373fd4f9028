// A king and rook against the king, White to move, a mate in seven with
// exactly two keys, found by the retrograde analysis (chess truth that owes
// nothing to the program): the first such placement in square order.
#pragma once

#include <algorithm>
#include <set>
#include <string>

#include "board/chessboard.h"
#include "support/mate_search_setup.h"
#include "support/retrograde_kxk.h"

namespace krk {

// The FEN of White's king and rook against Black's king, White to move.
inline std::string Fen(int whiteKing, int blackKing, int rook)
{
    char board[64];
    std::fill(board, board + 64, '.');
    board[whiteKing] = 'K';
    board[blackKing] = 'k';
    board[rook] = 'R';
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char man = board[rank * 8 + file];
            if (man == '.') {
                ++empty;
                continue;
            }
            if (empty > 0)
                fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += man;
        }
        if (empty > 0)
            fen += static_cast<char>('0' + empty);
        if (rank > 0)
            fen += '/';
    }
    return fen + " w - - 0 1";
}

// The placement's FEN and its two keys (as coordinates); false when none is found.
inline bool FindMateInSevenWithTwoKeys(std::string& fen, std::set<std::string>& keys)
{
    const retrograde::TKxk truth{retrograde::TPiece::Rook};
    for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk)
            for (int rook = 0; rook < 64; ++rook) {
                if (truth.MateIn(wk, bk, rook) != 7)
                    continue;
                const auto found = truth.KeysOfMateIn(wk, bk, rook, 7);
                if (found.size() != 2)
                    continue;
                fen = Fen(wk, bk, rook);
                keys.clear();
                for (const auto& [from, to] : found)
                    keys.insert(matesearch::MoveCoordinates(TMove{static_cast<BYTE>(from), static_cast<BYTE>(to), 0, 0}));
                return true;
            }
    return false;
}

} // namespace krk
