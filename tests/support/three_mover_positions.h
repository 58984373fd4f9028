// The positions with White to move that a solve of the fixture's three-movers
// meets in its first plies: each root (five plies left) and every position
// after White's first move and Black's reply (three plies left). The roots
// can be given a problem and a larger number of plies at the start, so that
// the temporary register's rules for deep levels apply to the tests run on
// them. The walk is the same on every run, so answers can be compared run by run.
#pragma once

#include <string>

#include "mate_search_setup.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "engine/search/search_context.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "problems/chess_problem.h"

namespace threemovers {

// visit(position, where) on every root and reply position; false when a row
// does not set up.
template <class F>
bool ForEachWhitePosition(TChessProblem* problem, WORD pliesAtStart, F&& visit)
{
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        perft::TRoot root;
        if (!matesearch::SetUpWithPlies(root, row.fen, 5, pliesAtStart))
            return false;
        root.board.m_pProblem = problem;
        visit(root.board, row.fen);
        TMove whiteMoves[kMaxMoves] = {};
        const BYTE count = GenerateLegalWhiteMoves(root.board, whiteMoves);
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* afterWhite = PrepareChildSlot(root.board);
            TMove move = whiteMoves[i];
            if (!MakeWhiteMove(*afterWhite, move))
                continue;
            TMove replies[kMaxMoves] = {};
            const BYTE replyCount = GenerateLegalBlackMoves(*afterWhite, replies);
            for (BYTE j = 0; j < replyCount; ++j) {
                // Tests run on the reply position use only the slots below it.
                TChessboard* afterBlack = PrepareChildSlot(*afterWhite);
                TMove reply = replies[j];
                if (MakeBlackMove(*afterBlack, reply) != 0)
                    visit(*afterBlack, row.fen + " " + matesearch::MoveCoordinates(move) + " " +
                                           matesearch::MoveCoordinates(reply));
            }
        }
    }
    return true;
}

} // namespace threemovers
