#include "engine/search/quick_white_move.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/heuristics/special_heuristics.h"
#include "engine/search/make_move.h"
#include "engine/search/make_move_hooks.h"
#include "engine/search/search_context.h"

namespace {

inline int Sign(int v) { return (v > 0) - (v < 0); }
inline int SquareColour(int sq) { return (SquareFile(sq) + SquareRank(sq)) & 1; }

// One-colour play and the separated-bishop restriction; false refuses the move.
bool PassesPlayRestrictions(TChessboard& pos, const TMove& m)
{
    const int mode = pos.m_byPlayBits & 3;
    if (mode == 0)
        return true;
    const int f = m.from;
    const int t = m.to;
    if (mode == 1 || mode == 2) {
        if (SquareColour(t) != (mode & 1))
            return false;
        return !(pos.m_aBoard[f] == WHITE_PAWN && t == f + 16);
    }
    // Separated black bishop: the first white move of the search takes it off the board.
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
    const BYTE target = static_cast<BYTE>(t);
    if (ctx->m_aSeparatedBishopWall.Contains(target) || ctx->m_aSeparatedBishopCage.Contains(target))
        return false;
    // The copy's last move is still Black's move into the position White moves from.
    if (pos.m_pParent != nullptr && pos.m_pParent->m_pParent != nullptr && ctx->m_aSeparatedBishopWall.Count() != 0 &&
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

inline void MoveListEntry(BYTE (&list)[2], int from, int to)
{
    if (list[0] == from)
        list[0] = static_cast<BYTE>(to);
    else
        list[1] = static_cast<BYTE>(to);
}

void DecrementBlackCounter(TChessboard& pos, BYTE captured)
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

// STAND-IN: the position record's own test (all white pawns on one rook file)
// until its owner declares it; answers the same question on the squares.
bool AreWhitePawnsAllOnOneRookFile(const TChessboard& pos)
{
    int file = -1;
    for (int sq = 0; sq < 64; ++sq) {
        if (pos.m_aBoard[sq] != WHITE_PAWN)
            continue;
        const int f = SquareFile(sq);
        if (f != 0 && f != 7)
            return false;
        if (file >= 0 && file != f)
            return false;
        file = f;
    }
    return file >= 0;
}

// The square of the first white bishop: the piece list when valid, else a scan.
int FirstWhiteBishopSquare(const TChessboard& pos)
{
    if (pos.m_bPieceSquaresValid && pos.m_aWhiteBishopSquares[0] < 64)
        return pos.m_aWhiteBishopSquares[0];
    for (int sq = 0; sq < 64; ++sq)
        if (pos.m_aBoard[sq] == WHITE_BISHOP)
            return sq;
    return -1;
}

// White keeps mating material against a bare king only with two bishops on
// squares of different colours (when no rook, queen, pawn or knight is left).
bool HasBishopsOfBothColours(const TChessboard& pos)
{
    if (pos.m_nWhiteBishops < 2)
        return false;
    if (pos.m_bPieceSquaresValid && pos.m_aWhiteBishopSquares[0] < 64 && pos.m_aWhiteBishopSquares[1] < 64)
        return SquareColour(pos.m_aWhiteBishopSquares[0]) != SquareColour(pos.m_aWhiteBishopSquares[1]);
    int first = -1;
    for (int sq = 0; sq < 64; ++sq) {
        if (pos.m_aBoard[sq] != WHITE_BISHOP)
            continue;
        if (first < 0)
            first = sq;
        else if (SquareColour(sq) != SquareColour(first))
            return true;
    }
    return false;
}

void UpdateWrongRookPawnMarker(TChessboard& pos, BYTE mover, int t)
{
    const bool onlyBishop = pos.m_nWhiteBishops == 1 && pos.m_nWhiteKnights == 0 && pos.m_nWhiteRooks == 0 &&
                            pos.m_nWhiteQueens == 0;
    if (mover == WHITE_PAWN) {
        if (pos.m_wPositionBits & 0x800) {
            if (SquareFile(t) != 0 && SquareFile(t) != 7)
                pos.m_wPositionBits &= static_cast<WORD>(~0x800);
            return;
        }
        if (!onlyBishop || (SquareFile(t) != 0 && SquareFile(t) != 7))
            return;
        const int bishop = FirstWhiteBishopSquare(pos);
        if (bishop >= 0 && SquareColour(bishop) != SquareColour(MakeSquare(SquareFile(t), 7)) &&
            AreWhitePawnsAllOnOneRookFile(pos))
            pos.m_wPositionBits |= 0x800;
        return;
    }
    if (!onlyBishop || pos.m_nWhitePawns == 0)
        return;
    int pawn = -1;
    for (int sq = 0; sq < 64 && pawn < 0; ++sq)
        if (pos.m_aBoard[sq] == WHITE_PAWN)
            pawn = sq;
    const int bishop = FirstWhiteBishopSquare(pos);
    if (pawn >= 0 && bishop >= 0 && SquareColour(bishop) != SquareColour(MakeSquare(SquareFile(pawn), 7)) &&
        AreWhitePawnsAllOnOneRookFile(pos))
        pos.m_wPositionBits |= 0x800;
}

} // namespace

BYTE TChessboard::MakeWhiteMoveQuick(TMove& m)
{
    if (!PassesPlayRestrictions(*this, m))
        return 0;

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
            const bool bKingSide = SquareFile(t) > 4;
            const int corner = bKingSide ? 7 : 0;
            if (!makemove::IsCastlingRookUntouched(*this, corner))
                return 0;
            rookSquare = bKingSide ? 5 : 3;
            m_aBoard[rookSquare] = m_aBoard[corner];
            m_aBoard[corner] = PIECE_EMPTY;
            MoveListEntry(m_aWhiteRookSquares, corner, rookSquare);
        }
        if ((m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) && m_pSearchContext != nullptr &&
            m_pSearchContext->m_aSingleQueenStayList.Contains(static_cast<BYTE>(f)))
            return 0;
        if (IsSquareAttackedByBlack(SquareFile(t), SquareRank(t)))
            return 0;
        m_byWhiteKingFile = static_cast<BYTE>(SquareFile(t));
        m_byWhiteKingRank = static_cast<BYTE>(SquareRank(t));
    } else {
        if (promotion == 0) {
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
            captured = BLACK_PAWN;
            m_aBoard[capturedSquare] = PIECE_EMPTY;
        }
        const int king = WhiteKingSquare();
        if (king >= 0) {
            if (m_chWhiteKingChecker != NO_CHECKER) {
                if (IsSquareAttackedByBlack(SquareFile(king), SquareRank(king)))
                    return 0;
            } else {
                if (bEnPassant && makemove::IsLineOpenedToKing(*this, king, capturedSquare, true))
                    return 0;
                if (makemove::IsLineOpenedToKing(*this, king, f, true))
                    return 0;
            }
        }
    }

