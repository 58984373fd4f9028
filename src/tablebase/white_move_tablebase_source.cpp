// The online tablebase as the pre-evaluation of White's moves reads it.
#include "tablebase/white_move_tablebase_source.h"

#include <algorithm>

#include "tablebase/lichess_cache.h"
#include "tablebase/tablebase_requests.h"

bool ReadCachedTablebaseScoresOfWhiteMoves(const TChessboard& node, TWhiteMoveScoreMap& map)
{
    if (!node.IsWhiteToMove())
        return false;
    const std::optional<TLichessAnswer> answer = FindLichessAnswer(node);
    if (!answer)
        return false;
    // Filled apart from the caller's map, so a refused answer leaves that map as it came. The loop
    // below appends to whatever it already holds.
    TTablebaseMoveMap filed;
    if (!FillMoveMapFromTablebaseAnswer(&*answer, filed, node))
        return false;
    for (const auto& [score, entries] : filed)
        for (const TTablebaseMoveEntry& entry : entries) {
            TMove move = TMove::FromWord(entry.move);
            move.key = static_cast<signed char>(entry.dtz);
            map[score].push_back(move);
        }
    // False when no move was filed, provided the caller passed in an empty map.
    return !map.empty();
}

bool ReadTablebaseScoresOfWhiteMoves(const TChessboard& node, TWhiteMoveScoreMap& map)
{
    if (!node.IsWhiteToMove())
        return false;
    // Nothing is taken from the call itself: the answer is looked up in the cache afterwards, so
    // the query must come first.
    QueryOnlineTablebaseSync(node, TablebaseSettingsOf(node));
    return ReadCachedTablebaseScoresOfWhiteMoves(node, map);
}
