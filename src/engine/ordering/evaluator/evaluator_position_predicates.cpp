// The facts about the line that the per-move evaluator needs before it tries
// Black's replies: does a white pawn on the seventh rank promote safely, or
// by a capture.
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/pin_lines.h"
#include "board/capture_safety.h"
#include "engine/ordering/evaluator/evaluator_position_predicates.h"

namespace {

// The other white pawn that could take on the target (the one not on `pawn`), or -1.
int SecondCapturingPawn(const TChessboard& position, int pawn, int target)
{
    if (SquareFile(target) > 0 && target - 9 != pawn && position.m_aBoard[target - 9] == WHITE_PAWN)
        return target - 9;
    if (SquareFile(target) < 7 && target - 7 != pawn && position.m_aBoard[target - 7] == WHITE_PAWN)
        return target - 7;
    return -1;
}

// The pawn on `pawn` (lifted by the caller) takes on `target` and promotes: when
// Black cannot answer on the target at once it counts if the pin rule lets the
// pawn go there; otherwise a second white pawn must be able to retake, with at
// most one black attacker of the square once that pawn is lifted too.
enum class TPromotionCapture { No, Yes, IfFreeOfPin };

TPromotionCapture RatePromotionCapture(TChessboard& position, int pawn, int target)
{
    if (!CanBlackTakeOnSquareAtOnce(position, target))
        return TPromotionCapture::IfFreeOfPin;
    const int second = SecondCapturingPawn(position, pawn, target);
    if (second < 0 || !CanWhitePawnCaptureOnSquare(position, SquareFile(target), SquareRank(target)))
        return TPromotionCapture::No;
    const TPieceLiftGuard lifted(position, second);
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = position.ListUnpinnedBlackAttackersWithXRays(SquareFile(target), SquareRank(target), attackers);
    return n <= 1 ? TPromotionCapture::Yes : TPromotionCapture::No;
}

} // namespace

bool HasSafeWhitePromotion(TChessboard& board)
{
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (board.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        const int front = pawn + 8;
        // With the pawn lifted it neither shields the squares in front of it
        // nor blocks a line through its own square; the pin rule asks with it back.
        TPromotionCapture rating[3] = {TPromotionCapture::No, TPromotionCapture::No, TPromotionCapture::No};
        {
            const TPieceLiftGuard lifted(board, pawn);
            if (board.m_aBoard[front] == PIECE_EMPTY && !CanBlackTakeOnSquareAtOnce(board, front))
                rating[0] = TPromotionCapture::IfFreeOfPin;
            if (SquareFile(pawn) > 0 && IsBlackPiece(board.m_aBoard[front - 1]))
                rating[1] = RatePromotionCapture(board, pawn, front - 1);
            if (SquareFile(pawn) < 7 && IsBlackPiece(board.m_aBoard[front + 1]))
                rating[2] = RatePromotionCapture(board, pawn, front + 1);
        }
        const int targets[3] = {front, front - 1, front + 1};
        for (int i = 0; i < 3; ++i) {
            if (rating[i] == TPromotionCapture::Yes ||
                (rating[i] == TPromotionCapture::IfFreeOfPin && IsFreeOfPinFor(board, pawn, targets[i], true)))
                return true;
        }
    }
    return false;
}

bool CanWhitePawnPromoteByCapture(TChessboard& position, int pawn)
{
    const int checker = position.m_chWhiteKingChecker;
    if (checker == DOUBLE_CHECK)
        return false;
    const int front = pawn + 8;
    TPromotionCapture rating[2] = {TPromotionCapture::No, TPromotionCapture::No};
    const int targets[2] = {front - 1, front + 1};
    {
        const TPieceLiftGuard lifted(position, pawn);
        for (int i = 0; i < 2; ++i) {
            const int target = targets[i];
            const bool bOnBoard = i == 0 ? SquareFile(pawn) > 0 : SquareFile(pawn) < 7;
            if (!bOnBoard || !IsBlackPiece(position.m_aBoard[target]))
                continue;
            // In check only the checker may be taken, and only on the last rank.
            if (checker != NO_CHECKER && (checker != target || SquareRank(target) != 7))
                continue;
            rating[i] = RatePromotionCapture(position, pawn, target);
        }
    }
    for (int i = 0; i < 2; ++i)
        if (rating[i] == TPromotionCapture::Yes ||
            (rating[i] == TPromotionCapture::IfFreeOfPin && IsFreeOfPinFor(position, pawn, targets[i], true)))
            return true;
    return false;
}
