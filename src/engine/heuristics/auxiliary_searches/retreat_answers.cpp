#include "engine/heuristics/auxiliary_searches/retreat_answers.h"

#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/mate_patterns/sub_position_solver.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"
#include "problems/chess_problem.h"

namespace {

constexpr int kBlackKingHome = 60;
constexpr int kBlackRookQueenSide = 56;
constexpr int kBlackRookKingSide = 63;

// The move that led to the position (from its parent) moved no pawn and took nothing.
bool IsQuietStep(const TChessboard& position)
{
    const TChessboard* parent = position.m_pParent;
    if (parent == nullptr)
        return false;
    const TMove& m = position.m_LastMove;
    if (PieceType(position.m_aBoard[m.to]) == TYPE_PAWN)
        return false;
    return m.to == m.from || parent->m_aBoard[m.to] == PIECE_EMPTY;
}

// The position `plies` plies above, every step down from it quiet; nullptr
// when an ancestor is missing or a step is not quiet.
const TChessboard* QuietAncestor(const TChessboard* position, int plies)
{
    for (int i = 0; i < plies; ++i) {
        if (position == nullptr || !IsQuietStep(*position))
            return nullptr;
        position = position->m_pParent;
    }
    return position;
}

bool IsBlackCastlingSetUp(const TChessboard& b)
{
    return b.m_aBoard[kBlackKingHome] == BLACK_KING &&
           (b.m_aBoard[kBlackRookQueenSide] == BLACK_ROOK || b.m_aBoard[kBlackRookKingSide] == BLACK_ROOK);
}

// The earlier position stands for the same one: the 64 squares, and the black
// castling rights where the king stands on e8 with a rook in its corner and
// stood on e8 in the search's root.
bool IsSameRetreatPosition(const TChessboard& r, const TChessboard& k)
{
    for (int s = 0; s < 64; ++s)
        if (r.m_aBoard[s] != k.m_aBoard[s])
            return false;
    const TChessboard* root = r.m_pSearchContext != nullptr ? r.m_pSearchContext->m_placement.Root() : nullptr;
    if (!IsBlackCastlingSetUp(r) || root == nullptr || root->m_aBoard[kBlackKingHome] != BLACK_KING)
        return true;
    return BlackCastlingRightsCode(r) == BlackCastlingRightsCode(k);
}

WORD StipulatedPlies(const TChessboard& position)
{
    return position.m_pProblem != nullptr ? position.m_pProblem->m_shPlies : position.m_shPliesAtStart;
}

// The reply on R undid Black's last move in P straight: from P's last
// to-square back to its from-square.
bool IsStraightRetreat(const TChessboard& p, const TMove& r) { return r.from == p.m_LastMove.to && r.to == p.m_LastMove.from; }

// After a step onto the vacated square Black found relief: a black man's move
// escapes the short mate (with the Sea snake on) or the mate in one.
bool HasRelief(TChessboard& r)
{
    return (r.m_dwSpecialHeuristics & SH_SEASNAKE) != 0 ? HasBlackPieceMoveEscapingShortMate(r)
                                                         : HasBlackPieceMoveAvoidingMateInOne(r);
}

bool AllowsMate(TChessboard& r)
{
    if (r.m_shPliesLeft <= 1)
        return r.m_shPliesLeft == 1 && IsMateInOne(r);
    if (IsMateInTwo(*MakeCappedCopy(r, 3)))
        return true;
    return IsMateInFour(r);
}

enum class TReplyVerdict { Next, Fails };

// Every black reply in B passes the judgement. A move that leaves Black no
// ply to reply in fails: its replies would be made below the ply stack's
// last slot and carry a wrapped ply count.
template <class Judge>
bool DoAllRepliesPass(TChessboard& b, Judge judge)
{
    if (!HasChildSlot(b))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(b, replies);
    const TMove* list = replies;
    return AreRepliesAnswered(b, list, count, [&](TChessboard& r, TMove&, int i) {
        return judge(r, replies[i]) != TReplyVerdict::Fails;
    });
}

} // namespace

bool IsRetreatRepetition(const TChessboard& position)
{
    const TChessboard* candidate = QuietAncestor(&position, 4);
    while (candidate != nullptr && !IsSameRetreatPosition(position, *candidate))
        candidate = QuietAncestor(candidate, 2);
    if (candidate == nullptr)
        return false;
    const WORD plies = candidate->m_shPliesLeft;
    return (plies & 1) == (position.m_shPliesLeft & 1) && plies != 0 && plies <= StipulatedPlies(position);
}

BYTE FindCheckAnsweredOnlyByRetreats(TChessboard& board, TMove* out)
{
    TMove checks[kMaxMoves];
    const BYTE count = board.GenerateWhiteCheckingMoves(checks);
    const TMove* list = checks;
    const TWhiteWalkOutcome outcome = ForEachWhiteMove(board, list, count, [&](TChessboard& after, TMove&, int i) {
        const bool bSurvives = DoAllRepliesPass(after, [&](TChessboard& r, const TMove& reply) {
            if (IsStraightRetreat(board, reply))
                return IsRetreatRepetition(r) ? TReplyVerdict::Fails : TReplyVerdict::Next;
            // The relief test needs a ply below the reply: with fewer than two left the step fails.
            if (reply.to != board.m_LastMove.from || r.m_shPliesLeft < 2 || HasRelief(r))
                return TReplyVerdict::Fails;
            return TReplyVerdict::Next;
        });
        if (bSurvives)
            out[0] = checks[i];
        return bSurvives;
    });
    return outcome == TWhiteWalkOutcome::Found ? 1 : 0;
}

// A move after which Black has no legal reply at all counts only when it
// mates: DoAllRepliesPass refuses a stalemate, which is a draw. Accepted, a
// stalemating move would let the blockade test take a pawn for held and the
// verdict built on it call a drawn line a mate.
BYTE FindWhiteMoveAgainstRetreats(TChessboard& board, TMove* out)
{
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    const TMove* list = moves;
    const TWhiteWalkOutcome outcome = ForEachWhiteMove(board, list, count, [&](TChessboard& after, TMove&, int i) {
        const bool bSurvives = DoAllRepliesPass(after, [&](TChessboard& r, const TMove& reply) {
            if (IsStraightRetreat(board, reply))
                return TReplyVerdict::Next;
            if (reply.to == board.m_LastMove.from && r.m_shPliesLeft > 1 && !HasRelief(r))
                return TReplyVerdict::Next;
            return AllowsMate(r) ? TReplyVerdict::Next : TReplyVerdict::Fails;
        });
        if (bSurvives)
            out[0] = moves[i];
        return bSurvives;
    });
    return outcome == TWhiteWalkOutcome::Found ? 1 : 0;
}
