// The frame of the Sea snake candidate moves: the depth limit, the bookkeeping
// of the recorded arrivals, the escaped pendulum man, the order of the rule
// groups.
#include "engine/heuristics/sea_snake/white_candidate_moves.h"

#include "board/attacks.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/sea_snake/candidate_call.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/sea_snake_steps.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"

namespace {

// Plies left at or below which a node takes all of White's moves.
int DepthLimit(const TSeaSnakeState& snake)
{
    return 2 * (snake.SeaSnakePromotionAllowance() + static_cast<int>(snake.SeaSnakeVariant())) + 5;
}

TSeaSnakeCandidates AllWhiteMovesWithoutSeaSnake(TSeaSnakeCandidateCall& call)
{
    const THeuristicMaskGuard off(call.board, call.board.m_dwSpecialHeuristics & ~static_cast<DWORD>(SH_SEASNAKE));
    call.AppendAllWhiteMoves();
    return call.Written();
}

// A black pawn that took on a file frees the white pawn it stood in front of.
void RecordFreedPawn(TSeaSnakeCandidateCall& call)
{
    const TChessboard& b = call.board;
    if (!HasStatus(b, kStatusSeaSnakeArrivalsRecorded) || !LastMovePutBlackPawn(b))
        return;
    const TMove& last = b.m_LastMove;
    if (SquareFile(last.from) == SquareFile(last.to) || last.from < 8)
        return;
    const int below = last.from - 8;
    if (b.m_aBoard[below] == WHITE_PAWN)
        call.context.m_seaSnakeState.RecordSeaSnakeArrival(static_cast<BYTE>(below));
}

// The pendulum man has just left its two squares.
bool HasPendulumManEscaped(const TSeaSnakeCandidateCall& call)
{
    const TChessboard& b = call.board;
    const TMove& last = b.m_LastMove;
    const BYTE f2 = call.snake.m_ucPendulumSquare2, f1 = call.snake.m_ucPendulumSquare1;
    // Read only below the root: a root's last move is no move of the line, so the escape needs a parent.
    if (call.S != NO_SQUARE || b.m_pParent == nullptr || b.m_aBoard[last.to] != call.snake.m_ucPendulumPiece)
        return false;
    if (last.from == f2 || last.from == f1)
        return true;
    if (f1 >= 64 || KingDistance(last.from, f1) != 1 || KingDistance(last.to, f1) != 1)
        return false;
    const int middle = (last.from + last.to) / 2;
    return middle == f2 || middle == f1;
}

TCandidateAnswer ApplyEscapedPendulumManRule(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    if (!HasPendulumManEscaped(call) || !HasBlackPieceMoveEscapingShortMate(b))
        return std::nullopt;
    if (FindMateInTwoByCheckingMove(b))
        return call.MateWithMove(call.context.m_notedMoves.PatternMate());
    if (call.context.m_seaSnakeState.SeaSnakeSurroundedKing()) {
        const DWORD mask = (b.m_dwSpecialHeuristics & ~static_cast<DWORD>(SH_SEASNAKE | SH_KEEPKINGONTHEEDGE)) |
                           SH_ASSERTBLACKKINGSURROUNDED;
        const THeuristicMaskGuard surrounded(b, mask);
        // Counted {1, 1} for the escape rule, but no move is written: the moveless mate record {0, 1}.
        if (LookForQuickerMateComputedDepth(b))
            return TSeaSnakeCandidates{0, 1};
    }
    TMove forcing[kMaxMoves];
    const BYTE n = CollectWhiteMovesForcingMateOrRepetition(b, forcing);
    if (n > 0) {
        call.AppendAll(forcing, n);
        return call.Written();
    }
    SwitchSeaSnakeOffForNode(b);
    call.AppendWhiteMovesToSquare(b.m_LastMove.to);
    return call.Written();
}

} // namespace

// --- the frame ---

TSeaSnakeCandidates GenerateWhiteCandidateMoves(TChessboard& board, TMove* moves)
{
    TSeaSnakeCandidateCall call(board, moves);
    if (board.m_shPliesLeft <= DepthLimit(call.context.m_seaSnakeState))
        return AllWhiteMovesWithoutSeaSnake(call);
    RecordFreedPawn(call);
    ClearStatus(board, kStatusSeaSnakeDeviation);
    call.S = FindPendulumManSquare(board, call.snake);
    if (TCandidateAnswer a = ApplyEscapedPendulumManRule(call))
        return *a;
    if (TCandidateAnswer a = ApplyPromotionFieldRule(call))
        return *a;
    if (TCandidateAnswer a = ApplyFreePawnPairRule(call))
        return *a;
    if (board.m_pParent != nullptr) {
        for (auto rule : {ApplyBlackPromotionRule, ApplyCapturesOnArrivalRule, ApplyWalkingPawnRules,
                          ApplyFreeMenCaptureRule, ApplyCheckingManReturnRule})
            if (TCandidateAnswer a = rule(call))
                return *a;
        CollectCapturesOfMovedFigure(call);
    }
    if (TCandidateAnswer a = ApplyPlannedRouteRule(call))
        return *a;
    if (TCandidateAnswer a = ApplyPromotedPieceRules(call))
        return *a;
    return RunSeaSnakeKingWalk(call);
}
