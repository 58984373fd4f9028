// One move of the white-move scoring pass opened on a position of the test's
// choosing, so that a rule group can be run on it alone: the node from FEN
// with its own search context, the call and the pass around a one-move list,
// the move's per-move values taken by the pass's own frame, and both scores
// set to 0 so that a group's changes can be read off directly. The findings
// stay at their placeholders unless the test sets them.
#pragma once

#include <memory>
#include <string>

#include "engine/ordering/preevaluation/scoring_pass.h"
#include "mate_search_setup.h"
#include "perft_driver.h"

namespace scoringbench {

struct TRuleBench {
    perft::TRoot root;
    TMove list[1] = {};
    std::unique_ptr<TWhiteMoveSortCall> call;
    std::unique_ptr<TScoringPass> pass;
    TScoringMove mv;

    // False when the FEN does not set up or the make-move refuses the move.
    bool Open(const std::string& fen, const char* move, WORD plies = 5)
    {
        if (!matesearch::SetUpWithPlies(root, fen, plies))
            return false;
        list[0] = matesearch::ParseCoordinates(move);
        call = std::make_unique<TWhiteMoveSortCall>(root.board, 1, list, false);
        pass = std::make_unique<TScoringPass>(*call);
        return Reopen();
    }
    // Opens the move again (after the test changed the node or the findings).
    bool Reopen()
    {
        if (!OpenScoringMove(*pass, mv, 0))
            return false;
        mv.coarse = 0;
        mv.fine = 0;
        return true;
    }
    TScoringPassFindings& Found() { return pass->found; }
    TChessboard& Node() { return root.board; }
};

} // namespace scoringbench
