#include "engine/heuristics/mate_patterns/sub_position_solver.h"

#include "board/piece_history.h"
#include "board/capture_safety.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/small_patterns.h"
#include "board/square_geometry.h"
#include "engine/heuristics/mate_patterns/pattern_mate_in_two.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/short_mates/short_sub_searches.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

using enum TSearchResult;

bool IsRegisterKeyFaithful(const TChessboard& board) { return board.m_pParent == nullptr || AgreesWithRegisterKey(board); }

bool CanRunSubSearch(const TChessboard& position)
{
    return position.m_pSearchContext != nullptr && position.m_shPliesLeft != 0 &&
           position.m_shPliesLeft < TSearchContext::kPlyStackSize && position.BlackKingSquare() >= 0;
}

TSubSearchKnowledge ProbeSubSearchRegister(TChessboard& board, WORD bound)
{
    switch (shortmates::ProbeAtDeepLevel(board, bound, bound)) {
    case SEARCH_MATE: return TSubSearchKnowledge::MateKnown;
    case SEARCH_NO_MATE: return TSubSearchKnowledge::NoMateKnown;
    default: return TSubSearchKnowledge::Undecided;
    }
}

void StoreSubSearchResult(TChessboard& board, WORD plies, bool bMate) { shortmates::StoreVerdict(board, plies, bMate); }

TChessboard* MakeCappedCopy(TChessboard& board, WORD cap)
{
    if (board.m_shPliesLeft <= cap)
        return &board;
    TChessboard* copy = PrepareChildSlot(board);
    copy->m_shPliesLeft = cap;
    copy->m_pParent = board.m_pParent;
    return copy;
}

namespace {

// White's moves in the sub-searches: every man's pseudo-legal moves in square
// order, or the answers to a check.
int GenerateFirstMoves(const TChessboard& board, TMove* moves) { return GenerateAllWhiteMovesInOrder(board, moves); }

// White's second moves when the reply cannot be met by taking its checker:
// the checking moves, then every man's captures in square order.
int GenerateChecksAndCaptures(const TChessboard& board, TMove* moves)
{
    return AppendWhiteCapturesInOrder(board, moves, board.GenerateWhiteCheckingMoves(moves));
}

// A capture on a pin line to the black king, or by a slider aimed at it through one man.
bool IsCaptureTowardBlackKing(const TChessboard& before, const TChessboard& after, const TMove& move)
{
    return IsCapture(before, move) && IsCaptureAimedAtBlackKing(after, move.to);
}

// A queen promoted on the move's square that Black cannot take.
bool IsUntakeablePromotedQueen(const TChessboard& after, const TMove& move)
{
    if (move.Promotion() != TYPE_QUEEN)
        return false;
    const int q = move.to, f = SquareFile(q), r = SquareRank(q);
    const int king = after.BlackKingSquare();
    // Next to the black king it must be covered with the king lifted.
    if (king >= 0 && KingDistance(q, king) == 1 && !after.IsSquareAttackedByWhiteIgnoringSquare(f, r, king))
        return false;
    BYTE attacker = 0;
    return !after.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker);
}

// Black's legal replies in the position, with the pass of one-colour play.
int GenerateLegalReplies(const TChessboard& board, TMove* replies)
{
    const int count = GenerateBlackReplies(board, replies);
    return board.FilterLegalBlackMoves(replies, static_cast<BYTE>(count));
}

// Black's reply r, made on a child: is it met by a mate? The deeper tests
// run only for a non-checking second move with three or more replies.
bool IsThirdReplyMated(TChessboard& t, bool bCaptureCheck)
{
    if (IsMateInOne(t))
        return true;
    if (t.m_shPliesLeft <= 1)
        return false;
    if (FindPatternMateInTwo(t))
        return true;
    if (!bCaptureCheck && !CanWhiteCaptureCheckingPiece(t))
        return false;
    return IsMateInTwo(*MakeCappedCopy(t, 3));
}

