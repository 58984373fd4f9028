// The tablebase answer as a filter of White's candidate moves.
#include "engine/ordering/pretests/tablebase_answer_filter.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "board/legality.h"
#include "board/move_list.h"

namespace {

// Moves match by from, to and promotion type, in that order.
struct TMoveIdentityLess {
    // The key takes no part in the comparison, so a candidate finds its filed move even when their
    // keys differ. The promotion type keeps promotions between the same two squares apart.
    bool operator()(const TMove& a, const TMove& b) const
    {
        return std::make_tuple(a.from, a.to, a.Promotion()) < std::make_tuple(b.from, b.to, b.Promotion());
    }
};

using TSelectedMoves = std::map<TMove, signed char, TMoveIdentityLess>;

// With 5 plies left the distances 1 to 5 pass and 6 fails, while the two special scores pass at
// any depth.
bool IsSelectedScore(std::int16_t score, int pliesLeft)
{
    return score == kTablebaseScoreUnknown || score == kTablebaseWinNoDistance || (score >= 1 && score <= pliesLeft);
}

TSelectedMoves SelectWinningMoves(const TWhiteMoveScoreMap& map, int pliesLeft)
{
    TSelectedMoves selected;
    for (const auto& [score, moves] : map) // ascending scores: the last selected one stays
        if (IsSelectedScore(score, pliesLeft))
            for (const TMove& move : moves)
                selected[move] = move.key;
    return selected;
}

} // namespace

bool IsTablebaseAnswerForPosition(const TChessboard& node, const TWhiteMoveScoreMap& map)
{
    if (!node.IsWhiteToMove())
        return false;
    TMove legal[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(node, legal);
    // One filed move that is not legal here rejects the whole answer. An answer without moves
    // passes, and the filter then finds nothing selected and keeps the list.
    for (const auto& entry : map)
        for (const TMove& move : entry.second)
            if (std::none_of(legal, legal + count, [&](const TMove& m) { return IsSameMove(m, move); }))
                return false;
    return true;
}

int FilterWhiteMovesByTablebaseAnswer(const TChessboard& node, TMove* moves, int count, const TWhiteMoveScoreMap& map)
{
    if (!IsTablebaseAnswerForPosition(node, map))
        return count;
    const TSelectedMoves selected = SelectWinningMoves(map, node.m_shPliesLeft);
    if (selected.empty())
        return count;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const auto found = selected.find(moves[i]);
        if (found == selected.end())
            continue;
        // The list is compacted in place. kept never exceeds i, so no unread move is overwritten:
        // if moves 0 and 2 of three are kept, move 2 goes to slot 1 and the count is 2.
        moves[kept] = moves[i];
        moves[kept++].key = found->second;
    }
    return kept;
}

bool HasDecisiveTablebaseScore(const TWhiteMoveScoreMap& map)
{
    // The sign is not tested, so a negative distance counts too.
    return std::any_of(map.begin(), map.end(), [](const auto& entry) {
        const std::int16_t s = entry.first;
        return s != 0 && s != kTablebaseWinNoDistance && s != kTablebaseScoreUnknown && s != kTablebaseScoreLoses;
    });
}
