// White's checks and threats as the search core's probes and the forcing-move
// lists above it collect them (declared in engine/search/probes/white_threat_moves.h).
// Candidates are played on the search context's child slot; the position
// itself is never changed.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/capture_safety.h"
#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/promotion_guards.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "board/black_king_box.h"
#include "board/capture_values.h"
#include "board/small_patterns.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/probes/white_threat_moves.h"

namespace {

// Compares as the move sets do: from, to and the low five bits of the flags.
bool IsListed(const TMove* list, BYTE count, const TMove& move)
{
    for (BYTE i = 0; i < count; ++i)
        if (list[i].from == move.from && list[i].to == move.to && list[i].Promotion() == move.Promotion())
            return true;
    return false;
}

// White's candidates: every man's moves in square order, or the evasions in check.
BYTE GenerateCandidates(const TChessboard& b, TMove* out)
{
    if (b.m_chWhiteKingChecker != NO_CHECKER)
        return b.GenerateWhiteMovesOutOfCheck(out);
    int count = 0;
    for (int square = 0; square < 64 && count <= kMaxMoves - kMaxMovesPerMan; ++square)
        if (IsWhitePiece(b.m_aBoard[square]))
            count += b.GenerateWhitePieceMoves(square, out + count);
    return static_cast<BYTE>(count);
}

// The threat test of a candidate that gives no check by itself; child has Black to move.
bool IsThreat(TChessboard& parent, TChessboard& child, const TMove& move)
{
    const BYTE captured = parent.m_aBoard[move.to];
    const int blackPieces = parent.m_nBlackKnights + parent.m_nBlackBishops + parent.m_nBlackRooks + parent.m_nBlackQueens;
    if (captured != PIECE_EMPTY && PieceValue(captured) <= 3 && parent.m_nWhiteRooks + parent.m_nWhiteQueens > 0 &&
        blackPieces <= 4 && parent.m_nBlackQueens > 0 && CanWhiteTakeBlackQueen(parent))
        return IsMateInOneThreat(child);
    if (!IsMovedWhiteManSafe(child))
        return IsMateInOneThreat(child);
    return IsMateThreatAfterBlackPass(child);
}

// A candidate that wins material and leaves the black king at most the flight it
// had to give up for it.
bool TakesLastFlight(TChessboard& parent, TChessboard& child, const TMove& move)
{
    if (child.m_shPliesLeft <= 2)
        return false;
    const int white = WhiteMaterial(child);
    const int black = BlackMaterial(child);
    const int bk = child.BlackKingSquare();
    if (black >= white || bk < 0)
        return false;
    child.m_aBoard[bk] = PIECE_EMPTY;
    const BYTE flights = CountBlackKingFlightSquares(child);
    child.m_aBoard[bk] = BLACK_KING;
    if (flights > 1)
        return false;
    if (flights == 1) {
        const BYTE captured = parent.m_aBoard[move.to];
        const BYTE type = PieceType(captured);
        const bool bPiece = captured != PIECE_EMPTY && type != TYPE_PAWN && type != TYPE_KING;
        const bool bGuardPawn = captured != PIECE_EMPTY && type == TYPE_PAWN && IsOnlyGuardOfBlackPromotion(child, move.to);
        if (!bPiece && !bGuardPawn)
            return false;
    }
    if (FindWhitePieceEnPrise(child) != NO_SQUARE)
        return false;
    return HasBlackLegalMove(child) == (flights > 0);
}

} // namespace

BYTE AppendWhiteThreatMoves(TChessboard& b, BYTE count, TMove* list, TForcingCandidateTest forcing)
{
    if (b.m_pSearchContext == nullptr || b.m_shPliesLeft == 0 || b.m_shPliesLeft >= TSearchContextBlock::kPlies ||
        !b.IsWhiteToMove())
        return count;
    TMove candidates[kMaxMoves];
    const BYTE n = GenerateCandidates(b, candidates);
    for (BYTE i = 0; i < n && count < kMaxCountedMoves; ++i) {
        TMove move = candidates[i];
        if (IsListed(list, count, move))
            continue;
        TChessboard* child = PrepareChildSlot(b);
        if (!MakeWhiteMove(*child, move))
            continue;
        const bool bCheck = child->m_chBlackKingChecker != NO_CHECKER;
        bool bAppend = forcing != nullptr && forcing(b, *child, candidates[i], bCheck);
        // Without a forcing test a check counts only by the tests after it.
        if (!bAppend && !(forcing == nullptr && bCheck))
            bAppend = IsThreat(b, *child, candidates[i]);
        if (!bAppend)
            bAppend = TakesLastFlight(b, *child, candidates[i]);
        if (bAppend)
            list[count++] = candidates[i];
    }
    return count;
}

BYTE CollectWhiteChecksAndThreats(TChessboard& board, BYTE, TMove* out) { return AppendWhiteThreatMoves(board, 0, out, nullptr); }

// White may take a black queen now: the king next to her where Black does not
// guard her, or an unpinned man other than the king (not while another man checks).
bool CanWhiteTakeBlackQueen(TChessboard& b)
{
    const int wk = b.WhiteKingSquare();
    for (int q = 0; q < 64; ++q) {
        if (b.m_aBoard[q] != BLACK_QUEEN)
            continue;
        const int f = SquareFile(q), r = SquareRank(q);
        if (wk >= 0 && KingDistance(wk, q) == 1) {
            b.m_aBoard[wk] = PIECE_EMPTY;
            const bool bGuarded = b.IsSquareAttackedByBlack(f, r);
            b.m_aBoard[wk] = WHITE_KING;
            if (!bGuarded)
                return true;
        }
        if (b.m_chWhiteKingChecker != NO_CHECKER && b.m_chWhiteKingChecker != q)
            continue;
        BYTE found = 0;
        if (b.FindUnpinnedWhiteAttackerExceptKing(f, r, &found))
            return true;
    }
    return false;
}
