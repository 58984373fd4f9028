/*
 * Turns the problem's heuristic option texts into bits of a position's mask, and answers whether a
 * move belongs to the problem's Sea snake set. Each option clears its bit when the text is OFF and
 * sets it otherwise; a few then clear conflicting bits or hand over a square list. The parameters
 * are recomputed after each change of the mask, so the two do not drift apart between options.
 */
#include "engine/heuristics/selection/heuristics_catalogue.h"

#include <set>
#include <string>

#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/search/problem_records.h"
#include "problems/chess_problem.h"

void ApplyHeuristicOptions(TChessProblem* problem, TChessboard* position)
{
    if (problem == nullptr || position == nullptr || problem->m_heuristicOptions.empty())
        return;
    // Ascending as unsigned bits: the map is keyed by the signed value, so SH_ZUGZWANG sorts first there.
    std::set<DWORD> bits;
    for (const auto& [bit, text] : problem->m_heuristicOptions)
        bits.insert(static_cast<DWORD>(bit));
    for (DWORD bit : bits) {
        // The cast back gives the signed key the bit was made from, so at() finds its entry.
        const std::string& text = problem->m_heuristicOptions.at(static_cast<std::int32_t>(bit));
        if (UpperCaseWord(text) == "OFF") {
            position->m_dwSpecialHeuristics &= ~bit;
            RecomputeHeurParams(*position);
            continue;
        }
        position->m_dwSpecialHeuristics |= bit;
        RecomputeHeurParams(*position);
        switch (bit) {
        case SH_KEEPKINGONTHEEDGE:
            // Clears two bits that were set before or by an option already handled; an option
            // handled later can still set its own bit again.
            position->m_dwSpecialHeuristics &= ~DWORD{0x80040};
            RecomputeHeurParams(*position);
            break;
        case SH_KEEPKINGWITHINEXTEDGE:
            position->m_dwSpecialHeuristics &= ~DWORD{0x80004};
            RecomputeHeurParams(*position);
            break;
        case SH_ASSERTBLACKKINGSURROUNDED:
            position->m_dwSpecialHeuristics &= ~DWORD{0x44};
            RecomputeHeurParams(*position);
            break;
        case SH_DONTLETFIGUREUNBLOCK: {
            // The unblock lists hold eight figures; a longer list is refused rather than cut.
            ValidateHeuristicOption(bit, text);
            TSetOfFields set = ParseSetOfFields(text);
            // On a mirrored board the squares swap files and keep their rank: square 10 becomes 8
            // + 7 - 2 = 13.
            if (problem->m_bMirrored || problem->Run().Mode().m_bMirrorPass)
                for (int i = 0; i < set.count; ++i)
                    set.squares[static_cast<std::size_t>(i)] =
                        static_cast<BYTE>(set.squares[static_cast<std::size_t>(i)] / 8 * 8 + 7 - set.squares[static_cast<std::size_t>(i)] % 8);
            SetDontLetFigureUnblockSquares(*position, static_cast<BYTE>(set.count), set.squares.data());
            break;
        }
        default:
            break;
        }
    }
    RecomputeHeurParams(*position);
}

bool IsMoveInSeaSnakeSet(const TChessboard& position, const TMove& move)
{
    const TChessProblem* problem = position.m_pProblem;
    return problem == nullptr || SeaSnakeSetContains(*problem, move);
}
