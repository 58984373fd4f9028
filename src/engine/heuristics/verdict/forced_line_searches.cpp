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
#include "board/black_checking_moves.h"
#include "board/black_king_box.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/nodes/white_move_walk.h"

namespace verdict {
namespace {

// The members of the family differ in the checks they follow and in how a
// line goes on after Black's single reply.
enum class TFamily {
    UnblockD,      // mate in one first; filtered checks; itself after the reply
    ForcedReplies, // filtered checks; the first member after the reply
    SingleReplies, // every check; a mate in one or itself after the reply
    UnblockA,      // filtered checks, then capturing last tries; CaptureTries after the reply
    CaptureTries,  // mate in one first; otherwise as UnblockA, and itself after the reply
    // Filtered checks, every black reply weighed against a mate in one; the
    // inner member (mate in one first) after the reply.
    SafeChecks,
    SafeChecksInner,
};

bool WeighsEveryReply(TFamily family) { return family == TFamily::SafeChecks || family == TFamily::SafeChecksInner; }

bool HasLastTries(TFamily family) { return family == TFamily::UnblockA || family == TFamily::CaptureTries; }

// The white line piece that a move from u uncovers onto the black king, or
// NO_SQUARE.
int FindDiscoveringChecker(const TChessboard& p, const TMove& move)
{
    const int u = move.from, w = move.to, k = p.BlackKingSquare();
    if (p.m_aBoard[u] == WHITE_PAWN && SquareFile(u) != SquareFile(w) && p.m_aBoard[w] == PIECE_EMPTY)
        return GetDiscoveredCheckerOfWhitePawnMove(p, move);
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

// What is lifted with the moving man when a direct checker lands next to the
// black king and White must still cover its square: the man on the target
// square, or (the safe-check lines) the black king, which would take there.
enum class TAdjacentCheckerLift { TargetMan, BlackKing };

TAdjacentCheckerLift AdjacentCheckerLift(TFamily family)
{
    return WeighsEveryReply(family) ? TAdjacentCheckerLift::BlackKing : TAdjacentCheckerLift::TargetMan;
}

// The cheap square tests: a check whose checker Black simply takes, or an
// undefended checker next to the king, is not worth playing.
bool IsCheckWorthPlaying(const TChessboard& p, const TMove& move, TAdjacentCheckerLift lift)
{
    const int u = move.from, w = move.to;
    const int v = FindDiscoveringChecker(p, move);
    TChessboard trial = p;
    if (v != NO_SQUARE) {
        const bool bQueens = p.m_aBoard[u] == WHITE_PAWN && SquareRank(w) == 7;
        trial.m_aBoard[w] = bQueens ? static_cast<BYTE>(WHITE_QUEEN) : p.m_aBoard[u];
        trial.m_aBoard[u] = PIECE_EMPTY;
        if (p.m_aBoard[u] == WHITE_PAWN && SquareFile(u) != SquareFile(w) && p.m_aBoard[w] == PIECE_EMPTY)
            trial.m_aBoard[w - 8] = PIECE_EMPTY; // en passant: the pawn taken leaves its square too
        return !trial.IsSquareAttackedByBlackExceptKing(SquareFile(v), SquareRank(v));
    }
    trial.m_aBoard[u] = PIECE_EMPTY;
    BYTE attacker = 0;
    if (trial.FindUnpinnedBlackAttackerExceptKing(SquareFile(w), SquareRank(w), &attacker))
        return false;
    if (KingDistance(w, p.BlackKingSquare()) == 1) {
        TChessboard lifted = p;
        lifted.PutPiece(u, PIECE_EMPTY);
        lifted.PutPiece(lift == TAdjacentCheckerLift::BlackKing ? p.BlackKingSquare() : w, PIECE_EMPTY);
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
    case TFamily::SingleReplies: return IsMateInOne(p) || SearchForcedLine(p, depth, TFamily::SingleReplies);
    case TFamily::UnblockA:
    case TFamily::CaptureTries: return SearchForcedLine(p, depth, TFamily::CaptureTries);
    case TFamily::SafeChecks:
    case TFamily::SafeChecksInner: return SearchForcedLine(p, depth, TFamily::SafeChecksInner);
    }
    return false;
}

// A check the square tests reject is still worth a last try when it takes a
// man with a piece other than White's only queen and leaves the black king,
// lifted, at most one flight square.
bool IsCaptureWorthLastTry(const TChessboard& p, const TMove& move)
{
    if (p.m_nWhiteQueens == 0 || p.m_aBoard[move.to] == PIECE_EMPTY)
        return false;
    if (p.m_aBoard[move.from] == WHITE_QUEEN && p.m_nWhiteQueens == 1)
        return false;
    TChessboard lifted = p;
    lifted.m_aBoard[p.BlackKingSquare()] = PIECE_EMPTY;
    return CountBlackKingFlightSquares(lifted) <= 1;
}

// Plays the check; true when White mates in the line that follows. A reply
// that takes the checker ends the line unless the check was a last try.
bool TryForcedCheck(TChessboard& p, TMove move, int d, TFamily family, bool bLastTry)
{
    TChessboard* afterCheck = PrepareChildSlot(p);
    if (!MakeWhiteMove(*afterCheck, move))
        return false;
    TMove reply{};
    const BYTE single = WeighsEveryReply(family) ? ClassifyBlackRepliesAgainstMateInOne(*afterCheck, reply)
                                                 : FindSingleBlackReplyAvoidingMateInOne(*afterCheck, reply, NO_SQUARE);
    if (single == 2)
        return true;
    if (single != 1 || (family != TFamily::SingleReplies && !bLastTry && reply.to == move.to))
        return false;
    TChessboard* afterReply = PrepareChildSlot(*afterCheck);
    return SettleOwedBlackMoveCuts(*afterReply, MakeBlackMove(*afterReply, reply)) == BLACK_MOVE_MADE && ContinueAfterReply(*afterReply, d - 2, family);
}

bool SearchForcedLine(TChessboard& p, int depth, TFamily family)
{
    const bool bMateInOneFirst =
        family == TFamily::UnblockD || family == TFamily::CaptureTries || family == TFamily::SafeChecksInner;
    if (bMateInOneFirst && IsMateInOne(p))
        return true;
    const int d = std::min<int>(p.m_shPliesLeft, depth);
    if (d <= 1 || p.BlackKingSquare() < 0)
        return false;
    TMove checks[kMaxMoves];
    const BYTE count = p.GenerateWhiteCheckingMoves(checks);
    bool bLastTries = false;
    for (BYTE i = 0; i < count; ++i) {
        if (IsSubSearchCalledOff(p))
            return false;
        if (family != TFamily::SingleReplies && !IsCheckWorthPlaying(p, checks[i], AdjacentCheckerLift(family))) {
            bLastTries |= HasLastTries(family) && IsCaptureWorthLastTry(p, checks[i]);
            continue;
        }
        if (TryForcedCheck(p, checks[i], d, family, false))
            return true;
    }
    for (BYTE i = 0; bLastTries && i < count; ++i) {
        if (IsSubSearchCalledOff(p))
            return false;
        if (!IsCheckWorthPlaying(p, checks[i], AdjacentCheckerLift(family)) && IsCaptureWorthLastTry(p, checks[i]) &&
            TryForcedCheck(p, checks[i], d, family, true))
            return true;
    }
    return false;
}

} // namespace

bool IsDoubtfulDontLetFigureUnblockD(TChessboard& position, int depth)
{
    return SearchForcedLine(position, depth, TFamily::UnblockD);
}

bool IsDoubtfulDontLetFigureUnblockA(TChessboard& position)
{
    return SearchForcedLine(position, 7, TFamily::UnblockA);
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
    return ForEachWhiteMove(position, moves, count, [](TChessboard& after) { return DoAllBlackRepliesAllowMateInOne(after); }) ==
           TWhiteWalkOutcome::Found;
}

} // namespace verdict

bool HasMateByChecksWithForcedReplies(TChessboard& board, BYTE)
{
    return verdict::SearchForcedLine(board, 7, verdict::TFamily::ForcedReplies);
}

bool HasMateBySafeChecks(TChessboard& board, BYTE)
{
    return verdict::SearchForcedLine(board, 7, verdict::TFamily::SafeChecks);
}

bool HasMateBySafeChecksInner(TChessboard& board, int plies)
{
    return verdict::SearchForcedLine(board, plies, verdict::TFamily::SafeChecksInner);
}
