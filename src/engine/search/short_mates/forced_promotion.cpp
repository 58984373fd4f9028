// Can White force a pawn through to promotion: a short exact look-ahead over
// Black's replies, with White's candidate moves judged by static tests
// (declared in engine/search/short_mates/forced_promotion.h).
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "board/black_attack_reach.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "board/pawn_races.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// Black cannot take a white man standing on q: the king only where White
// guards, no unpinned black man other than the king bears on it.
bool IsSafeForWhite(const TChessboard& board, int q)
{
    const int f = SquareFile(q), r = SquareRank(q);
    const int king = board.BlackKingSquare();
    if (king >= 0 && KingDistance(king, q) == 1 && !board.IsSquareAttackedByWhite(f, r))
        return false;
    BYTE attacker = 0;
    return !board.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker);
}

bool IsFreeForPins(const TChessboard& pos, int from, int to) { return !IsWhiteMoveBlockedByPin(pos, from, to); }

// The pawn on p (seventh rank) promotes at once onto a square Black cannot win.
bool PromotesSafelyNow(const TChessboard& pos, int p)
{
    const int f = SquareFile(p);
    const int checker = pos.m_chWhiteKingChecker;
    TChessboard board = pos;
    board.m_aBoard[p] = PIECE_EMPTY; // the pawn lifted for the tests
    if (checker != NO_CHECKER) {
        // Only the capture of a lone checker diagonally in front helps.
        const bool bInFront = checker != DOUBLE_CHECK && SquareRank(checker) == 7 &&
                              ((f > 0 && checker == p + 7) || (f < 7 && checker == p + 9));
        return bInFront && IsSafeForWhite(board, checker) && IsFreeForPins(pos, p, checker);
    }
    if (pos.m_aBoard[p + 8] == PIECE_EMPTY && IsSafeForWhite(board, p + 8) && IsFreeForPins(pos, p, p + 8))
        return true;
    for (const int side : {-1, 1}) {
        if (f + side < 0 || f + side > 7)
            continue;
        const int q = p + 8 + side;
        if (!IsBlackPiece(pos.m_aBoard[q]))
            continue;
        if (IsSafeForWhite(board, q)) {
            if (IsFreeForPins(pos, p, q))
                return true;
            continue;
        }
        // A second pawn two files aside takes back: with both lifted, fewer
        // than two black defenders remain. No pin is tested here.
        if (!CanWhitePawnCaptureOnSquare(board, SquareFile(q), 7))
            continue;
        const int second = p + 2 * side;
        if (second < 48 || second > 55 || board.m_aBoard[second] != WHITE_PAWN)
            continue;
        board.m_aBoard[second] = PIECE_EMPTY;
        BYTE defenders[kMaxAttackListEntries];
        const BYTE count = board.ListUnpinnedBlackAttackersWithXRays(SquareFile(q), 7, defenders);
        board.m_aBoard[second] = WHITE_PAWN;
        if (count < 2)
            return true;
    }
    return false;
}

// The pawn on p (sixth rank) walks through beside a black king on the last rank.
bool BreaksThroughBesideKing(const TChessboard& pos, int p)
{
    const int king = pos.BlackKingSquare();
    if (king < 0 || SquareRank(king) != 7 || std::abs(SquareFile(king) - SquareFile(p)) != 1)
        return false;
    TChessboard board = pos;
    board.m_aBoard[p] = PIECE_EMPTY;
    const int f = SquareFile(p);
    BYTE guard = 0;
    return board.IsSquareAttackedByWhite(f, 6) && board.IsSquareAttackedByWhite(f, 7) && IsFreeForPins(pos, p, p + 8) &&
           !board.FindBlackAttackerExceptKingMarkPinned(f, 6, &guard) &&
           !board.FindBlackAttackerExceptKingMarkPinned(f, 7, &guard);
}

