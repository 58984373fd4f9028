// Captures and men en prise.
#include "engine/ordering/pretests/men_en_prise.h"

#include <algorithm>

#include "board/attack_lists.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "board/last_move_hits.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"

namespace {

// Judges captures by static attack lists plus at most one trial capture on a copied board, without
// searching replies. For White's captures, the cheapest usable attacker is weighed against the
// target and its guards, and the capture is then refused if it leaves a white piece en prise. For
// Black's threats, attackers and defenders of a white man are surveyed, and the attacker's type
// decides whether the man is lost. Pieces here are queens, rooks, bishops and knights; most of the
// scans pass over pawns and kings. The boards passed in are left unchanged.
constexpr bool IsPieceType(BYTE type)
{
    return type == TYPE_BISHOP || type == TYPE_ROOK || type == TYPE_QUEEN || type == TYPE_KNIGHT;
}

bool IsWhitePieceByte(BYTE man) { return IsWhitePiece(man) && IsPieceType(PieceType(man)); }
bool IsBlackPieceByte(BYTE man) { return IsBlackPiece(man) && IsPieceType(PieceType(man)); }

bool IsOnOrNextToBlackKing(const TChessboard& b, int square)
{
    const int king = b.BlackKingSquare();
    return king >= 0 && KingDistance(king, square) <= 1;
}

// The squares of White's pieces, each once: from the piece-square lists when
// they are valid (queen, rooks, bishops, knights), else in square order.
struct TWhitePieceSquares {
    BYTE squares[64] = {};
    int count = 0;

    // Squares above 63, such as the 255 marker, and duplicates are dropped, so callers may pass
    // list entries unchecked.
    void Add(BYTE square)
    {
        if (square > 63 || count >= 64)
            return;
        for (int i = 0; i < count; ++i)
            if (squares[i] == square)
                return;
        squares[count++] = square;
    }
};

TWhitePieceSquares CollectWhitePieceSquares(const TChessboard& b)
{
    TWhitePieceSquares out;
    // The list route takes at most one queen and two each of rooks, bishops and knights, seven
    // squares in all. Only the board scan below can return more.
    if (b.m_bPieceSquaresValid) {
        if (b.m_nWhiteQueens != 0)
            out.Add(b.m_byWhiteQueenSquare);
        for (int i = 0; i < b.m_nWhiteRooks && i < 2; ++i)
            out.Add(b.m_aWhiteRookSquares[i]);
        for (int i = 0; i < b.m_nWhiteBishops && i < 2; ++i)
            out.Add(b.m_aWhiteBishopSquares[i]);
        for (int i = 0; i < b.m_nWhiteKnights && i < 2; ++i)
            out.Add(b.m_aWhiteKnightSquares[i]);
        return out;
    }
    for (int s = 0; s < 64; ++s)
        if (IsWhitePieceByte(b.m_aBoard[s]))
            out.Add(static_cast<BYTE>(s));
    return out;
}

bool IsWhitePieceOnSquareEnPrise(const TChessboard& b, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const signed char checker = b.m_chBlackKingChecker;
    // Without a check, or when the piece itself gives the check, Black may capture it with an
    // unpinned man, or with the king if White does not cover the square.
    if (checker == NO_CHECKER || checker == square) {
        if (IsOnOrNextToBlackKing(b, square) && !b.IsSquareAttackedByWhite(f, r))
            return true;
        BYTE attacker = 0;
        return b.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker);
    }
    // With the check coming from elsewhere, another black man's capture here would not end it, so
    // only the king's own capture counts.
    if (!IsOnOrNextToBlackKing(b, square))
        return false;
    TChessboard lifted = b;
    // The king is lifted because it would otherwise shield the square behind it. With the king on
    // e7 in check from a rook on e1, a white bishop on e8 is covered by that rook only once e7 is
    // empty.
    const TPieceLiftGuard lift(lifted, b.BlackKingSquare());
    return !lifted.IsSquareAttackedByWhiteScanningLines(f, r);
}

bool IsAnyWhitePieceEnPriseSkipping(const TChessboard& b, int skipped)
{
    const TWhitePieceSquares pieces = CollectWhitePieceSquares(b);
    // Squares run from 0 to 63, so a skipped value of -1 matches none and the whole list is
    // examined.
    for (int i = 0; i < pieces.count; ++i)
        if (pieces.squares[i] != skipped && IsWhitePieceOnSquareEnPrise(b, pieces.squares[i]))
            return true;
    return false;
}

