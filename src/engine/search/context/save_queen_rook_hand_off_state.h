// Deadlines the save-queen/rook section of the verdict hands to the black
// make-move for the replies it marks, one per reply: the key is the position
// the reply is made from and the move, so that no reply's deadline stands for
// another's. Kept round-robin; a marked reply whose entry has been
// overwritten is played unmarked. A plain value, copied whole with its
// context. Its fields are private: they are read through Find and written
// only through the named operations below.
#pragma once

#include <type_traits>

#include "board/chessboard.h"

class TSaveQueenRookHandOffState {
public:
    struct THandOff {
        const TChessboard* pFrom;
        TMove move;
        WORD wDeadline; // as TChessboard::m_wSaveQueenRookDeadline; 0 a retake
    };
    static constexpr int kHandOffs = 16;

    // The hand-off of the reply made from `from` (nullptr when there is none).
    const THandOff* Find(const TChessboard* from, const TMove& reply) const
    {
        const int i = IndexOf(from, reply);
        return i < 0 ? nullptr : &m_aHandOffs[i];
    }

    // Drops any hand-off of the reply left from an earlier judgement.
    void Forget(const TChessboard* from, const TMove& reply)
    {
        if (const int i = IndexOf(from, reply); i >= 0)
            m_aHandOffs[i].pFrom = nullptr;
    }
    // Records the reply's deadline, in its own entry or in the next one round.
    void HandOff(const TChessboard* from, const TMove& reply, WORD deadline)
    {
        int i = IndexOf(from, reply);
        if (i < 0) {
            i = m_nNext;
            m_nNext = static_cast<BYTE>((m_nNext + 1) % kHandOffs);
        }
        m_aHandOffs[i] = {from, reply, deadline};
    }

private:
    int IndexOf(const TChessboard* from, const TMove& reply) const
    {
        if (from == nullptr)
            return -1;
        for (int i = 0; i < kHandOffs; ++i)
            if (m_aHandOffs[i].pFrom == from && IsSameMove(m_aHandOffs[i].move, reply))
                return i;
        return -1;
    }

    THandOff m_aHandOffs[kHandOffs] = {};
    BYTE m_nNext = 0;
};
static_assert(std::is_trivially_copyable_v<TSaveQueenRookHandOffState>,
              "a context clone copies the save-queen/rook hand-offs as bytes");
