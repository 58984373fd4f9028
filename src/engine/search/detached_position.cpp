/*
 * Copies a position and its parents into one array, root first, and gives the copies a search
 * context of their own. The context is built and filled before the boards are pointed at it.
 */
#include "engine/search/detached_position.h"

#include <vector>

#include "engine/search/search_context.h"

TDetachedPosition::TDetachedPosition(const TChessboard& position)
{
    std::vector<const TChessboard*> line;
    for (const TChessboard* p = &position; p != nullptr; p = p->m_pParent)
        line.push_back(p);
    m_chain = std::make_unique<TChessboard[]>(line.size());
    m_nLast = line.size() - 1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        TChessboard& copy = m_chain[i];
        copy = *line[line.size() - 1 - i];
        // The copied board still points to the original's parent, so the link is turned into the
        // array.
        copy.m_pParent = i == 0 ? nullptr : &m_chain[i - 1];
    }
    m_context = std::make_unique<TSearchContext>(&m_chain[0]);
    if (position.m_pSearchContext != nullptr)
        m_context->CopyMembers(*position.m_pSearchContext);
    // The analysis log stays the original context's.
    m_context->m_analysisLog.ForgetFile();
    m_context->m_placement.Place(&m_chain[0], &m_chain[0]);
    // The chain is the context's own: the analysis may change the parents it holds.
    m_context->m_placement.HoldChain(m_chain.get(), static_cast<WORD>(line.size()));
    for (std::size_t i = 0; i < line.size(); ++i)
        m_chain[i].m_pSearchContext = m_context.get();
}

TDetachedPosition::~TDetachedPosition()
{
    // Members are destroyed in reverse order, the context first, so the boards drop their pointers
    // beforehand.
    for (std::size_t i = 0; i <= m_nLast; ++i)
        m_chain[i].m_pSearchContext = nullptr;
}
