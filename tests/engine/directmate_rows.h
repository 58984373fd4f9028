// Rows of the direct-mate fixture (keys found by an independent solver) and
// a position set up from FEN with its own search context.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/perft_driver.h"

namespace directmates {

struct TRow {
    std::string fen;
    int n = 0;
    std::vector<TMove> keys; // from, to and promotion type
};

// "h7h8q" -> the move record (order key 0).
inline TMove ParseKey(const std::string& text)
{
    TMove move;
    move.from = static_cast<BYTE>((text[1] - '1') * 8 + (text[0] - 'a'));
    move.to = static_cast<BYTE>((text[3] - '1') * 8 + (text[2] - 'a'));
    if (text.size() > 4) {
        switch (text[4]) {
        case 'q': move.flags = TYPE_QUEEN; break;
        case 'r': move.flags = TYPE_ROOK; break;
        case 'b': move.flags = TYPE_BISHOP; break;
        case 'n': move.flags = TYPE_KNIGHT; break;
        default: break;
        }
    }
    return move;
}

inline std::vector<TRow> ReadRows(int n)
{
    std::vector<TRow> rows;
    std::ifstream in(std::string(TQ_FIXTURES_DIR) + "/directmates.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        TRow row;
        std::string count, keys;
        if (!std::getline(fields, row.fen, '\t') || !std::getline(fields, count, '\t') || !std::getline(fields, keys, '\t'))
            continue;
        row.n = std::stoi(count);
        if (row.n != n)
            continue;
        std::istringstream words(keys);
        std::string key;
        while (words >> key)
            row.keys.push_back(ParseKey(key));
        rows.push_back(row);
    }
    return rows;
}

inline bool IsKey(const TRow& row, const TMove& move)
{
    return std::any_of(row.keys.begin(), row.keys.end(), [&](const TMove& k) { return IsSameMove(k, move); });
}

// The position of a FEN with White to move and the given plies left (the
// plies at start are the same unless given).
inline bool SetUpWithPlies(perft::TRoot& root, const std::string& fen, WORD plies, WORD pliesAtStart = 0)
{
    if (!perft::SetUp(root, fen, 1))
        return false;
    root.board.m_shPliesLeft = plies;
    root.board.m_shPliesAtStart = pliesAtStart != 0 ? pliesAtStart : plies;
    return true;
}

} // namespace directmates
