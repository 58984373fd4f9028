// Probes and capture tests of the white-move pre-evaluation.
#include "engine/ordering/pretests/preevaluation_probes.h"

#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/white_move_checks.h"
#include "engine/heuristics/checks/checking_capture_services.h"
#include "engine/search/probes/piece_win_predicates.h"
#include "engine/search/probes/safe_checking_move.h"
#include "engine/heuristics/predicates/route_filter_checks.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"

namespace {

// Tries out moves in the next child slot, or lifts a man briefly, to tell what a black move allows
// White, which checking captures hold, and whether a king move uncovers a lasting check. Tests
// that need a following position prepare the slot, play a copy of the move there and question the
// result, so a pointer to that slot is good only until the next trial. Where no slot is left they
// answer false. The capture and cover tests work on the given position itself.
constexpr WORD kChecksAfterBlackMovePlies = 3;

// The next node after the black move, played without its legality check.
TChessboard* PlayBlackMoveUnchecked(TChessboard& position, const TMove& move)
{
    // Callers must test for null, which means there is no room for another node.
    if (!HasChildSlot(position))
        return nullptr;
    TChessboard* after = PrepareChildSlot(position);
    TMove played = move;
    (void)SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, played, true));
    return after;
}

// The capture by a man other than the king stays: no black man but the king
// retakes (the man lifted), and next to the black king a second white man
// (or an x-ray attacker) covers the square.
bool IsFigureCaptureSafe(TChessboard& p, const TMove& move)
{
    const int from = move.from, to = move.to;
    if (IsWhiteMoveBlockedByPin(p, from, to))
        return false;
    const int tf = SquareFile(to), tr = SquareRank(to);
    {
        // With the capturer off its old square, black line pieces that stood behind it are seen to
        // reach the target. The inner block ends the lift before White's attackers are counted
        // below.
        const TPieceLiftGuard lift(p, from);
        if (p.IsSquareAttackedByBlackExceptKing(tf, tr))
            return false;
    }
    const int king = p.BlackKingSquare();
    // Beyond the king's reach the absence of other retakers is enough.
    if (king < 0 || KingDistance(king, to) > 1)
        return true;
    BYTE attackers[kMaxAttackListEntries];
    // The capturer is back on the board and counts as one attacker, so more than one means the
    // king would take a covered man. A queen taking on g7 backed by a bishop on b2 gives 2.
    return p.ListWhiteAttackersMarkPinnedWithXRays(tf, tr, attackers) > 1;
}

bool IsKingCaptureSafe(TChessboard& p, const TMove& move)
{
    // The king must not hide its own target: on e1 it blocks a black rook on a1 from f1, and only
    // with the king lifted does f1 show as attacked.
    const TPieceLiftGuard lift(p, move.from);
    return !p.IsSquareAttackedByBlack(SquareFile(move.to), SquareRank(move.to));
}

} // namespace

bool HasWhiteFigureDirectionalMoveAfterBlackMove(TChessboard& position, int square, const TMove& move)
{
    if (square < 0 || square >= 64)
        return false;
    const TChessboard* after = PlayBlackMoveUnchecked(position, move);
    // The black move may have captured the man on the square, so its colour is read again in the
    // new position.
    return after != nullptr && IsWhitePiece(after->m_aBoard[square]) && HasWhiteFigureDirectionalMove(*after, square, 0);
}

bool CanWhiteMateByChecksAfterBlackMove(TChessboard& position, const TMove& move)
{
    TChessboard* after = PlayBlackMoveUnchecked(position, move);
    return after != nullptr && CanWhiteMateByChecksWithoutRepetition(*after, kChecksAfterBlackMovePlies);
}

bool HasSafeCheckingCapture(TChessboard& position, int square)
{
    TMove checks[kMaxMoves];
    // Generation and legality filter share one array, and count is what the filter kept.
    const BYTE count = position.FilterLegalWhiteMoves(checks, position.GenerateWhiteCheckingMoves(checks));
    for (BYTE i = 0; i < count; ++i) {
        const TMove move = checks[i];
        // The target square must hold a man, so an en passant capture is not considered.
        if (!IsBlackPiece(position.m_aBoard[move.to]))
            continue;
        const bool bSafe = position.m_aBoard[move.from] == WHITE_KING ? IsKingCaptureSafe(position, move)
                                                                      : IsFigureCaptureSafe(position, move);
        if (!bSafe)
            continue;
        if (square == NO_SQUARE || square == move.to || DoesCheckingCaptureKeepSquareControlled(position, square, move))
            return true;
    }
    return false;
}

bool CanWhiteCoverSquaresBetween(const TChessboard& position, int file1, int rank1, int file2, int rank2)
{
    if (!OnBoard(file1, rank1) || !OnBoard(file2, rank2))
        return false;
    BYTE common[4];
    GetCommonNeighbourSquares(MakeSquare(file1, rank1), MakeSquare(file2, rank2), common);
    // Entry 0 holds the number of squares and the squares follow from entry 1. For e4 and e6 these
    // are d5, e5 and f5, and one uncovered square is enough to fail.
    for (int i = 1; i <= common[0]; ++i) {
        BYTE attacker[kMaxAttackListEntries];
        if (!position.FindWhiteAttackerMarkPinned(SquareFile(common[i]), SquareRank(common[i]), attacker))
            return false;
    }
    return true;
}

bool HasBlackPawnBesideKingSafeMove(TChessboard& position)
{
    const int king = position.BlackKingSquare();
    if (king < 0)
        return false;
    return AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        const int s = MakeSquare(f, r);
        return PieceType(position.m_aBoard[s]) == TYPE_PAWN && IsBlackPiece(position.m_aBoard[s]) &&
               HasBlackManSafeMove(position, s);
    });
}

bool HasSafeDiscoveredCheckByKingMove(TChessboard& position, BYTE square, BYTE flag)
{
    const TSearchContext* ctx = position.m_pSearchContext;
    if (ctx == nullptr || !HasChildSlot(position))
        return false;
    if (!position.IsWhiteToMove()) {
        // Black may not pass while in check, so no answer is sought there.
        if (position.m_chBlackKingChecker != NO_CHECKER)
            return false;
        TChessboard* passed = PrepareChildSlot(position);
        // After the pass White is to move, so the call goes only one level deeper and takes the
        // branch below.
        return MakeBlackNullMoveInPlace(*passed) != BLACK_MOVE_REFUSED && HasSafeDiscoveredCheckByKingMove(*passed, square, flag);
    }
    const int king = position.WhiteKingSquare();
    // Only king moves already in the handed-over list are tried; none are generated here.
    if (king < 0 || ctx->m_handOver.HandedMoves() == nullptr)
        return false;
    const BYTE count = ctx->m_handOver.HandedMoveCount();
    const TMove* moves = ctx->m_handOver.HandedMoves();
    for (BYTE i = 0; i < count; ++i) {
        const TMove move = moves[i];
        // The cheap comparisons come first, so the uncovering test runs only for king moves to a
        // wanted square.
        if (move.from != king || (square != NO_SQUARE && move.to != square) || !DoesWhiteMoveUncoverCheck(position, move))
            continue;
        // The slot is prepared afresh for each candidate because the previous trial changed it.
        TChessboard* after = PrepareChildSlot(position);
        TMove played = move;
        if (!MakeWhiteMove(*after, played))
            continue;
        const int checker = after->m_chBlackKingChecker;
        // The checker value is used as a square only when it lies on the board. A king cannot give
        // check itself, so the man found there is the uncovered line piece.
        if (checker >= 0 && checker < 64 && !CanBlackTakeOnSquare(*after, checker))
            return true;
    }
    return false;
}
