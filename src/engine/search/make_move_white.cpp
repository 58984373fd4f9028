/*
 * Plays a white move in place on a board the caller has copied from its parent, and reports
 * whether the move stands. The four entry points pick a kind, which fixes at compile time the
 * steps run around one shared placement: restrictions, piece moves, king safety and capture counts
 * first, then the last move, the checker of Black's king, the ply count and the hooks. A refusal
 * can come at several depths and undoes nothing, so the board must then be discarded. Capture
 * records, restriction lists and repetition words live in the search context, and steps that need
 * it are skipped when it is null.
 */
#include <cstdlib>

#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/make_move.h"
#include "engine/search/make_move_hooks.h"
#include "engine/search/search_context.h"
#include "board/special_heuristics.h"
#include "engine/search/make_move_white.h"

namespace {


// The one-colour and separated-bishop restrictions on a White move.
bool PassesOneColourPlay(TChessboard& pos, const TMove& m)
{
    const int mode = OneColourMode(pos);
    if (mode == ONE_COLOUR_OFF)
        return true;
    const int f = m.from;
    const int t = m.to;
    if (mode != ONE_COLOUR_SEPARATED_BISHOP) {
        // Light squares give an odd sum: e4 is file 4, rank 3, so 7 & 1 = 1.
        const int colour = (SquareFile(t) + SquareRank(t)) & 1;
        if (colour != (mode == ONE_COLOUR_LIGHT_SQUARES ? 1 : 0))
            return false;
        // A double step starts and ends on one colour but crosses the other, so the destination
        // test alone would let it through.
        return !(pos.m_aBoard[f] == WHITE_PAWN && t == f + 16);
    }
    // Only at the starting ply is the first black bishop, counting from square 0, taken off the
    // board and out of the count. This comes before the list tests, so it stays done on this board
    // even when the move is then refused.
    if (pos.m_shPliesLeft == pos.m_shPliesAtStart) {
        for (int sq = 0; sq < 64; ++sq)
            if (pos.m_aBoard[sq] == BLACK_BISHOP) {
                pos.m_aBoard[sq] = PIECE_EMPTY;
                --pos.m_nBlackBishops;
                break;
            }
    }
    const TSearchContext* ctx = pos.m_pSearchContext;
    if (ctx == nullptr)
        return true;
    if (ctx->m_aSeparatedBishopWall.Contains(static_cast<BYTE>(t)) || ctx->m_aSeparatedBishopCage.Contains(static_cast<BYTE>(t)))
        return false;
    // The position's last move is not overwritten until after placement, so this still reads the
    // move played before this one. The two parent tests leave out positions too near the root.
    if (pos.m_pParent != nullptr && pos.m_pParent->m_pParent != nullptr &&
        ctx->m_aSeparatedBishopWall.Contains(pos.m_LastMove.from))
        return false;
    const BYTE type = PieceType(pos.m_aBoard[f]);
    if (type != TYPE_KING && type != TYPE_KNIGHT) {
        // Walks the squares strictly between origin and destination. From 0 to 27 the step is 8 +
        // 1 = 9, so 9 and 18 are tested; 27 itself was tested above. Kings and knights have no
        // such path.
        const int step = Sign(SquareRank(t) - SquareRank(f)) * 8 + Sign(SquareFile(t) - SquareFile(f));
        if (step != 0)
            for (int sq = f + step; sq != t && sq >= 0 && sq < 64; sq += step)
                if (ctx->m_aSeparatedBishopCage.Contains(static_cast<BYTE>(sq)))
                    return false;
    }
    return true;
}

// The entry of a piece-square list that held from now holds to.
inline void MoveListEntry(BYTE (&list)[2], int from, int to)
{
    // The list must hold the origin square: whatever is not in entry 0 is taken to be in entry 1,
    // which is then overwritten.
    if (list[0] == from)
        list[0] = static_cast<BYTE>(to);
    else
        list[1] = static_cast<BYTE>(to);
}

inline void DecrementBlackCounter(TChessboard& pos, BYTE captured)
{
    switch (PieceType(captured)) {
    case TYPE_QUEEN: --pos.m_nBlackQueens; break;
    case TYPE_ROOK: --pos.m_nBlackRooks; break;
    case TYPE_BISHOP: --pos.m_nBlackBishops; break;
    case TYPE_KNIGHT: --pos.m_nBlackKnights; break;
    case TYPE_PAWN: --pos.m_nBlackPawns; break;
    default: break;
    }
}

} // namespace

