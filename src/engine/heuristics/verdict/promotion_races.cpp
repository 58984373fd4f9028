// How soon White queens again once Black has won White's queen or last rook,
// and whether Black can stop a pawn about to promote (members declared in
// board/chessboard.h). The look-aheads are one-sided: White moves only pawns
// (or takes back with the king once), Black passes or plays its first
// evasion, so they stay within a few plies. Every move is played on the
// search context's child slot of the position it starts from.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/make_move.h"
#include "board/attacks.h"
#include "board/legality.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/scheduler_requests.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_safety.h"
#include "engine/heuristics/predicates/bishop_enclosure_steps.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/verdict/promotion_races.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

using predicatesteps::TLiftedMan;

constexpr BYTE kNoCount = 255;

// Black to reply can take the white man on (or arriving on) the square: in
// check from elsewhere only its king can, onto a square White leaves open
// once the king has left its own; otherwise its king onto an unguarded
// square, or an unpinned man.
bool CanBlackReplyTakeOn(const TChessboard& b, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const bool bKingNext = IsNextToBlackKing(b, square);
    const signed char checker = b.m_chBlackKingChecker;
    if (checker != NO_CHECKER && checker != square)
        return bKingNext && !b.IsSquareAttackedByWhiteIgnoringSquare(f, r, b.BlackKingSquare());
    if (bKingNext && !b.IsSquareAttackedByWhiteScanningLines(f, r))
        return true;
    BYTE attacker[kMaxAttackListEntries];
    return b.FindUnpinnedBlackAttackerExceptKing(f, r, attacker);
}

// The promotion square counts as White's: Black does not attack it, or only
// its king stands by while White guards it.
bool IsPromotionSquareWhites(TChessboard& b, int from, int to)
{
    TLiftedMan pawn(b, from);
    const int f = SquareFile(to), r = SquareRank(to);
    return !b.IsSquareAttackedByBlack(f, r) ||
           (IsNextToBlackKing(b, to) && b.IsSquareAttackedByWhiteScanningLines(f, r));
}

// A 7th-rank pawn queens at once (pins are not looked at here).
bool PromotesAtOnce(TChessboard& b, int from)
{
    const int f = SquareFile(from);
    const signed char checker = b.m_chWhiteKingChecker;
    if (checker == NO_CHECKER && b.m_aBoard[from + 8] == PIECE_EMPTY && IsPromotionSquareWhites(b, from, from + 8))
        return true;
    for (const int to : {from + 7, from + 9}) {
        if (std::abs(SquareFile(to) - f) != 1 || !IsBlackManNotKing(b.m_aBoard[to]))
            continue;
        if ((checker == NO_CHECKER || checker == to) && IsPromotionSquareWhites(b, from, to))
            return true;
    }
    return false;
}

