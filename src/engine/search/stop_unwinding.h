// A thread's record of a stop (or an abort) that made one of its search nodes
// give up. The scheduler state may change again before the thread has
// unwound (a pause or a resume replaces a branch's stop, a reorder for
// another branch comes): the record stands regardless, so that no node of the
// thread concludes, stores or answers anything but a mate from the searches
// that gave up. It is cleared when the thread's outermost node returns.
#pragma once

class TStopUnwinding {
public:
    // The thread gives up for a stop; noted only inside a node, since only
    // a node's return ends the record.
    void NoteGaveUp()
    {
        if (m_nodeDepth > 0)
            m_bStopped = true;
    }
    bool IsSet() const { return m_bStopped; }

    // A search node of the thread begins; the outermost one starts afresh.
    void EnterNode()
    {
        if (m_nodeDepth++ == 0)
            m_bStopped = false;
    }
    // A search node of the thread returns; the outermost one ends the record.
    void LeaveNode()
    {
        if (--m_nodeDepth == 0)
            m_bStopped = false;
    }

private:
    int m_nodeDepth = 0;
    bool m_bStopped = false;
};