// White's cheapest unmarked attacker of the square (the first on ties), -1
// when none; under SH_SWEEPINGWHITEROOK only rooks count. `entries` gets the
// number of attacker entries considered.
int FindCheapestUsableWhiteAttacker(const TChessboard& b, int square, int& entries)
{
    BYTE list[kMaxAttackListEntries];
    const int n = b.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(square), SquareRank(square), list);
    const bool bRooksOnly = (b.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) != 0;
    int best = -1;
    entries = 0;
    for (int i = 0; i < n; ++i) {
        const int from = list[i] & 63;
        if (bRooksOnly && b.m_aBoard[from] != WHITE_ROOK)
            continue;
        // Marked attackers are counted here although they cannot be chosen below, so the count can
        // be higher than the number of usable attackers. The caller uses it to see whether the
        // capturing man has any support.
        ++entries;
        if (list[i] < 64 && (best < 0 || PieceValue(b.m_aBoard[from]) < PieceValue(b.m_aBoard[best])))
            best = from;
    }
    return best;
}

// The exchange rule for the black man on the square.
bool DoesExchangeWin(const TChessboard& b, int square)
{
    int entries = 0;
    const int attacker = FindCheapestUsableWhiteAttacker(b, square, entries);
    if (attacker < 0)
        return false;
    // A cheaper attacker skips the two guard tests, as it gains even if it is retaken. An equal or
    // dearer one needs a target without an unpinned defender, and next to the black king it also
    // needs a second attacker, since the king could otherwise take back.
    if (PieceValue(b.m_aBoard[attacker]) >= PieceValue(b.m_aBoard[square])) {
        BYTE defender = 0;
        if (b.FindUnpinnedBlackAttackerExceptKing(SquareFile(square), SquareRank(square), &defender))
            return false;
        if (entries == 1 && IsOnOrNextToBlackKing(b, square))
            return false;
    }
    // This last test covers the capturing piece too, unless it is a pawn, because only pieces are
    // examined. A pawn taking a guarded rook therefore passes as long as no other white piece
    // hangs.
    return !DoesWhiteCaptureLeavePieceEnPrise(b, attacker, square);
}

bool CanKingWinPieceOutOfCheck(const TChessboard& b)
{
    const int king = b.WhiteKingSquare();
    if (king < 0)
        return false;
    const int kf = SquareFile(king), kr = SquareRank(king);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = kf + df, r = kr + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r) || !IsBlackPieceByte(b.m_aBoard[MakeSquare(f, r)]))
                continue;
            TChessboard lifted = b;
            bool bDefended = false;
            {
                // The king is lifted so that a line through its square reaches the target. With
                // the king on e1 in check from a rook on a1, a black piece on f1 is guarded by
                // that rook only once e1 is empty.
                const TPieceLiftGuard lift(lifted, king);
                bDefended = lifted.IsSquareAttackedByBlack(f, r);
            }
            if (!bDefended && !DoesWhiteCaptureLeavePieceEnPrise(b, king, MakeSquare(f, r)))
                return true;
        }
    return false;
}

// The listing rule of one black piece: 255 not listed, else its flag.
BYTE ClassifyBlackPieceEnPrise(const TChessboard& b, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const BYTE piece = b.m_aBoard[square];
    if (b.IsSquareAttackedByBlack(f, r)) {
        // A guarded black piece is listed only if it loses material even when White is retaken:
        // any piece against a pawn, or the queen against an unmarked attacker worth less than 6 by
        // PieceValue.
        if (CanWhitePawnCaptureOnSquare(b, f, r))
            return 1;
        if (piece == BLACK_QUEEN) {
            BYTE list[kMaxAttackListEntries];
            const int n = b.ListWhiteAttackersMarkPinnedWithXRays(f, r, list);
            for (int i = 0; i < n; ++i)
                if (list[i] < 64 && PieceValue(b.m_aBoard[list[i]]) < 6)
                    return 1;
        }
        return NO_SQUARE;
    }
    BYTE list[kMaxAttackListEntries];
    const int n = b.ListUnpinnedWhiteAttackers(f, r, list);
    if (n == 0)
        return NO_SQUARE;
    int cheapest = PieceValue(b.m_aBoard[list[0] & 63]);
    for (int i = 1; i < n; ++i)
        cheapest = std::min(cheapest, PieceValue(b.m_aBoard[list[i] & 63]));
    // The piece is unguarded here, so it is listed either way; the flag tells whether the cheapest
    // attacker is also worth less than it. A loose rook attacked by a queen alone gives 0, and by
    // a knight as well gives 1.
    return cheapest < PieceValue(piece) ? 1 : 0;
}

// How Black's attackers of a white man may win it.
struct TBlackAttack {
    BYTE attackers[kMaxAttackListEntries] = {};
    int count = 0;
    bool bWeaklyDefended = false;
};