// Black's k legal replies on s are each met: by a mate in one when there are
// at most two, else by the deeper tests.
bool AreLegalRepliesMated(TChessboard& s, const TMove* replies, int k, bool bCaptureCheck)
{
    return IsUnrefuted(ForEachBlackReply(s, replies, k, [k, bCaptureCheck](TChessboard& t) {
        return k <= 2 ? IsMateInOne(t) : IsThirdReplyMated(t, bCaptureCheck);
    }));
}

// After White's second move (on s): does it refute Black's reply?
bool AreRepliesToSecondMoveMated(TChessboard& s, bool bChecks, bool bCaptureCheck)
{
    TMove replies[kMaxMoves + 1];
    const int k = GenerateLegalReplies(s, replies);
    if (k == 0)
        return s.m_chBlackKingChecker != NO_CHECKER;
    if (k >= 3 && bChecks)
        return false;
    return AreLegalRepliesMated(s, replies, k, bCaptureCheck);
}

// Some second move of White refutes Black's reply (on r, White to move).
bool IsReplyRefuted(TChessboard& r)
{
    const bool bCaptureCheck = CanWhiteCaptureCheckingPiece(r);
    TMove moves[kMaxMoves];
    const int count = bCaptureCheck ? GenerateFirstMoves(r, moves) : GenerateChecksAndCaptures(r, moves);
    const TMove* list = moves;
    return ForEachWhiteMove(r, list, count, [&](TChessboard& s, TMove&, int i) {
        const bool bChecks = s.m_chBlackKingChecker != NO_CHECKER;
        if (!bChecks && !IsCaptureTowardBlackKing(r, s, moves[i]) && !bCaptureCheck && !IsUntakeablePromotedQueen(s, moves[i]))
            return false;
        return AreRepliesToSecondMoveMated(s, bChecks, bCaptureCheck);
    }) == TWhiteWalkOutcome::Found;
}

// The one postponed checking reply, made again on b: White takes its checker
// and every reply then allows a mate in one or two.
bool IsPostponedReplyRefuted(TChessboard& b, const TMove& postponed)
{
    TChessboard* u = PrepareChildSlot(b);
    TMove reply = postponed;
    if (SettleOwedBlackMoveCuts(*u, MakeBlackMove(*u, reply)) != BLACK_MOVE_MADE)
        return false;
    TMove captures[kMaxMoves];
    const int count = u->m_bPieceSquaresValid ? u->GenerateWhiteMovesToSquareFromPieceLists(captures, postponed.to)
                                              : u->GenerateWhiteMovesToSquareByScan(captures, postponed.to);
    return ForEachWhiteMove(*u, captures, count, [](TChessboard& v) { return DoAllBlackRepliesAllowMateInOneOrTwo(v) != 0; }) ==
           TWhiteWalkOutcome::Found;
}

// A checking second move on s leaving Black at most two replies, each met by a mate in one.
bool DoesCheckLeaveOnlyMatedReplies(TChessboard& s)
{
    TMove replies[kMaxMoves + 1];
    const int k = s.FilterLegalBlackMoves(replies, s.GenerateBlackMovesOutOfCheck(replies));
    return k <= 2 && AreLegalRepliesMated(s, replies, k, false);
}

// Black's reply on r (White to move) is met by a checking move of that kind.
bool IsReplyRefutedByCheck(TChessboard& r)
{
    TMove checks[kMaxMoves];
    const int count = r.GenerateWhiteCheckingMoves(checks);
    return ForEachWhiteMove(r, checks, count, [](TChessboard& s) {
        return s.m_chBlackKingChecker != NO_CHECKER && DoesCheckLeaveOnlyMatedReplies(s);
    }) == TWhiteWalkOutcome::Found;
}