// Black's heavy pieces stop any pawn; its bishops only a pawn not yet on the
// 6th rank or one it can still catch there. Figures the blocking list holds
// shut in do not count.
enum class TPathTest { Skip, Try };
TPathTest WeighBlackMaterial(TChessboard& b, int pawn)
{
    bool bHeavy = b.m_nBlackQueens + b.m_nBlackRooks != 0;
    bool bBishops = b.m_nBlackBishops != 0;
    if ((b.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0) {
        bHeavy = CountStillBlockedBlackQueens(b) != b.m_nBlackQueens ||
                 CountStillBlockedBlackRooks(b) != b.m_nBlackRooks;
        bBishops = bBishops && CountStillBlockedBlackBishops(b) != b.m_nBlackBishops;
    }
    if (bHeavy)
        return TPathTest::Skip;
    if (bBishops && !(SquareRank(pawn) == 5 && !CanBlackStopSixthRankPawn(b, pawn)))
        return TPathTest::Skip;
    return TPathTest::Try;
}

// No black man stands on the pawn's way and Black holds none of its squares
// (where White guards a square, Black's king does not count).
bool IsPawnRunFree(const TChessboard& b, int pawn)
{
    for (int square = pawn + 8; square < 64; square += 8) {
        if (IsBlackPiece(b.m_aBoard[square]))
            return false;
        const int f = SquareFile(square), r = SquareRank(square);
        const bool bTaken = b.IsSquareAttackedByWhite(f, r) ? b.IsSquareAttackedByBlackExceptKing(f, r)
                                                            : b.IsSquareAttackedByBlack(f, r);
        if (bTaken)
            return false;
    }
    return true;
}

// The pawn's safe captures: one from the 7th rank queens at once, another
// counts when a pawn then runs through. The capturing pawn still guards the
// square it takes on, so only an unpinned black man other than the king can
// take back.
BYTE CountThroughCaptures(TChessboard& b, int pawn)
{
    const int f = SquareFile(pawn), r = SquareRank(pawn);
    BYTE best = kNoCount;
    for (const int to : {pawn + 7, pawn + 9}) {
        if (std::abs(SquareFile(to) - f) != 1 || !IsBlackManNotKing(b.m_aBoard[to]))
            continue;
        BYTE defender[kMaxAttackListEntries];
        if (b.FindUnpinnedBlackAttackerExceptKing(SquareFile(to), SquareRank(to), defender))
            continue;
        if (r == 6) {
            best = 1;
            continue;
        }
        TChessboard* after = PrepareChildSlot(b);
        TMove capture{static_cast<BYTE>(pawn), static_cast<BYTE>(to), 0, 0};
        if (MakeWhiteMove(*after, capture) && CountWhiteMovesToSafePromotion(*after, false) != kNoCount)
            best = std::min<BYTE>(best, static_cast<BYTE>(7 - r));
    }
    return best;
}

// White to move: the fewest pawn moves to a safe queen.
BYTE CountPawnMovesToPromotion(TChessboard& b, bool bAllowCaptures)
{
    BYTE best = kNoCount;
    for (int pawn = 32; pawn < 56; ++pawn) {
        if (b.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        const int r = SquareRank(pawn);
        if (r == 6 && PromotesAtOnce(b, pawn))
            return 1;
        if (WeighBlackMaterial(b, pawn) == TPathTest::Try && IsPawnRunFree(b, pawn)) {
            best = std::min<BYTE>(best, static_cast<BYTE>(7 - r));
            continue;
        }
        if (bAllowCaptures)
            best = std::min(best, CountThroughCaptures(b, pawn));
    }
    return best;
}

// The white pawn's advances from the 6th rank, in the order push, capture
// left, capture right.
BYTE ListSixthRankAdvances(const TChessboard& b, int pawn, TMove (&out)[3])
{
    BYTE n = 0;
    const signed char checker = b.m_chWhiteKingChecker;
    if (checker == NO_CHECKER && b.m_aBoard[pawn + 8] == PIECE_EMPTY && !IsWhiteMoveBlockedByPin(b, pawn, pawn + 8))
        EmitMove(out, n, pawn, pawn + 8);
    for (const int to : {pawn + 7, pawn + 9}) {
        if (std::abs(SquareFile(to) - SquareFile(pawn)) != 1 || !IsBlackManNotKing(b.m_aBoard[to]))
            continue;
        if ((checker == NO_CHECKER || checker == to) && !IsWhiteMoveBlockedByPin(b, pawn, to))
            EmitMove(out, n, pawn, to);
    }
    return n;
}

// Black takes the pawn on the 7th rank at once.
bool CanBlackTakeSeventhRankPawn(const TChessboard& b, int pawn)
{
    const signed char checker = b.m_chBlackKingChecker;
    if (checker != NO_CHECKER && checker != pawn)
        return false;
    const int f = SquareFile(pawn), r = SquareRank(pawn);
    if (IsNextToBlackKing(b, pawn) && !b.IsSquareAttackedByWhite(f, r))
        return true;
    BYTE attacker[kMaxAttackListEntries];
    return b.FindUnpinnedBlackAttackerExceptKing(f, r, attacker);
}

int WhitePawnBeside(const TChessboard& b, int pawn, int side)
{
    const int beside = pawn + side;
    if (std::abs(SquareFile(beside) - SquareFile(pawn)) != 1 || b.m_aBoard[beside] != WHITE_PAWN)
        return -1;
    return beside;
}

// Black guards the promotion square: a lone guard is beaten off by a pawn
// that can take there, unless one of the pawns beside is itself lost.
bool DoesBlackHoldPromotionSquare(const TChessboard& b, int pawn, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    BYTE guards[kMaxAttackListEntries];
    const BYTE n = b.ListUnpinnedBlackAttackersWithXRays(f, r, guards);
    if (n == 0)
        return false;
    if (n > 1 || !CanWhitePawnCaptureOnSquare(b, f, r))
        return true;
    for (const int side : {-1, 1}) {
        const int beside = WhitePawnBeside(b, pawn, side);
        if (beside >= 0 && CanBlackReplyTakeOn(b, beside))
            return true;
    }
    return false;
}

bool IsBlackBishopOrQueenAmong(const TChessboard& b, const BYTE* list, BYTE n)
{
    for (BYTE i = 0; i < n; ++i)
        if ((b.m_aBoard[list[i] & 63] & 0x84) == 0x84)
            return true;
    return false;
}

// The pawn beside that would take back on the promotion square can be won
// at once: by a black bishop or queen, or, when it alone guards the square,
// by the black king.
bool IsSupportingPawnExposed(TChessboard& b, int support, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    bool bOtherGuard = false;
    {
        TLiftedMan lifted(b, support);
        BYTE guard[kMaxAttackListEntries];
        bOtherGuard = b.FindWhiteAttackerMarkPinned(f, r, guard);
    }
    const int sf = SquareFile(support), sr = SquareRank(support);
    if (!bOtherGuard && IsNextToBlackKing(b, support)) {
        TLiftedMan king(b, b.BlackKingSquare());
        if (!b.IsSquareAttackedByWhiteScanningLines(sf, sr))
            return true;
    }
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = b.ListUnpinnedBlackAttackersExceptKing(sf, sr, attackers);
    return IsBlackBishopOrQueenAmong(b, attackers, n);
}

} // namespace

BYTE CountWhiteMovesToSafePromotion(TChessboard& board, bool bAllowCaptures)
{
    if (board.m_nWhitePawns == 0)
        return kNoCount;
    if (board.IsWhiteToMove())
        return CountPawnMovesToPromotion(board, bAllowCaptures);
    if (board.m_shPliesLeft == 0)
        return kNoCount;
    TChessboard* next = nullptr;
    if (board.m_chBlackKingChecker == NO_CHECKER) {
        next = MakeBlackPassOnChildCopy(board);
        if (next == nullptr)
            return kNoCount;
        next->m_chWhiteKingChecker = NO_CHECKER;
    } else {
        TMove evasions[kMaxMoves];
        const BYTE count = board.GenerateBlackMovesOutOfCheck(evasions);
        // The first legal evasion is followed.
        const TReplyWalkOutcome outcome = ForEachBlackReply(board, evasions, count, [&next](TChessboard& child) {
            next = &child;
            return false;
        });
        if (outcome == TReplyWalkOutcome::CutOff)
            return kNoCount;
        if (next == nullptr)
            return 1; // mated: as good as a new queen
    }
    if (next->m_nWhitePawns == 0)
        return kNoCount;
    return CountPawnMovesToPromotion(*next, bAllowCaptures);
}

BYTE CountPromotionMovesAfterKingRecapture(TChessboard& board, int square)
{
    const int pieces = board.m_nBlackKnights + board.m_nBlackBishops + board.m_nBlackRooks + board.m_nBlackQueens;
    const BYTE man = board.m_aBoard[square];
    const bool bPieceOnSquare = IsBlackPiece(man) && man != BLACK_KING && !IsBlackPawnByte(man);
    if (pieces > 1 || (pieces == 1 && !bPieceOnSquare))
        return kNoCount;
    const int king = board.WhiteKingSquare();
    if (king < 0 || KingDistance(king, square) != 1)
        return kNoCount;
    {
        TLiftedMan lifted(board, king);
        if (board.IsSquareAttackedByBlack(SquareFile(square), SquareRank(square)))
            return kNoCount;
    }
    TChessboard* after = PrepareChildSlot(board);
    TMove recapture{static_cast<BYTE>(king), static_cast<BYTE>(square), 0, 0};
    if (!MakeWhiteMove(*after, recapture))
        return kNoCount;
    return CountWhiteMovesToSafePromotion(*after, true);
}

bool CanBlackStopSixthRankPawn(TChessboard& board, int square)
{
    TMove advances[3];
    const BYTE count = ListSixthRankAdvances(board, square, advances);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(board);
        if (MakeWhiteMove(*after, advances[i]) && !CanBlackStopSeventhRankPawn(*after, advances[i].to))
            return false;
    }
    return true;
}

