/*
 * Reduces candidate move lists to the legal ones, and builds complete legal lists by letting a
 * generator fill the caller's buffer and then filtering that buffer in place. Both colour filters
 * branch first on the checker stored in the position: without a check, pins and attacks on the
 * king's target decide; in check, a move must also answer it. The stored checker and last move are
 * taken as given, so they must match the board before a list is filtered. The one piece of shared
 * state is a process-wide lookup pointer, which only the white filter consults.
 */
#include "board/legality.h"

#include <atomic>
#include <cstdlib>

#include "board/attacks.h"
#include "board/castling_en_passant.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"

namespace {

// Null until a lookup is installed, and while it is null no king is held.
std::atomic<TSingleQueenStayLookup> g_singleQueenStayLookup{nullptr};

// Under SH_SINGLEQUEENMATE a white king standing on a square of the stay list
// makes no step (castling is not a step).
bool IsWhiteKingHeldOnItsSquare(const TChessboard& pos, int kingSquare)
{
    if (!(pos.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) || pos.m_pSearchContext == nullptr)
        return false;
    // The acquire pairs with the release store in the setter, so data written before installing is
    // visible here. One load into a local makes the null test and the call use the same pointer.
    const TSingleQueenStayLookup lookup = g_singleQueenStayLookup.load(std::memory_order_acquire);
    return lookup != nullptr && lookup(pos.m_pSearchContext, kingSquare);
}

// Castling re-checked by the castling rule itself.
bool IsCastlingAllowed(const TChessboard& pos, const TMove& m, bool bWhite)
{
    const int home = bWhite ? kWhiteKingHome : kBlackKingHome;
    if (m.from != home || (m.to != home + 2 && m.to != home - 2))
        return false;
    // With home on 4, a target of 6 is king side and 2 is queen side.
    const bool bKingSide = m.to == home + 2;
    return bWhite ? pos.CanWhiteCastle(bKingSide) : pos.CanBlackCastle(bKingSide);
}

} // namespace

// Survivors keep their order; entries past the returned count are leftovers. Piece movement is not
// tested, so the candidates must already fit their men. En passant needs its own branch in check
// because its target is neither the checker nor between: a pawn that went from 12 to 28 is taken
// by a move to 20.
BYTE TChessboard::FilterLegalBlackMoves(TMove* moves, BYTE count) const
{
    if (count == 0)
        return 0;
    BYTE k = 0;
    const int king = BlackKingSquare();
    const int checker = m_chBlackKingChecker;
    for (BYTE i = 0; i < count; ++i) {
        TMove& m = moves[i];
        const BYTE piece = m_aBoard[m.from];
        bool bKeep;
        if (checker == NO_CHECKER) {
            if (piece == BLACK_KING) {
                if (std::abs(SquareFile(m.to) - SquareFile(m.from)) == 2)
                    bKeep = IsCastlingAllowed(*this, m, false);
                else
                    bKeep = !IsSquareAttackedByWhite(SquareFile(m.to), SquareRank(m.to));
            } else if (IsBlackPawnByte(piece) && SquareFile(m.from) != SquareFile(m.to) && // a marked pawn takes e.p. too
                       (m_aBoard[m.to] & COLOR_WHITE) == 0) {
                // En passant empties two squares of one rank, so a rook can reach the king
                // although neither pawn is pinned by itself.
                bKeep = !IsBlackMoveBlockedByPin(*this, m.from, m.to) && !DoesBlackEnPassantExposeKing(m);
            } else {
                bKeep = !IsBlackMoveBlockedByPin(*this, m.from, m.to);
            }
        } else if (piece == BLACK_KING) {
            // The king's own square reads as empty: a slider's line runs on through it.
            bKeep = !IsSquareAttackedByWhiteIgnoringSquare(SquareFile(m.to), SquareRank(m.to), m.from);
        } else if (checker == DOUBLE_CHECK || IsBlackMoveBlockedByPin(*this, m.from, m.to)) {
            // This precedes the capture and block tests, since a pinned man may not even take the
            // checker.
            bKeep = false;
        } else if (m.to == checker || IsSquareBetween(m.to, checker, king)) {
            bKeep = true;
        } else {
            // A marked pawn takes the checking pawn en passant too.
            bKeep = m.to == checker - 8 && checker >= 24 && checker < 32 && m_aBoard[checker] == WHITE_PAWN &&
                    IsBlackPawnByte(piece) && m_aBoard[m.to] == PIECE_EMPTY && m_LastMove.from == checker - 16 &&
                    m_LastMove.to == checker && !DoesBlackEnPassantExposeKing(m);
        }
        if (bKeep)
            moves[k++] = m; // k <= i: the kept moves close up in place
    }
    return k;
}

