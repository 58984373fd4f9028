// Short mates that set aside the escapes of the key blocked figure, for the
// SH_DONTLETFIGUREUNBLOCK section of the verdict deep in long searches.
//
// An escape is a reply after which White has no mate in one (nor, in the
// three-move test, a check with at most two answers, each mated in one). A
// capturing escape defeats White's move; a quiet one defeats it only when the
// blocked figure's standing says so, otherwise it is set aside and the move
// can at best give 2. The register is told only of a proved absence of a
// mate within three plies: a 2 looks the same as no mate there, and a failure
// that a draw cut-off or a stop took part in proves nothing.
#include "engine/heuristics/blockades/blocked_figure_mates.h"
#include "board/piece_history.h"
#include "board/check_info.h"
#include "engine/heuristics/mate_patterns/sub_position_solver.h"

#include <algorithm>

#include "board/black_checking_moves.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/heuristics/blockades/blocking_figure_route.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/register_probing_mates.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

constexpr WORD kTwoMovePlies = 3;
constexpr WORD kThreeMovePlies = 5;
constexpr int kListCapacity = 8;
constexpr BYTE kFigureGone = 0xFF;

constexpr BYTE kNoMate = 0;
constexpr BYTE kMate = 1;
constexpr BYTE kMateButExcused = 2;

// How one White move fared: mate, mate but for excused escapes, defeated, or
// defeated by a draw cut-off (no proof either way).
enum class TFate : BYTE { Mates, Excused, Defeated, CutOff };

// The listed replies, made from `afterWhite`: each is met by `answered`, or
// is an escape that the key figure's standing sets aside.
template <class Answered>
TFate JudgeReplies(TChessboard& afterWhite, TMove* replies, int count, Answered&& answered)
{
    const int key = afterWhite.m_pSearchContext->m_unblockState.SelectedUnblockFigure();
    bool bExcused = false;
    const TReplyWalkOutcome outcome = ForEachBlackReply(afterWhite, replies, count, [&](TChessboard& reply, TMove& move) {
        if (answered(reply))
            return true;
        if (IsCapture(afterWhite, move) || DoesEscapeCountForBlockedFigure(reply, key))
            return false;
        bExcused = true;
        return true;
    });
    if (outcome == TReplyWalkOutcome::CutOff)
        return TFate::CutOff;
    if (outcome == TReplyWalkOutcome::Refuted)
        return TFate::Defeated;
    if (bExcused)
        return TFate::Excused;
    return outcome == TReplyWalkOutcome::Answered || IsBlackInCheck(afterWhite) ? TFate::Mates : TFate::Defeated;
}

// Every reply of Black's generator (illegal ones come back refused).
template <class Answered>
TFate JudgeEveryReply(TChessboard& afterWhite, Answered&& answered)
{
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(afterWhite, replies);
    return JudgeReplies(afterWhite, replies, count, answered);
}

bool IsMatedWithinThreePlies(TChessboard& reply)
{
    if (IsMateInOne(reply))
        return true;
    return reply.m_shPliesLeft >= 2 && CanCheckLeaveOnlyMatedEvasions(reply);
}

// One check of the check test, played on `afterCheck`.
TFate JudgeCheck(TChessboard& afterCheck)
{
    TMove replies[kMaxMoves + 1];
    const BYTE legal = afterCheck.FilterLegalBlackMoves(
        replies, static_cast<BYTE>(GenerateBlackReplies(afterCheck, replies)));
    if (legal == 0)
        return IsBlackInCheck(afterCheck) ? TFate::Mates : TFate::Defeated;
    if (legal >= 2 || IsCapture(afterCheck, replies[0]))
        return TFate::Defeated;
    if (replies[0].from == afterCheck.BlackKingSquare() && !IsCornerSquare(replies[0].to))
        return TFate::Defeated;
    return JudgeReplies(afterCheck, replies, 1, IsMateInOne);
}

// The first moves tried one by one, each judged by `judge` on the position
// after it. bCutOff tells whether a draw cut-off or a stop defeated a move.
template <class Judge>
BYTE RunFirstMoves(TChessboard& board, TMove* moves, int count, bool& bCutOff, Judge&& judge)
{
    bool bExcused = false;
    for (int i = 0; i < count; ++i) {
        if (IsSubSearchCalledOff(board)) {
            bCutOff = true;
            return kNoMate;
        }
        TChessboard* afterWhite = PrepareChildSlot(board);
        if (!MakeWhiteMove(*afterWhite, moves[i]))
            continue;
        switch (judge(*afterWhite)) {
        case TFate::Mates: return kMate;
        case TFate::Excused: bExcused = true; break;
        case TFate::CutOff: bCutOff = true; break;
        case TFate::Defeated: break;
        }
    }
    return bExcused ? kMateButExcused : kNoMate;
}

