// Pawn promotion and races (members declared in board/chessboard.h): safe and
// unstoppable white promotions, guards that must stay, slow white pawns, and
// black pawns near a low black king.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"

namespace {

int BlackKingDistance(const TChessboard& b, int square)
{
    const int king = b.BlackKingSquare();
    return king < 0 ? 8 : KingDistance(king, square);
}

} // namespace

bool TChessboard::CanWhitePawnPromoteSafely() const
{
    TChessboard& probe = const_cast<TChessboard&>(*this);
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (m_aBoard[pawn] != WHITE_PAWN)
            continue;
        const int f = SquareFile(pawn);
        // Lifted men are back before the answer; nobody else sees this position.
        TPieceLiftGuard lifted(probe, pawn);
        const auto safe = [&](int file, bool bCapture) {
            if (file < 0 || file > 7)
                return false;
            const int target = MakeSquare(file, 7);
            const bool bFits = bCapture ? IsBlackPiece(m_aBoard[target]) : m_aBoard[target] == PIECE_EMPTY;
            return bFits && BlackKingDistance(*this, target) > 1 && !IsSquareAttackedByBlackExceptKing(file, 7);
        };
        if (safe(f, false) || safe(f - 1, true) || safe(f + 1, true))
            return true;
    }
    return false;
}

bool TChessboard::IsWhitePawnPromotionUnstoppable(int square) const
{
    if (square < 48 || square > 55 || m_aBoard[square] != WHITE_PAWN)
        return false;
    const int king = BlackKingSquare();
    if (king >= 0 && KingDistance(king, square) <= 2 && SquareRank(king) > SquareRank(square) - 2)
        return false;
    if (BlackOfficers(*this) == 0)
        return true;
    const int f = SquareFile(square);
    return !IsSquareAttackedByBlackExceptKing(f, 7) && !IsSquareAttackedByBlackExceptKing(f, 6);
}

bool TChessboard::HasUnstoppableWhitePawnPromotion() const
{
    for (int square = 48; square < 56; ++square)
        if (IsWhitePawnPromotionUnstoppable(square))
            return true;
    return false;
}

bool TChessboard::IsWhitePromotionMoveSafe(int fromFile, int fromRank, int toFile, int toRank) const
{
    if (!OnBoard(fromFile, fromRank) || !OnBoard(toFile, toRank))
        return false;
    const int from = MakeSquare(fromFile, fromRank);
    const int to = MakeSquare(toFile, toRank);
    if (m_chWhiteKingChecker != NO_CHECKER && m_chWhiteKingChecker != to)
        return false;
    if (IsWhiteMoveBlockedByPin(*this, from, to))
        return false;
    TChessboard& probe = const_cast<TChessboard&>(*this);
    TPieceLiftGuard lifted(probe, from);
    BYTE attacker = 0;
    if (FindUnpinnedBlackAttackerExceptKing(toFile, toRank, &attacker))
        return false;
    return BlackKingDistance(*this, to) > 1 || IsSquareAttackedByWhite(toFile, toRank);
}

bool TChessboard::HasWhitePromotionMove() const
{
    for (int pawn = 48; pawn < 56; ++pawn) {
        if (m_aBoard[pawn] != WHITE_PAWN)
            continue;
        const int f = SquareFile(pawn);
        if (m_aBoard[MakeSquare(f, 7)] == PIECE_EMPTY && IsWhitePromotionMoveSafe(f, 6, f, 7))
            return true;
        for (const int file : {f - 1, f + 1})
            if (file >= 0 && file < 8 && IsBlackPiece(m_aBoard[MakeSquare(file, 7)]) &&
                IsWhitePromotionMoveSafe(f, 6, file, 7))
                return true;
    }
    return false;
}

bool TChessboard::CanBlackPawnPromoteWithSquaresVacated(int a, int b)
{
    if (m_nBlackPawns == 0 || a < 0 || a > 63 || b < 0 || b > 63 || a == b)
        return true;
    for (int pawn = 8; pawn < 16; ++pawn) {
        if ((m_aBoard[pawn] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN || pawn == b || m_aBoard[pawn - 8] != PIECE_EMPTY)
            continue;
        const int promotion = pawn - 8;
        BYTE guards[kMaxAttackListEntries];
        if (ListUnpinnedWhiteAttackers(SquareFile(promotion), SquareRank(promotion), guards) != 1 || guards[0] != a)
            continue;
        int g = 0;
        {
            TTemporaryMoveGuard moved(*this, a, b);
            g = ListUnpinnedWhiteAttackers(SquareFile(promotion), SquareRank(promotion), guards);
            if (g == 0) {
                const int king = BlackKingSquare();
                g = king >= 0 && IsSquareAttackedByWhite(SquareFile(king), SquareRank(king));
            }
        }
        if (g == 0)
            return false;
    }
    return true;
}

bool TChessboard::AreWhitePawnsOutOfReach() const
{
    const int m = (m_shPliesLeft + 1) / 2;
    const int king = BlackKingSquare();
    if (king < 0)
        return false;
    const int bf = SquareFile(king);
    const int br = SquareRank(king);
    for (int pawn = 8; pawn < 56; ++pawn) {
        if (m_aBoard[pawn] != WHITE_PAWN)
            continue;
        const int pf = SquareFile(pawn);
        const int pr = SquareRank(pawn);
        int g = pr;
        if (pr == 1) {
            if (m >= 5)
                return false;
            g = 1;
        } else if (m >= 7 - pr) {
            return false;
        }
        if (std::abs(bf - pf) > m + 1)
            continue;
        if (br > pr) {
            int l = std::abs(br - g) - 1;
            if (pr == 1 && l != 0)
                --l;
            if (m >= l)
                return false;
        } else {
            if (m_shPliesLeft == 1 || pr - br + 3 <= m)
                return false;
        }
    }
    return true;
}

bool TChessboard::HasBlackPawnNearLowBlackKing() const
{
    const int king = BlackKingSquare();
    if (king < 0 || SquareRank(king) >= 4)
        return false;
    for (int pawn = 0; pawn < 24; ++pawn) {
        if ((m_aBoard[pawn] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
            continue;
        const int distance = KingDistance(king, pawn);
        if (distance <= 1)
            return true;
        if (distance == 2 && pawn < 16 &&
            (IsSquareAttackedByBlack(SquareFile(pawn), SquareRank(pawn)) ||
             !IsSquareAttackedByWhite(SquareFile(pawn), SquareRank(pawn))))
            return true;
    }
    return false;
}
