// Capture and safety tests of the position record (members declared in
// board/chessboard.h): who can take on a square, whether the man that just
// moved can be taken or won, whether a pawn can capture onto a square.
#include "board/attacks.h"
#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"

#include <algorithm>
#include <cstdlib>
#include "board/capture_safety.h"

namespace {

// The en passant part of Black's capture on s: s holds a white pawn that has
// just double-stepped there, and a black pawn beside it may take it without
// exposing its king.
bool CanBlackTakeEnPassantOn(const TChessboard& b, int s)
{
    // White's e2 (12) to e4 (28) fits, and a black pawn on d4 or f4 would land on e3 (20), which
    // is s - 8.
    if (b.IsWhiteToMove() || b.m_aBoard[s] != WHITE_PAWN || SquareRank(s) != 3 || b.m_LastMove.to != s ||
        b.m_LastMove.from != s - 16)
        return false;
    for (const int beside : {s - 1, s + 1}) {
        // Wide pawn test: a marked pawn takes en passant too.
        if (SquareRank(beside) != 3 || !IsBlackPawnByte(b.m_aBoard[beside]))
            continue;
        if (!b.DoesBlackEnPassantExposeKing(TMove{static_cast<BYTE>(beside), static_cast<BYTE>(s - 8), 0, 1}))
            return true;
    }
    return false;
}

// Black not in check (or the checker on s): the king, any unpinned man, or a
// pawn taking en passant can take on s.
bool CanBlackTakeWithoutCheck(const TChessboard& b, int s)
{
    const int f = SquareFile(s);
    const int r = SquareRank(s);
    // The king may take only what White does not protect. This comes first because the general
    // attacker search that follows leaves the king out.
    if (IsNextToBlackKing(b, s) && !b.IsSquareAttackedByWhite(f, r))
        return true;
    BYTE attacker = 0;
    if (b.FindUnpinnedBlackAttackerExceptKing(f, r, &attacker))
        return true;
    return CanBlackTakeEnPassantOn(b, s);
}

} // namespace

// The first square is the one attacked, the second holds the attacker. Pins and the side to move
// play no part, and the man on the target is ignored.
bool DoesPieceAttackSquare(const TChessboard& board, int target, int square)
{
    if (!IsSquare(target) || !IsSquare(square))
        return false;
    const BYTE piece = board.m_aBoard[square];
    const int df = SquareFile(target) - SquareFile(square);
    const int dr = SquareRank(target) - SquareRank(square);
    // Must run only for squares on a shared line or diagonal; otherwise the walk would miss the
    // target and leave the board. The && in each case ensures that. From a1 (0) to d4 (27) the
    // step is 9, so 9 and 18 must be empty.
    const auto clear = [&] {
        const int step = Sign(dr) * 8 + Sign(df);
        for (int s = square + step; s != target; s += step)
            if (board.m_aBoard[s] != PIECE_EMPTY)
                return false;
        return true;
    };
    // The inequality demands that exactly one difference is zero, so a square is not on a line
    // with itself.
    const bool bLine = (df == 0) != (dr == 0);
    const bool bDiagonal = df != 0 && std::abs(df) == std::abs(dr);
    switch (piece & TYPE_MASK) {
    case TYPE_KING: return KingDistance(target, square) < 2;
    case TYPE_PAWN: return std::abs(df) == 1 && dr == (IsWhitePiece(piece) ? 1 : -1);
    case TYPE_BISHOP: return bDiagonal && clear();
    case TYPE_ROOK: return bLine && clear();
    case TYPE_QUEEN: return (bLine || bDiagonal) && clear();
    // A product of 2 in size arises only from one step by two, the knight's jump.
    case TYPE_KNIGHT: return std::abs(df * dr) == 2;
    default: return false;
    }
}

// Refuses invalid squares and positions without a black king before reading anything else.
bool CanBlackTakeOnSquare(const TChessboard& board, int square)
{
    if (!IsSquare(square) || board.BlackKingSquare() < 0)
        return false;
    if (board.m_chBlackKingChecker == NO_CHECKER || board.m_chBlackKingChecker == square)
        return CanBlackTakeWithoutCheck(board, square);
    // With a check from elsewhere, only the king itself is considered as the capturer.
    if (!IsNextToBlackKing(board, square))
        return false;
    const int king = board.BlackKingSquare();
    // The king's own square is ignored so that a line running through it still counts. If a rook
    // on e1 checks the king on e7, taking on e8 stays on the rook's line and must be refused.
    return !board.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(square), SquareRank(square), king);
}

