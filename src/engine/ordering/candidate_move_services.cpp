// Services of the per-move evaluators and the candidate-move preparation.
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/attacks.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

// STAND-IN until the candidate-move preparation's services are built: answers
// that the man does not bear on the king field, so the bishop diagonals stay open.
bool TChessboard::DoesWhitePieceBearOnKingField(int, int) const
{
    return false;
}

// STAND-IN until the per-move evaluators' services are built: every legal black
// reply (none: true only when mated) leaves White the win of the rook one level shallower.
bool TChessboard::DoAllBlackRepliesLeadToGoal(WORD depth)
{
    if (m_pSearchContext == nullptr || depth < 2)
        return false;
    TMove moves[kMaxMoves];
    BYTE n = 0;
    if (m_chBlackKingChecker != NO_CHECKER)
        n = GenerateBlackMovesOutOfCheck(moves);
    else
        for (int s = 0; s < 64 && n + kMaxMovesPerMan <= kMaxMoves; ++s)
            if (IsBlackPiece(m_aBoard[s]))
                n = static_cast<BYTE>(n + GenerateBlackPieceMoves(s, moves + n));
    n = FilterLegalBlackMoves(moves, n);
    if (n == 0)
        return m_chBlackKingChecker != NO_CHECKER;
    for (int i = 0; i < n; ++i) {
        TChessboard* after = PrepareChildSlot(*this);
        TMove move = moves[i];
        if (after->MakeBlackMoveNoCutoff(move, true) == 0)
            continue;
        if (!after->CanQueenWinBlackRook(static_cast<WORD>(depth - 1)))
            return false;
    }
    return true;
}

// STAND-IN until the check ordering of White's moves is built: keeps the given
// order and count (the make-move skips the illegal ones).
BYTE TChessboard::OrderWhiteMovesByCheck(TMove*, BYTE count)
{
    return count;
}

// STAND-IN until the pawn-race services are built: no black pawn is counted as
// running on the white pawn's file.
bool TChessboard::HasRunningBlackPawnOnPawnFile(int, int)
{
    return false;
}

// STAND-IN until the pawn-race services are built: no white figure is counted as stopping the pawn.
bool TChessboard::CanWhiteFigureStopPawn(int)
{
    return false;
}

// STAND-IN until the evaluators' rook-target tests are built: the pawn counts
// when Black does not defend it; their side-pawn and between-square tests are
// not asked yet.
BYTE TChessboard::FindRookTargetPawnAbove(int square) const
{
    if (square < 0 || square > 63)
        return 0;
    const int file = SquareFile(square);
    for (int rank = SquareRank(square) + 1; rank < 8; ++rank) {
        const BYTE man = m_aBoard[MakeSquare(file, rank)];
        if (man == PIECE_EMPTY)
            continue;
        if (!IsBlackPawnByte(man) || IsSquareAttackedByBlack(file, rank))
            return 0;
        return static_cast<BYTE>(MakeSquare(file, rank));
    }
    return 0;
}

