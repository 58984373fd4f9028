// Short forced-line searches of the verdict's sections: White checks, Black
// has a single reply that avoids a mate in one, and so on for a few plies.
// Each ply is played on the next node of the position it starts from; a stop
// or pause of the search ends them with no mate found.
#include <algorithm>

#include "board/move_list.h"
#include "board/movegen_partial.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"

namespace verdict {
namespace {

// The members of the family differ in the checks they follow and in how a
// line goes on after Black's single reply.
enum class TFamily {
    UnblockD,      // mate in one first; filtered checks; itself after the reply
    ForcedReplies, // filtered checks; the first member after the reply
    SingleReplies, // every check; a mate in one or itself after the reply
};

bool ShouldGiveUp(const TChessboard& p)
{
    const TSearchContext* context = p.m_pSearchContext;
    if (context->m_nPause.load() >= 2)
        return true;
    return p.m_pProblem != nullptr && IsStopForBranch(p.m_pProblem->m_schedulerState, context);
}

// The white line piece that a move from u uncovers onto the black king, or
// NO_SQUARE.
int FindDiscoveringChecker(const TChessboard& p, const TMove& move)
{
    const int u = move.from, w = move.to, k = p.BlackKingSquare();
    if (p.m_aBoard[u] == WHITE_PAWN && SquareFile(u) != SquareFile(w) && p.m_aBoard[w] == PIECE_EMPTY)
        return p.GetDiscoveredCheckerOfWhitePawnMove(move);
    if (!AreAligned(u, k) || !IsPathClear(p.m_aBoard, u, k))
        return NO_SQUARE;
    const int step = LineStep(k, u);
    if (IsMoveAlongDirection(move, Sign(SquareFile(u) - SquareFile(k)), Sign(SquareRank(u) - SquareRank(k))) != 0)
        return NO_SQUARE;
    const bool bStraight = AreOnFileOrRank(u, k);
    for (int t = u + step; t >= 0 && t < 64 && KingDistance(t, t - step) == 1; t += step) {
        const BYTE man = p.m_aBoard[t];
        if (man == PIECE_EMPTY)
            continue;
        const BYTE kind = bStraight ? TYPE_ROOK : TYPE_BISHOP;
        return IsWhitePiece(man) && (PieceType(man) & kind) == kind ? t : NO_SQUARE;
    }
    return NO_SQUARE;
}

// The cheap square tests: a check whose checker Black simply takes, or an
// undefended checker next to the king, is not worth playing.
bool IsCheckWorthPlaying(const TChessboard& p, const TMove& move)
{
    const int u = move.from, w = move.to;
    const int v = FindDiscoveringChecker(p, move);
    TChessboard trial = p;
    if (v != NO_SQUARE) {
        const bool bQueens = p.m_aBoard[u] == WHITE_PAWN && SquareRank(w) == 7;
        trial.m_aBoard[w] = bQueens ? static_cast<BYTE>(WHITE_QUEEN) : p.m_aBoard[u];
        trial.m_aBoard[u] = PIECE_EMPTY;
        return !trial.IsSquareAttackedByBlackExceptKing(SquareFile(v), SquareRank(v));
    }
    trial.m_aBoard[u] = PIECE_EMPTY;
    BYTE attacker = 0;
    if (trial.FindUnpinnedBlackAttackerExceptKing(SquareFile(w), SquareRank(w), &attacker))
        return false;
    if (KingDistance(w, p.BlackKingSquare()) == 1) {
        TChessboard lifted = p;
        lifted.PutPiece(u, PIECE_EMPTY);
        lifted.PutPiece(w, PIECE_EMPTY);
        BYTE guard = 0;
        if (!lifted.FindWhiteAttackerMarkPinned(SquareFile(w), SquareRank(w), &guard))
            return false;
    }
    return true;
}

bool SearchForcedLine(TChessboard& p, int depth, TFamily family);

bool ContinueAfterReply(TChessboard& p, int depth, TFamily family)
{
    switch (family) {
    case TFamily::UnblockD:
    case TFamily::ForcedReplies: return SearchForcedLine(p, depth, TFamily::UnblockD);
    case TFamily::SingleReplies: return p.IsMateInOne() || SearchForcedLine(p, depth, TFamily::SingleReplies);
    }
    return false;
}

bool SearchForcedLine(TChessboard& p, int depth, TFamily family)
{
    if (family == TFamily::UnblockD && p.IsMateInOne())
        return true;
    const int d = std::min<int>(p.m_shPliesLeft, depth);
    if (d <= 1 || p.BlackKingSquare() < 0)
        return false;
    TMove checks[kMaxMoves];
    const BYTE count = p.GenerateWhiteCheckingMoves(checks);
    for (BYTE i = 0; i < count; ++i) {
        if (ShouldGiveUp(p))
            return false;
        TMove move = checks[i];
        if (family != TFamily::SingleReplies && !IsCheckWorthPlaying(p, move))
            continue;
        TChessboard* afterCheck = PrepareChildSlot(p);
        if (!afterCheck->MakeWhiteMove(move))
            continue;
        TMove reply{};
        const BYTE single = afterCheck->FindSingleBlackReplyAvoidingMateInOne(reply, NO_SQUARE);
        if (single == 2)
            return true;
        if (single != 1 || (family != TFamily::SingleReplies && reply.to == move.to))
            continue;
        TChessboard* afterReply = PrepareChildSlot(*afterCheck);
        if (afterReply->MakeBlackMove(reply) == 1 && ContinueAfterReply(*afterReply, d - 2, family))
            return true;
    }
    return false;
}

} // namespace

bool IsDoubtfulDontLetFigureUnblockD(TChessboard& position, int depth)
{
    return SearchForcedLine(position, depth, TFamily::UnblockD);
}

bool HasMateByChecksWithSingleReplies(TChessboard& position, int depth)
{
    return SearchForcedLine(position, depth, TFamily::SingleReplies);
}

bool HasMateInTwoByMoveToSquare(TChessboard& position, int square)
{
    TMove moves[kMaxMovesOntoSquare];
    const BYTE count = position.m_bPieceSquaresValid ? position.GenerateWhiteMovesToSquareFromPieceLists(moves, square)
                                                     : position.GenerateWhiteMovesToSquareByScan(moves, square);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(position);
        TMove move = moves[i];
        if (after->MakeWhiteMove(move) && after->DoAllBlackRepliesAllowMateInOne())
            return true;
    }
    return false;
}

} // namespace verdict

bool TChessboard::HasMateByChecksWithForcedReplies(BYTE)
{
    return verdict::SearchForcedLine(*this, 7, verdict::TFamily::ForcedReplies);
}
