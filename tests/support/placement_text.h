// The FEN placement field of 64 squares given as letters ('.' for empty),
// a1 = index 0, as the random-position tests build their boards.
#pragma once

#include <string>

inline std::string PlacementText(const char (&board)[64])
{
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = board[rank * 8 + file];
            if (c == '.') {
                ++empty;
                continue;
            }
            if (empty != 0)
                fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty != 0)
            fen += static_cast<char>('0' + empty);
        if (rank != 0)
            fen += '/';
    }
    return fen;
}
