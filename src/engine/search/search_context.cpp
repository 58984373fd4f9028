#include "engine/search/search_context.h"

#include <cstring>
#include <new>

TSearchContext::TSearchContext(TChessboard* owner) : m_pOwnerBoard(owner), m_pRootBoard(owner)
{
    // Slots are plain records filled with zero bytes; the side stack is left as allocated.
    m_pPlyStack = static_cast<TChessboard*>(::operator new(sizeof(TChessboard) * kPlyStackSize));
    std::memset(static_cast<void*>(m_pPlyStack), 0, sizeof(TChessboard) * kPlyStackSize);
    m_pSideStack = static_cast<TChessboard*>(::operator new(sizeof(TChessboard) * kSideStackSize));
}

TSearchContext::~TSearchContext()
{
    ::operator delete(m_pPlyStack);
    ::operator delete(m_pSideStack);
}
