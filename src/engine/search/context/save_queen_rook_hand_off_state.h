// Deadlines the save-queen/rook section of the verdict hands to the black
// make-move for the replies it marks, one per reply: the key is the plies
// left of the position the reply is made from, that position and the move, so
// that no reply's deadline stands for another's. The ordering judges every
// reply of a black node before it plays any, so each ply keeps all the
// hand-offs of its node until the next node of that ply opens it. Copied
// with its context (the clone then relocates its positions to its own
// copies); it knows how many plies from the lowest up its nodes have opened
// so far, and a copy takes only those: a ply above them holds nothing, and a
// first-move worker's context, cloned for every worker of every solve, is
// spared copying 300 plies of entries that no search of it has written. Its
// fields are private: they are read through Find and written only through
// the named operations below.
#pragma once

#include <algorithm>

#include "board/chessboard.h"
#include "platform/invariant_check.h"

class TSaveQueenRookHandOffState {
public:
    struct THandOff {
        TMove move;
        WORD wDeadline; // as TChessboard::m_wSaveQueenRookDeadline; 0 a retake
    };
    // Only captures of White's queen, or of its last rook, are handed off
    // (the make-move reads no other), and all of one node take the same man
    // on one square: at most one man from each of the eight lines through it
    // and from each of the eight knight squares, two of them pawns promoting
    // four ways.
    static constexpr int kMostCapturesOntoOneSquare = 6 + 2 * 4 + 8;
    static constexpr int kHandOffsPerPly = kMostCapturesOntoOneSquare;
    // Black moves from a node with even plies left: one ply of entries serves a pair.
    static constexpr int kPlies = (kMaxPlies + 1) / 2;

    // The hand-off of the reply made from `from` (nullptr when there is none).
    const THandOff* Find(const TChessboard* from, const TMove& reply) const
    {
        const TPly* ply = OwnPly(from);
        if (ply == nullptr)
            return nullptr;
        const int i = ply->IndexOf(reply);
        return i < 0 ? nullptr : &ply->aHandOffs[i];
    }

    TSaveQueenRookHandOffState() = default;
    TSaveQueenRookHandOffState(const TSaveQueenRookHandOffState& other) { *this = other; }
    // Takes the plies the other opened; those above stay unset.
    TSaveQueenRookHandOffState& operator=(const TSaveQueenRookHandOffState& other);

    // Every hand-off dropped, as in a new context.
    void Clear() { m_nPliesOpened = 0; }

    // The node `from` judges its replies afresh: the hand-offs its ply kept
    // for an earlier node are dropped.
    void Open(const TChessboard* from)
    {
        if (TPly* ply = SlotOf(from))
            *ply = TPly{from, 0, {}};
    }
    // Drops any hand-off of the reply left from an earlier judgement.
    void Forget(const TChessboard* from, const TMove& reply)
    {
        TPly* ply = SlotOf(from);
        if (ply == nullptr || ply->pFrom != from)
            return;
        if (const int i = ply->IndexOf(reply); i >= 0)
            ply->aHandOffs[i] = ply->aHandOffs[--ply->nCount];
    }
    // Records the reply's deadline, in its own entry or in a new one. Another
    // position with the same plies left takes the ply over.
    void HandOff(const TChessboard* from, const TMove& reply, WORD deadline)
    {
        TPly* ply = SlotOf(from);
        TQ_CHECK(ply != nullptr);
        if (ply == nullptr)
            return;
        if (ply->pFrom != from)
            *ply = TPly{from, 0, {}};
        int i = ply->IndexOf(reply);
        if (i < 0) {
            // The bound above: a full ply is a fault, never written past.
            TQ_CHECK(ply->nCount < kHandOffsPerPly);
            if (ply->nCount == kHandOffsPerPly)
                return;
            i = ply->nCount++;
        }
        ply->aHandOffs[i] = {reply, deadline};
    }

    // A clone of the context holds copies of the positions at new places:
    // each ply's hand-offs follow their position to where `relocate` puts it,
    // so that a reply the clone plays from its copy still finds them.
    template <class TRelocate>
    void RelocatePositions(TRelocate relocate)
    {
        for (int i = 0; i < m_nPliesOpened; ++i)
            if (m_aPlies[i].pFrom != nullptr)
                m_aPlies[i].pFrom = relocate(m_aPlies[i].pFrom);
    }

private:
    struct TPly {
        const TChessboard* pFrom;
        BYTE nCount;
        THandOff aHandOffs[kHandOffsPerPly];

        int IndexOf(const TMove& reply) const
        {
            for (int i = 0; i < nCount; ++i)
                if (IsSameMove(aHandOffs[i].move, reply))
                    return i;
            return -1;
        }
    };

    // The position's ply while it holds the position's own entries, else nullptr.
    const TPly* OwnPly(const TChessboard* from) const
    {
        if (from == nullptr || from->m_shPliesLeft / 2 >= m_nPliesOpened)
            return nullptr;
        const TPly& ply = m_aPlies[from->m_shPliesLeft / 2];
        return ply.pFrom == from ? &ply : nullptr;
    }
    // The ply the position's entries go to, whoever holds it now; the plies
    // up to it that were never opened start empty.
    TPly* SlotOf(const TChessboard* from)
    {
        if (from == nullptr || from->m_shPliesLeft / 2 >= kPlies)
            return nullptr;
        const int index = from->m_shPliesLeft / 2;
        for (; m_nPliesOpened <= index; ++m_nPliesOpened)
            m_aPlies[m_nPliesOpened] = TPly{};
        return &m_aPlies[index];
    }

    // The room of the plies, left as it is had: a context is built for every
    // solve and cloned for every first-move worker, and the 300 plies' default
    // entries (43 KB) would be written only for no search to read them. A ply
    // is written whole (SlotOf, the copy) before anything reads it.
    union TPlyRoom {
        TPlyRoom() {}
        TPly& operator[](int i) { return aPlies[i]; }
        const TPly& operator[](int i) const { return aPlies[i]; }
        TPly aPlies[kPlies];
    };

    // Plies [0, m_nPliesOpened) hold entries or none; the others are unset.
    int m_nPliesOpened = 0;
    TPlyRoom m_aPlies;
};

inline TSaveQueenRookHandOffState& TSaveQueenRookHandOffState::operator=(const TSaveQueenRookHandOffState& other)
{
    if (this != &other) {
        m_nPliesOpened = other.m_nPliesOpened;
        std::copy_n(other.m_aPlies.aPlies, m_nPliesOpened, m_aPlies.aPlies);
    }
    return *this;
}
