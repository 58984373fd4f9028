// White men the search follows from the root, by their root squares; the
// SH_SEASNAKE exception looks for a passed one among them. Nothing in the
// search fills the list yet, so it stays empty unless a caller tracks a man.
// A plain value, copied whole with its context. Its fields are private: they
// are read through the const members and written only through the named
// operations below.
#pragma once

#include <type_traits>

#include "board/chessboard.h"
#include "platform/invariant_check.h"

class TTrackedMenState {
public:
    static constexpr int kCapacity = 23;

    int Count() const { return m_nTrackedMen; }
    BYTE RootSquare(int index) const
    {
        TQ_CHECK(index >= 0 && index < m_nTrackedMen);
        return m_aTrackedMenRootSquares[index];
    }

    // Follows the man standing on `rootSquare` in the root; false when the list is full.
    bool Track(BYTE rootSquare)
    {
        if (m_nTrackedMen >= kCapacity)
            return false;
        m_aTrackedMenRootSquares[m_nTrackedMen++] = rootSquare;
        return true;
    }

private:
    BYTE m_nTrackedMen = 0;
    BYTE m_aTrackedMenRootSquares[kCapacity] = {};
};
static_assert(std::is_trivially_copyable_v<TTrackedMenState>, "a context clone copies the tracked men as bytes");
