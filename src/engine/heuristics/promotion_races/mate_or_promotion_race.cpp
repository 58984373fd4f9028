/*
 * Runs a small and-or search over alternating levels: a white level succeeds on an immediate mate
 * in one, on a queen promotion that Black cannot answer by capture, or on a move after which the
 * black level holds. A black level holds when the next white level succeeds after the replies. The
 * depth drops on the step from White to Black, so depth 3 passes through CanWhiteWin<3>,
 * DoAllRepliesAllow<2>, CanWhiteWin<2> and DoAllRepliesAllow<1> to CanWhiteWin<1>. A used-up ply
 * count ends it earlier.
 */
#include "engine/heuristics/promotion_races/mate_or_promotion_race.h"

#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// The queen just promoted on the move's square (m, White's move made) is safe.
bool IsPromotedQueenSafe(const TChessboard& m, const TMove& move)
{
    const int q = move.to, f = SquareFile(q), r = SquareRank(q);
    const int king = m.BlackKingSquare();
    const bool bNextToKing = king >= 0 && KingDistance(q, king) == 1;
    const int checker = m.m_chBlackKingChecker;
    if (checker == NO_CHECKER || checker == q) {
        BYTE attacker = 0;
        // Two kinds of capture are ruled out: by the king, when it is adjacent and White does not
        // cover the square, and by another black man that is not pinned.
        return (!bNextToKing || m.IsSquareAttackedByWhite(f, r)) && !m.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker);
    }
    // Another man gives the check: Black must answer it, so only the king can
    // take; the queen's square counts as defended through the king's own square.
    return !bNextToKing || m.IsSquareAttackedByWhiteIgnoringSquare(f, r, king);
}

template <int Depth>
bool DoAllRepliesAllow(TChessboard& board);

template <int Depth>
bool CanWhiteWin(TChessboard& p)
{
    if (p.m_pSearchContext == nullptr || p.m_shPliesLeft == 0)
        return false;
    if (IsMateInOne(p))
        return true;
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(p, moves);
    const TMove* list = moves;
    return ForEachWhiteMove(p, list, count, [&](TChessboard& m, TMove&, int i) {
        if (moves[i].Promotion() == TYPE_QUEEN && IsPromotedQueenSafe(m, moves[i]))
            return true;
        // The compile-time test is what ends the recursion: without it level 1 would instantiate
        // level 0, then level -1, and so on.
        if constexpr (Depth > 1)
            return p.m_shPliesLeft > 1 && DoAllRepliesAllow<Depth - 1>(m);
        return false;
    }) == TWhiteWalkOutcome::Found;
}

template <int Depth>
bool DoAllRepliesAllow(TChessboard& b)
{
    return AreAllRepliesAnswered(b, [](TChessboard& child) { return CanWhiteWin<Depth>(child); });
}

} // namespace

bool CanWhiteMateOrPromoteSafelyDepth3(TChessboard& board) { return CanWhiteWin<3>(board); }
bool CanWhiteMateOrPromoteSafelyDepth2(TChessboard& board) { return CanWhiteWin<2>(board); }
bool CanWhiteMateOrPromoteSafelyDepth1(TChessboard& board) { return CanWhiteWin<1>(board); }
bool DoAllBlackRepliesAllowMateOrSafePromotionDepth2(TChessboard& board) { return DoAllRepliesAllow<2>(board); }
bool DoAllBlackRepliesAllowMateOrSafePromotionDepth1(TChessboard& board) { return DoAllRepliesAllow<1>(board); }
