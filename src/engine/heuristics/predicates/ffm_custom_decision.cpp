// Whether the FindForcedMate passes of a position run in the custom mode
// (every pass verifies the heuristics, the level raises fixed): a black king
// held on the edge by a few white pieces close by, or black pawns on the brink
// of promotion while White has none in reach and the black king is nearly
// immobile (declared in engine/heuristics/predicates/ffm_custom_decision.h).
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/ffm_rule_helpers.h"
#include "engine/search/nodes/black_node_body.h"
#include "engine/search/search_context.h"
#include "board/black_attack_reach.h"
#include "board/black_checking_moves.h"
#include "board/black_king_box.h"
#include "board/capture_safety.h"
#include "board/pawn_races.h"
#include "board/white_safe_moves.h"
#include "engine/heuristics/predicates/ffm_custom_decision.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

constexpr DWORD kPromotedMoveBits = SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE;

// The promotion target of a seventh-rank pawn is safe (b has the pawn lifted).
bool IsPromotionSquareSafe(const TChessboard& b, int target)
{
    // Two conditions must hold: the black king cannot take on the target, and no other unpinned
    // black man attacks it. The king is kept off when there is none, when he stands more than one
    // step away, or when White covers the square.
    const int f = SquareFile(target), r = SquareRank(target);
    const int bk = b.BlackKingSquare();
    const signed char checker = b.m_chBlackKingChecker;
    bool bKingKeptOff = false;
    // In check from elsewhere, the king's own square is ignored in the attack test, so a line that
    // runs through him still covers the target.
    if (checker != NO_CHECKER && checker != target)
        bKingKeptOff = bk < 0 || KingDistance(bk, target) > 1 || b.IsSquareAttackedByWhiteIgnoringSquare(f, r, bk);
    else
        bKingKeptOff = bk < 0 || KingDistance(bk, target) > 1 || b.IsSquareAttackedByWhite(f, r);
    BYTE found[kMaxAttackListEntries];
    return bKingKeptOff && !b.FindUnpinnedBlackAttackerExceptKing(f, r, found);
}

// An unsafe capture onto the eighth rank that a second pawn two files aside
// backs up (b has the first pawn lifted, so lines through its square are open).
bool IsCaptureBackedBySecondPawn(const TChessboard& b, int pawn, int target)
{
    // The second pawn stands on the mirror file of the first as seen from the target: a pawn on e7
    // (file 4) taking on d8 (file 3) gives 2 * 3 - 4 = 2, so c7. A pawn on b7 taking on a8 gives
    // -1 and has no partner.
    const int other = 2 * SquareFile(target) - SquareFile(pawn);
    if (other < 0 || other > 7 || b.m_aBoard[MakeSquare(other, 6)] != WHITE_PAWN ||
        !CanWhitePawnCaptureOnSquare(b, SquareFile(target), SquareRank(target)))
        return false;
    TChessboard lifted = b;
    lifted.m_aBoard[MakeSquare(other, 6)] = PIECE_EMPTY;
    LowerCountOfLiftedMan(lifted, MakeSquare(other, 6), WHITE_PAWN);
    BYTE list[kMaxAttackListEntries];
    // Both pawns are off the board here, so attackers behind them are seen. Against one black
    // attacker the second pawn has the last capture; a second attacker could take again.
    return lifted.ListUnpinnedBlackAttackersWithXRays(SquareFile(target), SquareRank(target), list) < 2;
}

// A seventh-rank pawn of White promotes safely.
bool HasSafeOrBackedWhitePromotion(const TChessboard& b)
{
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (b.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        int candidates[3];
        int count = 0;
        const int f = SquareFile(pawn);
        if (b.m_chWhiteKingChecker != NO_CHECKER) {
            const int checker = b.m_chWhiteKingChecker;
            // In check, the promotion looked at is a capture of the checker on the eighth rank,
            // one file aside. A double check is sorted out first, before its mark is read as a
            // square.
            if (checker == DOUBLE_CHECK || SquareRank(checker) != 7 || std::abs(SquareFile(checker) - f) != 1)
                continue;
            candidates[count++] = checker;
        } else {
            if (b.m_aBoard[pawn + 8] == PIECE_EMPTY)
                candidates[count++] = pawn + 8;
            // The file tests keep the index from wrapping: from a7 (48) the sum 48 + 7 = 55 would
            // be h7, and from h7 (55) the sum 55 + 9 = 64 is past the board.
            if (f > 0 && IsBlackPiece(b.m_aBoard[pawn + 7]))
                candidates[count++] = pawn + 7;
            if (f < 7 && IsBlackPiece(b.m_aBoard[pawn + 9]))
                candidates[count++] = pawn + 9;
        }
        TChessboard lifted = b;
        lifted.m_aBoard[pawn] = PIECE_EMPTY;
        LowerCountOfLiftedMan(lifted, pawn, WHITE_PAWN);
        for (int i = 0; i < count; ++i) {
            const int target = candidates[i];
            if (IsPromotionSquareSafe(lifted, target)) {
                // The pin is tested on b, where the pawn still stands; the lifted copy has no pawn
                // to be pinned.
                if (!IsWhiteMoveBlockedByPin(b, pawn, target))
                    return true;
            } else if (SquareFile(target) != f && IsCaptureBackedBySecondPawn(lifted, pawn, target)) {
                return true;
            }
        }
    }
    return false;
}