namespace makemove {

// Fills placed only on success, so a caller must not read it after false. The quick form differs
// in moving piece squares even when they are flagged stale and in how it identifies a taken pawn.
template <bool bQuick>
bool PlayWhiteMoveOnBoard(TChessboard& pos, TMove& m, TWhitePlacement& placed)
{
    if (!PassesOneColourPlay(pos, m))
        return false;

    const int f = m.from;
    const int t = m.to;
    // Stays a pawn through a promotion, which lets later steps treat promotions as pawn moves.
    const BYTE mover = pos.m_aBoard[f];
    BYTE captured = pos.m_aBoard[t];
    // En passant is recognised by shape alone: a pawn changing file onto an empty square, such as
    // 36 to 43.
    const bool bEnPassant = mover == WHITE_PAWN && captured == PIECE_EMPTY && SquareFile(f) != SquareFile(t);
    // Written into the caller's move, and so carried into the last move when that is recorded.
    m.key = bEnPassant ? 1 : 0;
    int capturedSquare = t;

    const BYTE promotion = m.Promotion();
    if (promotion != 0) {
        pos.m_aBoard[t] = static_cast<BYTE>(COLOR_WHITE | promotion);
        pos.ApplyWhitePromotionToCounts(m);
        if (promotion == TYPE_QUEEN)
            SetMark(pos, kMarkWhiteQueenPromotion);
        WhiteMovePromotionLowMaterialHook(pos, m);
    } else {
        pos.m_aBoard[t] = mover;
    }
    // Emptied before the attack tests, so that a king retreating along a rook's line does not
    // shield its new square with its old one.
    pos.m_aBoard[f] = PIECE_EMPTY;

    // Stale piece squares are rebuilt when they are made valid again.
    const bool bKeepPieceSquares = bQuick || pos.m_bPieceSquaresValid;
    // Stays -1 unless the move castles; the checker computation receives it later.
    int rookSquare = -1;
    if (mover == WHITE_KING) {
        // Castling is a king leaving the e-file by two files. From 4 to 6 the rook goes from 7 to
        // 5 (t - 1); from 4 to 2 it goes from 0 to 3 (t + 1).
        if (SquareFile(f) == 4 && std::abs(SquareFile(t) - 4) == 2) {
            const bool bKingSide = SquareFile(t) == 6;
            const int rookHome = MakeSquare(bKingSide ? 7 : 0, SquareRank(f));
            if (!IsCastlingRookUntouched(pos, rookHome))
                return false;
            rookSquare = bKingSide ? t - 1 : t + 1;
            pos.m_aBoard[rookSquare] = pos.m_aBoard[rookHome];
            pos.m_aBoard[rookHome] = PIECE_EMPTY;
            if (bKeepPieceSquares)
                MoveListEntry(pos.m_aWhiteRookSquares, rookHome, rookSquare);
        }
        const TSearchContext* ctx = pos.m_pSearchContext;
        if ((pos.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) && ctx != nullptr &&
            ctx->m_aSingleQueenStayList.Contains(static_cast<BYTE>(f)))
            return false;
        if (pos.IsSquareAttackedByBlack(SquareFile(t), SquareRank(t)))
            return false;
        pos.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(t));
        pos.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(t));
    } else {
        if (promotion == 0 && bKeepPieceSquares) {
            switch (mover) {
            case WHITE_BISHOP: MoveListEntry(pos.m_aWhiteBishopSquares, f, t); break;
            case WHITE_ROOK: MoveListEntry(pos.m_aWhiteRookSquares, f, t); break;
            case WHITE_KNIGHT: MoveListEntry(pos.m_aWhiteKnightSquares, f, t); break;
            case WHITE_QUEEN: pos.m_byWhiteQueenSquare = static_cast<BYTE>(t); break;
            default: break;
            }
        }
        if (bEnPassant) {
            // The taken pawn stands on the destination's file and the origin's rank: for 36 to 43
            // that is square 35. It must be gone before the king safety tests, since its removal
            // can open a line too.
            capturedSquare = MakeSquare(SquareFile(t), SquareRank(f));
            captured = bQuick ? BYTE(BLACK_PAWN) : pos.m_aBoard[capturedSquare];
            pos.m_aBoard[capturedSquare] = PIECE_EMPTY;
        }
        // Own-king safety.
        const int king = pos.WhiteKingSquare();
        // A king already in check needs the full attack test, because the move may fail to answer
        // the check. Otherwise only a vacated square can expose it, so testing the lines through
        // the origin and the en passant square is enough. A negative square means no white king,
        // and nothing is tested.
        if (king >= 0) {
            if (pos.m_chWhiteKingChecker != NO_CHECKER) {
                if (pos.IsSquareAttackedByBlack(SquareFile(king), SquareRank(king)))
                    return false;
            } else {
                if (bEnPassant && IsLineOpenedToKing(pos, king, capturedSquare, true))
                    return false;
                if (IsLineOpenedToKing(pos, king, f, true))
                    return false;
            }
        }
    }

    if (captured != PIECE_EMPTY) {
        DecrementBlackCounter(pos, captured);
        const int whiteCaptures = WhiteCaptureCount(pos);
        TSearchContext* ctx = pos.m_pSearchContext;
        // The count is kept with the position and serves as the index into the context's arrays:
        // with a count of 2 the capture goes to entry 2 and the count becomes 3. Once the limit is
        // reached, further captures are not recorded and the count stays.
        if (whiteCaptures < kMaxRecordedCaptures && ctx != nullptr) {
            ctx->m_aBlackMenCapturedByWhite[whiteCaptures] = captured;
            ctx->m_aWhiteCaptureSquares[whiteCaptures] = static_cast<BYTE>(capturedSquare);
            SetWhiteCaptureCount(pos, whiteCaptures + 1);
        }
        const int promotions = PromotionCount(pos);
        const bool bPawnTaken = bQuick ? captured == BLACK_PAWN : PieceType(captured) == TYPE_PAWN;
        // The parent is asked because on this board the taken man has already been replaced. A
        // pawn cannot be a promoted man, so it is not looked up.
        if (!bPawnTaken && (promotions == 1 || promotions == 2) && pos.m_pParent != nullptr &&
            IsPromotedBlackPieceForMakeMove(*pos.m_pParent, t))
            RemoveBlackPromotion(pos);
    }

    placed.mover = mover;
    placed.captured = captured;
    placed.promotion = promotion;
    placed.capturedSquare = capturedSquare;
    placed.rookSquare = rookSquare;
    placed.bEnPassant = bEnPassant;
    return true;
}