TBlackAttack SurveyBlackAttack(const TChessboard& b, int square)
{
    TBlackAttack attack;
    const int f = SquareFile(square), r = SquareRank(square);
    attack.count = b.ListUnpinnedBlackAttackers(f, r, attack.attackers);
    BYTE defenders[kMaxAttackListEntries];
    const int n = b.ListUnpinnedWhiteAttackers(f, r, defenders);
    const bool bOnlyKing = n == 1 && b.m_aBoard[defenders[0] & 63] == WHITE_KING;
    // A king as sole defender cannot take back while a second black attacker covers the square.
    // One attacker against the king alone therefore leaves the man defended, and two make it
    // weakly defended.
    attack.bWeaklyDefended = n == 0 || (bOnlyKing && attack.count >= 2);
    return attack;
}

// Black wins the white man on the square with one of its attackers: `cheap`
// attackers always, the king while White does not cover the square, and
// `equal` attackers while the man is weakly defended. The attacker's square,
// or -1.
template <typename TCheap, typename TEqual>
int FindWinningBlackAttacker(const TChessboard& b, int square, TCheap cheap, TEqual equal)
{
    // The first attacker in list order that qualifies is returned, not the cheapest, and the
    // minor-piece check further down depends on which one that is.
    const TBlackAttack attack = SurveyBlackAttack(b, square);
    for (int i = 0; i < attack.count; ++i) {
        const int from = attack.attackers[i] & 63;
        const BYTE type = PieceType(b.m_aBoard[from]);
        if (cheap(type) || (equal(type) && attack.bWeaklyDefended))
            return from;
        if (type == TYPE_KING && !b.IsSquareAttackedByWhite(SquareFile(square), SquareRank(square)))
            return from;
    }
    return -1;
}

bool IsMinorPieceReturnSuppressed(const TChessboard& b, int attacker)
{
    // The threat is set aside only with Black to move, exactly one black queen, and another man as
    // the attacker. If White's last move hit that queen, Black has to attend to it first; a
    // capture by the queen itself would move her away, so it still counts.
    if (b.m_nBlackQueens != 1 || b.IsWhiteToMove() || b.m_aBoard[attacker] == BLACK_QUEEN)
        return false;
    return IsBlackQueenHitByLastWhiteMove(b);
}

} // namespace

bool IsAnyWhitePieceEnPrise(const TChessboard& board) { return IsAnyWhitePieceEnPriseSkipping(board, -1); }

bool IsAnyWhitePieceEnPriseExceptSquare(const TChessboard& board, int skipped)
{
    return IsAnyWhitePieceEnPriseSkipping(board, skipped);
}

bool DoesWhiteCaptureLeavePieceEnPrise(const TChessboard& board, int from, int to)
{
    // Bad arguments give false, the same answer as a capture that leaves nothing hanging, so
    // callers must pass a square that really holds a white man.
    if (from < 0 || from > 63 || to < 0 || to > 63 || !IsWhitePiece(board.m_aBoard[from]))
        return false;
    const bool bPromotes = board.m_aBoard[from] == WHITE_PAWN && SquareRank(to) == 7;
    // The capture is made on a copy: the position itself is never changed.
    TChessboard after = board;
    const TTemporaryMoveGuard capture(after, from, to, bPromotes ? TYPE_QUEEN : 0);
    // The new queen is left out of the test because it cost only a pawn if it is retaken; the
    // other white pieces are still examined.
    return bPromotes ? IsAnyWhitePieceEnPriseExceptSquare(after, to) : IsAnyWhitePieceEnPrise(after);
}

bool CanWhiteWinMaterialByCapture(const TChessboard& board)
{
    const signed char checker = board.m_chWhiteKingChecker;
    if (checker != NO_CHECKER) {
        if (CanKingWinPieceOutOfCheck(board))
            return true;
        // Against a double check only a king move helps, so the king's captures above were the
        // only chance. Against a single checker a capture has to land on its square, and here the
        // checker may also be a pawn.
        return checker != DOUBLE_CHECK && checker >= 0 && checker < 64 && DoesExchangeWin(board, checker);
    }
    for (int s = 0; s < 64; ++s)
        if (IsBlackPieceByte(board.m_aBoard[s]) && DoesExchangeWin(board, s))
            return true;
    return false;
}

BYTE ListBlackPiecesEnPrise(const TChessboard& board, BYTE* squares, BYTE* flags)
{
    BYTE count = 0;
    // Pieces come in rising square order and the scan stops at the limit, so each array passed in
    // must have room for kMaxBlackPiecesEnPrise entries. Either array may be null, and entries
    // with the same index belong together.
    for (int s = 0; s < 64 && count < kMaxBlackPiecesEnPrise; ++s) {
        if (!IsBlackPieceByte(board.m_aBoard[s]))
            continue;
        const BYTE flag = ClassifyBlackPieceEnPrise(board, s);
        if (flag == NO_SQUARE)
            continue;
        if (squares != nullptr)
            squares[count] = static_cast<BYTE>(s);
        if (flags != nullptr)
            flags[count] = flag;
        ++count;
    }
    return count;
}

