// A problem with a root position for the Sea snake tests: its own search
// context and a sized register, the plies chosen by the test.
#pragma once

#include <string>

#include "board/sea_snake_records.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"

namespace seasnake {

// The FEN's side to move decides the parity: White to move gets `plies`
// rounded up to odd, Black to move rounded up to even.
// bUnreachable: the position is one no game reaches, set up unchecked.
inline bool SetUp(matesearch::TSearchSetup& setup, const std::string& fen, int plies, bool bUnreachable = false)
{
    if (!(bUnreachable ? setup.SetUpUnchecked(fen, 8, 1) : setup.SetUp(fen, 8, 1)))
        return false;
    const bool bBlack = fen.find(" b ") != std::string::npos;
    const int parity = bBlack ? 0 : 1;
    const WORD p = static_cast<WORD>(plies % 2 == parity ? plies : plies + 1);
    setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = p;
    setup.problem->m_shPlies = setup.problem->m_shStartPlies = p;
    return true;
}

} // namespace seasnake
