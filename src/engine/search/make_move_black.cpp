#include <cstdlib>

#include "board/attacks.h"
#include "board/position_flags.h"
#include "engine/search/make_move.h"
#include "engine/search/make_move_hooks.h"
#include "engine/search/search_context.h"
#include "board/special_heuristics.h"
#include "board/material_patterns.h"
#include "engine/search/make_move_black.h"

namespace {

inline void ReplaceUnblockEntry(TChessboard& pos, int from, BYTE to)
{
    for (BYTE& sq : pos.m_aBlockingFigureSquares)
        if (sq == from)
            sq = to;
}

// Counter and piece-square lists after Black took a white man on square t.
void RemoveWhiteMan(TChessboard& pos, BYTE captured, int t)
{
    auto dropFromList = [&](BYTE (&list)[2], BYTE remaining) {
        if (list[0] == t && remaining != 0)
            list[0] = list[1];
    };
    switch (captured) {
    case WHITE_QUEEN: --pos.m_nWhiteQueens; break;
    case WHITE_ROOK:
        --pos.m_nWhiteRooks;
        if (pos.m_bPieceSquaresValid)
            dropFromList(pos.m_aWhiteRookSquares, pos.m_nWhiteRooks);
        break;
    case WHITE_BISHOP:
        --pos.m_nWhiteBishops;
        if (pos.m_bPieceSquaresValid)
            dropFromList(pos.m_aWhiteBishopSquares, pos.m_nWhiteBishops);
        break;
    case WHITE_KNIGHT:
        --pos.m_nWhiteKnights;
        if (pos.m_bPieceSquaresValid)
            dropFromList(pos.m_aWhiteKnightSquares, pos.m_nWhiteKnights);
        break;
    case WHITE_PAWN: --pos.m_nWhitePawns; break;
    default: break;
    }
    // Lists gone stale (more men of a kind than they hold) become usable again
    // once the capture brings White back within them.
    if (!pos.m_bPieceSquaresValid && PieceType(captured) >= TYPE_BISHOP && pos.m_nWhiteQueens <= 1 &&
        pos.m_nWhiteRooks <= 2 && pos.m_nWhiteBishops <= 2 && pos.m_nWhiteKnights <= 2 &&
        !HasTwoWhiteBishopsOnOneColour(pos))
        RebuildWhitePieceSquares(pos);
}

} // namespace

