// The moves (or replies) of one node whose searches gave up for a scheduler
// reorder request. Such a move is neither mated nor a refutation. It is
// searched again only when the request, served at this node, steps the loop
// back onto it (a swap or a postponement); a skip serves the request without
// searching it again, and a request served below leaves it as it is. Either
// way the node then has no verdict of its own: it answers interrupted unless
// another move decides it (a mate at a white node, a refutation at a black
// one).
#pragma once

class TInterruptedMoves {
public:
    // The move just searched gave up for a reorder.
    void NoteInterrupted()
    {
        ++m_unsettled;
        m_bLast = true;
    }
    // A move another thread searched for the node gave up for a reorder:
    // nothing here searches it again.
    void NoteInterruptedElsewhere() { ++m_unsettled; }
    // The node polled before its next move: bSteppedBack when the poll
    // served a reorder that stepped the loop back, so that the move just
    // searched is searched again.
    void NotePoll(bool bSteppedBack)
    {
        if (bSteppedBack && m_bLast)
            --m_unsettled;
        m_bLast = false;
    }
    // A move that gave up stays without a verdict: the node has none.
    bool Any() const { return m_unsettled != 0; }

private:
    int m_unsettled = 0;
    bool m_bLast = false;
};
