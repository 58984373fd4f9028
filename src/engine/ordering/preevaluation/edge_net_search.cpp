// After a quiet white move that keeps the black king on the edge, can White
// hold it there with a couple of checks? Two small mutually recursive searches:
// White to move looks for a check (or a safe win of a figure) that holds the
// net; Black to move after the check must either stay on the edge or run into
// an answer. The count of checks bounds the search: with two, the replies to
// the second check are judged by one-move tests only.
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/nodes/black_move_trials.h"
#include "engine/heuristics/predicates/ffm_rule_helpers.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/search_context.h"
#include "platform/invariant_check.h"
#include "board/piece_mobility.h"
#include "engine/ordering/preevaluation/edge_net_search.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace {

// With bNear the king on the edge must also keep its distance to the white
// king: exactly two steps when White is to hold it, at most two after a reply.
bool IsHeldOnEdgeForWhite(const TChessboard& p, bool bNear)
{
    return IsBlackKingOnEdge(p) && (!bNear || KingsDistance(p) == 2);
}

bool IsReplyKeptOnEdge(const TChessboard& p, bool bNear)
{
    return IsBlackKingOnEdge(p) && (!bNear || KingsDistance(p) <= 2);
}

// The white move took a black figure and White's queen now stands where Black
// cannot take it (nor the king, unless the queen is defended).
bool WinsFigureWithQueenSafe(const TChessboard& before, const TChessboard& after, const TMove& move)
{
    if (!IsBlackOfficer(before.m_aBoard[move.to]) || after.m_nWhiteQueens == 0)
        return false;
    const BYTE queen = ffmrules::WhiteQueenSquare(after);
    if (queen >= 64)
        return false;
    const int file = SquareFile(queen), rank = SquareRank(queen);
    BYTE found = 0;
    if (after.FindUnpinnedBlackAttackerExceptKing(file, rank, &found))
        return false;
    return KingDistance(queen, after.BlackKingSquare()) > 1 || after.FindWhiteAttackerMarkPinned(file, rank, &found);
}

// White to move after an escape from the last allowed check: a figure Black
// can still move is won by a white man arriving safely; no such figure left
// counts as answered too. Without a queen White has no such answer.
bool CanWinMobileBlackFigure(TChessboard& p)
{
    if (p.m_nWhiteQueens == 0)
        return false;
    for (int square = 0; square < 64; ++square) {
        if (!IsBlackOfficer(p.m_aBoard[square]))
            continue;
        const int file = SquareFile(square), rank = SquareRank(square);
        if (!CanBlackPieceMoveLegally(p, file, rank))
            continue;
        BYTE list[kMaxSafeArrivalEntries];
        return FindWhitePieceSafelyReachingSquare(p, file, rank, list);
    }
    return true;
}

// An escape from the last allowed check still loses at once.
bool IsEscapeAnsweredAtOnce(TChessboard& escaped)
{
    return IsMateInOne(escaped) || CanWhiteForcePawnPromotion(escaped) != 0 || CanWinMobileBlackFigure(escaped);
}

bool CanWhiteHoldNetToMove(TChessboard& p, int checks, bool bNear)
{
    if (IsHeldOnEdgeForWhite(p, bNear))
        return true;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(p, moves);
    for (int i = 0; i < n; ++i) {
        TChessboard* after = PrepareChildSlot(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
            continue;
        if (WinsFigureWithQueenSafe(p, *after, move))
            return true;
        if (after->m_chBlackKingChecker != NO_CHECKER && DoesCheckKeepKingOnEdge(*after, checks, bNear))
            return true;
    }
    return false;
}

// Black to move after a quiet white move: only king steps off the edge are
// looked at; each must leave White able to hold the net again.
bool CanBlackKingLeaveEdge(TChessboard& p, int checks, bool bNear)
{
    if (HasBlackUncapturableCheck(p) != 0)
        return true;
    const int king = p.BlackKingSquare();
    TMove moves[kMaxMovesPerMan];
    const BYTE n = p.GenerateBlackPieceMoves(king, moves);
    for (int i = 0; i < n; ++i) {
        if (IsEdgeSquare(moves[i].to))
            continue;
        TChessboard* after = PrepareChildSlot(p);
        TMove move = moves[i];
        const BYTE made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, move));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE || !CanWhiteKeepKingOnEdge(*after, checks, bNear))
            return true;
    }
    return false;
}

} // namespace

bool CanWhiteKeepKingOnEdge(TChessboard& board, int checks, bool bNear)
{
    TQ_CHECK(board.m_pSearchContext != nullptr && board.BlackKingSquare() >= 0);
    if (board.IsWhiteToMove())
        return CanWhiteHoldNetToMove(board, checks, bNear);
    // Black to move with no ply left: no reply can be tried, so nothing is shown.
    if (board.m_shPliesLeft == 0)
        return false;
    return !CanBlackKingLeaveEdge(board, checks, bNear);
}

bool DoesCheckKeepKingOnEdge(TChessboard& board, int checks, bool bNear)
{
    TQ_CHECK(board.m_pSearchContext != nullptr && !board.IsWhiteToMove());
    // No ply left to try a reply on: only a mate, which needs none, holds the net.
    if (board.m_shPliesLeft == 0) {
        TMove replies[kMaxMoves];
        return board.m_chBlackKingChecker != NO_CHECKER && GenerateLegalBlackMoves(board, replies) == 0;
    }
    // A mate holds the net, a stalemate throws it away.
    return AreAllRepliesAnswered(board, [&](TChessboard& after) {
        if (IsReplyKeptOnEdge(after, bNear))
            return true;
        return checks >= 2 ? CanWhiteKeepKingOnEdge(after, checks - 1, bNear) : IsEscapeAnsweredAtOnce(after);
    });
}
