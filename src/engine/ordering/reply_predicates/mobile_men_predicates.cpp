// Tests of which black men can move (declared in mobile_men_predicates.h).
#include "engine/ordering/reply_predicates/mobile_men_predicates.h"

#include "board/square_lists.h"
#include "engine/search/probes/black_mobility_checks.h"

namespace {

constexpr BYTE kBlackRookBits = COLOR_BLACK | TYPE_ROOK;

} // namespace

bool IsOnlyBlackRookOrQueenMobile(TChessboard& position)
{
    TSquareList24 mobile{};
    // Both counts must be one before entry 0 of the list may be read.
    if (CountAndListMobileBlackMen(position, &mobile) != 1 || mobile.Count() != 1)
        return false;
    // Colour and rook bits must both be set; a queen passes too, because its type includes the
    // rook bit.
    if ((position.m_aBoard[mobile[0]] & kBlackRookBits) != kBlackRookBits)
        return false;
    return position.CanBlackKingMove(position.m_byBlackKingFile, position.m_byBlackKingRank) == 0;
}
