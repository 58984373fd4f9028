#include "board/move_marks.h"
#include "board/movegen_partial.h"

#include <cstdlib>

#include "board/attacks.h"
#include "board/castling_en_passant.h"
#include "board/legality.h"
#include "board/movegen_steps.h"
#include "board/square_geometry.h"

namespace {


// The first man met walking from (file, rank), exclusive, in the direction,
// reading the squares a and b as empty; -1 at the edge.
int FirstHeldSquareFromSkipping(const BYTE* board, int file, int rank, int df, int dr, int emptyA = -1, int emptyB = -1)
{
    for (int f = file + df, r = rank + dr; OnBoard(f, r); f += df, r += dr) {
        const int sq = MakeSquare(f, r);
        if (sq != emptyA && sq != emptyB && board[sq] != PIECE_EMPTY)
            return sq;
    }
    return -1;
}

bool AreOnOneLine(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
    return a != b && (df == 0 || dr == 0 || df == dr || df == -dr);
}
bool AreOnOneDiagonal(int a, int b)
{
    const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
    return a != b && (df == dr || df == -dr);
}

// The four promotions in the order queen, rook, bishop, knight.
void AddPromotions(TBoundedMoves& out, int from, int to)
{
    for (BYTE type : {TYPE_QUEEN, TYPE_ROOK, TYPE_BISHOP, TYPE_KNIGHT})
        out.Add(from, to, type);
}

// King steps off the line joining the king (file, rank) to the enemy king
// (ef, er) onto squares without a man of its own colour.
void KingStepsLeavingLine(const TChessboard& pos, int file, int rank, int ef, int er, BYTE ownColour, TBoundedMoves& out)
{
    const int from = MakeSquare(file, rank);
    const bool onFileOrRank = file == ef || rank == er;
    for (const auto& s : movegen::kKingSteps) {
        const int tf = file + s[0], tr = rank + s[1];
        if (!OnBoard(tf, tr) || (pos.m_aBoard[MakeSquare(tf, tr)] & ownColour) != 0)
            continue;
        const bool leaves = onFileOrRank ? (tf != ef && tr != er) : std::abs(ef - tf) != std::abs(er - tr);
        if (leaves)
            out.Add(from, MakeSquare(tf, tr));
    }
}

} // namespace

// Walking from the king k through s (on one of its lines), with the squares
// a and b read as empty: every square between k and s is empty, and the first
// man beyond s is a white slider of that line's kind.
bool IsWhiteSliderBehind(const BYTE* board, int k, int s, int emptyA, int emptyB)
{
    const int df = Sign(SquareFile(s) - SquareFile(k));
    const int dr = Sign(SquareRank(s) - SquareRank(k));
    const int step = dr * 8 + df;
    for (int sq = k + step; sq != s; sq += step)
        if (sq != emptyA && sq != emptyB && board[sq] != PIECE_EMPTY)
            return false;
    const int beyond = FirstHeldSquareFromSkipping(board, SquareFile(s), SquareRank(s), df, dr, emptyA, emptyB);
    if (beyond < 0)
        return false;
    const BYTE mask = static_cast<BYTE>(COLOR_WHITE | ((df == 0 || dr == 0) ? TYPE_ROOK : TYPE_BISHOP));
    return (board[beyond] & mask) == mask;
}


BYTE IsMoveAlongDirection(const TMove& move, int dfile, int drank)
{
    const int df = SquareFile(move.to) - SquareFile(move.from);
    const int dr = SquareRank(move.to) - SquareRank(move.from);
    if ((df == 0 && dr == 0) || !(df == 0 || dr == 0 || df == dr || df == -dr))
        return 0;
    const int sf = Sign(df), sr = Sign(dr);
    return ((sf == dfile && sr == drank) || (sf == -dfile && sr == -drank)) ? 1 : 0;
}

BYTE CountMarkedMoves(BYTE count, const TMove* moves)
{
    BYTE marked = 0;
    for (BYTE i = 0; i < count; ++i)
        if ((moves[i].flags & kMoveMarkedForcing) != 0 && moves[i].key != 0)
            ++marked;
    return marked;
}

