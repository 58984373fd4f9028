// Two services of the white-move pre-evaluation: whether one of the node's
// candidate moves gives a check whose checker Black cannot take, and the
// shortest forced line (found by iterative deepening, so the first success is
// the shortest) that the target-square searches prove.
#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/pin_lines.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/ordering/evaluator/uncapturable_checks.h"
#include "engine/heuristics/manoeuvres/key_square_lines.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

constexpr int kDeepestTargetLine = 7;
constexpr int kDeepestShortTargetLine = 4;

// The first man behind `from`, walking away from `king` on their line.
BYTE FirstManBehind(const TChessboard& p, int from, int king)
{
    const int df = Sign(SquareFile(from) - SquareFile(king));
    const int dr = Sign(SquareRank(from) - SquareRank(king));
    for (int f = SquareFile(from) + df, r = SquareRank(from) + dr; OnBoard(f, r); f += df, r += dr)
        if (p.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return p.m_aBoard[MakeSquare(f, r)];
    return PIECE_EMPTY;
}

// A white king step is worth playing only when it uncovers a line piece onto the black king.
bool DoesKingStepUncoverCheck(const TChessboard& p, const TMove& move)
{
    const int king = p.BlackKingSquare();
    const int from = move.from;
    if (king < 0 || !AreAligned(from, king) || !IsPathClear(p.m_aBoard, from, king))
        return false;
    if (IsOnKingLine(move.to, from, king))
        return false;
    const BYTE behind = FirstManBehind(p, from, king);
    if (AreOnFileOrRank(from, king))
        return behind == WHITE_ROOK || behind == WHITE_QUEEN;
    return behind == WHITE_BISHOP || behind == WHITE_QUEEN;
}

// Black to move in check from the man that moved: can it be taken, by the
// king where White does not cover it, by another man, or en passant?
bool CanBlackTakeDirectChecker(TChessboard& after)
{
    const int checker = after.m_LastMove.to;
    const int file = SquareFile(checker), rank = SquareRank(checker);
    if (KingDistance(checker, after.BlackKingSquare()) == 1 && !after.IsSquareAttackedByWhite(file, rank))
        return true;
    BYTE attacker = 0;
    if (after.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker))
        return true;
    constexpr int kDoubleStepRank = 3;
    if (after.m_aBoard[checker] != WHITE_PAWN || rank != kDoubleStepRank || after.m_LastMove.to - after.m_LastMove.from != 16)
        return false;
    for (int side : {-1, 1}) {
        const int f = file + side;
        if (f < 0 || f > 7 || !IsBlackPawnByte(after.m_aBoard[MakeSquare(f, rank)]))
            continue;
        TMove capture{};
        capture.from = static_cast<BYTE>(MakeSquare(f, rank));
        capture.to = static_cast<BYTE>(checker - 8);
        if (!after.DoesBlackEnPassantExposeKing(capture))
            return true;
    }
    return false;
}

// A check by another man (uncovered, or double): the moved man, next to the
// black king and not covered once the king is lifted, would be taken.
bool IsOtherCheckerSafe(TChessboard& after)
{
    const int moved = after.m_LastMove.to;
    const int king = after.BlackKingSquare();
    if (KingDistance(moved, king) != 1)
        return true;
    const BYTE kept = after.m_aBoard[king];
    after.m_aBoard[king] = PIECE_EMPTY;
    const bool bCovered = after.IsSquareAttackedByWhiteScanningLines(SquareFile(moved), SquareRank(moved));
    after.m_aBoard[king] = kept;
    return bCovered;
}

// While a pause, reorder or stop concerns this thread, no line is proved.
bool IsSchedulerRequestForThread(const TChessboard& position)
{
    if (position.m_pProblem == nullptr)
        return false;
    const TSchedulerState& state = position.m_pProblem->Run().m_schedulerState;
    return state.State() != SCHEDULER_NORMAL && IsAddressedToBranch(state, position.m_pSearchContext);
}

template <class TSearch>
BYTE FindShortestLine(TChessboard& position, TMove& out, int deepest, TSearch search)
{
    TSearchContext* context = position.m_pSearchContext;
    if (context == nullptr || context->m_preEvaluationState.KeySquare() < 0)
        return 0;
    for (int depth = 1; depth <= deepest; ++depth) {
        if (IsSchedulerRequestForThread(position))
            return 0;
        if (search(depth)) {
            if (IsSchedulerRequestForThread(position))
                return 0;
            out = context->m_preEvaluationState.ForcedLineMove();
            return static_cast<BYTE>(depth);
        }
    }
    return 0;
}

} // namespace

bool HasWhiteUncapturableCheckInMoveList(TChessboard& board)
{
    const TSearchContext* context = board.m_pSearchContext;
    if (context == nullptr || context->m_preEvaluationState.CurrentMoves() == nullptr || board.BlackKingSquare() < 0)
        return false;
    const int whiteKing = board.WhiteKingSquare();
    for (BYTE i = 0; i < context->m_preEvaluationState.CurrentMoveCount(); ++i) {
        TMove move = context->m_preEvaluationState.CurrentMoves()[i];
        const bool bKingStep = move.from == whiteKing && KingDistance(move.from, move.to) == 1;
        if (bKingStep && !DoesKingStepUncoverCheck(board, move))
            continue;
        TChessboard* after = PrepareChildSlot(board);
        if (!MakeWhiteMove(*after, move) || after->m_chBlackKingChecker == NO_CHECKER)
            continue;
        const bool bDirect = after->m_chBlackKingChecker == after->m_LastMove.to;
        if (bDirect ? !CanBlackTakeDirectChecker(*after) : IsOtherCheckerSafe(*after))
            return true;
    }
    return false;
}

BYTE FindShortestTargetSquareLine(TChessboard& board, TMove& out)
{
    return FindShortestLine(board, out, kDeepestTargetLine,
                            [&board](int depth) { return FindForcedLineToKeySquare(board, static_cast<WORD>(depth)); });
}

BYTE FindShortestGuardedTargetSquareLine(TChessboard& board, TMove& out)
{
    return FindShortestLine(board, out, kDeepestTargetLine, [&board](int depth) {
        return FindForcedLineToKeySquareGuardPawn(board, static_cast<WORD>(depth));
    });
}

BYTE FindShortestTargetSquareLineUpToFour(TChessboard& board, TMove& out)
{
    return FindShortestLine(board, out, kDeepestShortTargetLine, [&board](int depth) {
        return depth < kDeepestShortTargetLine ? FindForcedLineToKeySquare(board, static_cast<WORD>(depth))
                                               : FindForcedLineToKeySquareQueenVsRook(board, static_cast<WORD>(depth));
    });
}
