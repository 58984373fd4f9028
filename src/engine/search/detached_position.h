// A private copy of a position together with its chain of parents, in a
// search context of its own. A solve thread works on it while the window goes
// on showing the original (the painter reads it, the user may take moves back
// and make others); the engine's answer is then played on the original by the
// thread that owns it.
#pragma once

#include <memory>

#include "board/chessboard.h"

struct TSearchContext;

class TDetachedPosition {
public:
    // The position must have a search context; its members are copied.
    explicit TDetachedPosition(const TChessboard& position);
    ~TDetachedPosition();
    TDetachedPosition(const TDetachedPosition&) = delete;
    TDetachedPosition& operator=(const TDetachedPosition&) = delete;

    TChessboard& Position() { return m_chain[m_nLast]; }
    TSearchContext& Context() { return *m_context; }

private:
    std::unique_ptr<TChessboard[]> m_chain; // root first, the position last
    std::size_t m_nLast = 0;
    std::unique_ptr<TSearchContext> m_context;
};