bool TChessboard::IsPatternMateThreat()
{
    if (m_pSearchContext == nullptr || IsWhiteToMove() || m_chBlackKingChecker != NO_CHECKER ||
        m_shPliesLeft < 2 || m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TChessboard* passed = PrepareChildSlot(*this);
    return passed->MakeBlackNullMoveInPlace() != 0 && passed->FindMateInOneByPattern();
}

// STAND-IN until the evaluators' pattern-mate reply test is built: a legal
// reply breaks the mate when it takes the threatening man, occupies the
// mating square, or leaves a black man other than the king guarding it; a
// cut-off reply counts as breaking it.
bool TChessboard::HasReplyBreakingPatternMate(int targetSquare, int square)
{
    if (m_pSearchContext == nullptr || IsWhiteToMove() || m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(*this, replies);
    for (int i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(*this);
        TMove reply = replies[i];
        const BYTE made = reply.IsNull() ? after->MakeBlackNullMoveInPlace() : after->MakeBlackMove(reply);
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return true;
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (reply.to == square || reply.to == targetSquare)
            return true;
        if (targetSquare >= 0 && targetSquare < 64 &&
            after->IsSquareAttackedByBlackExceptKing(SquareFile(targetSquare), SquareRank(targetSquare)))
            return true;
    }
    return false;
}

// STAND-IN until the white king's route steps are built: the route over the
// squares no black man but the king attacks (the twin without the exception
// for squares Black could only take by giving up a promotion square).
BYTE TChessboard::GetWhiteKingStepTowardsBlackKing()
{
    return GetWhiteKingRouteStepToBlackKing();
}

bool TChessboard::IsSquareNextWhiteKingStepWhenCleared(int square)
{
    // A lifted rook, bishop or knight may come back into the other slot of the
    // piece lists: the question is asked of a copy, so the node stays as it is.
    TChessboard cleared = *this;
    if (cleared.m_aBoard[square] != PIECE_EMPTY) {
        const TPieceLiftGuard lift(cleared, square);
        return cleared.GetWhiteKingStepTowardsBlackKing() == square;
    }
    return cleared.GetWhiteKingStepTowardsBlackKing() == square;
}

bool TChessboard::FindPieceMoveOpeningWhiteKingRoute(int square, TMove& out)
{
    if (m_pSearchContext == nullptr)
        return false;
    TMove moves[kMaxMovesPerMan];
    const BYTE n = GenerateWhitePieceMoves(square, moves);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* child = PrepareChildSlot(*this);
        TMove move = moves[i];
        if (child->MakeWhiteMove(move) && child->GetWhiteKingStepTowardsBlackKing() < 128) {
            out = moves[i];
            return true;
        }
    }
    return false;
}

BYTE TChessboard::FindSquareNotAttackedByBlackBetween(int a, int b) const
{
    const auto range = [](int x, int y, int& low, int& high) {
        low = x < y ? x : y;
        high = x < y ? y : x;
        if (x == y) {
            low = low > 0 ? low - 1 : 0;
            high = high < 7 ? high + 1 : 7;
        }
    };
    int f0, f1, r0, r1;
    range(SquareFile(a), SquareFile(b), f0, f1);
    range(SquareRank(a), SquareRank(b), r0, r1);
    for (int f = f0; f <= f1; ++f)
        for (int r = r0; r <= r1; ++r) {
            const int s = MakeSquare(f, r);
            if (s != a && s != b && !IsSquareAttackedByBlack(f, r))
                return static_cast<BYTE>(s);
        }
    return NO_SQUARE;
}

bool TChessboard::HasSafeCaptureOfBlackPieceWithThreat()
{
    if (m_pSearchContext == nullptr)
        return false;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(*this, moves);
    for (BYTE i = 0; i < n; ++i) {
        const int d = moves[i].to;
        const BYTE victim = m_aBoard[d];
        if (!IsBlackPiece(victim) || PieceType(victim) == TYPE_KING || PieceType(victim) == TYPE_PAWN)
            continue;
        TChessboard* after = PrepareChildSlot(*this);
        TMove move = moves[i];
        if (!after->MakeWhiteMove(move))
            continue;
        const int checker = after->m_chBlackKingChecker;
        const int k = after->BlackKingSquare();
        const bool bNextToKing = k >= 0 && KingDistance(k, d) <= 1;
        const int df = SquareFile(d), dr = SquareRank(d);
        if (checker == NO_CHECKER || checker == d) {
            BYTE attacker = 0;
            if ((bNextToKing && !after->IsSquareAttackedByWhite(df, dr)) ||
                after->FindUnpinnedBlackAttackerExceptKing(df, dr, &attacker))
                continue;
        } else if (bNextToKing) {
            const TPieceLiftGuard lift(*after, k);
            if (!after->IsSquareAttackedByWhiteScanningLines(df, dr))
                continue;
        }
        if (checker != NO_CHECKER || after->IsMateInOneAfterBlackPass())
            return true;
    }
    return false;
}

// STAND-IN until the queen manoeuvre search is built: no manoeuvre is found,
// so the white king's routes keep every square.
bool TChessboard::SearchQueenManoeuvreToPosition(WORD, TMoveTreeLevel&, const TChessboard&, bool, bool)
{
    return false;
}
