// Services that the verdict's blocking-figure section calls whose owners (the
// auxiliary short mates, the per-move evaluators) are not built yet. Each
// body is a STAND-IN that answers the plain question its caller asks and
// says where it stops short. None changes the position; trial moves are made
// on the context's child slots.
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/blocking_figure_section.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/heuristics/unblock_pending_services.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/mate_in_two.h"
#include "engine/search/register_probing_mates.h"

namespace {

bool IsAllowedSingleReply(const TChessboard& afterCheck, const TMove& reply)
{
    if (afterCheck.m_aBoard[reply.to] != PIECE_EMPTY)
        return false;
    return afterCheck.m_aBoard[reply.from] != BLACK_KING || IsCornerSquare(reply.to);
}

} // namespace

// STAND-IN: the checking-move scheme without the temporary register (nothing
// is looked up or stored): a check that mates, or a check with a single legal
// reply, no capture and no king move but into a corner, that allows mate in one.
BYTE HasMateInTwoWithRegister(TChessboard& board)
{
    if (board.m_shPliesLeft < 3 || !HasChildSlot(board))
        return IsMateInOne(board) ? 1 : 0;
    TMove checks[kMaxMoves];
    const BYTE count = board.GenerateWhiteCheckingMoves(checks);
    for (BYTE i = 0; i < count && !IsSubSearchCalledOff(board); ++i) {
        TChessboard* after = PrepareChildSlot(board);
        if (!MakeWhiteMove(*after, checks[i]) || !HasChildSlot(*after))
            continue;
        TMove replies[kMaxMoves];
        const BYTE legal = ::GenerateLegalBlackMoves(*after, replies);
        if (legal == 0)
            return 1;
        if (legal != 1 || !IsAllowedSingleReply(*after, replies[0]))
            continue;
        TChessboard* next = PrepareChildSlot(*after);
        const BYTE made = MakeBlackMove(*next, replies[0], true);
        if (made != BLACK_MOVE_REFUSED && made < 128 && IsMateInOne(*next))
            return 1;
    }
    return 0;
}

// STAND-IN: a plain mate in two; no reply is excused, so the answer is 0 or 1.
BYTE HasMateInTwoExcusingUnblock(TChessboard& board) { return board.m_shPliesLeft >= 3 && IsMateInTwo(board) ? 1 : 0; }

// STAND-IN: the checking-move mate in two with no reply excused (0 or 1).
BYTE HasNarrowMateInTwoExcusingUnblock(TChessboard& board) { return HasMateInTwoWithRegister(board); }

// STAND-IN: the narrow mate in three with no reply excused (0 or 1).
BYTE HasNarrowMateInThreeExcusingUnblock(TChessboard& board) { return HasMateInThreeNarrowWithRegisterProbe(board) ? 1 : 0; }

// STAND-IN: until the per-move evaluators declare it; 1 when, White passing,
// a black man other than a pawn has a legal move, else 0.
signed char HasBlackNonPawnMove(TChessboard& board)
{
    const TChessboard* black = &board;
    if (board.IsWhiteToMove()) {
        black = MakeWhitePassOnChildCopy(board);
        if (black == nullptr)
            return 0;
    }
    TMove moves[kMaxMoves];
    const BYTE count = ::GenerateLegalBlackMoves(*black, moves);
    for (BYTE i = 0; i < count; ++i)
        if (!IsBlackPawnByte(black->m_aBoard[moves[i].from]))
            return 1;
    return 0;
}

// STAND-IN: until the FindForcedMate passes offer their level-3 search to the
// verdict; finds only the mates forced by checks within seven plies.
bool verdict::unblock::HasForcedMateForUnblockClosing(TChessboard& position)
{
    return HasMateByChecksWithForcedReplies(position, 7);
}
