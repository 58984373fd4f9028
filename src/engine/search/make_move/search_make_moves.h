// The search's make-moves (MakeWhiteMove, MakeBlackMove, their variants
// outside the search and MakeWhiteMoveQuick) are the board's make-move
// (board/make_move_core.h) with the hooks of the search: the context's
// restriction lists, capture records and repetition entries, the cut-offs and
// the heuristic switches of make_move_hooks.h.
//
// A move is made on a fresh copy of its parent in the search context's child
// slot (PrepareChildSlot) and never unmade; a refused move leaves the copy
// half-updated and the caller copies the parent afresh for the next one.
#pragma once

#include "board/chessboard.h"
#include "board/make_move_core.h"
#include "board/special_heuristics.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/search_context.h"

namespace makemove {

// The hooks every make-move of the search shares: what the board update reads
// from and writes to the search context.
struct TSearchContextHooks : TNoMoveHooks {
    static const TChessboard* SearchRoot(const TChessboard& pos)
    {
        return pos.m_pSearchContext ? pos.m_pSearchContext->m_placement.Root() : nullptr;
    }

    // Under SH_SINGLEQUEENMATE a white king on a square of the first list
    // (the stay list) is held there; the search's own make-moves refuse its
    // moves, castling included, whether or not it is in check.
    static bool IsWhiteKingOnSingleQueenStaySquare(const TChessboard& pos, int from)
    {
        const TSearchContext* ctx = pos.m_pSearchContext;
        return (pos.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) && ctx != nullptr &&
               ctx->m_singleQueenState.StayList().Contains(static_cast<BYTE>(from));
    }

    static bool PassesSeparatedBishopLists(const TChessboard& pos, int f, int t)
    {
        const TSearchContext* ctx = pos.m_pSearchContext;
        if (ctx == nullptr)
            return true;
        if (ctx->m_choiceState.SeparatedBishopWall().Contains(static_cast<BYTE>(t)) ||
            ctx->m_choiceState.SeparatedBishopCage().Contains(static_cast<BYTE>(t)))
            return false;
        if (pos.m_pParent != nullptr && pos.m_pParent->m_pParent != nullptr &&
            ctx->m_choiceState.SeparatedBishopWall().Contains(pos.m_LastMove.from))
            return false;
        const BYTE type = PieceType(pos.m_aBoard[f]);
        if (type != TYPE_KING && type != TYPE_KNIGHT) {
            const int step = Sign(SquareRank(t) - SquareRank(f)) * 8 + Sign(SquareFile(t) - SquareFile(f));
            if (step != 0)
                for (int sq = f + step; sq != t && sq >= 0 && sq < 64; sq += step)
                    if (ctx->m_choiceState.SeparatedBishopCage().Contains(static_cast<BYTE>(sq)))
                        return false;
        }
        return true;
    }

    static void RecordWhiteCapture(TChessboard& pos, BYTE captured, int square)
    {
        const int whiteCaptures = WhiteCaptureCount(pos);
        TSearchContext* ctx = pos.m_pSearchContext;
        if (whiteCaptures < kMaxRecordedCaptures && ctx != nullptr) {
            ctx->m_captures.RecordWhiteCapture(whiteCaptures, captured, static_cast<BYTE>(square));
            SetWhiteCaptureCount(pos, whiteCaptures + 1);
        }
    }

    static void RecordBlackCapture(TChessboard& pos, BYTE captured, int square)
    {
        const int blackCaptures = BlackCaptureCount(pos);
        TSearchContext* ctx = pos.m_pSearchContext;
        if (blackCaptures < kMaxRecordedCaptures && ctx != nullptr) {
            ctx->m_captures.RecordBlackCapture(blackCaptures, captured, static_cast<BYTE>(square));
            SetBlackCaptureCount(pos, blackCaptures + 1);
        }
    }

    // The man is followed back through its own moves: a pawn's move that once
    // ended on the square does not make another man standing there promoted.
    static bool IsPromotedBlackPiece(const TChessboard& parent, int square)
    {
        return ::IsPromotedBlackPiece(parent, square) != 0;
    }

    static bool ArePawnMovesBlocked(const TChessboard& pos)
    {
        const TSearchContext* ctx = pos.m_pSearchContext;
        return (pos.m_dwSpecialHeuristics & SH_USEBLOCKBLACKPAWNSLEVEL) && ctx != nullptr &&
               static_cast<std::int16_t>(pos.m_shPliesLeft) == ctx->m_blackMoveSwitches.BlockBlackPawnsLevel();
    }

    static void AfterBlackPromotion(TChessboard& pos)
    {
        if (pos.m_pSearchContext != nullptr)
            pos.m_pSearchContext->m_blackMoveSwitches.ClearSkipOtherPromotions();
    }

    // The make-moves outside the search keep the start mark (the search's own
    // and the unpruned one end it, make_move_white.cpp).
    static void FinishWhiteMove(TChessboard&, const TMove&, const TWhitePlacement&) {}

    // The entry of the repetition list for the new plies left is cleared.
    static void ClearRepetitionEntry(TChessboard& pos)
    {
        TSearchContext* ctx = pos.m_pSearchContext;
        if (ctx != nullptr && pos.m_shPliesLeft < TSearchContextBlock::kPlies)
            ctx->m_plyMoves.SetRepetitionWord(pos.m_shPliesLeft, 0);
    }
};

} // namespace makemove