// The template's body is in a source file, so other source files can link only against the forms
// instantiated here.
template bool PlayWhiteMoveOnBoard<false>(TChessboard&, TMove&, TWhitePlacement&);
template bool PlayWhiteMoveOnBoard<true>(TChessboard&, TMove&, TWhitePlacement&);

} // namespace makemove

namespace {

// Which of the shared steps a white make-move runs (see TWhiteMoveKind).
template <makemove::TWhiteMoveKind Kind>
BYTE PlayWhiteMove(TChessboard& pos, TMove& m)
{
    using makemove::TWhiteMoveKind;
    constexpr bool bBare = Kind == TWhiteMoveKind::Bare;
    constexpr bool bHeuristicSteps = Kind == TWhiteMoveKind::Search || Kind == TWhiteMoveKind::Unpruned;

    // The bare form knows no play restrictions and keeps neither the promotion
    // marks nor the low-material status: those bits are set back after the core.
    const TStatusWords saved = SaveStatusWords(pos);
    if constexpr (bBare)
        SetOneColourMode(pos, ONE_COLOUR_OFF);
    makemove::TWhitePlacement placed;
    const bool bPlaced = makemove::PlayWhiteMoveOnBoard<false>(pos, m, placed);
    // Done before the refusal return, so the saved bits are back whether or not the move was
    // placed.
    if constexpr (bBare)
        RestoreStatusWords(pos, saved, kStatusLowMaterial, kMarkWhiteQueenPromotion | kPromotionCountMask,
                           kOneColourModeMask);
    if (!bPlaced)
        return 0;

    const BYTE captured = placed.captured;
    if (captured != PIECE_EMPTY) {
        if constexpr (Kind == TWhiteMoveKind::Search) {
            if (!WhiteMoveCaptureHooksBeforeRecord(pos, m, captured, placed.mover == WHITE_PAWN))
                return 0;
        } else if constexpr (!bBare) {
            // Placement has already lowered the counts, so a zero sum means this capture took
            // Black's last man besides the king.
            if (BlackOfficers(pos) + pos.m_nBlackPawns == 0)
                SetStatus(pos, kStatusBareBlackKing);
            UpdateWrongRookPawnMarker(pos, m.to, placed.mover == WHITE_PAWN);
        }
    }

    // Must follow placement, which sets the move's key.
    pos.m_LastMove = m;
    // Tested before the decrement: with one ply left the checker is still computed, with none left
    // the old value stays. The en passant and castling squares are passed because check can also
    // come through them.
    if (pos.m_shPliesLeft != 0)
        pos.m_chBlackKingChecker = makemove::ComputeCheckerAfterMove(
            pos, m, true, placed.bEnPassant ? placed.capturedSquare : -1, placed.rookSquare);
    // The later steps work with the new count; a move made with 5 plies left clears repetition
    // entry 4.
    --pos.m_shPliesLeft;

    if (captured != PIECE_EMPTY) {
        if constexpr (bHeuristicSteps) {
            if (!WhiteMoveCaptureHooksAfterRecord(pos, m, captured, placed.capturedSquare,
                                                  Kind == TWhiteMoveKind::Search))
                return 0;
        } else if constexpr (bBare) {
            if (!WhiteMoveKnightsOnlyCutOff(pos))
                return 0;
        }
    }
    if constexpr (bHeuristicSteps) {
        // The mark survives only a move that carries flag bit 0x80.
        if (HasMark(pos, kMarkMarkedLine) && (m.flags & 0x80) == 0)
            ClearMark(pos, kMarkMarkedLine);
        if (placed.promotion != 0)
            WhiteMovePromotionHooks(pos, m);
        TSearchContext* ctx = pos.m_pSearchContext;
        if (ctx != nullptr && pos.m_shPliesLeft < TSearchContextBlock::kPlies)
            ctx->m_ashRepetitionPlies[pos.m_shPliesLeft] = 0;
    }
    // Cleared last because the king safety test reads it; a move that got this far leaves White's
    // king out of check.
    pos.m_chWhiteKingChecker = NO_CHECKER;
    return 1;
}

} // namespace

