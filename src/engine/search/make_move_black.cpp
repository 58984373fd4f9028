#include <cstdlib>

#include "board/attacks.h"
#include "board/position_flags.h"
#include "engine/search/make_move.h"
#include "engine/search/make_move_hooks.h"
#include "engine/search/search_context.h"
#include "problems/special_heuristics.h"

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
    // STAND-IN: invalid piece-square lists stay invalid (the queries then scan
    // the board) until the list rebuild of the position record exists.
}

} // namespace

BYTE TChessboard::MakeBlackMove(TMove& m, bool bLegalityKnown)
{
    TSearchContext* ctx = m_pSearchContext;
    const int f = m.from;
    const int t = m.to;
    if (f == t) {
        --m_shPliesLeft;
        if (ctx != nullptr && m_shPliesLeft < TSearchContextBlock::kPlies)
            ctx->m_ashRepetitionPlies[m_shPliesLeft] = 0;
        m_LastMove = m;
        m_chWhiteKingChecker = NO_CHECKER;
        return BLACK_MOVE_MADE;
    }

    const BYTE mover = m_aBoard[f];
    BYTE captured = m_aBoard[t];
    int capturedSquare = t;
    bool bEnPassant = false;
    if (IsBlackPawnByte(mover)) {
        if ((mover & BLACK_PAWN_NO_PUSH) && SquareFile(f) == SquareFile(t))
            return BLACK_MOVE_REFUSED;
        if ((m_dwSpecialHeuristics & SH_USEBLOCKBLACKPAWNSLEVEL) && ctx != nullptr &&
            static_cast<std::int16_t>(m_shPliesLeft) == ctx->m_shBlockBlackPawnsLevel)
            return BLACK_MOVE_REFUSED;
        if (captured == PIECE_EMPTY && SquareFile(f) != SquareFile(t)) {
            bEnPassant = true;
            capturedSquare = MakeSquare(SquareFile(t), SquareRank(f));
            captured = m_aBoard[capturedSquare];
            m_aBoard[capturedSquare] = PIECE_EMPTY;
            if (m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK)
                ReplaceUnblockEntry(*this, capturedSquare, NO_SQUARE);
        }
    }
    m.key = bEnPassant ? 1 : 0;

    const BYTE promotion = m.Promotion();
    if (promotion != 0) {
        m_aBoard[t] = static_cast<BYTE>(COLOR_BLACK | promotion);
        ApplyBlackPromotionToCounts(m);
        if (ctx != nullptr)
            ctx->m_bSkipOtherPromotions = 0;
        AddBlackPromotion(*this);
    } else {
        m_aBoard[t] = mover;
    }
    m_aBoard[f] = PIECE_EMPTY;

    int rookSquare = -1;
    if (mover == BLACK_KING && SquareFile(f) == 4 && std::abs(SquareFile(t) - 4) > 1) {
        const bool bKingSide = SquareFile(t) == 6;
        const int rookHome = MakeSquare(bKingSide ? 7 : 0, SquareRank(f));
        if (!makemove::IsCastlingRookUntouched(*this, rookHome))
            return BLACK_MOVE_REFUSED;
        rookSquare = bKingSide ? t - 1 : t + 1;
        m_aBoard[rookSquare] = BLACK_ROOK;
        m_aBoard[rookHome] = PIECE_EMPTY;
        if (m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK)
            ReplaceUnblockEntry(*this, rookHome, static_cast<BYTE>(rookSquare));
    }

    if (captured != PIECE_EMPTY) {
        RemoveWhiteMan(*this, captured, t);
        const int blackCaptures = BlackCaptureCount(*this);
        if (blackCaptures < kMaxRecordedCaptures && ctx != nullptr) {
            ctx->m_aWhiteMenCapturedByBlack[blackCaptures] = captured;
            ctx->m_aBlackCaptureSquares[blackCaptures] = static_cast<BYTE>(capturedSquare);
            SetBlackCaptureCount(*this, blackCaptures + 1);
        }
        if (PieceType(captured) != TYPE_PAWN)
            BlackMoveOfficerCapturedHook(*this, m, captured);
    }

    if (mover == BLACK_KING) {
        m_byBlackKingFile = static_cast<BYTE>(SquareFile(t));
        m_byBlackKingRank = static_cast<BYTE>(SquareRank(t));
        SetBlackKingEdgeDistance(*this, KingEdgeDistance(SquareFile(t), SquareRank(t)));
        if (!bLegalityKnown && IsSquareAttackedByWhite(SquareFile(t), SquareRank(t)))
            return BLACK_MOVE_REFUSED;
        BlackMoveKingMovedHook(*this, m);
    } else if (!bLegalityKnown) {
        const int king = BlackKingSquare();
        if (king >= 0) {
            if (m_chBlackKingChecker != NO_CHECKER) {
                if (IsSquareAttackedByWhite(SquareFile(king), SquareRank(king)))
                    return BLACK_MOVE_REFUSED;
            } else if (m_nWhiteQueens + m_nWhiteRooks + m_nWhiteBishops != 0) {
                if (bEnPassant && makemove::IsLineOpenedToKing(*this, king, capturedSquare, false))
                    return BLACK_MOVE_REFUSED;
                if (makemove::IsLineOpenedToKing(*this, king, f, false))
                    return BLACK_MOVE_REFUSED;
            }
        }
    }

    if (BlackMoveHooksBeforeRecord(*this, m) == BLACK_MOVE_MATE_IMPOSSIBLE)
        return BLACK_MOVE_MATE_IMPOSSIBLE;

    m_LastMove = m;
    m_chWhiteKingChecker = makemove::ComputeCheckerAfterMove(*this, m, false, bEnPassant ? capturedSquare : -1, rookSquare);
    --m_shPliesLeft;
    BlackMoveHooksAfterPlies(*this, m);
    m_chBlackKingChecker = NO_CHECKER;

    if (BlackMoveMaterialAndRegisterHooks(*this, m, captured) == BLACK_MOVE_MATE_IMPOSSIBLE)
        return BLACK_MOVE_MATE_IMPOSSIBLE;
    if (ctx != nullptr && m_shPliesLeft < TSearchContextBlock::kPlies)
        ctx->m_ashRepetitionPlies[m_shPliesLeft] = 0;
    return BLACK_MOVE_MADE;
}
