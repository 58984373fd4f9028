// The mate by a series of checks, each answered by at most one black reply
// that does not run into a mate in one (TChessboard::CanWhiteMateByChecks,
// declared in board/chessboard.h).
#include "board/chessboard.h"
#include "board/locked_positions.h"
#include "board/move_list.h"
#include "engine/heuristics/search_repetition.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"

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
bool CanBlackTakeChecker(TChessboard& afterCheck)
{
    const int checker = afterCheck.m_chBlackKingChecker;
    if (checker < 0 || checker > 63)
        return false;
    return DoesBlackRecaptureOn(afterCheck, SquareFile(checker), SquareRank(checker)) ||
           CanBlackTakeCheckingPawnEnPassant(afterCheck, checker);
}

} // namespace

bool TChessboard::CanWhiteMateByChecks(int excludedSquare)
{
    if (m_shPliesLeft <= 1 || !HasChildSlot(*this))
        return false;
    const BYTE excluded = excludedSquare >= 0 && excludedSquare < 64 ? static_cast<BYTE>(excludedSquare) : NO_SQUARE;
    TMove checks[kMaxMoves];
    const BYTE count = GenerateWhiteCheckingMoves(checks);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* afterCheck = PrepareChildSlot(*this);
        TMove check = checks[i];
        if (!afterCheck->MakeWhiteMove(check) || !HasChildSlot(*afterCheck))
            continue;
        if (afterCheck->m_chBlackKingChecker != DOUBLE_CHECK && CanBlackTakeChecker(*afterCheck))
            continue;
        TMove reply;
        const BYTE answer = afterCheck->FindSingleBlackReplyAvoidingMateInOne(reply, excluded);
        if (answer == 2)
            return true;
        if (answer != 1)
            continue;
        TChessboard* afterReply = PrepareChildSlot(*afterCheck);
        TMove played = reply;
        const BYTE made = afterReply->MakeBlackMove(played);
        if (made == 0 || (made & 0x80) != 0 || DoesPositionRepeatInSearch(*afterReply))
            continue;
        if (afterReply->CanWhiteMateByChecks(excludedSquare))
            return true;
    }
    return false;
}