bool CanBlackStopSeventhRankPawn(TChessboard& board, int square)
{
    const int promotion = square + 8;
    const int qf = SquareFile(promotion), qr = SquareRank(promotion);
    if (board.m_aBoard[promotion] != PIECE_EMPTY || CanBlackTakeSeventhRankPawn(board, square))
        return true;
    const int left = WhitePawnBeside(board, square, -1), right = WhitePawnBeside(board, square, 1);
    if (left >= 0 && right >= 0)
        return false;
    if (DoesBlackHoldPromotionSquare(board, square, promotion))
        return true;
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return false;
    if (!CanWhitePawnCaptureOnSquare(board, qf, qr)) {
        const TPieceLiftGuard lifted(board, square);
        return CanBlackReachSquare(board, qf, qr) || CanBlackSecurePromotionSquare(board, promotion);
    }
    const int support = left >= 0 ? left : right;
    if (support < 0)
        return false; // the taker stands off the 7th rank: nothing beside to win
    if (IsSupportingPawnExposed(board, support, promotion))
        return true;
    if (board.m_shPliesLeft <= 2)
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllBlackMovesInOrder(board, moves);
    for (BYTE i = 0; i < count && !IsSubSearchCalledOff(board); ++i) {
        TChessboard* after = PrepareChildSlot(board);
        const BYTE made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, moves[i]));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (IsMoveCutOff(made) || CanBlackWinSupportingPawn(*after, support))
            return true;
    }
    return false;
}