BYTE TChessboard::GenerateWhitePawnMovesLeavingLine(int file, int rank, TMove* out) const
{
    if (m_chWhiteKingChecker != NO_CHECKER)
        return GenerateWhitePawnMovesInCheck(file, rank, out);
    if (rank < 1 || rank > 6)
        return 0;
    const int bf = m_byBlackKingFile, br = m_byBlackKingRank;
    const bool hasKing = bf <= 7;
    const int from = MakeSquare(file, rank);
    TBoundedMoves moves{out, kMaxMovesPerMan};
    // A push would stay on the black king's file.
    if (!(hasKing && file == bf) && m_aBoard[from + 8] == PIECE_EMPTY) {
        if (rank == 6) {
            AddPromotions(moves, from, from + 8);
        } else {
            moves.Add(from, from + 8);
            if (rank == 1 && m_aBoard[from + 16] == PIECE_EMPTY)
                moves.Add(from, from + 16);
        }
    }
    // On a diagonal of the black king, a capture along it stays on the line.
    const bool onDiagonal = hasKing && file != bf && rank != br;
    for (int x = file - 1; x <= file + 1; x += 2) {
        if (x < 0 || x > 7 || (onDiagonal && std::abs(bf - x) == std::abs(br - (rank + 1))))
            continue;
        const int to = MakeSquare(x, rank + 1);
        if (IsBlackPiece(m_aBoard[to])) {
            if (rank == 6)
                AddPromotions(moves, from, to);
            else
                moves.Add(from, to);
        }
        if (rank == 4 && CanWhitePawnTakeEnPassantTowards(*this, x))
            moves.Add(from, to);
    }
    return moves.n;
}

BYTE TChessboard::GenerateBlackPawnMovesLeavingLine(int file, int rank, TMove* out) const
{
    // Black has no pawn generator of its own for a check: the legality
    // filter or the make-move sorts out the moves that leave the king in check.
    if (rank < 1 || rank > 6)
        return 0;
    const int wf = m_byWhiteKingFile, wr = m_byWhiteKingRank;
    const bool hasKing = wf <= 7;
    const int from = MakeSquare(file, rank);
    TBoundedMoves moves{out, kMaxMovesPerMan};
    // Only an unmarked pawn advances straight.
    if (m_aBoard[from] == BLACK_PAWN && !(hasKing && file == wf) && m_aBoard[from - 8] == PIECE_EMPTY) {
        if (rank == 1) {
            AddPromotions(moves, from, from - 8);
        } else {
            moves.Add(from, from - 8);
            if (rank == 6 && m_aBoard[from - 16] == PIECE_EMPTY)
                moves.Add(from, from - 16);
        }
    }
    const bool onDiagonal = hasKing && file != wf && rank != wr;
    for (int x = file - 1; x <= file + 1; x += 2) {
        if (x < 0 || x > 7 || (onDiagonal && std::abs(wf - x) == std::abs(wr - (rank - 1))))
            continue;
        const int to = MakeSquare(x, rank - 1);
        if (IsWhitePiece(m_aBoard[to])) {
            if (rank == 1)
                AddPromotions(moves, from, to);
            else
                moves.Add(from, to);
        }
        if (rank == 3 && CanBlackPawnTakeEnPassantTowards(*this, x))
            moves.Add(from, to);
    }
    return moves.n;
}

BYTE TChessboard::GenerateWhiteKingMovesLeavingLine(int file, int rank, TMove* out) const
{
    const int bf = m_byBlackKingFile, br = m_byBlackKingRank;
    if (bf > 7 || !OnBoard(file, rank))
        return 0;
    TBoundedMoves moves{out, kMaxMovesPerMan};
    KingStepsLeavingLine(*this, file, rank, bf, br, COLOR_WHITE, moves);
    // Castling uncovers a line only along the first rank, open up to the black king.
    if (MakeSquare(file, rank) == kWhiteKingHome && br == 0 && IsPathClear(m_aBoard, MakeSquare(bf, 0), kWhiteKingHome)) {
        if (CanWhiteCastle(true))
            moves.Add(kWhiteKingHome, 6);
        if (CanWhiteCastle(false))
            moves.Add(kWhiteKingHome, 2);
    }
    return moves.n;
}

BYTE TChessboard::GenerateBlackKingMovesLeavingLine(int file, int rank, TMove* out) const
{
    const int wf = m_byWhiteKingFile, wr = m_byWhiteKingRank;
    if (wf > 7 || !OnBoard(file, rank))
        return 0;
    TBoundedMoves moves{out, kMaxMovesPerMan};
    KingStepsLeavingLine(*this, file, rank, wf, wr, COLOR_BLACK, moves);
    if (MakeSquare(file, rank) == kBlackKingHome && wr == 7 && IsPathClear(m_aBoard, MakeSquare(wf, 7), kBlackKingHome)) {
        if (CanBlackCastle(true))
            moves.Add(kBlackKingHome, 62);
        if (CanBlackCastle(false))
            moves.Add(kBlackKingHome, 58);
    }
    return moves.n;
}

