/*
 * Generates White's moves for one man or onto one square, writing records into the caller's buffer
 * and returning their count. The two dispatchers read the man on a square and hand it to its
 * generator; sliders, knights and kings run through the shared movegen templates, while pawns have
 * their own helpers. The pawn generators look at m_chWhiteKingChecker first and switch to the
 * in-check helper when it is set, so that field must match the board. The generators onto a square
 * work the other way round and search from the target for men that reach it.
 */
#include "board/movegen_white.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/castling_en_passant.h"
#include "board/movegen_steps.h"
#include "board/pin_rule.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"

namespace {

inline bool IsBlack(BYTE piece) { return (piece & COLOR_BLACK) != 0; }

// Both line tests also hold when a and b are the same square, so callers rule that case out first.
inline bool OnSameFileOrRank(int a, int b) { return SquareFile(a) == SquareFile(b) || SquareRank(a) == SquareRank(b); }
inline bool OnSameDiagonal(int a, int b)
{
    return std::abs(SquareFile(a) - SquareFile(b)) == std::abs(SquareRank(a) - SquareRank(b));
}

// Captures onto s by white pawns, with the promotion order of the square generators.
void EmitPawnCapturesOntoSquare(const TChessboard& pos, int s, TMove* out, BYTE& n)
{
    // A white pawn captures from one rank below and none stands on rank 0, so targets on ranks 0
    // and 1 are dropped at once.
    if (SquareRank(s) < 2 || pos.m_nWhitePawns == 0)
        return;
    // -1 marks a neighbour file that is off the board. For s = 35 (file 3, rank 4) the candidates
    // are 26 and 28. What stands on s is not tested, so the caller must pass a square where a
    // capture makes sense.
    const int fromSquares[2] = {SquareFile(s) != 0 ? s - 9 : -1, SquareFile(s) != 7 ? s - 7 : -1};
    for (int from : fromSquares) {
        if (from < 0 || pos.m_aBoard[from] != WHITE_PAWN)
            continue;
        if (SquareRank(s) == 7) {
            EmitMove(out, n, from, s, TYPE_QUEEN);
            EmitMove(out, n, from, s, TYPE_KNIGHT);
            EmitMove(out, n, from, s, TYPE_ROOK);
            EmitMove(out, n, from, s, TYPE_BISHOP);
        } else {
            EmitMove(out, n, from, s);
        }
    }
    // Wide pawn test: a marked pawn that has just double-stepped is taken en passant too.
    if (SquareRank(s) == 4 && IsBlackPawnByte(pos.m_aBoard[s]) && pos.m_pParent != nullptr &&
        pos.m_LastMove.from == s + 16 && pos.m_LastMove.to == s) {
        // The en passant record lands behind the taken pawn, not on s: after 51 to 35, a white
        // pawn on 34 yields 34 to 43. The file tests keep s - 1 and s + 1 from wrapping onto
        // another rank.
        if (SquareFile(s) != 0 && pos.m_aBoard[s - 1] == WHITE_PAWN)
            EmitMove(out, n, s - 1, s + 8);
        if (SquareFile(s) != 7 && pos.m_aBoard[s + 1] == WHITE_PAWN)
            EmitMove(out, n, s + 1, s + 8);
    }
}

} // namespace

// Chooses by the exact byte on the square, so an empty square or a black man yields 0 records.
BYTE TChessboard::GenerateWhitePieceMoves(int square, TMove* out) const
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    switch (m_aBoard[square]) {
    case WHITE_KING: return GenerateWhiteKingMoves(file, rank, out);
    case WHITE_PAWN: return GenerateWhitePawnMoves(file, rank, out);
    case WHITE_BISHOP: return GenerateWhiteBishopMoves(square, out);
    case WHITE_ROOK: return GenerateWhiteRookMoves(square, out);
    case WHITE_KNIGHT: return GenerateWhiteKnightMoves(file, rank, out);
    case WHITE_QUEEN: {
        // The queen's two halves share the buffer: bishop records start at out + n, right behind
        // the rook records, and the counts are added.
        const BYTE n = GenerateWhiteRookMoves(square, out);
        return static_cast<BYTE>(n + GenerateWhiteBishopMoves(square, out + n));
    }
    default: return 0;
    }
}

