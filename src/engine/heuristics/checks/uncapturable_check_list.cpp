/*
 * Plays each white checking move on a child position, asks there whether Black can take the
 * checking man, and keeps the moves that pass. Both entry points share this loop: White to move
 * enters it directly, while Black to move and not in check first passes on a child copy.
 */
#include "engine/heuristics/checks/uncapturable_check_list.h"

#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/heuristics/checks/discovered_checker.h"
#include "engine/heuristics/auxiliary_searches/retreat_answers.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"

namespace {


// Black can take the checking man on `to` in the position after the check.
bool CanBlackTakeCheckerOn(TChessboard& s, int to)
{
    const int file = SquareFile(to), rank = SquareRank(to);
    const int checker = s.m_chBlackKingChecker;
    if (checker == NO_CHECKER || checker == to) {
        if (IsNextToBlackKing(s, to) && !s.IsSquareAttackedByWhite(file, rank))
            return true;
        BYTE taker = 0;
        if (s.FindUnpinnedBlackAttackerExceptKing(file, rank, &taker))
            return true;
        // En passant lands on another square than the pawn it takes, so the attack tests on the
        // man's square miss it.
        return CanBlackTakeEnPassant(s, to);
    }
    // Another man gives this check, so taking the moved man answers it only if the king itself
    // takes.
    if (!IsNextToBlackKing(s, to))
        return false;
    const int king = s.BlackKingSquare();
    // The king would leave its square by taking, so it is lifted to let white lines run through
    // that square, then put back.
    s.m_aBoard[king] = PIECE_EMPTY;
    const bool bCovered = s.IsSquareAttackedByWhiteScanningLines(file, rank);
    s.m_aBoard[king] = BLACK_KING;
    return !bCovered;
}

template <bool bRepetitionFilter>
BYTE ListWhiteUncapturableChecks(TChessboard& board, TMove* out)
{
    TMove checks[kMaxMoves];
    const BYTE count = board.GenerateWhiteCheckingMoves(checks);
    BYTE listed = 0;
    for (BYTE i = 0; i < count; ++i) {
        // A king cannot give check itself; its step counts only if it uncovers a slider.
        if (IsWhiteKingStep(board, checks[i]) && FindDiscoveredWhiteChecker(board, checks[i]) < 0)
            continue;
        TChessboard* s = PrepareChildSlot(board);
        TMove check = checks[i];
        if (!MakeWhiteMove(*s, check))
            continue;
        if (bRepetitionFilter && IsRetreatRepetition(*s))
            continue;
        if (CanBlackTakeCheckerOn(*s, checks[i].to))
            continue;
        out[listed++] = checks[i];
    }
    return listed;
}

} // namespace

BYTE ListUncapturableChecks(TChessboard& board, TMove* out)
{
    if (board.IsWhiteToMove())
        return ListWhiteUncapturableChecks<false>(board, out);
    // Black may not pass while in check.
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return 0;
    TChessboard* pass = MakeBlackPassOnChildCopy(board);
    return pass != nullptr ? ListWhiteUncapturableChecks<false>(*pass, out) : 0;
}

BYTE ListUncapturableChecksWithoutRepetition(TChessboard& board, TMove* out)
{
    if (board.IsWhiteToMove())
        return ListWhiteUncapturableChecks<true>(board, out);
    return ListUncapturableChecks(board, out);
}
