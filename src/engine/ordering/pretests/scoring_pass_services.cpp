// Position tests of the scoring pass of the white-move pre-evaluation.
#include "engine/ordering/pretests/scoring_pass_services.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "engine/heuristics/predicates/predicate_steps.h"
#include "board/attack_lists.h"
#include "board/black_checking_moves.h"
#include "board/capture_values.h"
#include "board/move_list.h"
#include "board/pawn_races.h"
#include "board/position_flags.h"
#include "board/position_restore.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/pawn_race_outcomes.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"

// In one-colour play, White can take a black man on a square of the play colour.
bool CanWhiteCaptureOnPlayColour(const TChessboard& position)
{
    const BYTE mode = OneColourMode(position);
    if (mode == ONE_COLOUR_OFF)
        return false;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = position.m_aBoard[s];
        if (!IsBlackPiece(man) || PieceType(man) == TYPE_KING)
            continue;
        const bool bLight = SquareColour(s) == 1;
        const bool bOnColour = mode == ONE_COLOUR_SEPARATED_BISHOP || (mode == ONE_COLOUR_LIGHT_SQUARES) == bLight;
        if (bOnColour && CanWhiteCaptureOnSquare(position, SquareFile(s), SquareRank(s)))
            return true;
    }
    return false;
}

// The bishop moves from the squares next to the black king that have the
// target's colour and hold no black man to the target, with the white queen
// lifted; one spread from all those squares at once gives each square its
// smallest count from any of them.
BYTE GetBishopDistanceToKingZone(TChessboard& position, int target, int queenSquare)
{
    const int king = position.BlackKingSquare();
    if (king < 0 || target < 0 || target > 63)
        return 255;
    std::optional<TPieceLiftGuard> lift;
    if (queenSquare >= 0 && queenSquare < 64 && position.m_aBoard[queenSquare] == WHITE_QUEEN)
        lift.emplace(position, queenSquare);
    BYTE dist[64];
    std::fill(std::begin(dist), std::end(dist), NO_SQUARE);
    TSquareList65 frontier;
    const int colour = SquareColour(target);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = SquareFile(king) + df, r = SquareRank(king) + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r))
                continue;
            const int s = MakeSquare(f, r);
            if (SquareColour(s) != colour || IsBlackPiece(position.m_aBoard[s]))
                continue;
            dist[s] = 0;
            frontier.AddUnique(static_cast<BYTE>(s));
        }
    if (frontier.Count() == 0)
        return 255;
    SpreadWhiteBishopDistances(position, dist, frontier, target);
    return dist[target];
}

namespace {

// The capture values of the figure-winning test.
int CaptureValue(BYTE man)
{
    switch (PieceType(man)) {
    case TYPE_PAWN: return 1;
    case TYPE_KNIGHT:
    case TYPE_BISHOP: return 3;
    case TYPE_ROOK: return 5;
    case TYPE_QUEEN: return 9;
    default: return 10; // the king
    }
}

bool IsBlackFigure(BYTE man)
{
    if (!IsBlackPiece(man))
        return false;
    const BYTE type = PieceType(man);
    return type == TYPE_KNIGHT || type == TYPE_BISHOP || type == TYPE_ROOK || type == TYPE_QUEEN;
}

// White wins the black figure on the square with one capture by its
// cheapest attacker that is neither pinned nor an x-ray attacker (rooks only
// when asked): the figure is worth more than that attacker, or Black does not
// defend the square and the black king cannot take back a lone attacker.
bool WinsFigureOn(const TChessboard& position, int square, bool bRooksOnly)
{
    const int f = SquareFile(square), r = SquareRank(square);
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = position.ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers);
    int cheapest = -1, cheapestValue = 0, usable = 0;
    for (BYTE i = 0; i < n; ++i) {
        if ((attackers[i] & 0xC0) != 0)
            continue;
        const int from = attackers[i] & 63;
        const BYTE man = position.m_aBoard[from];
        if (bRooksOnly && man != WHITE_ROOK)
            continue;
        if (PieceType(man) == TYPE_KING && !predicatesteps::CanWhiteKingTakeSafely(position, square))
            continue;
        ++usable;
        if (cheapest < 0 || CaptureValue(man) < cheapestValue) {
            cheapest = from;
            cheapestValue = CaptureValue(man);
        }
    }
    if (cheapest < 0)
        return false;
    if (CaptureValue(position.m_aBoard[square]) > cheapestValue)
        return true;
    if (position.IsSquareAttackedByBlackExceptKing(f, r))
        return false;
    const int blackKing = position.BlackKingSquare();
    return usable > 1 || blackKing < 0 || KingDistance(blackKing, square) > 1;
}

} // namespace