// Over every first move; a plain no-mate is stored as three plies.
template <class Answered>
BYTE RunEveryFirstMove(TChessboard& board, WORD bound, Answered&& answered)
{
    if (!CanRunSubSearch(board))
        return kNoMate;
    if (ProbeSubSearchRegister(board, bound) == TSubSearchKnowledge::MateKnown)
        return kMate;
    if (board.m_shPliesLeft < kTwoMovePlies)
        return IsMateInOne(board) ? kMate : kNoMate;
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(board, moves);
    bool bCutOff = false;
    const BYTE answer = RunFirstMoves(board, moves, count, bCutOff,
                                      [&](TChessboard& afterWhite) { return JudgeEveryReply(afterWhite, answered); });
    if (answer == kNoMate && !bCutOff)
        StoreSubSearchResult(board, kTwoMovePlies, false);
    return answer;
}

// The value of the entry's figure: the man on its square, or, once it is
// gone, the man that stood on its listed square at the search's root.
int BlockingEntryFigureValue(const TChessboard& board, int entry)
{
    const BYTE square = board.m_aBlockingFigureSquares[entry];
    if (square < 64)
        return PieceValue(board.m_aBoard[square]);
    const TSearchContext& context = *board.m_pSearchContext;
    const BYTE listed = context.m_unblockState.BlockingFigureSquares()[entry];
    const TChessboard* root = context.m_placement.Root();
    return root != nullptr && listed < 64 ? PieceValue(root->m_aBoard[listed]) : 0;
}

template <class Stronger>
bool HasBlockedFigureNearby(const TChessboard& board, int entry, Stronger&& stronger)
{
    if (board.m_pSearchContext == nullptr || entry < 0 || entry >= kListCapacity)
        return false;
    const int count = ListedBlockingFigureCount(board.m_pSearchContext->m_unblockState);
    if (count == 1)
        return false;
    const int value = BlockingEntryFigureValue(board, entry);
    const BYTE current = board.m_aBlockingFigureSquares[entry];
    const BYTE centre = current < 64 ? current : board.m_pSearchContext->m_unblockState.BlockingFigureSquares()[entry];
    if (centre >= 64)
        return false;
    for (int i = 0; i < count; ++i) {
        const BYTE other = board.m_aBlockingFigureSquares[i];
        if (i == entry || other == kFigureGone || other >= 64)
            continue;
        if (stronger(PieceValue(board.m_aBoard[other]), value) && KingDistance(other, centre) <= 2 &&
            TestBlockingFigureRoute(board, i, entry) != 0)
            return true;
    }
    return false;
}

} // namespace

bool HasStrongerBlockedFigureNearby(const TChessboard& board, int entry)
{
    return HasBlockedFigureNearby(board, entry, [](int other, int value) { return other > value; });
}

bool HasEqualOrStrongerBlockedFigureNearby(const TChessboard& board, int entry)
{
    return HasBlockedFigureNearby(board, entry, [](int other, int value) { return other >= value; });
}

bool DoesEscapeCountForBlockedFigure(TChessboard& board, int entry)
{
    if (board.m_pSearchContext == nullptr || entry < 0 || entry >= kListCapacity)
        return true;
    const BYTE current = board.m_aBlockingFigureSquares[entry];
    if (current == kFigureGone || current >= 64)
        return HasStrongerBlockedFigureNearby(board, entry);
    const BYTE listed = board.m_pSearchContext->m_unblockState.BlockingFigureSquares()[entry];
    if (listed < 64 && KingDistance(current, listed) <= 1) {
        const TChessboard* before = board.m_pParent;
        const bool bCapture = before != nullptr && IsCapture(*before, board.m_LastMove);
        const bool bWhiteInCheck = board.m_chWhiteKingChecker != NO_CHECKER;
        if (!bCapture && (!bWhiteInCheck || !HasEqualOrStrongerBlockedFigureNearby(board, entry)))
            return false;
    }
    if (!CanWhiteCaptureOnSquare(board, SquareFile(current), SquareRank(current)))
        return true;
    return HasEqualOrStrongerBlockedFigureNearby(board, entry);
}

BYTE IsMateInTwoExceptBlockedFigure(TChessboard& board)
{
    return RunEveryFirstMove(board, kTwoMovePlies, IsMateInOne);
}

BYTE IsMateInThreeExceptBlockedFigure(TChessboard& board)
{
    return RunEveryFirstMove(board, kThreeMovePlies, IsMatedWithinThreePlies);
}

BYTE IsMateInTwoByCheckExceptBlockedFigure(TChessboard& board)
{
    if (!CanRunSubSearch(board))
        return kNoMate;
    if (ProbeSubSearchRegister(board, kTwoMovePlies) == TSubSearchKnowledge::MateKnown)
        return kMate;
    if (board.m_shPliesLeft < kTwoMovePlies)
        return IsMateInOne(board) ? kMate : kNoMate;
    TMove checks[kMaxMoves];
    const int count = board.GenerateWhiteCheckingMoves(checks);
    // Only checks are tried, so nothing this test finds is stored.
    bool bCutOff = false;
    return RunFirstMoves(board, checks, count, bCutOff, JudgeCheck);
}