bool MakeWhiteMove(TChessboard& board, TMove& m) { return PlayWhiteMove<makemove::TWhiteMoveKind::Search>(board, m) != 0; }

BYTE MakeWhiteMoveUnpruned(TChessboard& board, TMove& m) { return PlayWhiteMove<makemove::TWhiteMoveKind::Unpruned>(board, m); }

BYTE MakeWhiteMoveNoRegister(TChessboard& board, TMove& m)
{
    return PlayWhiteMove<makemove::TWhiteMoveKind::NoRegister>(board, m);
}

BYTE MakeWhiteMoveBare(TChessboard& board, TMove& m) { return PlayWhiteMove<makemove::TWhiteMoveKind::Bare>(board, m); }

bool MakeNullMoveForWhite(TChessboard& board)
{
    const BYTE king = static_cast<BYTE>(board.WhiteKingSquare());
    board.m_LastMove.from = king;
    board.m_LastMove.to = king;
    board.m_LastMove.flags = 0;
    --board.m_shPliesLeft;
    // Uses the count already lowered, as a real move does, and skips plies beyond the table.
    if (board.m_pSearchContext != nullptr && board.m_shPliesLeft < TSearchContextBlock::kPlies)
        board.m_pSearchContext->m_ashRepetitionPlies[board.m_shPliesLeft] = 0;
    // A pass moves no man, so the check on Black's king is the same as in the parent; without a
    // parent the board keeps its own value.
    if (board.m_pParent != nullptr)
        board.m_chBlackKingChecker = board.m_pParent->m_chBlackKingChecker;
    return true;
}