// Screens out cases before asking the general capture test: moves by king or pawn, much white
// material, and certain captures.
bool CanBlackCaptureLastMovedWhitePiece(const TChessboard& board)
{
    const int t = board.m_LastMove.to;
    const BYTE moved = board.m_aBoard[t];
    if (moved == WHITE_KING || moved == WHITE_PAWN || !IsWhitePiece(moved))
        return false;
    // Both limits must be exceeded. Queen, rook and two knights give 2 > 1 and 4 > 3, so the
    // answer is false; with one knight less the second sum is 3 and the test goes on.
    if (board.m_nWhiteQueens + board.m_nWhiteRooks > 1 && board.m_nWhiteKnights + board.m_nWhiteBishops + board.m_nWhiteQueens + board.m_nWhiteRooks > 3)
        return false;
    // The parent position shows what stood on the target before the move. Without a parent the
    // square is taken to have been empty, so neither capture rule applies.
    const BYTE before = board.m_pParent != nullptr ? board.m_pParent->m_aBoard[t] : static_cast<BYTE>(PIECE_EMPTY);
    // Depends on the order of the type codes: a taken man coded TYPE_BISHOP or higher ends the
    // test.
    if ((before & TYPE_MASK) >= TYPE_BISHOP)
        return false;
    if ((before & TYPE_MASK) == TYPE_PAWN && !board.m_LastMove.IsNull() && IsNextToBlackKing(board, t))
        return false;
    return CanBlackTakeOnSquare(board, t);
}

bool CanWhiteCaptureCheckingPiece(const TChessboard& board)
{
    const int checker = board.m_chWhiteKingChecker;
    const int king = board.WhiteKingSquare();
    // One capture cannot answer a double check. A checker other than the man just moved, as in a
    // discovered check, is refused as well.
    if (checker == NO_CHECKER || checker == DOUBLE_CHECK || checker != board.m_LastMove.to || king < 0)
        return false;
    if (KingDistance(checker, king) == 1) {
        // The king's square is emptied for this test, so a black line piece reaching through the
        // king still protects the checker. If the king cannot take, the other white men are tried
        // next.
        if (!board.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(checker), SquareRank(checker), king))
            return true;
    }
    BYTE attacker = 0;
    return board.FindUnpinnedWhiteAttackerExceptKing(SquareFile(checker), SquareRank(checker), &attacker);
}

bool CanBlackCaptureWhiteQueenOrRook(const TChessboard& board, BYTE skippedSquare)
{
    // Rooks are looked at only when White has no queen; with a queen on the board a hanging rook
    // goes unreported. With neither, the loop finds no match and the result is false.
    const BYTE target = board.m_nWhiteQueens != 0 ? WHITE_QUEEN : WHITE_ROOK;
    for (int square = 0; square < 64; ++square)
        if (board.m_aBoard[square] == target && square != skippedSquare && CanBlackTakeOnSquare(board, square))
            return true;
    return false;
}

bool CanBlackCaptureOnSquareIgnoringSquare(TChessboard& board, int file, int rank, int emptiedSquare)
{
    if (!OnBoard(file, rank) || !IsSquare(emptiedSquare))
        return false;
    // The guard is a named object so that it lives until the return value is computed. An unnamed
    // temporary would be gone before the capture test ran.
    TPieceLiftGuard lifted(board, emptiedSquare);
    return CanBlackTakeOnSquare(board, MakeSquare(file, rank));
}

