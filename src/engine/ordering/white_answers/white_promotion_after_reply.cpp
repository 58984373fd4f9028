#include "engine/ordering/white_answers/white_promotion_after_reply.h"

#include <optional>

#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/ordering/shared/ordering_captures.h"

namespace {

using predicatesteps::TLiftedMan;

constexpr int kSeventhRankStart = 48;
constexpr int kEighthRankStart = 56;

// Black takes on x: its king when White does not guard x, or a man other
// than the king that is not pinned to it (Black is never in check here).
bool CanBlackTake(const TChessboard& b, int x) { return ordering::CanBlackTakeAtOnce(b, x); }

// White in check: only taking the checker on a capture square can do.
bool PromotesByTakingChecker(TChessboard& b, int p)
{
    const int c = b.m_chWhiteKingChecker;
    const int f = SquareFile(p);
    if (c == DOUBLE_CHECK || c < kEighthRankStart || c >= 64)
        return false;
    if (!(f > 0 && c == p + 7) && !(f < 7 && c == p + 9))
        return false;
    {
        TLiftedMan lifted(b, p);
        if (CanBlackTake(b, c))
            return false;
    }
    return ordering::PassesWhitePinRule(b, p, c);
}

// With the pawn on p lifted: the capture on y (side -1 or 1) keeps the new
// piece. `lifted` is the pawn's lift, dropped for the pin test and renewed.
bool PromotesByCapture(TChessboard& b, int p, int side, std::optional<TLiftedMan>& lifted)
{
    const int y = p + 8 + side;
    const int yf = SquareFile(y), yr = SquareRank(y);
    if (!IsBlackPiece(b.m_aBoard[y]))
        return false;
    if (CanBlackTake(b, y)) {
        if (!CanWhitePawnCaptureOnSquare(b, yf, yr))
            return false;
        const int second = p + 2 * side;
        TLiftedMan secondLifted(b, SquareRank(second) == SquareRank(p) ? second : -1);
        BYTE guards[kMaxAttackListEntries];
        return b.ListUnpinnedBlackAttackersWithXRays(yf, yr, guards) <= 1;
    }
    lifted.reset();
    if (ordering::PassesWhitePinRule(b, p, y))
        return true;
    lifted.emplace(b, p);
    return false;
}

bool PromotesWithoutCheck(TChessboard& b, int p)
{
    const int f = SquareFile(p);
    const int ahead = p + 8;
    std::optional<TLiftedMan> lifted;
    lifted.emplace(b, p);
    if (b.m_aBoard[ahead] == PIECE_EMPTY && !CanBlackTake(b, ahead)) {
        lifted.reset();
        if (ordering::PassesWhitePinRule(b, p, ahead))
            return true;
        lifted.emplace(b, p);
    }
    if (f > 0 && PromotesByCapture(b, p, -1, lifted))
        return true;
    return f < 7 && PromotesByCapture(b, p, 1, lifted);
}

} // namespace

bool CanWhitePawnPromoteAfterReply(TChessboard& reply, int square)
{
    if (reply.m_chWhiteKingChecker != NO_CHECKER)
        return PromotesByTakingChecker(reply, square);
    return PromotesWithoutCheck(reply, square);
}

bool HasWhitePromotionAfterReply(TChessboard& reply)
{
    for (int s = kSeventhRankStart; s < kEighthRankStart; ++s)
        if (reply.m_aBoard[s] == WHITE_PAWN && CanWhitePawnPromoteAfterReply(reply, s))
            return true;
    return false;
}