// How one first move of White fared.
struct TFirstMoveOutcome {
    bool bMate = false;
    // Some reply needed more than a mate in one (the mate is stored as within 9 plies).
    bool bDeep = false;
    // A reply was cut off by make-move's material rules: a judgement, no searched refutation.
    bool bCutOff = false;
};

// Which solver runs: the full one, or the narrow one whose second moves
// must check (and which postpones no reply).
enum class TSolverKind { Full, ByChecks };

// White's first move made on b: is every black reply met?
TFirstMoveOutcome TryFirstMove(TChessboard& b, TSolverKind kind)
{
    TFirstMoveOutcome outcome;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(b, replies);
    int postponed = 0;
    TMove postponedReply{};
    const TMove* list = replies;
    const TReplyWalkOutcome walk = ForEachBlackReply(b, list, count, [&](TChessboard& r, TMove&, int i) {
        if (IsMateInOne(r))
            return true;
        if (r.m_shPliesLeft < 2)
            return false;
        outcome.bDeep = true;
        if (kind == TSolverKind::ByChecks)
            return IsReplyRefutedByCheck(r);
        if (IsReplyRefuted(r))
            return true;
        if (!CanWhiteCaptureCheckingPiece(r) || ++postponed > 1)
            return false;
        postponedReply = replies[i];
        return true;
    });
    if (walk == TReplyWalkOutcome::CutOff)
        outcome.bCutOff = true;
    if (!IsUnrefuted(walk))
        return outcome;
    if (postponed == 1) {
        outcome.bMate = IsPostponedReplyRefuted(b, postponedReply);
        return outcome;
    }
    // Every reply was answered; without one Black is mated or stalemated.
    outcome.bMate = LeavesNoEscape(walk, b);
    return outcome;
}

// The solvers' body; with bRecord the mating first move goes to the context.
// A mate found with a reply that needed more than a mate in one is stored as
// within deepPlies (a bound, not the length found).
BYTE SolveSubPositionBody(TChessboard& p, bool bRecord, TSolverKind kind)
{
    const WORD deepPlies = kind == TSolverKind::Full ? 9 : 5;
    TMove moves[kMaxMoves];
    const int count = GenerateFirstMoves(p, moves);
    int made = 0;
    bool bCutOff = false;
    for (int i = 0; i < count; ++i) {
        TChessboard* b = PrepareChildSlot(p);
        TMove move = moves[i];
        if (!MakeWhiteMove(*b, move))
            continue;
        ++made;
        const TFirstMoveOutcome outcome = TryFirstMove(*b, kind);
        if (outcome.bMate) {
            StoreSubSearchResult(p, outcome.bDeep ? deepPlies : 3, true);
            if (bRecord)
                p.m_pSearchContext->m_notedMoves.RecordPatternMate(moves[i]);
            return 1;
        }
        bCutOff = bCutOff || outcome.bCutOff;
    }
    // No mate within three plies is stored only when every legal first move was made and no reply was cut
    // off: make-move's refusals and cut-offs read the heuristics and the marks of the line (a capture before,
    // a minor-piece watch), which the 64-square key does not hold, so the entry would deny the mate to the
    // same squares reached another way.
    TMove legal[kMaxMoves];
    if (!bCutOff && made == GenerateLegalWhiteMoves(p, legal))
        StoreSubSearchResult(p, 3, false);
    return 0;
}

} // namespace

BYTE SolveSubPosition(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft < 2)
        return 0;
    return SolveSubPositionBody(board, true, TSolverKind::Full);
}

BYTE SolveSubPositionWithRegister(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft < 2)
        return 0;
    switch (ProbeSubSearchRegister(board, 9)) {
    case TSubSearchKnowledge::MateKnown: return 1;
    case TSubSearchKnowledge::NoMateKnown: return 0;
    default: break;
    }
    return SolveSubPositionBody(board, false, TSolverKind::Full);
}

bool SolveSubPositionByChecks(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft < 2)
        return false;
    return SolveSubPositionBody(board, true, TSolverKind::ByChecks) != 0;
}