bool IsAttackedByBlackManButKing(const TChessboard& b, int square)
{
    BYTE found[kMaxAttackListEntries];
    return b.FindBlackAttackerExceptKingMarkPinned(SquareFile(square), SquareRank(square), found);
}

// A sixth-rank pawn of White gets through.
bool HasWhitePawnThroughFromSixth(TChessboard& b)
{
    const int bk = b.BlackKingSquare();
    for (int pawn = 40; pawn < 48; ++pawn) {
        if (b.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        const int f = SquareFile(pawn);
        // A black king on the eighth rank one file aside, as on d8 against a pawn on e6, can be
        // shut out: White must cover e7 and e8 without the pawn, and no other black man may attack
        // them. If this fails, the landings below are still tried.
        if (bk >= 0 && SquareRank(bk) == 7 && std::abs(SquareFile(bk) - f) == 1) {
            TChessboard lifted = b;
            lifted.m_aBoard[pawn] = PIECE_EMPTY;
            LowerCountOfLiftedMan(lifted, pawn, WHITE_PAWN);
            if (lifted.IsSquareAttackedByWhite(f, 6) && lifted.IsSquareAttackedByWhite(f, 7) &&
                !IsWhiteMoveBlockedByPin(b, pawn, pawn + 8) && !IsAttackedByBlackManButKing(lifted, pawn + 8) &&
                !IsAttackedByBlackManButKing(lifted, pawn + 16))
                return true;
        }
        int landings[3];
        int count = 0;
        // A landing counts when the square ahead of it is empty, so that the pawn can go on: from
        // e6 (44) a capture on d7 (51) needs d8 (59) empty.
        if (f > 0 && IsBlackPiece(b.m_aBoard[pawn + 7]) && b.m_aBoard[pawn + 15] == PIECE_EMPTY)
            landings[count++] = pawn + 7;
        if (f < 7 && IsBlackPiece(b.m_aBoard[pawn + 9]) && b.m_aBoard[pawn + 17] == PIECE_EMPTY)
            landings[count++] = pawn + 9;
        if (b.m_aBoard[pawn + 8] == PIECE_EMPTY && b.m_aBoard[pawn + 16] == PIECE_EMPTY)
            landings[count++] = pawn + 8;
        for (int i = 0; i < count; ++i) {
            const int lf = SquareFile(landings[i]), lr = SquareRank(landings[i]);
            if (b.IsSquareAttackedByBlack(lf, lr))
                continue;
            TChessboard* child = PrepareChildSlot(b);
            TMove move{static_cast<BYTE>(pawn), static_cast<BYTE>(landings[i]), 0, 0};
            // The move is made first, since the later tests read the child after it. The pawn must
            // be unattacked where it landed, and Black must have neither a move that attacks it
            // nor a check.
            if (MakeWhiteMove(*child, move) && !child->IsSquareAttackedByBlack(lf, lr) &&
                !CanBlackAttackSquareInOneMove(*child, lf, lr) && !HasBlackCheckingMove(*child))
                return true;
        }
    }
    return false;
}

// With Black to move, White forces a promotion against every legal reply.
bool DoesEveryBlackReplyAllowPromotion(TChessboard& b)
{
    TMove replies[blacknode::kReplyListSize];
    int count = 0;
    if (b.m_chBlackKingChecker != NO_CHECKER) {
        count = b.GenerateBlackMovesOutOfCheck(replies);
    } else {
        for (int square = 0; square < 64; ++square)
            if (IsBlackPiece(b.m_aBoard[square]))
                blacknode::AppendBlackManMoves(b, square, replies, count);
        blacknode::AppendPassIfOneColourPlay(b, replies, count);
    }
    int legal = 0;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(b);
        TMove move = replies[i];
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (IsMoveCutOff(made) || CanWhiteForcePawnPromotion(*child) == 0)
            return false;
        ++legal;
    }
    // Refused moves are not counted, so a position without a legal reply proves nothing and gives
    // false.
    return legal > 0;
}