namespace {

// The black make-moves: the search's, and outside it one with only the
// wrong-bishop draw cut off (the board, IsLegalMove), one without cut-offs
// (stored variants) and a bare one for the searches over precalculated data.
enum class TBlackMoveKind { Search, DrawCutoffOnly, NoCutoff, Bare };

template <TBlackMoveKind Kind>
BYTE PlayBlackMove(TChessboard& pos, TMove& m, bool bLegalityKnown)
{
    constexpr bool bBare = Kind == TBlackMoveKind::Bare;
    constexpr bool bFullBookkeeping = !bBare;
    if constexpr (Kind != TBlackMoveKind::Search)
        bLegalityKnown = false;
    TSearchContext* ctx = pos.m_pSearchContext;
    const int f = m.from;
    const int t = m.to;
    if (f == t) {
        --pos.m_shPliesLeft;
        if (!bBare && ctx != nullptr && pos.m_shPliesLeft < TSearchContextBlock::kPlies)
            ctx->m_ashRepetitionPlies[pos.m_shPliesLeft] = 0;
        pos.m_LastMove = m;
        pos.m_chWhiteKingChecker = NO_CHECKER;
        return BLACK_MOVE_MADE;
    }

    const BYTE mover = pos.m_aBoard[f];
    BYTE captured = pos.m_aBoard[t];
    int capturedSquare = t;
    bool bEnPassant = false;
    if (IsBlackPawnByte(mover)) {
        if (!bBare && (mover & BLACK_PAWN_NO_PUSH) && SquareFile(f) == SquareFile(t))
            return BLACK_MOVE_REFUSED;
        if (!bBare && (pos.m_dwSpecialHeuristics & SH_USEBLOCKBLACKPAWNSLEVEL) && ctx != nullptr &&
            static_cast<std::int16_t>(pos.m_shPliesLeft) == ctx->m_shBlockBlackPawnsLevel)
            return BLACK_MOVE_REFUSED;
        if (captured == PIECE_EMPTY && SquareFile(f) != SquareFile(t)) {
            bEnPassant = true;
            capturedSquare = MakeSquare(SquareFile(t), SquareRank(f));
            captured = pos.m_aBoard[capturedSquare];
            pos.m_aBoard[capturedSquare] = PIECE_EMPTY;
            if (bFullBookkeeping && (pos.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK))
                ReplaceUnblockEntry(pos, capturedSquare, NO_SQUARE);
        }
    }
    m.key = bEnPassant ? 1 : 0;

    const BYTE promotion = m.Promotion();
    if (promotion != 0) {
        pos.m_aBoard[t] = static_cast<BYTE>(COLOR_BLACK | promotion);
        pos.ApplyBlackPromotionToCounts(m);
        if (ctx != nullptr)
            ctx->m_bSkipOtherPromotions = 0;
        if constexpr (bFullBookkeeping)
            AddBlackPromotion(pos);
    } else {
        pos.m_aBoard[t] = mover;
    }
    pos.m_aBoard[f] = PIECE_EMPTY;

    int rookSquare = -1;
    if (mover == BLACK_KING && SquareFile(f) == 4 && std::abs(SquareFile(t) - 4) > 1) {
        const bool bKingSide = SquareFile(t) == 6;
        const int rookHome = MakeSquare(bKingSide ? 7 : 0, SquareRank(f));
        if (!makemove::IsCastlingRookUntouched(pos, rookHome))
            return BLACK_MOVE_REFUSED;
        rookSquare = bKingSide ? t - 1 : t + 1;
        pos.m_aBoard[rookSquare] = BLACK_ROOK;
        pos.m_aBoard[rookHome] = PIECE_EMPTY;
        if (bFullBookkeeping && (pos.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK))
            ReplaceUnblockEntry(pos, rookHome, static_cast<BYTE>(rookSquare));
    }

    if (captured != PIECE_EMPTY) {
        RemoveWhiteMan(pos, captured, t);
        const int blackCaptures = BlackCaptureCount(pos);
        if (blackCaptures < kMaxRecordedCaptures && ctx != nullptr) {
            ctx->m_aWhiteMenCapturedByBlack[blackCaptures] = captured;
            ctx->m_aBlackCaptureSquares[blackCaptures] = static_cast<BYTE>(capturedSquare);
            SetBlackCaptureCount(pos, blackCaptures + 1);
        }
        if (bFullBookkeeping && PieceType(captured) != TYPE_PAWN)
            BlackMoveOfficerCapturedHook(pos, m, captured);
    }

    if (mover == BLACK_KING) {
        pos.m_byBlackKingFile = static_cast<BYTE>(SquareFile(t));
        pos.m_byBlackKingRank = static_cast<BYTE>(SquareRank(t));
        SetBlackKingEdgeDistance(pos, KingEdgeDistance(SquareFile(t), SquareRank(t)));
        if (!bLegalityKnown && pos.IsSquareAttackedByWhite(SquareFile(t), SquareRank(t)))
            return BLACK_MOVE_REFUSED;
        if constexpr (bFullBookkeeping)
            BlackMoveKingMovedHook(pos, m);
    } else if (!bLegalityKnown) {
        const int king = pos.BlackKingSquare();
        if (king >= 0) {
            if (pos.m_chBlackKingChecker != NO_CHECKER) {
                if (pos.IsSquareAttackedByWhite(SquareFile(king), SquareRank(king)))
                    return BLACK_MOVE_REFUSED;
            } else if (pos.m_nWhiteQueens + pos.m_nWhiteRooks + pos.m_nWhiteBishops != 0) {
                if (bEnPassant && makemove::IsLineOpenedToKing(pos, king, capturedSquare, false))
                    return BLACK_MOVE_REFUSED;
                if (makemove::IsLineOpenedToKing(pos, king, f, false))
                    return BLACK_MOVE_REFUSED;
            }
        }
    }

    if (bFullBookkeeping &&
        BlackMoveHooksBeforeRecord(pos, m, Kind == TBlackMoveKind::Search) == BLACK_MOVE_MATE_IMPOSSIBLE)
        return BLACK_MOVE_MATE_IMPOSSIBLE;

    pos.m_LastMove = m;
    pos.m_chWhiteKingChecker = makemove::ComputeCheckerAfterMove(pos, m, false, bEnPassant ? capturedSquare : -1, rookSquare);
    --pos.m_shPliesLeft;
    if constexpr (bFullBookkeeping)
        BlackMoveHooksAfterPlies(pos, m);
    pos.m_chBlackKingChecker = NO_CHECKER;

    if constexpr (bBare)
        return BlackMoveMinorMaterialCutOff(pos, captured);
    constexpr TBlackMoveCutOffs cutOffs = Kind == TBlackMoveKind::Search           ? TBlackMoveCutOffs::All
                                          : Kind == TBlackMoveKind::DrawCutoffOnly ? TBlackMoveCutOffs::WrongBishopDrawOnly
                                                                                   : TBlackMoveCutOffs::None;
    if (BlackMoveMaterialAndRegisterHooks(pos, m, captured, cutOffs) == BLACK_MOVE_MATE_IMPOSSIBLE)
        return BLACK_MOVE_MATE_IMPOSSIBLE;
    if (ctx != nullptr && pos.m_shPliesLeft < TSearchContextBlock::kPlies)
        ctx->m_ashRepetitionPlies[pos.m_shPliesLeft] = 0;
    return BLACK_MOVE_MADE;
}

} // namespace

BYTE MakeBlackMove(TChessboard& board, TMove& m, bool bLegalityKnown)
{
    return PlayBlackMove<TBlackMoveKind::Search>(board, m, bLegalityKnown);
}

BYTE MakeBlackMoveDrawCutoffOnly(TChessboard& board, TMove& m, bool)
{
    return PlayBlackMove<TBlackMoveKind::DrawCutoffOnly>(board, m, false);
}

BYTE MakeBlackMoveNoCutoff(TChessboard& board, TMove& m, bool) { return PlayBlackMove<TBlackMoveKind::NoCutoff>(board, m, false); }

BYTE MakeBlackMoveBareWithCutoffs(TChessboard& board, TMove& m, bool)
{
    return PlayBlackMove<TBlackMoveKind::Bare>(board, m, false);
}
