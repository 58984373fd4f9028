// Services of the per-move evaluators and the candidate-move preparation.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_safety.h"
#include "engine/heuristics/king_routes.h"
#include "engine/heuristics/safe_checking_move.h"
#include "engine/ordering/candidate_move_services.h"
#include "engine/ordering/pretests/queen_rook_win_search.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/null_move_probes.h"

// STAND-IN until the candidate-move preparation's services are built: answers
// that the man does not bear on the king field, so the bishop diagonals stay open.
bool DoesWhitePieceBearOnKingField(const TChessboard& board, int, int)
{
    return false;
}

// STAND-IN until the pawn-race services are built: no black pawn is counted as
// running on the white pawn's file.
bool HasRunningBlackPawnOnPawnFile(TChessboard& board, int, int)
{
    return false;
}

// STAND-IN until the pawn-race services are built: no white figure is counted as stopping the pawn.
bool CanWhiteFigureStopPawn(TChessboard& board, int)
{
    return false;
}

// ---- Services the evaluation pass of the white-move pre-evaluation asks ----

bool HasWhitePawnReadyNearBlackKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    if (king < 0)
        return false;
    for (int f = SquareFile(king) - 1; f <= SquareFile(king) + 1; ++f)
        if (f >= 0 && f < 8 && board.m_aBoard[MakeSquare(f, 6)] == WHITE_PAWN && board.m_aBoard[MakeSquare(f, 7)] == PIECE_EMPTY)
            return true;
    return false;
}

int CountBlackFiguresNearBlackKing(const TChessboard& board)
{
    const int king = board.BlackKingSquare();
    int n = 0;
    for (int s = 0; s < 64 && king >= 0; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (IsBlackPiece(man) && PieceType(man) != TYPE_PAWN && PieceType(man) != TYPE_KING && KingDistance(s, king) <= 2)
            ++n;
    }
    return n;
}

// STAND-IN until the per-move evaluators' services are built: no black figure is winnable.
bool HasWinnableBlackPiece(TChessboard& board, BYTE, BYTE)
{
    return false;
}

// STAND-IN until the recorded-square win searches are built: no win found.
WORD FindRecordedSquareWinA(TChessboard& board, TMove&, int)
{
    return 0;
}

// STAND-IN until the recorded-square win searches are built: no win found.
WORD FindRecordedSquareWinB(TChessboard& board, TMove&, int)
{
    return 0;
}

// STAND-IN until the recorded-square win searches are built: no win found.
WORD FindRecordedSquareWinC(TChessboard& board, TMove&, int)
{
    return 0;
}

// STAND-IN until the per-move evaluators' services are built: nothing at risk.
BYTE GetWhiteMaterialAtRisk(TChessboard& board)
{
    return 0;
}

// STAND-IN until the white king's route steps are built: the route over the
// squares no black man but the king attacks (the twin without the exception
// for squares Black could only take by giving up a promotion square).
BYTE GetWhiteKingStepTowardsBlackKing(TChessboard& board)
{
    return GetWhiteKingRouteStepToBlackKing(board);
}

bool IsSquareNextWhiteKingStepWhenCleared(TChessboard& board, int square)
{
    if (board.m_aBoard[square] == PIECE_EMPTY)
        return GetWhiteKingStepTowardsBlackKing(board) == square;
    const TPieceLiftGuard lift(board, square);
    return GetWhiteKingStepTowardsBlackKing(board) == square;
}

bool FindPieceMoveOpeningWhiteKingRoute(TChessboard& board, int square, TMove& out)
{
    if (board.m_pSearchContext == nullptr)
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = board.GenerateWhitePieceMoves(square, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        TMove move = moves[i];
        if (MakeWhiteMove(*child, move) && GetWhiteKingStepTowardsBlackKing(*child) < 128) {
            out = moves[i];
            return true;
        }
    }
    return false;
}

bool HasSafeCaptureOfBlackPieceWithThreat(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr)
        return false;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(board, moves);
    for (BYTE i = 0; i < n; ++i) {
        const int d = moves[i].to;
        const BYTE victim = board.m_aBoard[d];
        if (!IsBlackPiece(victim) || PieceType(victim) == TYPE_KING || PieceType(victim) == TYPE_PAWN)
            continue;
        TChessboard* after = PrepareChildSlot(board);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
            continue;
        const int checker = after->m_chBlackKingChecker;
        const int k = after->BlackKingSquare();
        const bool bNextToKing = k >= 0 && KingDistance(k, d) <= 1;
        const int df = SquareFile(d), dr = SquareRank(d);
        if (checker == NO_CHECKER || checker == d) {
            BYTE attacker = 0;
            if ((bNextToKing && !after->IsSquareAttackedByWhite(df, dr)) ||
                after->FindUnpinnedBlackAttackerExceptKing(df, dr, &attacker))
                continue;
        } else if (bNextToKing) {
            const TPieceLiftGuard lift(*after, k);
            if (!after->IsSquareAttackedByWhiteScanningLines(df, dr))
                continue;
        }
        if (checker != NO_CHECKER || IsMateInOneAfterBlackPass(*after))
            return true;
    }
    return false;
}

// STAND-IN until the queen manoeuvre search is built: no manoeuvre is found,
// so the white king's routes keep every square.
bool SearchQueenManoeuvreToPosition(TChessboard& board, WORD, TMoveTreeLevel&, const TChessboard&, bool, bool)
{
    return false;
}

bool IsPatternMateThreat(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.IsWhiteToMove() || board.m_chBlackKingChecker != NO_CHECKER ||
        board.m_shPliesLeft < 2 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TChessboard* passed = PrepareChildSlot(board);
    return MakeBlackNullMoveInPlace(*passed) != 0 && FindMateInOneByPattern(*passed);
}

// STAND-IN until the evaluators' pattern-mate reply test is built: a legal
// reply breaks the mate when it takes the threatening man, occupies the
// mating square, or leaves a black man other than the king guarding it; a
// cut-off reply counts as breaking it.
bool HasReplyBreakingPatternMate(TChessboard& board, int targetSquare, int square)
{
    if (board.m_pSearchContext == nullptr || board.IsWhiteToMove() || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    for (int i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(board);
        TMove reply = replies[i];
        const BYTE made = reply.IsNull() ? MakeBlackNullMoveInPlace(*after) : MakeBlackMove(*after, reply);
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return true;
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (reply.to == square || reply.to == targetSquare)
            return true;
        if (targetSquare >= 0 && targetSquare < 64 &&
            after->IsSquareAttackedByBlackExceptKing(SquareFile(targetSquare), SquareRank(targetSquare)))
            return true;
    }
    return false;
}
