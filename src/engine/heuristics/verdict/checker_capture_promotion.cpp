// Black's only figure has just checked and White can take it: does some
// capture of the checker leave Black no reply after which a white pawn fails
// to promote by force? A two-ply look-ahead on the context's child slots.
#include "board/pawn_bands.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/heuristics/verdict/checker_capture_promotion.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// Black's replies as the auxiliary searches see them (Black to move).
BYTE ListAuxiliaryBlackReplies(const TChessboard& p, TMove* out)
{
    if (p.m_chBlackKingChecker != NO_CHECKER)
        return p.GenerateBlackMovesOutOfCheck(out);
    int n = 0;
    for (int s = 0; s < 64 && n <= kMaxMoves - kMaxMovesPerMan - 1; ++s)
        if (IsBlackPiece(p.m_aBoard[s]))
            n += p.GenerateBlackPieceMoves(s, out + n);
    if (OneColourMode(p) != 0) {
        const BYTE king = static_cast<BYTE>(p.BlackKingSquare());
        out[n++] = TMove{king, king, 0, 0};
    }
    return static_cast<BYTE>(n);
}

// Every black reply lets a pawn through, and there is at least one.
bool DoesEveryReplyAllowPromotion(TChessboard& afterCapture)
{
    TMove replies[kMaxMoves];
    const BYTE n = ListAuxiliaryBlackReplies(afterCapture, replies);
    return ForEachBlackReply(afterCapture, replies, n, [](TChessboard& next) {
        return CanWhiteForcePawnPromotion(next) != 0;
    }) == TReplyWalkOutcome::Answered;
}

} // namespace

bool CanWhiteTakeCheckerAndForcePromotion(TChessboard& board, int checkerSquare)
{
    if (checkerSquare < 0 || checkerSquare > 63 || !HasWhitePawnOnSeventhRank(board) ||
        board.m_shPliesLeft < 2 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TMove captures[kMaxMoves];
    const BYTE n = board.GenerateLegalWhiteMovesOntoSquare(checkerSquare, captures);
    for (BYTE i = 0; i < n; ++i) {
        if (IsSubSearchCalledOff(board))
            return false;
        TChessboard* child = PrepareChildSlot(board);
        TMove capture = captures[i];
        if (!MakeWhiteMove(*child, capture) || child->m_nWhitePawns == 0)
            continue;
        if (DoesEveryReplyAllowPromotion(*child))
            return true;
    }
    return false;
}
