// Perft over the program's own generators, legality filters and make-move,
// shared by the perft tests and the move generation benchmark.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/legality.h"
#include "engine/search/search_context.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"

namespace perft {

// A root position read from FEN with its own search context.
struct TRoot {
    TChessboard board;
    std::unique_ptr<TSearchContext> context;
};

// False when the text is no position. Side to move from the FEN's second
// field; the plies left leave room for depth moves with the right parity.
inline bool SetUp(TRoot& root, const std::string& fen, int depth)
{
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    if (!root.board.SetFromFEN(fen, bCastlingDenied, bEnPassantGiven) || !root.board.SetCheckersAndEdgeDistance())
        return false;
    const bool bBlackToMove = fen.find(" b") != std::string::npos;
    const WORD plies = static_cast<WORD>(2 * depth + (bBlackToMove ? 2 : 1));
    root.board.m_shPliesLeft = root.board.m_shPliesAtStart = plies;
    root.context = std::make_unique<TSearchContext>(&root.board);
    root.board.m_pSearchContext = root.context.get();
    root.board.m_pParent = nullptr;
    return true;
}

// Every legal move of the side to move.
inline BYTE LegalMoves(const TChessboard& pos, TMove* out)
{
    return pos.IsWhiteToMove() ? GenerateLegalWhiteMoves(pos, out) : GenerateLegalBlackMoves(pos, out);
}

inline bool Make(TChessboard& child, TMove& move)
{
    return child.IsWhiteToMove() ? MakeWhiteMove(child, move) : MakeBlackMove(child, move) != 0;
}

// Leaf count; refused counts moves that the filter kept but make-move refused.
inline std::uint64_t Count(const TChessboard& pos, int depth, std::uint64_t& refused)
{
    TMove moves[kMaxMoves] = {};
    const BYTE n = LegalMoves(pos, moves);
    if (depth <= 1)
        return n;
    std::uint64_t nodes = 0;
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(pos);
        if (!Make(*child, moves[i])) {
            ++refused;
            continue;
        }
        nodes += Count(*child, depth - 1, refused);
    }
    return nodes;
}

// One row of the fixture file.
struct TRow {
    std::string fen;
    int depth = 0;
    std::uint64_t nodes = 0;
};

inline std::vector<TRow> ReadRows(const std::string& path)
{
    std::vector<TRow> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        TRow row;
        std::string depth, nodes;
        if (std::getline(fields, row.fen, '\t') && std::getline(fields, depth, '\t') && std::getline(fields, nodes, '\t')) {
            row.depth = std::stoi(depth);
            row.nodes = std::stoull(nodes);
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace perft