BYTE TChessboard::GeneratePromotionsAttackingSquare(int pawnFile, int pawnRank, int promotionFile, int promotionRank,
                                                    int targetFile, int targetRank, TMove* out) const
{
    const int p = MakeSquare(pawnFile, pawnRank);
    const int q = MakeSquare(promotionFile, promotionRank);
    const int df = targetFile - promotionFile, dr = targetRank - promotionRank;
    TBoundedMoves moves{out, kMaxMovesPerMan};
    if (df * dr == 2 || df * dr == -2) {
        moves.Add(p, q, TYPE_KNIGHT);
        return moves.n;
    }
    const bool line = df == 0 || dr == 0;
    if (!line && df != dr && df != -dr)
        return 0;
    // The pawn's own square is empty once it has promoted.
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = promotionFile + sf, r = promotionRank + sr; f != targetFile || r != targetRank; f += sf, r += sr) {
        const int sq = MakeSquare(f, r);
        if (sq != p && m_aBoard[sq] != PIECE_EMPTY)
            return 0;
    }
    moves.Add(p, q, TYPE_QUEEN);
    moves.Add(p, q, line ? TYPE_ROOK : TYPE_BISHOP);
    return moves.n;
}

BYTE TChessboard::IsWhiteMoveLegalFast(const TMove& move) const
{
    const BYTE piece = m_aBoard[move.from];
    const int df = SquareFile(move.to) - SquareFile(move.from);
    const int dr = SquareRank(move.to) - SquareRank(move.from);
    if (piece == WHITE_KING) {
        if (df < -1 || df > 1 || dr < -1 || dr > 1)
            return 255; // castling: the caller tests it in full
        return IsSquareAttackedByBlack(SquareFile(move.to), SquareRank(move.to)) ? 0 : 1;
    }
    if (piece == WHITE_PAWN && df != 0 && m_aBoard[move.to] == PIECE_EMPTY)
        return 255; // en passant: the taken pawn may uncover the king
    return IsWhiteMoveBlockedByPin(*this, move.from, move.to) ? 0 : 1;
}

BYTE TChessboard::CanBlackTakeMovedWhiteMan(const TMove& move) const
{
    const int from = move.from, to = move.to;
    const int tf = SquareFile(to), tr = SquareRank(to);
    const BYTE moving = m_aBoard[from];
    // The moving man's square reads as empty: a line through it stays open.
    const bool bTakenByMan = IsSquareAttackedByBlackExceptKingWithSquareEmptied(tf, tr, from);
    const bool kingNear = m_byBlackKingFile <= 7 && AreWithinOneStep(m_byBlackKingFile, m_byBlackKingRank, tf, tr);
    if (!bTakenByMan) {
        if (!kingNear)
            return 0;
        if (moving != WHITE_KING && IsSquareAttackedByWhiteIgnoringSquare(tf, tr, from))
            return 0;
    }
    if (kingNear)
        return 1;
    if (moving == WHITE_PAWN && SquareFile(from) != tf && m_aBoard[to] == PIECE_EMPTY)
        return DoesWhitePawnMoveDiscoverCheck(move) ? 0 : 1;
    // A move that uncovers a check keeps Black busy with the check.
    const int k = BlackKingSquare();
    if (k < 0 || !AreOnOneLine(from, k))
        return 1;
    const int df = Sign(SquareFile(from) - SquareFile(k)), dr = Sign(SquareRank(from) - SquareRank(k));
    if (IsMoveAlongDirection(move, df, dr))
        return 1;
    return IsWhiteSliderBehind(m_aBoard, k, from) ? 0 : 1;
}

// Its callers ask it only of en passant captures: both pawns leave their squares.
bool TChessboard::DoesWhitePawnMoveDiscoverCheck(const TMove& move) const
{
    const int k = BlackKingSquare();
    if (k < 0)
        return false;
    const int f = move.from, t = move.to;
    const int q = MakeSquare(SquareFile(t), SquareRank(f)); // the pawn taken en passant
    const int kf = SquareFile(k), kr = SquareRank(k);
    // The taken pawn uncovers a diagonal.
    if (AreOnOneDiagonal(q, k) && IsWhiteSliderBehind(m_aBoard, k, q))
        return true;
    // Both pawns leave the king's rank.
    if (kr == SquareRank(f) && IsWhiteSliderBehind(m_aBoard, k, q, f))
        return true;
    // The capturing pawn leaves the king's rank or file.
    if ((kr == SquareRank(f) || kf == SquareFile(f)) && IsWhiteSliderBehind(m_aBoard, k, f, q))
        return true;
    // The capturing pawn leaves a diagonal of the king.
    return AreOnOneDiagonal(f, k) && !AreOnOneDiagonal(t, k) && IsWhiteSliderBehind(m_aBoard, k, f);
}
