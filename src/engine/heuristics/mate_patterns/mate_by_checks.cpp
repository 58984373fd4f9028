// The mate by a series of checks, each answered by at most one black reply
// that does not run into a mate in one (CanWhiteMateByChecks,
// declared in engine/heuristics/mate_patterns/mate_by_checks.h).
#include "board/chessboard.h"
#include "board/locked_positions.h"
#include "board/move_list.h"
#include "engine/search/search_repetition.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/heuristics/mate_patterns/mate_by_checks.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

// A white pawn that has just stepped two squares and gives check can be taken
// en passant by a black pawn beside it without exposing the black king.
bool CanBlackTakeCheckingPawnEnPassant(TChessboard& afterCheck, int checker)
{
    const TMove& last = afterCheck.m_LastMove;
    if (afterCheck.m_aBoard[checker] != WHITE_PAWN || last.to != checker || last.from + 16 != checker ||
        SquareRank(checker) != 3 || (afterCheck.m_shPliesLeft & 1) != 0)
        return false;
    for (const int side : {SquareFile(checker) - 1, SquareFile(checker) + 1}) {
        if (side < 0 || side > 7 || (afterCheck.m_aBoard[MakeSquare(side, 3)] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
            continue;
        TMove capture;
        capture.from = static_cast<BYTE>(MakeSquare(side, 3));
        capture.to = static_cast<BYTE>(checker - 8);
        if (afterCheck.DoesBlackEnPassantExposeKing(capture) == 0)
            return true;
    }
    return false;
}

// Black can take the man that gives the single check.
bool CanBlackTakeSingleChecker(TChessboard& afterCheck)
{
    const int checker = afterCheck.m_chBlackKingChecker;
    if (checker < 0 || checker > 63)
        return false;
    return DoesBlackRecaptureOn(afterCheck, SquareFile(checker), SquareRank(checker)) ||
           CanBlackTakeCheckingPawnEnPassant(afterCheck, checker);
}

} // namespace

bool CanWhiteMateByChecks(TChessboard& board, int excludedSquare)
{
    if (board.m_shPliesLeft <= 1 || !HasChildSlot(board))
        return false;
    const BYTE excluded = excludedSquare >= 0 && excludedSquare < 64 ? static_cast<BYTE>(excludedSquare) : NO_SQUARE;
    TMove checks[kMaxMoves];
    const BYTE count = board.GenerateWhiteCheckingMoves(checks);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* afterCheck = PrepareChildSlot(board);
        TMove check = checks[i];
        if (!MakeWhiteMove(*afterCheck, check) || !HasChildSlot(*afterCheck))
            continue;
        if (afterCheck->m_chBlackKingChecker != DOUBLE_CHECK && CanBlackTakeSingleChecker(*afterCheck))
            continue;
        TMove reply;
        const BYTE answer = FindSingleBlackReplyAvoidingMateInOne(*afterCheck, reply, excluded);
        if (answer == 2)
            return true;
        if (answer != 1)
            continue;
        TChessboard* afterReply = PrepareChildSlot(*afterCheck);
        TMove played = reply;
        const BYTE made = SettleOwedBlackMoveCuts(*afterReply, MakeBlackMove(*afterReply, played));
        if (made == BLACK_MOVE_REFUSED || IsMoveCutOff(made) || DoesPositionRepeatInSearch(*afterReply))
            continue;
        if (CanWhiteMateByChecks(*afterReply, excludedSquare))
            return true;
    }
    return false;
}
