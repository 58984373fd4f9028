#include "board/cover_square.h"

#include <cstdlib>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/movegen_steps.h"
#include "board/square_geometry.h"

namespace {

// a and b share a line of the given kind (rook: rank or file; bishop: diagonal).
bool ShareLineOfKind(int a, int b, BYTE sliderBits)
{
    const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
    if (a == b)
        return false;
    const bool straight = df == 0 || dr == 0;
    const bool diagonal = df == dr || df == -dr;
    return ((sliderBits & TYPE_ROOK) && straight) || ((sliderBits & TYPE_BISHOP) && diagonal);
}

class TCoverSearch {
public:
    TCoverSearch(const TChessboard& pos, int t) : m_pos(pos), m_b(pos.m_aBoard), m_t(t) {}

    bool Run() const
    {
        for (int sq = 0; sq < 64; ++sq) {
            const BYTE p = m_b[sq];
            if (!IsWhitePiece(p) || sq == m_t)
                continue;
            if (p == WHITE_KING) {
                // The king covers nothing itself, but it may step off a line.
                if (OpensLine(sq))
                    return true;
                continue;
            }
            // A frozen man has no legal move; a pawn is tried move by move, as
            // a pin may still let it push along its file or take the pinner.
            // Every pinned pawn is tried, not only one on its king's file or diagonally next to it: a pawn further up the pin line may take its pinner.
            if (p != WHITE_PAWN && m_pos.IsWhitePieceFrozenByPin(SquareFile(sq), SquareRank(sq)))
                continue;
            if (CoversDirectly(sq, p) || OpensLine(sq))
                return true;
        }
        return false;
    }

private:
    bool IsLegalForPins(int from, int to) const { return !IsWhiteMoveBlockedByPin(m_pos, from, to); }

    bool CoversDirectly(int sq, BYTE p) const
    {
        switch (p) {
        case WHITE_PAWN: return PawnCovers(sq);
        case WHITE_KNIGHT: return KnightCovers(sq);
        case WHITE_BISHOP:
        case WHITE_ROOK:
        case WHITE_QUEEN: return SliderCovers(sq, static_cast<BYTE>(p & (TYPE_ROOK | TYPE_BISHOP)));
        default: return false;
        }
    }

    bool PawnCovers(int sq) const
    {
        const int f = SquareFile(sq), r = SquareRank(sq);
        if (r < 1 || r > 6)
            return false;
        auto covers = [&](int to) {
            if (to == m_t || !IsLegalForPins(sq, to))
                return false;
            const int tof = SquareFile(to), tor = SquareRank(to);
            if (tor == 7) // the promoted piece, with the pawn's square empty
                return m_pos.IsLineOrKnightJumpClear(f, r, tof, tor, SquareFile(m_t), SquareRank(m_t));
            return SquareRank(m_t) == tor + 1 && std::abs(SquareFile(m_t) - tof) == 1;
        };
        if (m_b[sq + 8] == PIECE_EMPTY) {
            if (covers(sq + 8))
                return true;
            if (r == 1 && m_b[sq + 16] == PIECE_EMPTY && covers(sq + 16))
                return true;
        }
        for (int x = f - 1; x <= f + 1; x += 2)
            if (x >= 0 && x <= 7 && IsBlackPiece(m_b[MakeSquare(x, r + 1)]) && covers(MakeSquare(x, r + 1)))
                return true;
        return false;
    }

    bool KnightCovers(int sq) const
    {
        for (const auto& j : movegen::kKnightJumps) {
            const int f = SquareFile(sq) + j[0], r = SquareRank(sq) + j[1];
            if (!OnBoard(f, r))
                continue;
            const int to = MakeSquare(f, r);
            if (to != m_t && !IsWhitePiece(m_b[to]) && IsKnightJumpBetween(to, m_t) && IsLegalForPins(sq, to))
                return true;
        }
        return false;
    }

    static bool IsKnightJumpBetween(int a, int b)
    {
        const int df = SquareFile(a) - SquareFile(b), dr = SquareRank(a) - SquareRank(b);
        return df * dr == 2 || df * dr == -2;
    }

    bool SliderCovers(int sq, BYTE sliderBits) const
    {
        static constexpr int kRays[8][3] = {{0, 1, TYPE_ROOK},    {0, -1, TYPE_ROOK},    {1, 0, TYPE_ROOK},
                                            {-1, 0, TYPE_ROOK},   {1, 1, TYPE_BISHOP},   {-1, 1, TYPE_BISHOP},
                                            {1, -1, TYPE_BISHOP}, {-1, -1, TYPE_BISHOP}};
        for (const auto& ray : kRays) {
            if ((sliderBits & ray[2]) == 0)
                continue;
            for (int f = SquareFile(sq) + ray[0], r = SquareRank(sq) + ray[1]; OnBoard(f, r); f += ray[0], r += ray[1]) {
                const int to = MakeSquare(f, r);
                if (IsWhitePiece(m_b[to]))
                    break;
                if (to != m_t && ShareLineOfKind(to, m_t, sliderBits) && IsPathClear(m_b, to, m_t) &&
                    IsLegalForPins(sq, to))
                    return true;
                if (m_b[to] != PIECE_EMPTY)
                    break;
            }
        }
        return false;
    }

    // The man stands between t and a white slider of that line, nothing else
    // between: any of its moves off the segment opens the slider's line.
    bool OpensLine(int sq) const
    {
        if (!ShareLineOfKind(sq, m_t, TYPE_ROOK | TYPE_BISHOP) || !IsPathClear(m_b, sq, m_t))
            return false;
        const int df = Sign(SquareFile(sq) - SquareFile(m_t)), dr = Sign(SquareRank(sq) - SquareRank(m_t));
        const BYTE kind = (df == 0 || dr == 0) ? TYPE_ROOK : TYPE_BISHOP;
        if ((m_b[sq] & kind) != 0)
            return false; // a slider of that line already bears on t itself
        int slider = -1;
        for (int f = SquareFile(sq) + df, r = SquareRank(sq) + dr; OnBoard(f, r); f += df, r += dr)
            if (m_b[MakeSquare(f, r)] != PIECE_EMPTY) {
                slider = MakeSquare(f, r);
                break;
            }
        const BYTE mask = static_cast<BYTE>(COLOR_WHITE | kind);
        if (slider < 0 || (m_b[slider] & mask) != mask)
            return false;
        TMove moves[kMaxMovesPerMan] = {};
        const BYTE n = m_pos.GenerateWhitePieceMoves(sq, moves);
        const bool king = m_b[sq] == WHITE_KING;
        for (BYTE i = 0; i < n; ++i) {
            const int to = moves[i].to;
            if (IsSquareBetween(to, m_t, slider))
                continue;
            const bool legal = king ? !m_pos.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(to), SquareRank(to), sq)
                                    : IsLegalForPins(sq, to);
            if (legal)
                return true;
        }
        return false;
    }

    const TChessboard& m_pos;
    const BYTE* m_b;
    int m_t;
};

} // namespace

bool CanWhiteMoveCoverSquare(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    return TCoverSearch(board, MakeSquare(file, rank)).Run();
}