bool CanBlackCaptureOnFirstRankBesidePawn(const TChessboard& board, int file)
{
    // The first black pawn, or the next one when the first stands on the file.
    int pawn = -1;
    bool bFirst = true;
    // Squares are scanned upwards, so the lowest pawn comes first. Only that first pawn can be
    // passed over for standing on the given file: with pawns on e2 and e3 and file 4, e2 is
    // skipped and e3 chosen.
    for (int square = 0; square < 64 && pawn < 0; ++square) {
        if ((board.m_aBoard[square] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
            continue;
        if (bFirst && SquareFile(square) == file)
            bFirst = false;
        else
            pawn = square;
    }
    // Squares 0 to 23 are the lowest three ranks, so a chosen pawn higher up ends the test.
    if (pawn < 0 || pawn >= 24)
        return false;
    for (int i = 0; i < 8; ++i) {
        // On the edge files this asks about files -1 and 8, so it relies on HoldsBlackPawn to
        // refuse them.
        if (!HoldsBlackPawn(board, i - 1, 2) && !HoldsBlackPawn(board, i + 1, 2))
            continue;
        BYTE attacker = 0;
        if (board.FindUnpinnedBlackAttackerExceptKing(i, 0, &attacker))
            return true;
    }
    return false;
}

// Asks whether a black man on the square could take a white man, other than the king, diagonally
// one rank below. The pin test therefore concerns the man on the square, not the white one.
bool IsSquareCoveredDiagonallyFromBelow(const TChessboard& board, int square)
{
    if (!IsSquare(square) || SquareRank(square) == 0)
        return false;
    const int x = SquareFile(square);
    const auto covered = [&](int below) {
        const BYTE piece = board.m_aBoard[below];
        return IsWhitePiece(piece) && piece != WHITE_KING && !IsBlackMoveBlockedByPin(board, square, below);
    };
    if (x > 0 && covered(square - 9))
        return true;
    return x < 7 && covered(square - 7);
}

// Unlike CanWhitePawnCaptureOn, this ignores checks against the white king and en passant, so the
// two can differ for the same square.
bool CanWhitePawnCaptureOnSquare(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank) || rank <= 1 || board.m_nWhitePawns == 0)
        return false;
    const int target = MakeSquare(file, rank);
    for (const int from : {target - 9, target - 7}) {
        // Discards wrapped squares: for a4 (24), 24 - 9 is h2 (15), seven files away, while 24 - 7
        // is b3 and stays.
        if (std::abs(SquareFile(from) - file) != 1)
            continue;
        if (board.m_aBoard[from] == WHITE_PAWN && !IsWhiteMoveBlockedByPin(board, from, target))
            return true;
    }
    return false;
}

// Pins and checks are not considered, so true means a capture pattern exists, not that the capture
// is legal.
bool HasWhitePawnCapture(const TChessboard& board)
{
    if (board.m_nWhitePawns == 0)
        return false;
    for (int square = 8; square < 56; ++square) {
        if (board.m_aBoard[square] != WHITE_PAWN)
            continue;
        const int f = SquareFile(square);
        // Adding 7 goes up and to the left, 9 up and to the right; the file tests stop both from
        // wrapping.
        if ((f > 0 && IsBlackPiece(board.m_aBoard[square + 7])) || (f < 7 && IsBlackPiece(board.m_aBoard[square + 9])))
            return true;
        // For a white pawn on d5 (35), Black's e7 (52) to e5 (36) matches, as 36 + 16 is 52.
        if (SquareRank(square) == 4)
            for (const int beside : {square - 1, square + 1})
                if (SquareRank(beside) == 4 && HoldsBlackPawn(board, SquareFile(beside), 4) && board.m_LastMove.to == beside &&
                    board.m_LastMove.from == beside + 16)
                    return true;
    }
    return false;
}

bool HasBlackPawnOnFile(const TChessboard& board, int file)
{
    if (board.m_nBlackPawns == 0 || file < 0 || file > 7)
        return false;
    for (int rank = 1; rank < 7; ++rank)
        if (HoldsBlackPawn(board, file, rank))
            return true;
    return false;
}

// Works on square numbers alone and never looks at the board. The low and high bytes of fromTo are
// the two ends of the move, and both differences must be multiples of the same step. For ends 0
// and 9 and square 18 they are 18 and 9, so the answer is true.
bool IsSquareOnDiagonalOfMove(const TChessboard& board, BYTE, int square, WORD fromTo)
{
    const auto a = static_cast<signed char>(square - (fromTo & 0xFF));
    const auto b = static_cast<signed char>(square - (fromTo >> 8));
    if (a % 9 == 0 && b % 9 == 0)
        return true;
    return a % 7 == 0 && b % 7 == 0;
}

