// Flight-square counts that need the search context: the collected list and
// the count after a move made on a child (declared in engine/search/probes/king_flight_probes.h).
#include <algorithm>

#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/black_king_box.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/search/probes/king_flight_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/black_mobility_checks.h"

BYTE CollectBlackKingFlightSquares(TChessboard& board)
{
    BYTE squares[8];
    const BYTE count = ListBlackKingFlightSquares(board, squares);
    if (board.m_pSearchContext != nullptr)
        board.m_pSearchContext->m_blackKingFlights.Record(squares, count);
    return count;
}

BYTE CountBlackKingFlightSquaresAfterMove(TChessboard& board, const TMove& move)
{
    // No child slot to play the move on (no context, or no ply for it): 8, the
    // count that claims nothing, as after a move that leaves no mate possible.
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 8;
    TChessboard* child = PrepareChildSlot(board);
    TMove played = move;
    TMakeMoveResult made;
    if (board.IsWhiteToMove())
        made = MakeWhiteMove(*child, played) ? WHITE_MOVE_MADE : WHITE_MOVE_REFUSED;
    else
        made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, played));
    if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
        return 8;
    const int king = child->BlackKingSquare();
    if (king < 0)
        return CountBlackKingFlightSquares(*child);
    TPieceLiftGuard lifted(*child, king);
    return CountBlackKingFlightSquares(*child);
}

bool IsBlackKingZoneOverpowered(TChessboard& board)
{
    return CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing(board) > 2 && CountMobileBlackPieces(board) == 0;
}
