// The black king's flight squares as last collected on a search context, in
// visiting order (only as many as the collection counted are meaningful). A
// plain value, copied whole with its context. Its fields are private: they are
// read through the const members and written only through the named operation below.
#pragma once

#include <algorithm>
#include <type_traits>

#include "board/chessboard.h"
#include "platform/invariant_check.h"

class TBlackKingFlightsState {
public:
    static constexpr int kCapacity = 8;

    BYTE Flight(int index) const
    {
        TQ_CHECK(index >= 0 && index < kCapacity);
        return m_aSquares[index];
    }

    // The flights just collected, `count` of them; the later entries keep their old squares.
    void Record(const BYTE* squares, int count)
    {
        TQ_CHECK(count >= 0 && count <= kCapacity);
        std::copy(squares, squares + count, m_aSquares);
    }

private:
    BYTE m_aSquares[kCapacity] = {};
};
static_assert(std::is_trivially_copyable_v<TBlackKingFlightsState>, "a context clone copies the flight squares as bytes");
