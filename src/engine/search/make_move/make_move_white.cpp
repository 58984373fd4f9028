// White's make-moves of the search and outside it: the board's make-move with
// the search's hooks (engine/search/make_move/search_make_moves.h).
#include "engine/search/make_move/make_move_white.h"

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "engine/search/make_move/search_make_moves.h"
#include "engine/search/make_move/make_move_hooks.h"
#include "engine/search/search_context.h"

namespace {

using makemove::TWhitePlacement;

// The start mark, the promotion hooks and the repetition entry of a move that stands.
void FinishStandingWhiteMove(TChessboard& pos, const TMove& m, const TWhitePlacement& placed, TQueenPromotionCheck queenCheck)
{
    makemove::detail::EndStartMarkUnlessMarked(pos, m);
    if (placed.promotion != 0)
        WhiteMovePromotionHooks(pos, m, queenCheck);
    makemove::TSearchContextHooks::ClearRepetitionEntry(pos);
}

// The search's own: every cut-off.
struct TSearchWhiteHooks : makemove::TSearchContextHooks {
    static bool IsWhiteKingHeldOnSquare(const TChessboard& pos, int from)
    {
        return IsWhiteKingOnSingleQueenStaySquare(pos, from);
    }

    static bool BeforeWhiteRecord(TChessboard& pos, const TMove& m, const TWhitePlacement& placed)
    {
        return placed.captured == PIECE_EMPTY ||
               WhiteMoveCaptureHooksBeforeRecord(pos, m, placed.captured, placed.mover == WHITE_PAWN);
    }

    static bool AfterWhitePlies(TChessboard& pos, const TMove& m, const TWhitePlacement& placed)
    {
        return placed.captured == PIECE_EMPTY ||
               WhiteMoveCaptureHooksAfterRecord(pos, m, placed.captured, placed.capturedSquare, true);
    }

    static void FinishWhiteMove(TChessboard& pos, const TMove& m, const TWhitePlacement& placed)
    {
        FinishStandingWhiteMove(pos, m, placed, TQueenPromotionCheck::AloneOrInDoubleCheck);
    }
};

// Outside the search, without heuristic and register steps (solution texts,
// stored variants): the bare-king status and the wrong-rook-pawn marker only.
struct TNoRegisterWhiteHooks : makemove::TSearchContextHooks {
    static constexpr bool kLiftsSeparatedBishop = false;

    static bool BeforeWhiteRecord(TChessboard& pos, const TMove& m, const TWhitePlacement& placed)
    {
        if (placed.captured != PIECE_EMPTY) {
            if (BlackOfficers(pos) + pos.m_nBlackPawns == 0)
                SetStatus(pos, kStatusBareBlackKing);
            UpdateWrongRookPawnMarker(pos, m.to, placed.mover == WHITE_PAWN);
        }
        return true;
    }
};

// Outside the search with every update and no cut-off (the board, IsLegalMove,
// the verdict lists).
struct TUnprunedWhiteHooks : TNoRegisterWhiteHooks {
    static bool AfterWhitePlies(TChessboard& pos, const TMove& m, const TWhitePlacement& placed)
    {
        return placed.captured == PIECE_EMPTY ||
               WhiteMoveCaptureHooksAfterRecord(pos, m, placed.captured, placed.capturedSquare, false);
    }

    static void FinishWhiteMove(TChessboard& pos, const TMove& m, const TWhitePlacement& placed)
    {
        FinishStandingWhiteMove(pos, m, placed, TQueenPromotionCheck::AloneOnly);
    }
};

// The searches over precalculated data: no play restrictions, reduced
// bookkeeping, the knights-only cut-off.
struct TBareWhiteHooks : makemove::TSearchContextHooks {
    // The bare form knows no play restrictions and keeps neither the promotion
    // marks nor the low-material status: those bits are set back after the placement.
    template <class Hooks>
    static bool PlaceWhiteMove(TChessboard& pos, TMove& m, TWhitePlacement& placed)
    {
        const TStatusWords saved = SaveStatusWords(pos);
        SetOneColourMode(pos, ONE_COLOUR_OFF);
        const bool bPlaced = makemove::PlayWhiteMoveOnBoard<Hooks>(pos, m, placed);
        RestoreStatusWords(pos, saved, kStatusLowMaterial, kMarkWhiteQueenPromotion | kPromotionCountMask,
                           kOneColourModeMask);
        return bPlaced;
    }

    static bool AfterWhitePlies(TChessboard& pos, const TMove&, const TWhitePlacement& placed)
    {
        return placed.captured == PIECE_EMPTY || WhiteMoveKnightsOnlyCutOff(pos);
    }
};

} // namespace

bool MakeWhiteMove(TChessboard& board, TMove& m) { return makemove::PlayWhiteMove<TSearchWhiteHooks>(board, m) != 0; }

TMakeMoveResult MakeWhiteMoveUnpruned(TChessboard& board, TMove& m) { return makemove::PlayWhiteMove<TUnprunedWhiteHooks>(board, m); }

TMakeMoveResult MakeWhiteMoveNoRegister(TChessboard& board, TMove& m)
{
    return makemove::PlayWhiteMove<TNoRegisterWhiteHooks>(board, m);
}

TMakeMoveResult MakeWhiteMoveBare(TChessboard& board, TMove& m) { return makemove::PlayWhiteMove<TBareWhiteHooks>(board, m); }

bool MakeNullMoveForWhite(TChessboard& board)
{
    const BYTE king = static_cast<BYTE>(board.WhiteKingSquare());
    board.m_LastMove.from = king;
    board.m_LastMove.to = king;
    board.m_LastMove.flags = 0;
    --board.m_shPliesLeft;
    if (board.m_pSearchContext != nullptr && board.m_shPliesLeft < TSearchContextBlock::kPlies)
        board.m_pSearchContext->m_plyMoves.SetRepetitionWord(board.m_shPliesLeft, 0);
    if (board.m_pParent != nullptr)
        board.m_chBlackKingChecker = board.m_pParent->m_chBlackKingChecker;
    return true;
}
