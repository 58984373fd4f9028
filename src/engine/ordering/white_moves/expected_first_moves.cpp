// The expected order of White's first moves ("EXPECTEDSORTWHITEMOVES"): a
// regression aid that stops the solve as soon as the engine orders its first
// moves differently.
#include <algorithm>
#include <string>

#include "engine/ordering/white_moves/expected_first_moves.h"
#include "problems/chess_problem.h"
#include "engine/ordering/white_moves/white_move_ordering.h"

namespace {

constexpr int kMaxOrderedMoves = 252;

BYTE MirrorFile(BYTE square) { return static_cast<BYTE>((square & ~7) | (7 - (square & 7))); }

} // namespace

void CompareWithExpectedSortWhiteMoves(TChessProblem& problem, const TMove* moves, BYTE count, TChessboard* position)
{
    std::vector<TMove>& expected = problem.m_expectedWhiteOrder.moves;
    if (!expected.empty() && position != nullptr) {
        TMove ordered[kMaxOrderedMoves];
        const int n = std::min<int>(count, kMaxOrderedMoves);
        std::copy(moves, moves + n, ordered);
        const BYTE sorted = static_cast<BYTE>(SortWhiteMoves(*position, n, ordered, false).nToTry);
        CompareWithExpectedSortWhiteMoves(problem, ordered, sorted, nullptr);
        return;
    }
    if (!expected.empty()) {
        // Only the regression report takes a mark off: one that an earlier
        // solve left (an interactive one) is taken off here, so that its
        // raised squares are never compared as moves, it is never reported
        // for this solve, and no entry carries the mark twice (each mark
        // adds 64 to a byte square).
        for (TMove& want : expected)
            if (HasExpectedOrderMismatchMark(want))
                want = WithoutExpectedOrderMismatchMark(want);
        const bool bMirrored = problem.m_bMirrored != 0 || problem.Run().Mode().m_bMirrorPass != 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            TMove& want = expected[i];
            const BYTE from = bMirrored ? MirrorFile(want.from) : want.from;
            const BYTE to = bMirrored ? MirrorFile(want.to) : want.to;
            const bool bMismatch = i >= count || moves[i].from != from || moves[i].to != to ||
                                   (moves[i].flags & TYPE_MASK) != (want.flags & TYPE_MASK);
            if (bMismatch) {
                want.from = static_cast<BYTE>(want.from + kExpectedOrderMismatchMark);
                want.to = static_cast<BYTE>(want.to + kExpectedOrderMismatchMark);
                problem.Run().m_schedulerState.StopAll();
                break;
            }
        }
    }
    if (problem.m_wOptions & PO_EXPECTEDSORTWHITEMOVESONLY)
        problem.Run().m_schedulerState.StopAll();
}

std::string CheckExpectedSortWhiteMoves(TChessProblem& problem)
{
    std::vector<TMove>& expected = problem.m_expectedWhiteOrder.moves;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        TMove& entry = expected[i];
        if (!HasExpectedOrderMismatchMark(entry))
            continue;
        entry = WithoutExpectedOrderMismatchMark(entry);
        return "ExpectedSortWhiteMoves failed: move " + std::to_string(i + 1);
    }
    return {};
}
