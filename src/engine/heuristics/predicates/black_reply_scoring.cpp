// Black's replies in the short forced lines where White tries to mate with a
// queen: each reply played on the child slot, the first that refutes ends the
// scoring, the others are keyed by danger (declared in
// engine/heuristics/predicates/black_reply_scoring.h).
#include <cstdlib>

#include "board/check_evasion.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "board/boxed_white_pieces.h"
#include "engine/heuristics/predicates/black_reply_scoring.h"
#include "board/chessboard.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/short_mates/mate_in_one.h"

namespace {

// Plays each candidate reply on the child slot, puts the resulting position to a refutation test,
// and gives a surviving reply a signed danger key from the positions before and after it. The
// scoring loop is one template; the three public scorers differ only in the test they plug in. The
// tests read the reply from the position's last move, so they must run after the move is made.
constexpr signed char kIllegalReplyKey = 127;
// The lowest value a signed char holds, so no computed key can rank as more dangerous.
constexpr signed char kKingOnlyParryKey = -128;

// The value of what the black move takes (a pawn for en passant).
int CapturedValue(const TChessboard& before, const TMove& move)
{
    const BYTE target = before.m_aBoard[move.to];
    if (target != PIECE_EMPTY)
        return PieceValue(target);
    const BYTE man = before.m_aBoard[move.from];
    // En passant is the one capture that lands on an empty square: a pawn changing file onto one
    // counts as 1, a straight push as 0.
    return PieceType(man) == TYPE_PAWN && SquareFile(move.from) != SquareFile(move.to) ? 1 : 0;
}

// The danger key of a legal reply that does not refute (lower is more dangerous).
signed char ReplyKey(TChessboard& before, const TChessboard& after, const TMove& move)
{
    // A queen promotion that takes a man worth 3 with a parryable check gets -1 - 3 - 2 = -6.
    const bool bCheck = after.m_chWhiteKingChecker != NO_CHECKER;
    if (bCheck && !CanWhiteTakeOrBlockChecker(after))
        return kKingOnlyParryKey;
    int key = bCheck ? -1 : 0;
    key -= CapturedValue(before, move);
    if (move.Promotion() != 0)
        key -= move.Promotion() == TYPE_QUEEN ? 2 : 1;
    const BYTE man = before.m_aBoard[move.from];
    if (man == BLACK_KING) {
        // A king step from the edge (distance 0) to distance 1 adds 8 * (0 - 1) = -8; the step
        // back adds +8.
        key += 8 * (BlackKingEdgeDistance(before) - KingEdgeDistance(SquareFile(move.to), SquareRank(move.to)));
    } else if (PieceType(man) != TYPE_PAWN && move.Promotion() == 0) {
        BYTE list[kMaxSafeArrivalEntries];
        // An officer White can capture where it lands is less dangerous, hence the higher key.
        if (CanWhitePawnCaptureOn(after, move.to) ||
            FindWhitePieceSafelyReachingSquare(after, SquareFile(move.to), SquareRank(move.to), list))
            key += 1;
    }
    return static_cast<signed char>(key);
}

// Black's only rook or queen far from the white king, unless White takes it at once.
bool IsFarBlackHeavyPieceSafe(const TChessboard& b)
{
    const int heavy = b.m_nBlackRooks + b.m_nBlackQueens;
    // White can take only one of them in a single move, so no capture test is made.
    if (heavy >= 2)
        return true;
    if (heavy != 1)
        return false;
    for (int s = 0; s < 64; ++s)
        if (b.m_aBoard[s] == BLACK_ROOK || b.m_aBoard[s] == BLACK_QUEEN)
            return !predicatesteps::CanWhiteTakeOn(b, s);
    return false;
}

template <bool bWatched>
bool DoesReplyRefute(TChessboard& board)
{
    const int t = board.m_LastMove.to;
    const BYTE mover = board.m_aBoard[t];
    const TSearchContext* ctx = board.m_pSearchContext;
    // The mate search stands last in this and the similar conditions, so it runs only when the
    // other terms hold.
    if ((board.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) && ctx != nullptr && ctx->m_heuristicParams.EdgeStrict() && mover == BLACK_KING &&
        !IsMateInOne(board))
        return true;
    if (board.m_LastMove.Promotion() == TYPE_QUEEN && mover == BLACK_QUEEN) {
        BYTE list[kMaxSafeArrivalEntries];
        if (!FindWhitePieceSafelyReachingSquare(board, SquareFile(t), SquareRank(t), list) && !IsMateInOne(board))
            return true;
    }
    if (board.m_chWhiteKingChecker != NO_CHECKER) {
        // Must precede the square comparison below, because this value is a marker and not the
        // square of a checker.
        if (board.m_chWhiteKingChecker == DOUBLE_CHECK)
            return true;
        if (mover == BLACK_ROOK) {
            if (board.m_chWhiteKingChecker == t)
                return !predicatesteps::CanWhiteTakeOn(board, t);
            // Another man gives the check here, so only the white king's own capture of the rook
            // is asked about. Both rook branches return at once, and a rook check never reaches
            // the rules below.
            return !predicatesteps::CanWhiteKingTakeSafely(board, t);
        }
    }
    if (board.m_nWhiteQueens == 0)
        return true;
    if (KingsDistance(board) > 3 && IsFarBlackHeavyPieceSafe(board))
        return true;
    // A reply by the watched black pawn refutes unless White mates at once.
    if (bWatched && ctx != nullptr && ctx->m_preEvaluationState.KeySquareGuardPawn() > 0 && board.m_LastMove.from == ctx->m_preEvaluationState.KeySquareGuardPawn() &&
        !IsMateInOne(board))
        return true;
    // The problem's starting depth takes precedence; without a problem the position's own is used.
    const WORD startPlies = board.m_pProblem != nullptr ? board.m_pProblem->m_shStartPlies : board.m_shPliesAtStart;
    return board.m_pParent != nullptr && WalkToEarlierEqualPosition(board, startPlies) != 0;
}

template <bool (*Refutes)(TChessboard&)>
BYTE ScoreAndSortBlackRepliesBy(TChessboard& board, BYTE count, TMove* moves)
{
    if (!predicatesteps::HasChildSlot(board))
        return 0;
    BYTE legal = 0;
    for (BYTE i = 0; i < count; ++i) {
        // The slot is prepared afresh for each reply, so the test and the key must both be done
        // with the child before the next round.
        TChessboard* child = PrepareChildSlot(board);
        TMove move = moves[i];
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move));
        if (made == BLACK_MOVE_REFUSED) {
            moves[i].key = kIllegalReplyKey;
            continue;
        }
        ++legal;
        // Leaves early with the list unsorted and the later keys unset; only the 255 may be used
        // then.
        if (IsMoveCutOff(made) || Refutes(*child))
            return 255;
        moves[i].key = ReplyKey(board, *child, moves[i]);
    }
    // Sorts refused replies too; their key of 127 puts them behind the legal ones, so the first
    // legal entries are the playable replies.
    std::qsort(moves, count, sizeof(TMove), CompareMoveOrderKeySigned);
    return legal;
}

} // namespace

