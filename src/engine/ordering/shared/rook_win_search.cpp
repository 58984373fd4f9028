// The two nodes of the forced rook-win search, which call each other with a
// budget that falls by one white move at each black node.
#include "engine/ordering/shared/rook_win_search.h"

#include "board/attack_lists.h"
#include "board/black_checking_moves.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/heuristics/manoeuvres/key_square_lines.h"
#include "engine/heuristics/predicates/black_reply_scoring.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"

namespace {

// White's moves are ordered by check strength from this budget on, Black's
// replies by their scores from the next lower one on.
constexpr WORD kOrderWhiteMovesAbove = 3;
constexpr WORD kOrderBlackRepliesAbove = 2;
constexpr BYTE kReplyRefutes = 255;

// A pause, reorder or stop addressed to this thread (or to all) ends the search.
bool IsCalledOff(const TChessboard& p)
{
    if (p.m_pProblem == nullptr)
        return false;
    const TSchedulerState& state = p.m_pProblem->Run().m_schedulerState;
    return state.State() != SCHEDULER_NORMAL && IsAddressedToBranch(state, p.m_pSearchContext);
}

// Black can take the queen: it stands next to his king undefended, or a black
// man other than the king, free to move, attacks it.
bool IsQueenCapturable(const TChessboard& p, int queen)
{
    const int king = p.BlackKingSquare();
    const int f = SquareFile(queen), r = SquareRank(queen);
    if (king >= 0 && KingDistance(king, queen) <= 1 && !p.IsSquareAttackedByWhite(f, r))
        return true;
    BYTE attacker[kMaxAttackListEntries];
    return p.FindUnpinnedBlackAttackerExceptKing(f, r, attacker);
}

// The rook was just taken: White keeps a queen that Black cannot win back.
bool KeepsQueenAfterTakingRook(TChessboard& after)
{
    if (after.m_nWhiteQueens >= 2)
        return true;
    if (after.m_nWhiteQueens == 0)
        return false;
    const int queen = FindFirstSquareOf(after, WHITE_QUEEN);
    if (queen < 0)
        return false;
    const signed char checker = after.m_chBlackKingChecker;
    if (checker == NO_CHECKER || checker == queen)
        return !IsQueenCapturable(after, queen);
    const int king = after.BlackKingSquare();
    if (king < 0 || KingDistance(king, queen) > 1)
        return true;
    const BYTE kept = after.m_aBoard[king];
    after.m_aBoard[king] = PIECE_EMPTY;
    const bool bDefended = after.IsSquareAttackedByWhiteScanningLines(SquareFile(queen), SquareRank(queen));
    after.m_aBoard[king] = kept;
    return bDefended;
}

// The last white move: nothing left to win, or the one rook taken or mate.
bool WinsWithLastMove(TChessboard& p)
{
    if (p.m_nBlackQueens != 0 || p.m_nBlackRooks > 1)
        return false;
    if (p.m_nBlackRooks == 0)
        return true;
    const int rook = FindFirstSquareOf(p, BLACK_ROOK);
    return (rook >= 0 && CanWhiteCaptureOnSquare(p, SquareFile(rook), SquareRank(rook))) || IsMateInOne(p);
}

} // namespace

bool FindWhiteMoveWinningBlackRook(TChessboard& position, WORD n, TMove& winning)
{
    if (position.m_nWhiteQueens == 0 || IsCalledOff(position))
        return false;
    if (n <= 1)
        return WinsWithLastMove(position);
    if (!HasChildSlot(position))
        return false;
    TMove moves[kMaxMoves];
    BYTE count = GenerateAllWhiteMovesInOrder(position, moves);
    if (n > kOrderWhiteMovesAbove)
        count = OrderWhiteMovesByCheck(position, moves, count);
    for (BYTE i = 0; i < count; ++i) {
        const bool bTakesRook = position.m_aBoard[moves[i].to] == BLACK_ROOK;
        TChessboard* after = PrepareChildSlot(position);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
            continue;
        bool bWins = bTakesRook && KeepsQueenAfterTakingRook(*after);
        if (!bWins) {
            const bool bForcing = after->m_chBlackKingChecker != NO_CHECKER || IsMateInOneThreat(*after);
            bWins = bForcing && DoAllBlackRepliesLoseRook(*after, n);
        }
        if (bWins) {
            winning = moves[i];
            return true;
        }
        if (IsCalledOff(position))
            return false;
    }
    return false;
}

bool CanWhiteWinBlackRook(TChessboard& position, WORD n)
{
    TMove winning;
    return FindWhiteMoveWinningBlackRook(position, n, winning);
}

bool DoAllBlackRepliesLoseRook(TChessboard& position, WORD n)
{
    if (!HasChildSlot(position) || n == 0)
        return false;
    TMove replies[kMaxMoves + 1];
    int count = GenerateBlackReplies(position, replies);
    if (n > kOrderBlackRepliesAbove) {
        const BYTE sorted = ScoreAndSortBlackReplies(position, static_cast<BYTE>(count), replies);
        if (sorted == kReplyRefutes)
            return false;
        count = sorted;
    }
    return AreRepliesAnswered(position, replies, count, [n](TChessboard& after) {
        if (n <= kOrderBlackRepliesAbove && DoesBlackReplyRefute(after))
            return false;
        return CanWhiteWinBlackRook(after, static_cast<WORD>(n - 1));
    });
}
