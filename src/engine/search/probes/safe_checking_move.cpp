// Safe checking move of one white man (HasWhiteFigureDirectionalMove,
// engine/search/probes/safe_checking_move.h): the man's checking moves are built from the
// geometry of the two kings instead of generating and filtering every white move.
#include <cstdlib>

#include "board/attacks.h"
#include "board/movegen_partial.h"
#include "board/square_geometry.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/probes/safe_checking_move.h"

namespace {

// Room for one man's direct checks, its discovered checks and its promotions.
constexpr int kMaxCheckCandidates = 2 * kMaxMovesPerMan + 8;

// The man leaving `from` would see the king from `to`: a knight by its jump, a
// slider along its lines over empty squares (the square it leaves reads empty).
bool WouldAttackKingFrom(const TChessboard& b, BYTE man, int from, int to, int king)
{
    if (PieceType(man) == TYPE_KNIGHT) {
        const int df = std::abs(SquareFile(to) - SquareFile(king)), dr = std::abs(SquareRank(to) - SquareRank(king));
        return df * dr == 2;
    }
    const bool bLine = (PieceType(man) == TYPE_ROOK || PieceType(man) == TYPE_QUEEN) && AreOnFileOrRank(to, king);
    const bool bDiagonal = (PieceType(man) == TYPE_BISHOP || PieceType(man) == TYPE_QUEEN) && AreOnDiagonal(to, king);
    return (bLine || bDiagonal) && IsPathClear(b.m_aBoard, to, king, from);
}

// The slider of the line's kind behind the man on s, seen from the king, with
// nothing between king and man: a move off the line uncovers check. Returns the
// line's direction from the king (0 for none).
int DiscoveredLineStep(const TChessboard& b, int s, int king)
{
    if (!AreAligned(s, king) || !IsPathClear(b.m_aBoard, king, s))
        return 0;
    const int df = Sign(SquareFile(s) - SquareFile(king)), dr = Sign(SquareRank(s) - SquareRank(king));
    const bool bStraight = df == 0 || dr == 0;
    const BYTE man = PieceType(b.m_aBoard[s]);
    if (man == TYPE_QUEEN || man == (bStraight ? TYPE_ROOK : TYPE_BISHOP))
        return 0;
    for (int f = SquareFile(s) + df, r = SquareRank(s) + dr; OnBoard(f, r); f += df, r += dr) {
        const BYTE piece = b.m_aBoard[MakeSquare(f, r)];
        if (piece == PIECE_EMPTY)
            continue;
        const BYTE mask = static_cast<BYTE>(COLOR_WHITE | (bStraight ? TYPE_ROOK : TYPE_BISHOP));
        return (piece & mask) == mask ? dr * 8 + df : 0;
    }
    return 0;
}

void AddToBoundedListUnlessListed(TBoundedMoves& list, const TMove& m)
{
    for (BYTE i = 0; i < list.n; ++i)
        if (IsSameMove(list.out[i], m))
            return;
    list.Add(m.from, m.to, m.flags);
}

// Castling that gives check with the rook: the black king on the rook's new
// file with the file open up to it.
void AddCheckingCastling(const TChessboard& b, TBoundedMoves& list, bool bKingSide)
{
    const int king = b.BlackKingSquare();
    const int rookTarget = bKingSide ? 5 : 3;
    const int kingTarget = bKingSide ? 6 : 2;
    if (b.m_aBoard[4] != WHITE_KING || b.m_chWhiteKingChecker != NO_CHECKER || !b.HasWhiteCastlingRight(bKingSide))
        return;
    for (int s = bKingSide ? 5 : 1; s <= (bKingSide ? 6 : 3); ++s)
        if (b.m_aBoard[s] != PIECE_EMPTY)
            return;
    if (SquareFile(king) != rookTarget || !IsPathClear(b.m_aBoard, rookTarget, king))
        return;
    if (b.IsSquareAttackedByBlack(rookTarget, 0) || b.IsSquareAttackedByBlack(kingTarget, 0))
        return;
    list.Add(4, kingTarget);
}

// Promotions on `to` whose new man checks the king (the pawn's square reads empty).
void AddCheckingPromotions(const TChessboard& b, TBoundedMoves& list, int from, int to, int king)
{
    const bool bRookLine = (SquareRank(king) == 7 || SquareFile(king) == SquareFile(to)) &&
                           AreOnFileOrRank(to, king) && IsPathClear(b.m_aBoard, to, king, from);
    const bool bDiagonal = AreOnDiagonal(to, king) && IsPathClear(b.m_aBoard, to, king, from);
    if (bRookLine || bDiagonal)
        list.Add(from, to, TYPE_QUEEN);
    if (bRookLine)
        list.Add(from, to, TYPE_ROOK);
    if (bDiagonal)
        list.Add(from, to, TYPE_BISHOP);
    if (WouldAttackKingFrom(b, WHITE_KNIGHT, from, to, king))
        list.Add(from, to, TYPE_KNIGHT);
}

// The black pawn that has just double-stepped to a square beside the pawn on s, or -1.
int DoubleSteppedPawnBeside(const TChessboard& b, int s)
{
    if (b.m_pParent == nullptr || SquareRank(s) != 4)
        return -1;
    const TMove& last = b.m_LastMove;
    // Any black pawn, marked or not: a marked pawn's double step can be taken en passant too.
    if (last.from != last.to + 16 || !IsBlackPawnByte(b.m_aBoard[last.to]) || SquareRank(last.to) != 4 ||
        std::abs(SquareFile(last.to) - SquareFile(s)) != 1)
        return -1;
    return last.to;
}

// En passant capture that uncovers a white slider behind the taken pawn.
void AddEnPassantDiscovery(const TChessboard& b, TBoundedMoves& list, int s, int king)
{
    const int taken = DoubleSteppedPawnBeside(b, s);
    const bool bStraight = SquareRank(king) == 4;
    if (taken < 0 || !(bStraight || AreOnDiagonal(taken, king)))
        return;
    const int df = Sign(SquareFile(taken) - SquareFile(king)), dr = Sign(SquareRank(taken) - SquareRank(king));
    // The taken pawn's square, and on the fifth rank the capturer's, are passed over.
    for (int f = SquareFile(king) + df, r = SquareRank(king) + dr; OnBoard(f, r); f += df, r += dr) {
        const int q = MakeSquare(f, r);
        const BYTE piece = b.m_aBoard[q];
        if (piece == PIECE_EMPTY || q == taken || q == s)
            continue;
        const BYTE mask = static_cast<BYTE>(COLOR_WHITE | (bStraight ? TYPE_ROOK : TYPE_BISHOP));
        if ((piece & mask) == mask)
            list.Add(s, taken + 8);
        return;
    }
}

void AddPawnChecks(const TChessboard& b, TBoundedMoves& list, int s, int king)
{
    const int f = SquareFile(s), r = SquareRank(s);
    const int kf = SquareFile(king), kr = SquareRank(king);
    AddEnPassantDiscovery(b, list, s, king);
    if (kr == r + 2 && r < 6) {
        if (std::abs(kf - f) == 1 && b.m_aBoard[s + 8] == PIECE_EMPTY) {
            list.Add(s, s + 8);
        } else {
            if (kf == f)
                for (const int x : {f - 1, f + 1})
                    if (x >= 0 && x <= 7 && IsBlackPiece(b.m_aBoard[MakeSquare(x, r + 1)]))
                        list.Add(s, MakeSquare(x, r + 1));
            if (std::abs(kf - f) == 2 && IsBlackPiece(b.m_aBoard[MakeSquare((f + kf) / 2, r + 1)]))
                list.Add(s, MakeSquare((f + kf) / 2, r + 1));
            const int taken = DoubleSteppedPawnBeside(b, s);
            if (taken >= 0) {
                const int side = SquareFile(taken) - f;
                if (kf == f || kf == f + 2 * side)
                    list.Add(s, taken + 8);
            }
        }
    }
    if (r == 1 && kr == 4 && std::abs(kf - f) == 1 && b.m_aBoard[s + 8] == PIECE_EMPTY &&
        b.m_aBoard[s + 16] == PIECE_EMPTY)
        list.Add(s, s + 16);
    if (r == 6) {
        if (b.m_aBoard[s + 8] == PIECE_EMPTY)
            AddCheckingPromotions(b, list, s, s + 8, king);
        for (const int x : {f - 1, f + 1})
            if (x >= 0 && x <= 7 && IsBlackPiece(b.m_aBoard[MakeSquare(x, 7)]))
                AddCheckingPromotions(b, list, s, MakeSquare(x, 7), king);
    }
}

// Direct checks of a bishop, rook, queen or knight: every square it reaches
// (over empty squares, or by its jump) from which it sees the black king.
void AddFigureChecks(const TChessboard& b, TBoundedMoves& list, int s, int king)
{
    const BYTE man = b.m_aBoard[s];
    if (PieceType(man) == TYPE_BISHOP && ((SquareFile(s) + SquareRank(s)) & 1) != ((SquareFile(king) + SquareRank(king)) & 1))
        return;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = b.GenerateWhitePieceMoves(s, moves);
    for (BYTE i = 0; i < count; ++i)
        if (moves[i].from == s && !IsWhitePiece(b.m_aBoard[moves[i].to]) &&
            WouldAttackKingFrom(b, man, s, moves[i].to, king))
            list.Add(s, moves[i].to);
}

// Moves of the man on s that leave the line along which it shields the king
// from a white slider.
void AddDiscoveredChecks(const TChessboard& b, TBoundedMoves& list, int s, int king)
{
    if (DiscoveredLineStep(b, s, king) == 0)
        return;
    TMove moves[kMaxMovesPerMan];
    BYTE count = 0;
    const int f = SquareFile(s), r = SquareRank(s);
    switch (PieceType(b.m_aBoard[s])) {
    case TYPE_KING: count = b.GenerateWhiteKingMovesLeavingLine(f, r, moves); break;
    case TYPE_PAWN: count = b.GenerateWhitePawnMovesLeavingLine(f, r, moves); break;
    case TYPE_ROOK: count = b.GenerateWhiteRookMoves(s, moves); break;
    case TYPE_BISHOP: count = b.GenerateWhiteBishopMoves(s, moves); break;
    case TYPE_KNIGHT: count = b.GenerateWhiteKnightMoves(f, r, moves); break;
    default: return;
    }
    for (BYTE i = 0; i < count; ++i)
        AddToBoundedListUnlessListed(list, moves[i]);
}

BYTE BuildCheckCandidates(const TChessboard& b, int s, TMove* out)
{
    TBoundedMoves list{out, kMaxCheckCandidates};
    const int king = b.BlackKingSquare();
    const BYTE man = b.m_aBoard[s];
    if (king < 0 || !IsWhitePiece(man))
        return 0;
    switch (PieceType(man)) {
    case TYPE_KING:
        if (s == 4) {
            AddCheckingCastling(b, list, true);
            AddCheckingCastling(b, list, false);
        }
        break;
    case TYPE_PAWN: AddPawnChecks(b, list, s, king); break;
    default: AddFigureChecks(b, list, s, king); break;
    }
    AddDiscoveredChecks(b, list, s, king);
    return list.n;
}

// A candidate counts unless it is a king step that uncovers no check: the king
// steps off the line along which it shields the black king from a white slider.
bool IsCountedCandidate(const TChessboard& b, const TMove& m)
{
    const int s = m.from;
    if (PieceType(b.m_aBoard[s]) != TYPE_KING || KingDistance(m.from, m.to) != 1)
        return true;
    const int king = b.BlackKingSquare();
    const int step = DiscoveredLineStep(b, s, king);
    if (step == 0)
        return false;
    const int df = Sign(SquareFile(s) - SquareFile(king)), dr = Sign(SquareRank(s) - SquareRank(king));
    return IsMoveAlongDirection(m, df, dr) == 0;
}

bool HasSafeCheckWithWhiteToMove(const TChessboard& b, int s)
{
    TMove candidates[kMaxCheckCandidates];
    BYTE count = BuildCheckCandidates(b, s, candidates);
    count = b.FilterLegalWhiteMoves(candidates, count);
    for (BYTE i = 0; i < count; ++i) {
        const TMove& m = candidates[i];
        if (m.from != s || !IsCountedCandidate(b, m))
            continue;
        if (!b.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(m.to), SquareRank(m.to), s))
            return true;
    }
    return false;
}

} // namespace

bool HasWhiteFigureDirectionalMove(const TChessboard& board, int square, BYTE)
{
    if (square < 0 || square > 63)
        return false;
    if (board.IsWhiteToMove())
        return HasSafeCheckWithWhiteToMove(board, square);
    // Black to move: White's checks are asked after Black passes, which it
    // cannot while in check.
    if (board.m_chBlackKingChecker != NO_CHECKER)
        return false;
    const TChessboard* pass = MakeBlackPassOnChildCopy(board);
    return pass != nullptr && HasSafeCheckWithWhiteToMove(*pass, square);
}