bool DoesBlackReplyRefute(TChessboard& board) { return DoesReplyRefute<false>(board); }

bool DoesBlackReplyRefuteWatched(TChessboard& board) { return DoesReplyRefute<true>(board); }

bool DoesBlackReplyRefuteGuardPawn(TChessboard& board)
{
    const TSearchContext* ctx = board.m_pSearchContext;
    const int guard = ctx != nullptr ? ctx->m_preEvaluationState.KeySquareGuardPawn() : 0;
    // Asked ahead of the common rules, unlike in the watched test. A guard pawn promoting to a
    // rook with check refutes here if White has no mate in one, even when the rook can be taken;
    // the watched test would already have returned false.
    if (guard > 0 && board.m_LastMove.from == guard && !IsMateInOne(board))
        return true;
    return DoesBlackReplyRefute(board);
}

BYTE ScoreAndSortBlackReplies(TChessboard& board, BYTE count, TMove* moves)
{
    return ScoreAndSortBlackRepliesBy<DoesBlackReplyRefute>(board, count, moves);
}

BYTE ScoreAndSortBlackRepliesWatched(TChessboard& board, BYTE count, TMove* moves)
{
    return ScoreAndSortBlackRepliesBy<DoesBlackReplyRefuteWatched>(board, count, moves);
}

BYTE ScoreAndSortBlackRepliesGuardPawn(TChessboard& board, BYTE count, TMove* moves)
{
    return ScoreAndSortBlackRepliesBy<DoesBlackReplyRefuteGuardPawn>(board, count, moves);
}
