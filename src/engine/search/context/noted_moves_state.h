// Two white moves a search context keeps for its searches: the first move
// being searched at the root, and the mating move last proved by a node of
// this context, the pattern mate search or a recording mate test. A plain
// value, copied whole with its context. Its fields are private: they are read
// through the const members and written only through the named operations below.
#pragma once

#include <type_traits>

#include "board/chessboard.h"

class TNotedMovesState {
public:
    const TMove& CurrentFirstMove() const { return m_moveCurrentFirst; }
    const TMove& PatternMate() const { return m_movePatternMate; }

    void SetCurrentFirstMove(const TMove& move) { m_moveCurrentFirst = move; }
    void RecordPatternMate(const TMove& move) { m_movePatternMate = move; }
    // The mating move's squares and flags; its order key stays as it was.
    void RecordPatternMateSquares(BYTE from, BYTE to, BYTE flags)
    {
        m_movePatternMate.from = from;
        m_movePatternMate.to = to;
        m_movePatternMate.flags = flags;
    }
    void ForgetPatternMate() { m_movePatternMate = TMove{}; }

private:
    TMove m_moveCurrentFirst{};
    TMove m_movePatternMate{};
};
static_assert(std::is_trivially_copyable_v<TNotedMovesState>, "a context clone copies the noted moves as bytes");