bool CanBlackSecurePromotionSquare(TChessboard& board, int square)
{
    if (board.m_shPliesLeft <= 2)
        return false;
    const int qf = SquareFile(square), qr = SquareRank(square);
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllBlackMovesInOrder(board, moves);
    for (BYTE i = 0; i < count && !IsSubSearchCalledOff(board); ++i) {
        TChessboard* after = PrepareChildSlot(board);
        const BYTE made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, moves[i]));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (IsMoveCutOff(made))
            return true;
        if (after->m_shPliesLeft <= 1)
            continue;
        TMove replies[kMaxMoves];
        const BYTE replyCount = GenerateAllWhiteMovesInOrder(*after, replies);
        bool bHolds = true;
        for (BYTE j = 0; j < replyCount && bHolds; ++j) {
            TChessboard* reply = PrepareChildSlot(*after);
            if (!MakeWhiteMove(*reply, replies[j]))
                continue;
            BYTE taker[kMaxAttackListEntries];
            bHolds = reply->FindUnpinnedBlackAttacker(qf, qr, taker) || CanBlackReachSquare(*reply, qf, qr);
        }
        if (bHolds)
            return true;
    }
    return false;
}

bool CanBlackWinSupportingPawn(TChessboard& board, int square)
{
    if (board.m_shPliesLeft <= 1)
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(board, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(board);
        if (MakeWhiteMove(*after, moves[i]) && !CanBlackReplyTakeOn(*after, square))
            return false;
    }
    return true;
}
