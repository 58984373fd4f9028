#include "board/movegen_black.h"

#include "engine/search/search_context.h"

namespace {

inline bool IsBlack(BYTE piece) { return (piece & COLOR_BLACK) != 0; }

// The root against which castling rights are judged.
inline const TChessboard* SearchRootOf(const TChessboard& pos)
{
    return pos.m_pSearchContext ? pos.m_pSearchContext->m_pRootBoard : nullptr;
}

// One slide direction: empty squares, then a capture of a white man.
inline void Slide(const BYTE* board, int from, int step, int length, TMove* out, BYTE& n)
{
    int to = from;
    for (int i = 0; i < length; ++i) {
        to += step;
        const BYTE piece = board[to];
        if (piece == PIECE_EMPTY) {
            EmitMove(out, n, from, to);
            continue;
        }
        if (!IsBlack(piece))
            EmitMove(out, n, from, to);
        return;
    }
}

inline int Min(int a, int b) { return a < b ? a : b; }

} // namespace

bool IsSquareUntouchedSinceRoot(const TChessboard& pos, const TChessboard* root, int square)
{
    for (const TChessboard* p = &pos; p != nullptr && p != root && p->m_pParent != nullptr; p = p->m_pParent)
        if (p->m_LastMove.to == square)
            return false;
    return true;
}

BYTE TChessboard::GenerateBlackPieceMoves(int square, TMove* out) const
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    switch (m_aBoard[square]) {
    case BLACK_KING: return GenerateBlackKingMoves(file, rank, out);
    case BLACK_PAWN:
    // A marked pawn may not advance straight but still captures.
    case BLACK_PAWN | BLACK_PAWN_NO_PUSH: return GenerateBlackPawnMoves(file, rank, out);
    case BLACK_BISHOP: return GenerateBlackBishopMoves(square, out);
    case BLACK_ROOK: return GenerateBlackRookMoves(square, out);
    case BLACK_KNIGHT: return GenerateBlackKnightMoves(file, rank, out);
    case BLACK_QUEEN: {
        const BYTE n = GenerateBlackRookMoves(square, out);
        return static_cast<BYTE>(n + GenerateBlackBishopMoves(square, out + n));
    }
    default: return 0;
    }
}

BYTE TChessboard::GenerateBlackRookMoves(int square, TMove* out) const
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    BYTE n = 0;
    Slide(m_aBoard, square, 8, 7 - rank, out, n);
    Slide(m_aBoard, square, -8, rank, out, n);
    Slide(m_aBoard, square, 1, 7 - file, out, n);
    Slide(m_aBoard, square, -1, file, out, n);
    return n;
}

BYTE TChessboard::GenerateBlackBishopMoves(int square, TMove* out) const
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    BYTE n = 0;
    Slide(m_aBoard, square, 9, Min(7 - file, 7 - rank), out, n);
    Slide(m_aBoard, square, 7, Min(file, 7 - rank), out, n);
    Slide(m_aBoard, square, -7, Min(7 - file, rank), out, n);
    Slide(m_aBoard, square, -9, Min(file, rank), out, n);
    return n;
}

BYTE TChessboard::GenerateBlackKnightMoves(int file, int rank, TMove* out) const
{
    static constexpr int kJumps[8][2] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
    const int from = MakeSquare(file, rank);
    BYTE n = 0;
    for (const auto& j : kJumps) {
        const int f = file + j[0];
        const int r = rank + j[1];
        if (f < 0 || f > 7 || r < 0 || r > 7)
            continue;
        const int to = MakeSquare(f, r);
        if (!IsBlack(m_aBoard[to]))
            EmitMove(out, n, from, to);
    }
    return n;
}

BYTE TChessboard::GenerateBlackKingMoves(int file, int rank, TMove* out) const
{
    static constexpr int kSteps[8][2] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};
    const int from = MakeSquare(file, rank);
    BYTE n = 0;
    for (const auto& s : kSteps) {
        const int f = file + s[0];
        const int r = rank + s[1];
        if (f < 0 || f > 7 || r < 0 || r > 7)
            continue;
        const int to = MakeSquare(f, r);
        if (!IsBlack(m_aBoard[to]))
            EmitMove(out, n, from, to);
    }

    if (from != 60 || m_chBlackKingChecker != NO_CHECKER)
        return n;
    const TChessboard* root = SearchRootOf(*this);
    const TChessboard& rootPos = root ? *root : *this;
    // King side: h8 rook, f8 and g8 empty and not attacked.
    if (m_aBoard[63] == BLACK_ROOK && m_aBoard[61] == 0 && m_aBoard[62] == 0 && rootPos.m_aBoard[63] == BLACK_ROOK &&
        rootPos.m_aBoard[60] == m_aBoard[60] && IsSquareUntouchedSinceRoot(*this, root, 63) &&
        IsSquareUntouchedSinceRoot(*this, root, 60) && !IsSquareAttackedByWhite(5, 7) && !IsSquareAttackedByWhite(6, 7))
        EmitMove(out, n, 60, 62);
    // Queen side: a8 rook, b8 c8 d8 empty, d8 and c8 not attacked (b8 may be).
    if (m_aBoard[56] == BLACK_ROOK && m_aBoard[57] == 0 && m_aBoard[58] == 0 && m_aBoard[59] == 0 &&
        !IsSquareAttackedByWhite(3, 7) && !IsSquareAttackedByWhite(2, 7) && rootPos.m_aBoard[56] == BLACK_ROOK &&
        IsSquareUntouchedSinceRoot(*this, root, 56) && rootPos.m_aBoard[60] == m_aBoard[60] &&
        IsSquareUntouchedSinceRoot(*this, root, 60))
        EmitMove(out, n, 60, 58);
    return n;
}

BYTE TChessboard::GenerateBlackPawnMoves(int file, int rank, TMove* out) const
{
    const int from = MakeSquare(file, rank);
    BYTE n = 0;
    if (rank == 0)
        return 0; // no black pawn stands on the first rank
    if (m_aBoard[from - 8] == PIECE_EMPTY && (m_aBoard[from] & BLACK_PAWN_NO_PUSH) == 0) {
        if (rank == 1) {
            EmitPromotions(out, n, from, from - 8);
        } else {
            EmitMove(out, n, from, from - 8);
            if (rank == 6 && m_aBoard[from - 16] == PIECE_EMPTY)
                EmitMove(out, n, from, from - 16);
        }
    }
    for (int df = -1; df <= 1; df += 2) {
        const int f = file + df;
        if (f < 0 || f > 7)
            continue;
        const int to = from - 8 + df;
        if (m_aBoard[to] & COLOR_WHITE) {
            if (rank == 1)
                EmitPromotions(out, n, from, to);
            else
                EmitMove(out, n, from, to);
        }
        // En passant: the white pawn beside has just made its double step.
        if (rank == 3 && m_aBoard[from + df] == WHITE_PAWN && m_pParent != nullptr &&
            m_LastMove.from == f + 8 && m_LastMove.to == f + 24)
            EmitMove(out, n, from, to);
    }
    return n;
}
