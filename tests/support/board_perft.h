// Perft over the board's own generators, legality filters and make-move (the
// board's make-move, no search context), shared by the board tests; the
// search's driver (support/perft_driver.h) builds on it.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "reachable_position.h"

namespace perft {

// A root position read from FEN, without a search context.
struct TBoardRoot {
    TChessboard board;
};

// False when the text is no position. Side to move from the FEN's second
// field; the plies left leave room for depth moves with the right parity.
// Unchecked: the position may be one no game reaches.
inline bool SetUpBoardUnchecked(TChessboard& board, const std::string& fen, int depth)
{
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    if (!board.SetFromFEN(fen, bCastlingDenied, bEnPassantGiven) || !board.SetCheckersAndEdgeDistance())
        return false;
    const bool bBlackToMove = fen.find(" b") != std::string::npos;
    const WORD plies = static_cast<WORD>(2 * depth + (bBlackToMove ? 2 : 1));
    board.m_shPliesLeft = board.m_shPliesAtStart = plies;
    board.m_pParent = nullptr;
    return true;
}

// SetUpBoardUnchecked, and the test fails when no game reaches the position.
inline bool SetUpBoard(TChessboard& board, const std::string& fen, int depth)
{
    if (!SetUpBoardUnchecked(board, fen, depth))
        return false;
    reachable::ExpectReachable(board, fen);
    return true;
}

inline bool SetUp(TBoardRoot& root, const std::string& fen, int depth) { return SetUpBoard(root.board, fen, depth); }

// For a test that skips, or asks about, positions no game reaches.
inline bool SetUpUnchecked(TBoardRoot& root, const std::string& fen, int depth)
{
    return SetUpBoardUnchecked(root.board, fen, depth);
}

// The slot of the child of a position: one per plies left of the parent, as
// the search's ply stack keeps them (so a line of moves keeps its parents),
// filled with a copy of the parent that points back to it.
inline TChessboard* ChildSlot(const TChessboard& parent)
{
    thread_local std::unique_ptr<TChessboard[]> slots = std::make_unique<TChessboard[]>(kMaxPlies);
    TChessboard* child = &slots[parent.m_shPliesLeft % kMaxPlies];
    *child = parent;
    child->m_pParent = &parent;
    return child;
}

// Every legal move of the side to move.
inline BYTE LegalMoves(const TChessboard& pos, TMove* out)
{
    return pos.IsWhiteToMove() ? GenerateLegalWhiteMoves(pos, out) : GenerateLegalBlackMoves(pos, out);
}

inline bool MakeOnBoard(TChessboard& child, TMove& move)
{
    return (child.IsWhiteToMove() ? MakePlainWhiteMove(child, move) : MakePlainBlackMove(child, move)) != BLACK_MOVE_REFUSED;
}

// Leaf count with the given child slots and make-move; refused counts moves
// that the filter kept but make-move refused.
template <class Slot, class Make>
std::uint64_t CountWith(const TChessboard& pos, int depth, std::uint64_t& refused, Slot slot, Make make)
{
    TMove moves[kMaxMoves] = {};
    const BYTE n = LegalMoves(pos, moves);
    if (depth <= 1)
        return n;
    std::uint64_t nodes = 0;
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = slot(pos);
        if (!make(*child, moves[i])) {
            ++refused;
            continue;
        }
        nodes += CountWith(*child, depth - 1, refused, slot, make);
    }
    return nodes;
}

inline std::uint64_t CountOnBoard(const TChessboard& pos, int depth, std::uint64_t& refused)
{
    return CountWith(pos, depth, refused, ChildSlot, MakeOnBoard);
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