// Mirrors GenerateWhitePieceMoves case by case, so a change to the dispatch there usually needs
// its twin here.
BYTE TChessboard::GenerateWhitePieceCaptures(int square, TMove* out) const
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    switch (m_aBoard[square]) {
    case WHITE_KING: return GenerateWhiteKingCaptures(file, rank, out);
    case WHITE_PAWN: return GenerateWhitePawnCaptures(file, rank, out);
    case WHITE_BISHOP: return GenerateWhiteBishopCaptures(square, out);
    case WHITE_ROOK: return GenerateWhiteRookCaptures(square, out);
    case WHITE_KNIGHT: return GenerateWhiteKnightCaptures(file, rank, out);
    case WHITE_QUEEN: {
        const BYTE n = GenerateWhiteRookCaptures(square, out);
        return static_cast<BYTE>(n + GenerateWhiteBishopCaptures(square, out + n));
    }
    default: return 0;
    }
}

// The template arguments are the colour (true for White) and captures only; with false the slide
// also writes the empty squares it crosses.
BYTE TChessboard::GenerateWhiteRookMoves(int square, TMove* out) const
{
    return movegen::SlideRookLines<true, false>(m_aBoard, square, out);
}

BYTE TChessboard::GenerateWhiteBishopMoves(int square, TMove* out) const
{
    return movegen::SlideBishopLines<true, false>(m_aBoard, square, out);
}

BYTE TChessboard::GenerateWhiteRookCaptures(int square, TMove* out) const
{
    return movegen::SlideRookLines<true, true>(m_aBoard, square, out);
}

BYTE TChessboard::GenerateWhiteBishopCaptures(int square, TMove* out) const
{
    return movegen::SlideBishopLines<true, true>(m_aBoard, square, out);
}

BYTE TChessboard::GenerateWhiteKnightMoves(int file, int rank, TMove* out) const
{
    BYTE n = 0;
    movegen::Leap<true, false>(m_aBoard, MakeSquare(file, rank), movegen::kKnightTargets, out, n);
    return n;
}

BYTE TChessboard::GenerateWhiteKnightCaptures(int file, int rank, TMove* out) const
{
    BYTE n = 0;
    movegen::Leap<true, true>(m_aBoard, MakeSquare(file, rank), movegen::kKnightTargets, out, n);
    return n;
}

// Castling never captures, so this form has no castling part. Target squares that Black attacks
// are not sorted out.
BYTE TChessboard::GenerateWhiteKingCaptures(int file, int rank, TMove* out) const
{
    BYTE n = 0;
    movegen::Leap<true, true>(m_aBoard, MakeSquare(file, rank), movegen::kKingTargets, out, n);
    return n;
}

BYTE TChessboard::GenerateWhiteKingMoves(int file, int rank, TMove* out) const
{
    const int from = MakeSquare(file, rank);
    BYTE n = 0;
    movegen::Leap<true, false>(m_aBoard, MakeSquare(file, rank), movegen::kKingTargets, out, n);

    // Castling is asked about only with the king on its home square. It is written as a two-square
    // king step, after the ordinary steps.
    if (from != kWhiteKingHome)
        return n;
    if (CanCastle<true>(*this, true))
        EmitMove(out, n, kWhiteKingHome, kWhiteKingHome + 2);
    if (CanCastle<true>(*this, false))
        EmitMove(out, n, kWhiteKingHome, kWhiteKingHome - 2);
    return n;
}

