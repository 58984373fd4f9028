// White's checking move after which Black can only take its last move back
// without repeating a position of the search, or put a man back on the square
// that move left while no black piece escapes the mate (member declared in
// board/chessboard.h).
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "engine/search/search_repetition.h"
#include "engine/search/probes/child_passes.h"
#include "engine/search/search_context.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/search/repetition_listing.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// The black reply in afterReply leaves the checking move standing.
bool IsReplyAcceptable(const TChessboard& position, TChessboard& afterReply, const TMove& reply)
{
    const TMove& last = position.m_LastMove;
    if (reply.from == last.to && reply.to == last.from)
        return !DoesPositionRepeatInSearch(afterReply);
    if (reply.to != last.from || afterReply.m_shPliesLeft <= 1)
        return false;
    if (!HasBlackPieceMoveAvoidingMateInOne(afterReply))
        return true;
    return (afterReply.m_dwSpecialHeuristics & SH_SEASNAKE) != 0 && !HasBlackPieceMoveEscapingShortMate(afterReply);
}

// Every black reply to the check, played in the context's next nodes, is acceptable.
bool DoesCheckForceTakeBack(TChessboard& position, const TMove& check)
{
    TChessboard* afterCheck = PrepareChildSlot(position);
    TMove played = check;
    if (!MakeWhiteMove(*afterCheck, played) || !HasChildSlot(*afterCheck))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(*afterCheck, replies);
    const TMove* list = replies;
    return IsUnrefuted(ForEachBlackReply(*afterCheck, list, count, [&](TChessboard& afterReply, TMove&, int i) {
        return IsReplyAcceptable(position, afterReply, replies[i]);
    }));
}

// Keeps the two stack slots the test plays in and puts them back when the scope ends.
class TTwoSlotRestore {
public:
    explicit TTwoSlotRestore(const TChessboard& position)
        : m_pFirst(position.m_pSearchContext->ChildSlot(position.m_shPliesLeft)),
          m_pSecond(position.m_pSearchContext->ChildSlot(static_cast<WORD>(position.m_shPliesLeft - 1))),
          m_first(*m_pFirst), m_second(*m_pSecond)
    {
    }
    ~TTwoSlotRestore()
    {
        *m_pSecond = m_second;
        *m_pFirst = m_first;
    }
    TTwoSlotRestore(const TTwoSlotRestore&) = delete;
    TTwoSlotRestore& operator=(const TTwoSlotRestore&) = delete;

private:
    TChessboard* m_pFirst;
    TChessboard* m_pSecond;
    TChessboard m_first;
    TChessboard m_second;
};

} // namespace

BYTE ListWhiteMovesByRepetitionTest(TChessboard& board, TMove* out)
{
    // Without Black's previous move there is nothing to take back.
    if (board.m_pParent == nullptr || !HasChildSlot(board) || board.m_shPliesLeft < 2 || !board.IsWhiteToMove())
        return 0;
    TTwoSlotRestore restore(board);
    TMove checks[kMaxMoves];
    const BYTE count = board.GenerateWhiteCheckingMoves(checks);
    for (BYTE i = 0; i < count; ++i)
        if (DoesCheckForceTakeBack(board, checks[i])) {
            out[0] = checks[i];
            return 1;
        }
    return 0;
}