// White has a promotion of its own in reach: a safe seventh-rank promotion, an
// unstoppable pawn when in check, a sixth-rank pawn that gets through, or, with
// Black to move, a promotion forced against every reply.
bool HasWhitePromotionInReach(TChessboard& b)
{
    if (b.IsWhiteToMove()) {
        if (HasSafeOrBackedWhitePromotion(b))
            return true;
        if (b.m_chWhiteKingChecker != NO_CHECKER)
            return HasUnstoppableWhitePawnPromotion(b);
        // The sixth-rank test plays on a child slot and looks at Black's next move there, so more
        // than one ply has to be left.
        return b.m_shPliesLeft > 1 && HasWhitePawnThroughFromSixth(b);
    }
    return b.m_nWhitePawns != 0 && DoesEveryBlackReplyAllowPromotion(b);
}

} // namespace

BYTE CountBlackPawnsOnLowRanks(const TChessboard& board, int n)
{
    BYTE count = 0;
    // Rank indices start at 0 and index 0 is passed over: n = 2 reads indices 1 and 2, the second
    // and third ranks. An n above 7 ends at the board's edge, and one below 1 gives 0.
    for (int rank = 1; rank <= n && rank < 8; ++rank)
        for (int file = 0; file < 8; ++file)
            count += IsBlackPawnByte(board.m_aBoard[MakeSquare(file, rank)]) ? 1 : 0;
    return count;
}

void DecideFindForcedMateCustom(TChessboard& board)
{
    TSearchContext* context = board.m_pSearchContext;
    const int bk = board.BlackKingSquare();
    // The ply range is checked up front because the promotion test further down plays moves on the
    // context's child slots.
    if (context == nullptr || bk < 0 || board.WhiteKingSquare() < 0 || board.m_shPliesLeft == 0 ||
        board.m_shPliesLeft >= TSearchContextBlock::kPlies)
        return;
    const DWORD mask = board.m_dwSpecialHeuristics;
    // This branch returns whatever its inner test says, so the promotion rule below is left for
    // positions that fail this condition.
    if ((mask & SH_KEEPKINGONTHEEDGE) != 0 && BlackKingEdgeDistance(board) == 0 && WhiteOfficers(board) <= 2 &&
        KingsDistance(board) <= 3) {
        context->m_forcedMateState.EnterForcedMateCustomMode();
        // The level is raised to 3 but not lowered: a higher one stays.
        if (context->m_forcedMateState.ForcedMateCustomRelaxations() < 3 && (mask & kPromotedMoveBits) != 0 &&
            context->m_choiceState.RootBlackMaterial() >= 25 &&
            CountBlackPawnsOnLowRanks(board, 2) >= 3)
            context->m_forcedMateState.SetForcedMateCustomRelaxations(3);
        return;
    }
    if ((mask & SH_DONTLETBLACKQUEENCHECKTWICE) == 0 || (mask & kPromotedMoveBits) == 0 || CountBlackPawnsOnLowRanks(board, 1) < 3)
        return;
    if (HasWhitePromotionInReach(board))
        return;
    TChessboard lifted = board;
    // With the king off his square, lines that run through him reach the squares behind, so a step
    // back along such a line is not taken for a flight.
    lifted.m_aBoard[bk] = PIECE_EMPTY;
    if (CountBlackKingFlightSquares(lifted) > 1)
        return;
    // Without a white queen the mode is entered at once, and with two or more it is not. A lone
    // queen must be attacked by a black man other than the king and have no move without loss.
    if (board.m_nWhiteQueens == 0) {
        context->m_forcedMateState.EnterForcedMateCustomMode();
        return;
    }
    if (board.m_nWhiteQueens > 1)
        return;
    const BYTE queen = ffmrules::WhiteQueenSquare(board);
    if (queen == NO_SQUARE || !board.IsSquareAttackedByBlackExceptKing(SquareFile(queen), SquareRank(queen)) ||
        CanWhiteManMoveWithoutLoss(board, queen))
        return;
    context->m_forcedMateState.EnterForcedMateCustomMode();
}