namespace {

// Serves both the full and the capture-only generator while the king is not in check. The caller
// must have excluded rank 7, where from + 8 + df would run off the board.
void EmitWhitePawnCaptures(const TChessboard& pos, int file, int rank, TMove* out, BYTE& n)
{
    const int from = MakeSquare(file, rank);
    for (int df = -1; df <= 1; df += 2) {
        // Without the file test a pawn on 24 (file 0) would seem to attack 24 + 8 - 1 = 31, which
        // is file 7 of its own rank.
        const int f = file + df;
        if (f < 0 || f > 7)
            continue;
        const int to = from + 8 + df;
        if (IsBlack(pos.m_aBoard[to])) {
            if (rank == 6)
                EmitPromotions(out, n, from, to);
            else
                EmitMove(out, n, from, to);
        }
        // The square an enemy pawn has just passed over is empty, so the capture test above misses
        // it. Only a pawn on rank 4 can stand beside such a pawn.
        if (rank == 4 && CanWhitePawnTakeEnPassantTowards(pos, f))
            EmitMove(out, n, from, to);
    }
}

// The pawn answers to a check: capture of the checker, a block on the
// checking line, the en passant capture of a checking pawn.
BYTE WhitePawnMovesInCheck(const TChessboard& pos, int file, int rank, TMove* out, bool bBlocks)
{
    // In a double check only a king move helps, so a pawn gets no records.
    const int checker = pos.m_chWhiteKingChecker;
    if (checker < 0 || checker == DOUBLE_CHECK || rank > 6)
        return 0;
    const int from = MakeSquare(file, rank);
    BYTE n = 0;
    const int cf = SquareFile(checker);
    const int cr = SquareRank(checker);
    if (cr == rank + 1 && std::abs(cf - file) == 1 && !IsWhiteMoveBlockedByPin(pos, from, checker)) {
        if (cr == 7)
            EmitPromotions(out, n, from, checker);
        else
            EmitMove(out, n, from, checker);
    }
    const BYTE checkerPiece = pos.m_aBoard[checker];
    const int king = pos.WhiteKingSquare();
    // bBlocks is false for the capture-only form, as a block is a quiet push. A check along a file
    // needs no look: a pawn could only be pushed into that line from a square already on it. The
    // pin test on from + 8 also serves the double step, which stays on the same file.
    if (bBlocks && (checkerPiece & (TYPE_BISHOP | TYPE_ROOK)) != 0 && PieceType(checkerPiece) != TYPE_KNIGHT &&
        cf != SquareFile(king) && pos.m_aBoard[from + 8] == PIECE_EMPTY &&
        !IsWhiteMoveBlockedByPin(pos, from, from + 8)) {
        // step leads from the checker towards the king. Checker 31 (file 7, rank 3) and king 4
        // (file 4, rank 0) give -8 - 1 = -9, so the line between them is 22 and 13, and a pawn on
        // 14 blocks with 14 to 22.
        const int step = Sign(SquareRank(king) - cr) * 8 + Sign(SquareFile(king) - cf);
        for (int sq = checker + step; sq != king; sq += step) {
            if (SquareFile(sq) != file)
                continue;
            if (sq == from + 8) {
                if (rank == 6)
                    EmitPromotions(out, n, from, sq);
                else
                    EmitMove(out, n, from, sq);
            } else if (rank == 1 && sq == from + 16 && pos.m_aBoard[sq] == PIECE_EMPTY) {
                EmitMove(out, n, from, sq);
            }
            // The line is not a file, so it crosses the pawn's file at most once and the walk can
            // end here.
            break;
        }
    }
    // Wide pawn test: a marked checking pawn is taken en passant too.
    if (rank == 4 && cr == 4 && std::abs(cf - file) == 1 && IsBlackPawnByte(checkerPiece) && CanWhitePawnTakeEnPassantTowards(pos, cf)) {
        // The pin is asked on a copy with the pawn taken en passant gone.
        if (!IsWhiteMoveBlockedByPin(CopyWithSquareEmptied(pos, checker), from, checker + 8))
            EmitMove(out, n, from, checker + 8);
    }
    return n;
}

} // namespace

