#include "engine/heuristics/checks/checking_lines.h"

#include <algorithm>

#include "board/black_king_box.h"
#include "board/move_list.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/checks/discovered_checker.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

constexpr BYTE kNoExcludedSquare = 255;

enum class TCheckKind { Skipped, Safe, CaptureAllowed };

// Can Black take the checking man? Without a discovered checker: an unpinned
// black man other than the king attacks the target, or the king stands next
// to it and no white man covers it with the moving man and the king lifted.
// With one: Black attacks the discovered checker once the move is laid out.
bool IsCheckerCapturable(TChessboard& b, const TMove& c, int discovered)
{
    const TPositionRestore restore(b);
    const int from = c.from, to = c.to;
    const BYTE man = b.m_aBoard[from];
    const TPieceLiftGuard lift(b, from);
    if (discovered >= 0) {
        const bool bPromotes = PieceType(man) == TYPE_PAWN && (SquareRank(to) == 0 || SquareRank(to) == 7);
        b.m_aBoard[to] = bPromotes ? static_cast<BYTE>(WHITE_QUEEN) : man;
        return b.IsSquareAttackedByBlackExceptKing(SquareFile(discovered), SquareRank(discovered));
    }
    BYTE taker = 0;
    if (b.FindUnpinnedBlackAttackerExceptKing(SquareFile(to), SquareRank(to), &taker))
        return true;
    const int king = b.BlackKingSquare();
    if (king < 0 || KingDistance(king, to) != 1)
        return false;
    b.m_aBoard[king] = PIECE_EMPTY;
    BYTE guard = 0;
    return !b.FindWhiteAttackerMarkPinned(SquareFile(to), SquareRank(to), &guard);
}

int CountBlackKingFlightsLifted(TChessboard& b)
{
    const int king = b.BlackKingSquare();
    if (king < 0)
        return 0;
    const TSquareLift lift(b, king);
    return CountBlackKingFlightSquares(b);
}

TCheckKind ClassifyCheck(TChessboard& b, const TMove& c)
{
    if (!IsCheckerCapturable(b, c, FindDiscoveredWhiteChecker(b, c)))
        return TCheckKind::Safe;
    const bool bOnlyQueenMoves = b.m_aBoard[c.from] == WHITE_QUEEN && b.m_nWhiteQueens < 2;
    if (b.m_nWhiteQueens == 0 || b.m_aBoard[c.to] == PIECE_EMPTY || bOnlyQueenMoves)
        return TCheckKind::Skipped;
    return CountBlackKingFlightsLifted(b) <= 1 ? TCheckKind::CaptureAllowed : TCheckKind::Skipped;
}

// The budget of the node: the smaller of its plies left and the argument;
// 0 when the node is settled (a mate in one: -1) or cannot go on.
int NodeBudget(TChessboard& b, int plies) { return IsMateInOne(b) ? -1 : std::min<int>(b.m_shPliesLeft, plies); }

template <bool bNarrow>
bool SearchCheckingLine(TChessboard& b, int plies)
{
    const int m = NodeBudget(b, plies);
    if (m < 0)
        return true;
    // A budget of 1, and of 0 or below too, leaves no room for a check and its reply.
    if (m <= 1)
        return false;
    TMove checks[kMaxMoves];
    const BYTE count = b.GenerateWhiteCheckingMoves(checks);
    for (BYTE i = 0; i < count; ++i) {
        TCheckKind kind = TCheckKind::Safe;
        if constexpr (bNarrow) {
            kind = ClassifyCheck(b, checks[i]);
            if (kind == TCheckKind::Skipped)
                continue;
        }
        TChessboard* after = PrepareChildSlot(b);
        TMove check = checks[i];
        if (!MakeWhiteMove(*after, check))
            continue;
        TMove reply{};
        const BYTE single = FindSingleBlackReplyAvoidingMateInOne(*after, reply, kNoExcludedSquare);
        if (single >= 2)
            return true;
        if (single == 0)
            continue;
        if (bNarrow && reply.to == checks[i].to && kind != TCheckKind::CaptureAllowed)
            continue;
        TChessboard* next = PrepareChildSlot(*after);
        if (SettleOwedBlackMoveCuts(*next, MakeBlackMove(*next, reply)) == BLACK_MOVE_MADE && SearchCheckingLine<bNarrow>(*next, m - 2))
            return true;
    }
    return false;
}

} // namespace

bool SearchCheckingLineSimple(TChessboard& board, int plies) { return SearchCheckingLine<false>(board, plies); }

bool SearchCheckingLineWithSingleReplies(TChessboard& board, int plies) { return SearchCheckingLine<true>(board, plies); }