// True means that the white man just moved stands to be lost: it can be taken and is not held well
// enough. False also covers a man that nothing attacks.
bool IsLastMovedWhitePieceSafe(const TChessboard& board)
{
    const int t = board.m_LastMove.to;
    const BYTE moved = board.m_aBoard[t];
    if (!IsWhitePiece(moved))
        return false;
    // A move that captured something is not judged further, since the exchange has already paid
    // for the man.
    if (!board.m_LastMove.IsNull() && board.m_pParent != nullptr && board.m_pParent->m_aBoard[t] != PIECE_EMPTY)
        return false;
    const int f = SquareFile(t);
    // En passant is examined apart because the pawn is taken by a move to the square behind it,
    // which the attack test on its own square does not show.
    if (moved == WHITE_PAWN && SquareRank(t) == 3 && board.m_LastMove.from == t - 16 && board.m_nBlackPawns != 0) {
        const int behind = t - 8;
        for (const int beside : {t - 1, t + 1}) {
            if (SquareRank(beside) != 3 || !HoldsBlackPawn(board, SquareFile(beside), 3) ||
                IsBlackMoveBlockedByPin(board, beside, behind))
                continue;
            const bool bPawnsOnBothSides = f > 0 && f < 7 && HoldsBlackPawn(board, f - 1, 3) && HoldsBlackPawn(board, f + 1, 3);
            // A white pawn able to retake behind makes this branch fail. Other white protection of
            // that square is enough only if Black does not have pawns on both sides.
            if (!CanWhitePawnCaptureOnSquare(board, f, 2) &&
                (!board.IsSquareAttackedByWhite(f, 2) || bPawnsOnBothSides))
                return true;
            break; // the left neighbour decides when it may take
        }
    }
    if (!IsNextToBlackKing(board, t) && !board.IsSquareAttackedByBlackExceptKing(f, SquareRank(t)))
        return false;
    BYTE defender = 0;
    const bool bDefended = board.FindUnpinnedWhiteAttackerExceptKing(f, SquareRank(t), &defender);
    const int whiteKing = board.WhiteKingSquare();
    const bool bKingNear = whiteKing >= 0 && KingDistance(whiteKing, t) == 1;
    if (!bDefended && !bKingNear)
        return true;
    // With both a defender and the king beside it, the man is considered held whatever the number
    // of attackers.
    if (bDefended && bKingNear)
        return false;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE count = board.ListUnpinnedBlackAttackersWithXRays(f, SquareRank(t), attackers);
    // Here the king is the sole protector, and a second attacker, direct or behind another,
    // overcomes it.
    if (!bDefended)
        return count > 1;
    if (count < 2)
        return false;
    int lowest = 100;
    for (BYTE i = 0; i < count; ++i)
        if (attackers[i] < 64)
            lowest = std::min(lowest, PieceValue(board.m_aBoard[attackers[i]]));
    // An example with values: a man worth 5 attacked by men worth 3 and 9 gives a lowest of 3, and
    // 5 >= 3 returns true. The start value 100 remains only when each listed attacker is marked,
    // and then the answer is false.
    return lowest != 100 && PieceValue(moved) >= lowest;
}