BYTE TChessboard::GenerateWhitePawnMoves(int file, int rank, TMove* out) const
{
    // In check the pawn may only answer the check, and pins are tested in that branch. The pushes
    // and plain captures written below are not tested for pins.
    if (m_chWhiteKingChecker != NO_CHECKER)
        return GenerateWhitePawnMovesInCheck(file, rank, out);
    // From rank 7, from + 8 would lie past the last square, 63.
    if (rank > 6)
        return 0;
    const int from = MakeSquare(file, rank);
    BYTE n = 0;
    if (m_aBoard[from + 8] == PIECE_EMPTY) {
        if (rank == 6) {
            EmitPromotions(out, n, from, from + 8);
        } else {
            EmitMove(out, n, from, from + 8);
            // Nested in the empty test of the single step, because a pawn cannot jump over a man.
            if (rank == 1 && m_aBoard[from + 16] == PIECE_EMPTY)
                EmitMove(out, n, from, from + 16);
        }
    }
    EmitWhitePawnCaptures(*this, file, rank, out, n);
    return n;
}

// A promotion by a plain push is no capture and is not written here.
BYTE TChessboard::GenerateWhitePawnCaptures(int file, int rank, TMove* out) const
{
    if (m_chWhiteKingChecker != NO_CHECKER)
        return GenerateWhitePawnCapturesInCheck(file, rank, out);
    if (rank > 6)
        return 0;
    BYTE n = 0;
    EmitWhitePawnCaptures(*this, file, rank, out, n);
    return n;
}

BYTE TChessboard::GenerateWhitePawnMovesInCheck(int file, int rank, TMove* out) const
{
    return WhitePawnMovesInCheck(*this, file, rank, out, true);
}

BYTE TChessboard::GenerateWhitePawnCapturesInCheck(int file, int rank, TMove* out) const
{
    return WhitePawnMovesInCheck(*this, file, rank, out, false);
}

// Works from the piece squares instead of the board, so the lists must match the position: a
// listed square is not compared with the man on it. It looks at no more than two knights, two
// rooks, two bishops and one queen.
BYTE TChessboard::GenerateWhiteMovesToSquareFromPieceLists(TMove* out, int square) const
{
    BYTE n = 0;
    EmitPawnCapturesOntoSquare(*this, square, out, n);
    const int sf = SquareFile(square);
    const int sr = SquareRank(square);
    for (int i = 0; i < 2 && i < m_nWhiteKnights; ++i) {
        const int k = m_aWhiteKnightSquares[i];
        // A product of 2 arises only from the distances 1 and 2, in either order, which is a
        // knight's jump.
        if (std::abs(SquareFile(k) - sf) * std::abs(SquareRank(k) - sr) == 2)
            EmitMove(out, n, k, square);
    }
    if (m_nWhiteQueens != 0) {
        const int q = m_byWhiteQueenSquare;
        // Entries of 64 and above are passed over before they can index the board.
        if (q < 64 && q != square && (OnSameFileOrRank(q, square) || OnSameDiagonal(q, square)) &&
            IsPathClear(m_aBoard, q, square))
            EmitMove(out, n, q, square);
    }
    for (int i = 0; i < 2 && i < m_nWhiteRooks; ++i) {
        const int r = m_aWhiteRookSquares[i];
        if (r < 64 && r != square && OnSameFileOrRank(r, square) && IsPathClear(m_aBoard, r, square))
            EmitMove(out, n, r, square);
    }
    for (int i = 0; i < 2 && i < m_nWhiteBishops; ++i) {
        const int b = m_aWhiteBishopSquares[i];
        if (b < 64 && b != square && OnSameDiagonal(b, square) && IsPathClear(m_aBoard, b, square))
            EmitMove(out, n, b, square);
    }
    const int king = WhiteKingSquare();
    // Whether Black attacks the square is not asked, so an illegal king step can be written.
    if (king >= 0 && KingDistance(king, square) == 1)
        EmitMove(out, n, king, square);
    return n;
}