bool IsAnyBlackPieceEnPrise(const TChessboard& board)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPieceByte(board.m_aBoard[s]))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        // An unguarded piece with any unpinned white attacker would be listed with flag 0 or 1, so
        // finding one attacker is enough here and the result agrees with the listing.
        if (!board.IsSquareAttackedByBlack(f, r)) {
            BYTE attacker = 0;
            if (board.FindUnpinnedWhiteAttacker(f, r, &attacker))
                return true;
        } else if (ClassifyBlackPieceEnPrise(board, s) != NO_SQUARE) {
            return true;
        }
    }
    return false;
}

BYTE FindWhitePieceEnPriseUnlessQueenHit(const TChessboard& board)
{
    const auto isPawn = [](BYTE t) { return t == TYPE_PAWN; };
    const auto belowQueen = [](BYTE t) { return t == TYPE_PAWN || t == TYPE_BISHOP || t == TYPE_ROOK || t == TYPE_KNIGHT; };
    const auto isQueen = [](BYTE t) { return t == TYPE_QUEEN; };
    const auto belowRook = [](BYTE t) { return t == TYPE_PAWN || t == TYPE_BISHOP || t == TYPE_KNIGHT; };
    const auto isHeavy = [](BYTE t) { return t == TYPE_ROOK || t == TYPE_QUEEN; };
    const auto isPiece = [](BYTE t) { return IsPieceType(t); };
    // The search runs from queen to rooks to bishops to knights and returns the first loss found,
    // so the most valuable kind comes first. The piece counts gate the scans and must agree with
    // the board, or a piece would be passed over.
    if (board.m_nWhiteQueens > 0)
        for (int s = 0; s < 64; ++s)
            if (board.m_aBoard[s] == WHITE_QUEEN && FindWinningBlackAttacker(board, s, belowQueen, isQueen) >= 0)
                return static_cast<BYTE>(s);
    if (board.m_nWhiteRooks > 0)
        for (int s = 0; s < 64; ++s)
            if (board.m_aBoard[s] == WHITE_ROOK && FindWinningBlackAttacker(board, s, belowRook, isHeavy) >= 0)
                return static_cast<BYTE>(s);
    for (const BYTE minor : {BYTE{WHITE_BISHOP}, BYTE{WHITE_KNIGHT}}) {
        if ((minor == WHITE_BISHOP ? board.m_nWhiteBishops : board.m_nWhiteKnights) == 0)
            continue;
        for (int s = 0; s < 64; ++s) {
            if (board.m_aBoard[s] != minor)
                continue;
            const int attacker = FindWinningBlackAttacker(board, s, isPawn, isPiece);
            // A suppressed threat does not end the scan, so a later bishop or knight can still be
            // returned.
            if (attacker >= 0 && !IsMinorPieceReturnSuppressed(board, attacker))
                return static_cast<BYTE>(s);
        }
    }
    return NO_SQUARE;
}

bool CanWhiteCaptureOnAllowedColour(const TChessboard& board)
{
    const BYTE mode = OneColourMode(board);
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (!IsBlackPiece(man) || PieceType(man) == TYPE_KING)
            continue;
        const bool bOdd = ((SquareFile(s) + SquareRank(s)) & 1) != 0;
        // The sum of file and rank is even on a1 and the other dark squares. Mode 1 keeps the odd
        // squares and mode 2 the even ones; e4, with 4 + 3 = 7, is examined in mode 1 and skipped
        // in mode 2. Other modes allow both colours.
        if ((mode == 1 && !bOdd) || (mode == 2 && bOdd))
            continue;
        if (CanWhiteCaptureOnSquare(board, SquareFile(s), SquareRank(s)))
            return true;
    }
    return false;
}

bool IsSquareAttackedByWhiteBesides(const TChessboard& board, int square, int other)
{
    BYTE list[kMaxAttackListEntries];
    const int n = board.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(square), SquareRank(square), list);
    // Two entries must include one from another square, so only a single entry is compared with
    // the excluded square. The mask removes the mark, so pinned attackers count as well.
    return n >= 2 || (n == 1 && (list[0] & 63) != other);
}

BYTE ClassifyWhiteCapturesOnListedSquares(const TChessboard& board, const TSquareList24& squares)
{
    BYTE result = 0;
    for (const BYTE s : squares) {
        if (s > 63 || !CanWhiteCaptureOnSquare(board, SquareFile(s), SquareRank(s)))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        // A capture on the board's edge ends the scan with 2, even if an inner capture was found
        // earlier. The result 1 therefore means that captures exist on inner squares only, and 0
        // that there are none.
        if (f == 0 || f == 7 || r == 0 || r == 7)
            return 2;
        result = 1;
    }
    return result;
}
