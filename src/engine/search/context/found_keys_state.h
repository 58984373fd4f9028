// The key moves found by a first-move search run at the root, which the solve
// entry copies into its solution list, and the flag of those searches. Its
// fields are private: they are read through the const members and written
// only through the named operations below.
#pragma once

#include <algorithm>
#include <vector>

#include "board/chessboard.h"

class TFoundKeysState {
public:
    const std::vector<TMove>& Keys() const { return m_vKeyMovesFound; }
    bool HasKeys() const { return !m_vKeyMovesFound.empty(); }
    BYTE Flag() const { return m_bKeyMovesFlag; }

    void AddKey(const TMove& key) { m_vKeyMovesFound.push_back(key); }
    // Adds the key unless the flag is set and the key is listed already.
    void AddKeyUnlessListed(const TMove& key)
    {
        const bool bListed = m_bKeyMovesFlag != 0 && std::any_of(m_vKeyMovesFound.begin(), m_vKeyMovesFound.end(),
                                                                 [&](const TMove& m) { return IsSameMove(m, key); });
        if (!bListed)
            m_vKeyMovesFound.push_back(key);
    }
    void ForgetKeys() { m_vKeyMovesFound.clear(); }
    // Forgets the keys and gives their storage back.
    void Release()
    {
        m_vKeyMovesFound.clear();
        m_vKeyMovesFound.shrink_to_fit();
    }

private:
    std::vector<TMove> m_vKeyMovesFound;
    BYTE m_bKeyMovesFlag = 0;
};