// Reads the men from the board, so it needs the man counts and the king square but not the other
// piece squares, and it finds more than two men of a kind. The order differs from the list form:
// bishop lines come before rook lines, where the list form takes queen, rooks, bishops.
BYTE TChessboard::GenerateWhiteMovesToSquareByScan(TMove* out, int square) const
{
    BYTE n = 0;
    EmitPawnCapturesOntoSquare(*this, square, out, n);
    const int sf = SquareFile(square);
    const int sr = SquareRank(square);
    if (m_nWhiteKnights != 0)
        for (const auto& j : movegen::kKnightJumps) {
            const int f = sf + j[0];
            const int r = sr + j[1];
            if (f >= 0 && f < 8 && r >= 0 && r < 8 && m_aBoard[MakeSquare(f, r)] == WHITE_KNIGHT)
                EmitMove(out, n, MakeSquare(f, r), square);
        }
    // Walks one ray outward from the target. Only the first man met can reach the target, since he
    // hides those behind him. The kind is tested as a bit, so that a queen can match on both kinds
    // of line.
    auto scan = [&](int df, int dr, BYTE kind) {
        int f = sf + df;
        int r = sr + dr;
        for (; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
            const BYTE p = m_aBoard[MakeSquare(f, r)];
            if (p == PIECE_EMPTY)
                continue;
            if ((p & (COLOR_WHITE | kind)) == (COLOR_WHITE | kind) && PieceType(p) != TYPE_KNIGHT)
                EmitMove(out, n, MakeSquare(f, r), square);
            return;
        }
    };
    // Queens count in both guards because they use both kinds of line; with neither man on the
    // board the four rays are skipped.
    if (m_nWhiteBishops + m_nWhiteQueens != 0) {
        scan(1, 1, TYPE_BISHOP);
        scan(1, -1, TYPE_BISHOP);
        scan(-1, -1, TYPE_BISHOP);
        scan(-1, 1, TYPE_BISHOP);
    }
    if (m_nWhiteRooks + m_nWhiteQueens != 0) {
        scan(1, 0, TYPE_ROOK);
        scan(-1, 0, TYPE_ROOK);
        scan(0, 1, TYPE_ROOK);
        scan(0, -1, TYPE_ROOK);
    }
    const int king = WhiteKingSquare();
    if (king >= 0 && KingDistance(king, square) == 1)
        EmitMove(out, n, king, square);
    return n;
}

BYTE TChessboard::GenerateLegalWhiteMovesOntoSquare(int square, TMove* out) const
{
    const int king = WhiteKingSquare();
    BYTE n = 0;
    if (king < 0)
        return 0;
    // Other men may answer a check here only by taking the checker on the square itself. When the
    // check comes from elsewhere, the king's own step is all that is considered.
    if (m_chWhiteKingChecker != NO_CHECKER && m_chWhiteKingChecker != square) {
        if (KingDistance(king, square) != 1)
            return 0;
        // The king's old square is read as empty, as the king would otherwise hide the squares
        // behind him: a rook on 0 checking a king on 4 also covers 5.
        if (!IsSquareAttackedByBlackWithSquareEmptied(SquareFile(square), SquareRank(square), king))
            EmitMove(out, n, king, square);
        return n;
    }
    BYTE attackers[kMaxAttackListEntries];
    const BYTE count = ListUnpinnedWhiteAttackers(SquareFile(square), SquareRank(square), attackers);
    for (BYTE i = 0; i < count; ++i) {
        // The low six bits of an entry are the square; the bits above them must not reach the
        // board index.
        const int from = attackers[i] & 63;
        // A king cannot be pinned, so his entry skips the pin test.
        if (from == king) {
            EmitMove(out, n, from, square);
            continue;
        }
        if (IsWhiteMoveBlockedByPin(*this, from, square))
            continue;
        // Each man gets a single record: a promoting pawn is written with the knight alone, not
        // with all four pieces.
        const bool bPromotion = m_aBoard[from] == WHITE_PAWN && SquareRank(square) == 7;
        EmitMove(out, n, from, square, bPromotion ? TYPE_KNIGHT : 0);
    }
    return n;
}
