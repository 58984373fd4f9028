// Short mate tests for White to move that the verdict's sections and the
// heuristic probes ask deep in long searches (members declared in
// board/chessboard.h).
#include "board/chessboard.h"
#include "engine/search/search_context.h"

namespace {

// STAND-IN: a mate in one, or in two within the plies left (no register probe,
// no narrowing of the second move).
bool IsShortWhiteMate(TChessboard& b)
{
    if (b.m_pSearchContext == nullptr || b.m_shPliesLeft == 0 || !b.IsWhiteToMove())
        return false;
    if (b.IsMateInOne())
        return true;
    return b.m_shPliesLeft >= 3 && b.IsMateInTwo();
}

} // namespace

bool TChessboard::HasMateInTwoByCheckWithRegisterProbe() { return IsShortWhiteMate(*this); }
bool TChessboard::HasMateInThreeNarrowWithRegisterProbe() { return IsShortWhiteMate(*this); }
bool TChessboard::HasMateInThreeNarrowFromCandidates() { return IsShortWhiteMate(*this); }
