#include "engine/ordering/evaluator/scoring_rule_services.h"

#include <algorithm>

#include "board/move_list.h"
#include "board/position_restore.h"
#include "board/square_lists.h"
#include "board/square_geometry.h"
#include "board/position_flags.h"
#include "engine/ordering/evaluator/heuristic_short_mates.h"
#include "engine/ordering/ordering_moves.h"
#include "engine/ordering/preevaluation/black_capture_test.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/black_reply_walk.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/mate_in_two.h"
#include "engine/search/search_context.h"

namespace {

// White to move mates within the plies. STAND-IN: the mate test of the
// evaluators is not built; mates in one and in two are searched, which proves
// every mate found but misses longer ones within larger budgets.
bool IsMateWithinPlies(TChessboard& position, int plies)
{
    if (plies < 1)
        return false;
    if (IsMateInOne(position))
        return true;
    return plies >= 3 && position.m_shPliesLeft >= 3 && IsMateInTwo(position);
}

} // namespace

// STAND-IN: built from the scoring rules' statement of the service until the
// per-move evaluators that own it are built.
bool DoesEveryBlackReplyLoseWithin(TChessboard& position, int plies)
{
    // Without a ply left for Black's reply there is no line to look at.
    if (!HasChildSlot(position))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = ordering::GenerateBlackTrialMoves(position, replies);
    return AreRepliesAnswered(position, replies, count,
                              [plies](TChessboard& reply) { return IsMateWithinPlies(reply, plies); });
}

// STAND-IN: built from the scoring rules' statement of the service until the
// per-move evaluators that own it are built.
bool CanSomeBlackPawnAdvance(const TChessboard& position)
{
    const int king = position.BlackKingSquare();
    for (int s = 8; s < 64; ++s) {
        if (position.m_aBoard[s] != BLACK_PAWN || position.m_aBoard[s - 8] != PIECE_EMPTY)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        if (!position.IsPinnedToBlackKing(f, r) || (king >= 0 && SquareFile(king) == f))
            return true;
    }
    return false;
}

// STAND-IN: built from the scoring rules' statement of the service until the
// per-move evaluators that own it are built.
bool HasWhitePawnOnFileBelowRank(const TChessboard& position, int file, int rank)
{
    for (int r = 0; r < rank && r < 8; ++r)
        if (position.m_aBoard[MakeSquare(file, r)] == WHITE_PAWN)
            return true;
    return false;
}

// STAND-IN: the box-control test of the evaluators is not built; no square is
// seen as held, so the rules that ask it give nothing.
bool DoesWhiteControlBoxSquare(TChessboard&, int, int, int) { return false; }

// STAND-IN: built from the scoring rules' statement of the service until the
// per-move evaluators that own it are built.
bool HasBishopFreeInnerStep(const TChessboard& position, int square)
{
    if (square < 0 || square > 63)
        return false;
    const BYTE bishop = position.m_aBoard[square];
    if (PieceType(bishop) != TYPE_BISHOP)
        return false;
    const bool bWhite = IsWhitePiece(bishop);
    const int f = SquareFile(square), r = SquareRank(square);
    const bool bPinned = bWhite ? position.IsPinnedToWhiteKing(f, r) : position.IsPinnedToBlackKing(f, r);
    const int king = bWhite ? position.WhiteKingSquare() : position.BlackKingSquare();
    for (const int df : {-1, 1})
        for (const int dr : {-1, 1}) {
            const int tf = f + df, tr = r + dr;
            if (tf < 1 || tf > 6 || tr < 1 || tr > 6)
                continue;
            const BYTE man = position.m_aBoard[MakeSquare(tf, tr)];
            if (man != PIECE_EMPTY && IsWhitePiece(man) == bWhite)
                continue;
            // A pinned bishop may only step along the line of the pin.
            if (bPinned && !(king >= 0 && LineStep(king, square) == LineStep(king, MakeSquare(tf, tr))))
                continue;
            return true;
        }
    return false;
}

// STAND-IN: the capture follow-up of the evaluators is not built; answers
// false, so the pawn-block rule gives nothing.
bool TestBlackCapturesOnSquare(TChessboard&, int) { return false; }

// STAND-IN: built from the scoring rules' statement of the service until the
// per-move evaluators that own it are built.
bool IsForcingCheckTowardsEdge(TChessboard& position)
{
    const int checker = position.m_chBlackKingChecker;
    const int king = position.BlackKingSquare();
    if (checker == NO_CHECKER || king < 0 || !HasChildSlot(position))
        return false;
    // A double check cannot be answered by taking a checker.
    if (checker >= 0 && checker < 64 && CanBlackTakeOnSquare(position, checker))
        return false;
    const int edge = KingEdgeDistance(SquareFile(king), SquareRank(king));
    TMove replies[kMaxMoves + 1];
    const int count = position.GenerateBlackMovesOutOfCheck(replies);
    return AreRepliesAnswered(position, replies, count, [&](TChessboard& reply) {
        const int to = reply.BlackKingSquare();
        if (reply.m_LastMove.from != king)
            return false;
        return KingEdgeDistance(SquareFile(to), SquareRank(to)) < edge || IsMateInFourHeuristic(reply);
    });
}

// STAND-IN: built from the scoring rules' statement of the service until the
// per-move evaluators that own it are built.
bool IsBoxAttackedByWhite(TChessboard& position, int firstFile, int lastFile, int lastRank, int emptiedSquare)
{
    TSquareLift lifted(position, emptiedSquare);
    for (int file = std::max(firstFile, 0); file <= lastFile && file < 8; ++file)
        for (int rank = 0; rank <= lastRank && rank < 8; ++rank)
            if (position.IsSquareAttackedByWhiteScanningLines(file, rank))
                return true;
    return false;
}

// STAND-IN: built from the scoring rules' statement of the service until the
// per-move evaluators that own it are built.
bool DoesWhiteControlBoxSquareWithout(TChessboard& position, int firstFile, int lastFile, int lastRank, int square)
{
    if (square < 0 || square > 63)
        return DoesWhiteControlBoxSquare(position, firstFile, lastFile, lastRank);
    TPositionRestore restore(position);
    const BYTE man = position.m_aBoard[square];
    position.m_aBoard[square] = PIECE_EMPTY;
    LowerCountOfLiftedMan(position, square, man);
    return DoesWhiteControlBoxSquare(position, firstFile, lastFile, lastRank);
}

// STAND-IN: the black king's route rating is not built; every listed pawn is
// taken to be within the black king's reach (0), and 1 without listed pawns.
BYTE RateBlackKingRoutesToPawnsWithRoute(TChessboard&, const TSquareList24& pawns, TBlackKingRouteRecord& route)
{
    route = TBlackKingRouteRecord{};
    return pawns.Count() == 0 ? 1 : 0;
}

// STAND-IN: the escort test of the evaluators is not built; no escort is found.
bool CanWhiteKingEscortCapture(TChessboard&, const TSquareList24&, const TBlackKingRouteRecord&) { return false; }