    if (captured != PIECE_EMPTY) {
        DecrementBlackCounter(*this, captured);
        const int whiteCaptures = (m_byPlayBits >> 4) & 3;
        if (whiteCaptures < 3 && m_pSearchContext != nullptr) {
            m_pSearchContext->m_aBlackMenCapturedByWhite[whiteCaptures] = captured;
            m_pSearchContext->m_aWhiteCaptureSquares[whiteCaptures] = static_cast<BYTE>(capturedSquare);
            m_byPlayBits = static_cast<BYTE>((m_byPlayBits & ~0x30) | ((whiteCaptures + 1) << 4));
        }
        const int promotions = m_wPositionBits & 3;
        if (captured != BLACK_PAWN && (promotions == 1 || promotions == 2) && m_pParent != nullptr &&
            IsPromotedBlackPieceForMakeMove(*m_pParent, t))
            m_wPositionBits = static_cast<WORD>(m_wPositionBits - 1);
    }

    // A bare black king: only mating material may remain.
    if (m_nBlackPawns == 0 && m_nBlackKnights == 0 && m_nBlackBishops == 0 && m_nBlackRooks == 0 &&
        m_nBlackQueens == 0) {
        if (m_nWhiteRooks == 0 && m_nWhiteQueens == 0 && m_nWhitePawns == 0 && m_nWhiteKnights == 0 &&
            !HasBishopsOfBothColours(*this))
            return 0;
        m_wStatus |= 0x400;
    }

    UpdateWrongRookPawnMarker(*this, mover, t);

    m_LastMove = m;
    if (m_shPliesLeft != 0)
        m_chBlackKingChecker =
            makemove::ComputeCheckerAfterMove(*this, m, true, bEnPassant ? capturedSquare : -1, rookSquare);
    --m_shPliesLeft;
    m_chWhiteKingChecker = NO_CHECKER;
    return 1;
}

bool IsMoveInCountedMoveList(const BYTE* list, const TMove& move)
{
    if (list == nullptr)
        return false;
    // Another thread appends entries before it raises the count.
    const BYTE count = std::atomic_ref<BYTE>(const_cast<BYTE&>(list[kCountedListCountByte])).load(std::memory_order_acquire);
    for (int i = 0; i < count; ++i) {
        const BYTE* entry = list + kCountedListFirstMove + 4 * i;
        if (entry[0] == move.from && entry[1] == move.to && (entry[2] & TYPE_MASK) == move.Promotion())
            return true;
    }
    return false;
}
