#include "engine/search/short_mates/forcing_move_checks.h"

#include "board/attack_lists.h"
#include "board/black_king_box.h"
#include "board/capture_values.h"
#include "board/locked_positions.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/promotion_guards.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/probes/small_position_predicates.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// The man a white move takes before it is made (a pawn for en passant), or empty.
BYTE ManTakenByWhiteMove(const TChessboard& before, const TMove& move)
{
    const BYTE target = before.m_aBoard[move.to];
    if (target != PIECE_EMPTY)
        return target;
    const bool bEnPassant = before.m_aBoard[move.from] == WHITE_PAWN && SquareFile(move.from) != SquareFile(move.to);
    return static_cast<BYTE>(bEnPassant ? BLACK_PAWN : PIECE_EMPTY);
}

// White to move: some black queen can be taken at once, by the king onto a
// square Black does not cover or by an unpinned other man; in check from
// elsewhere only by the king.
bool CanWhiteTakeSomeBlackQueen(const TChessboard& b)
{
    for (int s = 0; s < 64; ++s) {
        if (b.m_aBoard[s] != BLACK_QUEEN)
            continue;
        if (CanWhiteKingTakeSafely(b, s))
            return true;
        const signed char checker = b.m_chWhiteKingChecker;
        BYTE attacker = 0;
        if ((checker == NO_CHECKER || checker == s) && b.FindUnpinnedWhiteAttackerExceptKing(SquareFile(s), SquareRank(s), &attacker))
            return true;
    }
    return false;
}

// After a quiet white move (or one whose capture does not count) Black is
// threatened with a mate in one; after a counting capture the threat
// depends on whether Black can win the man back.
bool DoesMoveThreaten(const TChessboard& before, TChessboard& after, const TMove& move, BYTE captured)
{
    const bool bCounts = captured != PIECE_EMPTY && (after.m_nWhiteRooks + after.m_nWhiteQueens) > 0 &&
                         BlackOfficers(after) <= 4;
    if (!bCounts)
        return IsMateInOneThreat(after);
    if (PieceValue(captured) <= 3 && after.m_nBlackQueens > 0 && CanWhiteTakeSomeBlackQueen(before))
        return IsMateInOneThreat(after);
    if (DoesBlackRecaptureOn(after, SquareFile(move.to), SquareRank(move.to)))
        return IsMateInOneThreat(after);
    return IsMateThreatAfterBlackPass(after);
}

// A move without threat still forces when Black, materially weaker, is left
// with a boxed-in king: no flight square and no move at all, or one flight
// square after White took a piece (or the only guard of a promotion square).
bool DoesMoveBoxInWeakerBlack(TChessboard& after, const TMove& move, BYTE captured)
{
    if (after.m_shPliesLeft <= 2 || BlackMaterial(after) >= WhiteMaterial(after))
        return false;
    const BYTE flights = CountBlackKingFlightSquaresLiftedInPlace(after);
    const bool bTookPiece = captured != PIECE_EMPTY && PieceType(captured) != TYPE_PAWN;
    const bool bTookGuardPawn = captured != PIECE_EMPTY && PieceType(captured) == TYPE_PAWN &&
                                IsOnlyGuardOfBlackPromotion(after, move.to);
    if (flights > 1 || (flights == 1 && !bTookPiece && !bTookGuardPawn))
        return false;
    if (FindWhitePieceEnPrise(after) != NO_SQUARE)
        return false;
    return HasBlackLegalMove(after) == (flights != 0);
}

} // namespace

BYTE ListWhiteForcingMoves(TChessboard& position, int, TMove* out)
{
    if (!HasChildSlot(position))
        return 0;
    TMove moves[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(position, moves);
    BYTE listed = 0;
    const TMove* list = moves;
    ForEachWhiteMove(position, list, count, [&](TChessboard& after, TMove&, int i) {
        const BYTE captured = ManTakenByWhiteMove(position, moves[i]);
        const bool bForcing = after.m_chBlackKingChecker != NO_CHECKER ||
                              DoesMoveThreaten(position, after, moves[i], captured) ||
                              DoesMoveBoxInWeakerBlack(after, moves[i], captured);
        if (bForcing)
            out[listed++] = moves[i];
        return false;
    });
    return listed;
}

BYTE AddThreateningCapturesOnSquare(TChessboard& position, int square, BYTE count, TMove* out)
{
    if (square < 0 || square >= 64 || !HasChildSlot(position))
        return count;
    const signed char checker = position.m_chWhiteKingChecker;
    if (checker != NO_CHECKER && checker != square)
        return count;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = position.ListUnpinnedWhiteAttackers(SquareFile(square), SquareRank(square), attackers);
    for (BYTE a = 0; a < n && count < kMaxMoves - 1; ++a) {
        const int from = attackers[a] & 63;
        const BYTE man = position.m_aBoard[from];
        const bool bPromotes = man == WHITE_PAWN && SquareRank(square) == 7;
        const TMove capture{static_cast<BYTE>(from), static_cast<BYTE>(square), static_cast<BYTE>(bPromotes ? TYPE_QUEEN : 0), 0};
        bool bListed = false;
        for (BYTE k = 0; k < count && !bListed; ++k)
            bListed = IsSameMove(out[k], capture);
        if (bListed)
            continue;
        TChessboard* after = PrepareChildSlot(position);
        TMove played = capture;
        if (!MakeWhiteMove(*after, played))
            continue;
        const bool bFigure = PieceType(man) != TYPE_PAWN && PieceType(man) != TYPE_KING;
        if (bFigure && DoesBlackRecaptureOn(*after, SquareFile(square), SquareRank(square)))
            continue;
        if (IsMateThreatAfterBlackPass(*after))
            out[count++] = capture;
    }
    return count;
}