// A move of the sixth-rank pawn onto the seventh rank after which Black can
// neither bear on the promotion square, nor bring a man to it, nor (unless
// the relaxation asks, which lets checks pass) check.
template <bool Relaxed>
bool AdvancesUnstoppably(TChessboard& pos, int p)
{
    const int f = SquareFile(p);
    const int targets[3] = {f > 0 && IsBlackPiece(pos.m_aBoard[p + 7]) ? p + 7 : -1,
                            f < 7 && IsBlackPiece(pos.m_aBoard[p + 9]) ? p + 9 : -1,
                            pos.m_aBoard[p + 8] == PIECE_EMPTY ? p + 8 : -1};
    for (const int t : targets) {
        if (t < 0 || pos.m_aBoard[t + 8] != PIECE_EMPTY || pos.IsSquareAttackedByBlack(SquareFile(t), 6))
            continue;
        TChessboard* child = PrepareChildSlot(pos);
        TMove move{static_cast<BYTE>(p), static_cast<BYTE>(t), 0, 0};
        if (!MakeWhiteMove(*child, move))
            continue;
        const int qf = SquareFile(t);
        if (!child->IsSquareAttackedByBlack(qf, 7) && !CanBlackAttackSquareInOneMove(*child, qf, 7) &&
            (Relaxed || !HasBlackCheckingMove(*child)))
            return true;
    }
    return false;
}

} // namespace

bool CanWhitePawnPromoteSafelyAtOnce(const TChessboard& board)
{
    for (int p = 48; p < 56; ++p)
        if (board.m_aBoard[p] == WHITE_PAWN && PromotesSafelyNow(board, p))
            return true;
    return false;
}

bool CanWhitePawnPromoteSafelyFrom(const TChessboard& board, int square) { return PromotesSafelyNow(board, square); }

bool CanWhiteSixthRankPawnGetThrough(TChessboard& board, int square)
{
    return BreaksThroughBesideKing(board, square) || AdvancesUnstoppably<false>(board, square);
}

BYTE CanWhiteForcePawnPromotion(TChessboard& board) { return CanWhiteForcePawnPromotionImpl(board, false); }

bool CanWhiteForcePawnPromotionForRelaxation(TChessboard& board) { return CanWhiteForcePawnPromotionImpl(board, true) != 0; }

BYTE CanWhiteForcePawnPromotionImpl(TChessboard& board, bool bRelaxed)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize ||
        board.WhiteKingSquare() < 0 || board.BlackKingSquare() < 0)
        return 0;
    if (!board.IsWhiteToMove()) {
        if (board.m_nWhitePawns == 0)
            return 0;
        TMove moves[kMaxMoves];
        BYTE count = 0;
        if (board.m_chBlackKingChecker != NO_CHECKER) {
            count = board.GenerateBlackMovesOutOfCheck(moves);
        } else {
            for (int square = 0; square < 64 && count + kMaxMovesPerMan < kMaxMoves; ++square)
                if (IsBlackPiece(board.m_aBoard[square]))
                    count = static_cast<BYTE>(count + board.GenerateBlackPieceMoves(square, moves + count));
            if (IsOneColourPlay(board) && count < kMaxMoves - 1)
                moves[count++] = TMove{static_cast<BYTE>(board.BlackKingSquare()), static_cast<BYTE>(board.BlackKingSquare()), 0, 0};
        }
        const TReplyWalkOutcome outcome = ForEachBlackReply(board, moves, count, [bRelaxed](TChessboard& child) {
            return CanWhiteForcePawnPromotionImpl(child, bRelaxed) != 0;
        });
        return outcome == TReplyWalkOutcome::Answered ? 1 : 0;
    }
    if (CanWhitePawnPromoteSafelyAtOnce(board))
        return 1;
    if (board.m_chWhiteKingChecker != NO_CHECKER)
        return HasUnstoppableWhitePawnPromotion(board) ? 1 : 0;
    int p = 40;
    while (p < 48 && board.m_aBoard[p] != WHITE_PAWN)
        ++p;
    if (p == 48 || board.m_shPliesLeft == 1)
        return 0;
    const bool bAdvances = bRelaxed ? AdvancesUnstoppably<true>(board, p) : AdvancesUnstoppably<false>(board, p);
    return BreaksThroughBesideKing(board, p) || bAdvances ? 1 : 0;
}