bool CanWhiteWinBlackFigureNow(TChessboard& position)
{
    const bool bRooksOnly = (position.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) != 0;
    const signed char checker = position.m_chWhiteKingChecker;
    if (checker != NO_CHECKER) {
        // In check: the king's captures of neighbouring figures Black does not
        // guard, then (in single check) the capture of the checker.
        const int king = position.WhiteKingSquare();
        if (!bRooksOnly && king >= 0)
            for (int s = 0; s < 64; ++s)
                if (IsBlackFigure(position.m_aBoard[s]) && predicatesteps::CanWhiteKingTakeSafely(position, s))
                    return true;
        if (checker < 0 || checker > 63 || !IsBlackFigure(position.m_aBoard[checker]))
            return false;
        return WinsFigureOn(position, checker, bRooksOnly);
    }
    for (int s = 0; s < 64; ++s)
        if (IsBlackFigure(position.m_aBoard[s]) && WinsFigureOn(position, s, bRooksOnly))
            return true;
    return false;
}

bool CanBlackRescueManOnSquare(TChessboard& position, int square)
{
    if (square < 0 || square > 63 || !IsBlackPiece(position.m_aBoard[square]) || !HasChildSlot(position))
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(position, replies);
    for (int i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(position);
        TMove reply = replies[i];
        const BYTE made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made != BLACK_MOVE_MADE)
            return true;
        const int at = reply.from == square ? reply.to : square;
        const int f = SquareFile(at), r = SquareRank(at);
        // The man stands where White does not attack it, or where Black guards it.
        if (reply.from == square && !after->IsSquareAttackedByWhite(f, r))
            return true;
        BYTE guard = 0;
        if (reply.from != square && after->FindUnpinnedBlackAttacker(f, r, &guard))
            return true;
    }
    return false;
}

// A white man other than the one on `from` attacks the square.
bool IsSquareAttackedByOtherWhiteMan(const TChessboard& position, int square, int from)
{
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = position.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(square), SquareRank(square), attackers);
    return n >= 2 || (n == 1 && (attackers[0] & 63) != from);
}

namespace {

constexpr WORD kPawnPunishmentPlies = 3;

bool IsWhiteFigure(BYTE man) { return IsWhitePiece(man) && man != WHITE_KING && man != WHITE_PAWN; }

} // namespace

// A reply that takes a white figure or that make-move cuts off holds; any
// other concedes when the man it moved hangs or a white pawn promotes in
// time, or, with plies enough, when it moved a pawn and White then wins a
// black figure with a capture.
bool DoesEveryBlackReplyConcedeGain(TChessboard& position)
{
    if (!HasChildSlot(position))
        return false;
    const bool bPawnRule = position.m_shPliesLeft >= kPawnPunishmentPlies;
    return AreAllRepliesAnswered(position, [&](TChessboard& reply) {
        const TMove& last = reply.m_LastMove;
        if (IsWhiteFigure(position.m_aBoard[last.to]))
            return false;
        if (IsLastMovedBlackPieceEnPrise(reply) || HasWhitePawnPromotingInTime(reply))
            return true;
        return bPawnRule && IsBlackPawnByte(position.m_aBoard[last.from]) && CanWhiteWinBlackFigureNow(reply);
    });
}

// After White's move some white pawn promotes in time.
bool CanWhitePawnPromoteAfterMove(TChessboard& after)
{
    for (int s = 8; s < 56; ++s)
        if (after.m_aBoard[s] == WHITE_PAWN && CanWhitePawnPromoteInTime(after, s))
            return true;
    return false;
}

// The square is one of the blocking figures' squares of SH_DONTLETFIGUREUNBLOCK.
bool IsUnblockFigureSquare(const TChessboard& position, int square)
{
    const TSearchContext* ctx = position.m_pSearchContext;
    if ((position.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || ctx == nullptr)
        return false;
    const int n = std::min<int>(ctx->m_unblockState.BlockingFigureCount(), std::size(ctx->m_unblockState.BlockingFigureSquares()));
    for (int i = 0; i < n; ++i)
        if (ctx->m_unblockState.BlockingFigureSquares()[i] == square && position.m_aBlockingFigureSquares[i] == square)
            return true;
    return false;
}
