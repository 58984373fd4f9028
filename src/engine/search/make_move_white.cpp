#include <cstdlib>

#include "engine/heuristics/special_heuristics.h"
#include "engine/search/make_move.h"
#include "engine/search/make_move_hooks.h"
#include "engine/search/search_context.h"

namespace {


inline int Sign(int v) { return (v > 0) - (v < 0); }

// The one-colour and separated-bishop restrictions on a White move.
bool PassesOneColourPlay(TChessboard& pos, const TMove& m, TSearchContext* ctx)
{
    const int mode = pos.m_byPlayBits & 3;
    if (mode == 0)
        return true;
    const int f = m.from;
    const int t = m.to;
    if (mode != 3) {
        const int colour = (SquareFile(t) + SquareRank(t)) & 1;
        if (colour != (mode == 1 ? 1 : 0))
            return false;
        return !(pos.m_aBoard[f] == WHITE_PAWN && t == f + 16);
    }
    if (pos.m_shPliesLeft == pos.m_shPliesAtStart) {
        for (int sq = 0; sq < 64; ++sq)
            if (pos.m_aBoard[sq] == BLACK_BISHOP) {
                pos.m_aBoard[sq] = PIECE_EMPTY;
                --pos.m_nBlackBishops;
                break;
            }
    }
    if (ctx == nullptr)
        return true;
    if (ctx->m_aSeparatedBishopWall.Contains(static_cast<BYTE>(t)) || ctx->m_aSeparatedBishopCage.Contains(static_cast<BYTE>(t)))
        return false;
    if (pos.m_pParent != nullptr && pos.m_pParent->m_pParent != nullptr &&
        ctx->m_aSeparatedBishopWall.Contains(pos.m_LastMove.from))
        return false;
    const BYTE type = PieceType(pos.m_aBoard[f]);
    if (type != TYPE_KING && type != TYPE_KNIGHT) {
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

bool TChessboard::MakeWhiteMove(TMove& m)
{
    TSearchContext* ctx = m_pSearchContext;
    if (!PassesOneColourPlay(*this, m, ctx))
        return false;

    const int f = m.from;
    const int t = m.to;
    const BYTE mover = m_aBoard[f];
    BYTE captured = m_aBoard[t];
    const bool bEnPassant = mover == WHITE_PAWN && captured == PIECE_EMPTY && SquareFile(f) != SquareFile(t);
    m.key = bEnPassant ? 1 : 0;
    int capturedSquare = t;

    const BYTE promotion = m.Promotion();
    if (promotion != 0) {
        m_aBoard[t] = static_cast<BYTE>(COLOR_WHITE | promotion);
        ApplyWhitePromotionToCounts(m);
        if (promotion == TYPE_QUEEN)
            m_wPositionBits |= 0x80;
        WhiteMovePromotionLowMaterialHook(*this, m);
    } else {
        m_aBoard[t] = mover;
    }
    m_aBoard[f] = PIECE_EMPTY;

    int rookSquare = -1;
    if (mover == WHITE_KING) {
        if (SquareFile(f) == 4 && std::abs(SquareFile(t) - 4) == 2) {
            const bool bKingSide = SquareFile(t) == 6;
            const int rookHome = MakeSquare(bKingSide ? 7 : 0, SquareRank(f));
            if (!makemove::IsCastlingRookUntouched(*this, rookHome))
                return false;
            rookSquare = bKingSide ? t - 1 : t + 1;
            m_aBoard[rookSquare] = m_aBoard[rookHome];
            m_aBoard[rookHome] = PIECE_EMPTY;
            if (m_bPieceSquaresValid)
                MoveListEntry(m_aWhiteRookSquares, rookHome, rookSquare);
        }
        if ((m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) && ctx != nullptr) {
            if (ctx->m_aSingleQueenStayList.Contains(static_cast<BYTE>(f)))
                return false;
        }
        if (IsSquareAttackedByBlack(SquareFile(t), SquareRank(t)))
            return false;
        m_byWhiteKingFile = static_cast<BYTE>(SquareFile(t));
        m_byWhiteKingRank = static_cast<BYTE>(SquareRank(t));
    } else {
        if (promotion == 0 && m_bPieceSquaresValid) {
            switch (mover) {
            case WHITE_BISHOP: MoveListEntry(m_aWhiteBishopSquares, f, t); break;
            case WHITE_ROOK: MoveListEntry(m_aWhiteRookSquares, f, t); break;
            case WHITE_KNIGHT: MoveListEntry(m_aWhiteKnightSquares, f, t); break;
            case WHITE_QUEEN: m_byWhiteQueenSquare = static_cast<BYTE>(t); break;
            default: break;
            }
        }
        if (bEnPassant) {
            capturedSquare = MakeSquare(SquareFile(t), SquareRank(f));
            captured = m_aBoard[capturedSquare];
            m_aBoard[capturedSquare] = PIECE_EMPTY;
        }
        // Own-king safety.
        const int king = WhiteKingSquare();
        if (king >= 0) {
            if (m_chWhiteKingChecker != NO_CHECKER) {
                if (IsSquareAttackedByBlack(SquareFile(king), SquareRank(king)))
                    return false;
            } else {
                if (bEnPassant && makemove::IsLineOpenedToKing(*this, king, capturedSquare, true))
                    return false;
                if (makemove::IsLineOpenedToKing(*this, king, f, true))
                    return false;
            }
        }
    }

    if (captured != PIECE_EMPTY) {
        DecrementBlackCounter(*this, captured);
        const int whiteCaptures = (m_byPlayBits >> 4) & 3;
        if (whiteCaptures < 3 && ctx != nullptr) {
            ctx->m_aBlackMenCapturedByWhite[whiteCaptures] = captured;
            ctx->m_aWhiteCaptureSquares[whiteCaptures] = static_cast<BYTE>(capturedSquare);
            m_byPlayBits = static_cast<BYTE>((m_byPlayBits & ~0x30) | ((whiteCaptures + 1) << 4));
        }
        const int promotions = m_wPositionBits & 3;
        if (PieceType(captured) != TYPE_PAWN && (promotions == 1 || promotions == 2) && m_pParent != nullptr &&
            IsPromotedBlackPieceForMakeMove(*m_pParent, t))
            m_wPositionBits = static_cast<WORD>(m_wPositionBits - 1);
        if (!WhiteMoveCaptureHooksBeforeRecord(*this, m, captured, mover == WHITE_PAWN))
            return false;
    }

    m_LastMove = m;
    if (m_shPliesLeft != 0)
        m_chBlackKingChecker = makemove::ComputeCheckerAfterMove(*this, m, true, bEnPassant ? capturedSquare : -1, rookSquare);
    --m_shPliesLeft;

    if (captured != PIECE_EMPTY && !WhiteMoveCaptureHooksAfterRecord(*this, m, captured, capturedSquare))
        return false;
    if ((m_wPositionBits & 4) && (m.flags & 0x80) == 0)
        m_wPositionBits &= static_cast<WORD>(~4);
    if (promotion != 0)
        WhiteMovePromotionHooks(*this, m);

    if (ctx != nullptr && m_shPliesLeft < TSearchContextBlock::kPlies)
        ctx->m_ashRepetitionPlies[m_shPliesLeft] = 0;
    m_chWhiteKingChecker = NO_CHECKER;
    return true;
}

bool TChessboard::MakeNullMoveForWhite()
{
    const BYTE king = static_cast<BYTE>(WhiteKingSquare());
    m_LastMove.from = king;
    m_LastMove.to = king;
    m_LastMove.flags = 0;
    --m_shPliesLeft;
    if (m_pSearchContext != nullptr && m_shPliesLeft < TSearchContextBlock::kPlies)
        m_pSearchContext->m_ashRepetitionPlies[m_shPliesLeft] = 0;
    if (m_pParent != nullptr)
        m_chBlackKingChecker = m_pParent->m_chBlackKingChecker;
    return true;
}