void SetSingleQueenStayLookup(TSingleQueenStayLookup lookup) { g_singleQueenStayLookup.store(lookup, std::memory_order_release); }

// Mirrors the black filter with ranks reversed: a pawn that went from 52 to 36 is taken en passant
// on 44.
BYTE TChessboard::FilterLegalWhiteMoves(TMove* moves, BYTE count) const
{
    if (count == 0)
        return 0;
    BYTE k = 0;
    const int king = WhiteKingSquare();
    const int checker = m_chWhiteKingChecker;
    // The hold applies only outside check, so a checked king may still step away.
    const bool bKingHeld = checker == NO_CHECKER && IsWhiteKingHeldOnItsSquare(*this, king);
    for (BYTE i = 0; i < count; ++i) {
        TMove& m = moves[i];
        const BYTE piece = m_aBoard[m.from];
        bool bKeep;
        if (checker == NO_CHECKER) {
            if (piece == WHITE_KING) {
                if (std::abs(SquareFile(m.to) - SquareFile(m.from)) == 2) {
                    bKeep = IsCastlingAllowed(*this, m, true);
                } else {
                    bKeep = !bKingHeld && !IsSquareAttackedByBlack(SquareFile(m.to), SquareRank(m.to));
                }
            } else if (piece == WHITE_PAWN && SquareFile(m.from) != SquareFile(m.to) &&
                       (m_aBoard[m.to] & COLOR_BLACK) == 0) {
                bKeep = !IsWhiteMoveBlockedByPin(*this, m.from, m.to) && !DoesWhiteEnPassantExposeKing(m);
            } else {
                bKeep = !IsWhiteMoveBlockedByPin(*this, m.from, m.to);
            }
        } else if (piece == WHITE_KING) {
            // With a black rook on 60 and the king going from 28 to 20, the king itself would
            // otherwise hide the attack on 20.
            bKeep = !IsSquareAttackedByBlackWithSquareEmptied(SquareFile(m.to), SquareRank(m.to), m.from);
        } else if (checker == DOUBLE_CHECK || IsWhiteMoveBlockedByPin(*this, m.from, m.to)) {
            bKeep = false;
        } else if (m.to == checker || IsSquareBetween(m.to, checker, king)) {
            bKeep = true;
        } else {
            // Wide pawn test: a checking pawn is taken en passant marked or not.
            bKeep = m.to == checker + 8 && checker >= 32 && checker < 40 && IsBlackPawnByte(m_aBoard[checker]) &&
                    piece == WHITE_PAWN && m_aBoard[m.to] == PIECE_EMPTY && m_LastMove.from == checker + 16 &&
                    m_LastMove.to == checker && !DoesWhiteEnPassantExposeKing(m);
        }
        if (bKeep)
            moves[k++] = m; // k <= i: the kept moves close up in place
    }
    return k;
}

BYTE GenerateLegalWhiteMoves(const TChessboard& pos, TMove* out)
{
    // The generator runs first, as the argument, so the buffer is full when the filter starts on
    // it.
    return pos.FilterLegalWhiteMoves(out, GenerateAllWhiteMovesInOrder(pos, out));
}

// Black's replies include the one-colour-play pass, so the list is the replies' list.
BYTE GenerateLegalBlackMoves(const TChessboard& pos, TMove* out) { return GenerateLegalBlackReplies(pos, out); }

BYTE GenerateLegalBlackReplies(const TChessboard& position, TMove* replies)
{
    const int count = GenerateBlackReplies(position, replies);
    // Only the last entry is examined, so the generator must put the pass there.
    const bool bPass = count > 0 && replies[count - 1].IsNull();
    const TMove pass = bPass ? replies[count - 1] : TMove{};
    BYTE kept = position.FilterLegalBlackMoves(replies, static_cast<BYTE>(bPass ? count - 1 : count));
    if (bPass)
        replies[kept++] = pass;
    // With 21 entries including the pass, the filter sees 20; if 18 survive, the pass goes to
    // index 18 and 19 is returned. A lone pass gives 1, so a nonzero count does not prove that a
    // man can move.
    return kept;
}