bool IsLastMovedPieceCapturable(const TChessboard& board)
{
    const int t = board.m_LastMove.to;
    if (board.m_LastMove.IsNull() || !IsSquare(t))
        return false;
    const BYTE moved = board.m_aBoard[t];
    const bool bCaptured = board.m_pParent != nullptr && board.m_pParent->m_aBoard[t] != PIECE_EMPTY;
    const int f = SquareFile(t);
    const int r = SquareRank(t);
    // With Black to move, the last man moved is White's; it counts as capturable when Black
    // attacks it and White does not protect it at all.
    if (!board.IsWhiteToMove()) {
        if (moved == WHITE_KING || bCaptured)
            return false;
        return !board.IsSquareAttackedByWhite(f, r) && board.IsSquareAttackedByBlack(f, r);
    }
    if (moved == BLACK_KING || bCaptured || board.WhiteKingSquare() < 0)
        return false;
    const int king = board.WhiteKingSquare();
    const int checker = board.m_chWhiteKingChecker;
    // In a double check only the king can move, so it must be next to the man and find it
    // unprotected.
    if (checker == DOUBLE_CHECK)
        return KingDistance(king, t) == 1 && !board.IsSquareAttackedByBlack(f, r);
    // When another man gives check, the result depends on whether White can take that checker. A
    // lone capturer needs it wholly undefended; with two or more, a defence by the black king
    // alone does not count.
    if (checker != NO_CHECKER && checker != t) {
        BYTE white[kMaxAttackListEntries];
        const BYTE n = board.ListUnpinnedWhiteAttackersExceptKing(SquareFile(checker), SquareRank(checker), white);
        BYTE defender = 0;
        if (n == 0)
            return false;
        if (n == 1)
            return !board.FindUnpinnedBlackAttacker(SquareFile(checker), SquareRank(checker), &defender);
        return !board.FindUnpinnedBlackAttackerExceptKing(SquareFile(checker), SquareRank(checker), &defender);
    }
    BYTE white[kMaxAttackListEntries];
    const BYTE w = board.ListUnpinnedWhiteAttackersWithXRays(f, r, white);
    int unmarked = 0;
    int onlyUnmarked = -1;
    for (BYTE i = 0; i < w; ++i)
        if (white[i] < 64) {
            ++unmarked;
            onlyUnmarked = white[i];
        }
    if (unmarked == 0)
        return false;
    // A king as sole attacker is stopped by a pinned defender too, because even a pinned man
    // guards against the king.
    if (unmarked == 1 && onlyUnmarked == king) {
        BYTE defender = 0;
        return !board.FindBlackAttackerMarkPinned(f, r, &defender);
    }
    BYTE black[kMaxAttackListEntries];
    const BYTE b = board.ListBlackAttackersOfSquareWithPins(f, r, black);
    int defenders = 0;
    int onlyDefender = -1;
    for (BYTE i = 0; i < b; ++i)
        if (black[i] < 64) {
            ++defenders;
            onlyDefender = black[i];
        }
    if (defenders == 0)
        return true;
    if (defenders >= 2)
        return false;
    // A lone defender saves the man unless it is the black king.
    return onlyDefender == board.BlackKingSquare();
}

namespace {

// The white pawn that has just made a double step onto s can be taken en
// passant by a black pawn beside it, the left one tried first.
bool CanBlackTakeDoubleStepOn(TChessboard& position, int s)
{
    const TMove& last = position.m_LastMove;
    if (position.m_aBoard[s] != WHITE_PAWN || last.to != s || SquareRank(s) != 3 || last.from + 16 != s ||
        (position.m_shPliesLeft & 1) != 0)
        return false;
    for (const int side : {-1, 1}) {
        const int file = SquareFile(s) + side;
        // Wide pawn test: a marked pawn takes en passant too.
        if (file < 0 || file > 7 || !IsBlackPawnByte(position.m_aBoard[s + side]))
            continue;
        const TMove capture{static_cast<BYTE>(s + side), static_cast<BYTE>(s - 8), 0, 0};
        if (position.DoesBlackEnPassantExposeKing(capture) == 0)
            return true;
    }
    return false;
}

} // namespace

// Unlike CanBlackTakeOnSquare, this does not check s, so callers must pass a valid square. A
// missing black king is tolerated: the other men are still tried.
bool CanBlackTakeOnSquareAtOnce(TChessboard& board, int s)
{
    const int king = board.BlackKingSquare();
    const int file = SquareFile(s), rank = SquareRank(s);
    const signed char checker = board.m_chBlackKingChecker;
    // In check from elsewhere only the king may take, with its own square ignored so that it
    // cannot hide behind itself.
    if (checker != NO_CHECKER && checker != s)
        return king >= 0 && KingDistance(king, s) == 1 && !board.IsSquareAttackedByWhiteIgnoringSquare(file, rank, king);
    if (king >= 0 && KingDistance(king, s) == 1 && !board.IsSquareAttackedByWhite(file, rank))
        return true;
    BYTE attacker = 0;
    if (board.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker))
        return true;
    return CanBlackTakeDoubleStepOn(board, s);
}

// Says only that Black has no immediate capture; the worth of an exchange is not weighed. It needs
// a last move whose target is a real square.
bool IsMovedWhiteManSafe(TChessboard& q) { return !CanBlackTakeOnSquareAtOnce(q, q.m_LastMove.to); }
