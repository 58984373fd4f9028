// Switches of a search context that change how Black's moves are made and
// tried: skip the other promotions of a reply once one promotion is mated
// (set by the refutation-search white nodes; cleared by make-move of a black
// promotion and by the black node when it acts on it), the plies left at which
// make-move refuses every black pawn move while SH_USEBLOCKBLACKPAWNSLEVEL is
// on (kNoPawnBlock for none), and the guard under which the owed key-figure
// test runs (make-move skips its key-figure rule meanwhile). A plain value,
// copied whole with its context. Its fields are private: they are read through
// the const members and written only through the named operations below.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/chessboard.h"

class TBlackMoveSwitchesState {
public:
    static constexpr std::int16_t kNoPawnBlock = -1;

    bool SkipsOtherPromotions() const { return m_bSkipOtherPromotions != 0; }
    std::int16_t BlockBlackPawnsLevel() const { return m_shBlockBlackPawnsLevel; }
    bool IsBlackPawnBlockSet() const { return m_shBlockBlackPawnsLevel != kNoPawnBlock; }
    bool InKeyFigureTest() const { return m_bKeyFigureTestGuard != 0; }

    void SetSkipOtherPromotions(bool skip) { m_bSkipOtherPromotions = skip ? 1 : 0; }
    void ClearSkipOtherPromotions() { m_bSkipOtherPromotions = 0; }
    void BlockBlackPawnsAt(std::int16_t pliesLeft) { m_shBlockBlackPawnsLevel = pliesLeft; }
    void UnblockBlackPawns() { m_shBlockBlackPawnsLevel = kNoPawnBlock; }
    void EnterKeyFigureTest() { m_bKeyFigureTestGuard = 1; }
    void LeaveKeyFigureTest() { m_bKeyFigureTestGuard = 0; }

private:
    BYTE m_bSkipOtherPromotions = 0;
    std::int16_t m_shBlockBlackPawnsLevel = kNoPawnBlock;
    BYTE m_bKeyFigureTestGuard = 0;
};
static_assert(std::is_trivially_copyable_v<TBlackMoveSwitchesState>,
              "a context clone copies the black-move switches as bytes");
