// Distance to mate of king and one white queen or rook against the bare king,
// by a retrograde analysis over every placement that walks the board itself:
// chess truth for the generated data that owes nothing to the program.
#pragma once

#include <cstdlib>
#include <utility>
#include <vector>

namespace retrograde {

enum class TPiece { Queen, Rook };

class TKxk {
public:
    explicit TKxk(TPiece piece) : m_piece(piece), m_white(kCount, 0), m_black(kCount, -1) { Solve(); }

    // White to move, men on the squares (0 = a1): n for a mate in n, 0 for
    // none; -1 when the placement is no legal White-to-move position.
    int MateIn(int whiteKing, int blackKing, int piece) const
    {
        if (!IsPlacement(whiteKing, blackKing, piece) || Attacks(piece, blackKing, whiteKing, -1))
            return -1;
        return m_white[At(whiteKing, blackKing, piece)];
    }
    // The keys of a mate in at most n from the White-to-move placement: White's
    // moves after which Black is mated within n - 1 more White moves, as
    // (from, to) squares.
    std::vector<std::pair<int, int>> KeysOfMateIn(int whiteKing, int blackKing, int piece, int n) const
    {
        std::vector<std::pair<int, int>> keys;
        if (MateIn(whiteKing, blackKing, piece) < 0)
            return keys;
        ForWhiteMoves(whiteKing, blackKing, piece, [&](int toKing, int toPiece) {
            const int lost = m_black[At(toKing, blackKing, toPiece)];
            if (lost >= 0 && lost <= n - 1)
                keys.emplace_back(toKing != whiteKing ? whiteKing : piece, toKing != whiteKing ? toKing : toPiece);
        });
        return keys;
    }
    int Longest() const
    {
        int longest = 0;
        for (const int n : m_white)
            longest = n > longest ? n : longest;
        return longest;
    }

private:
    static constexpr int kCount = 64 * 64 * 64;
    static int At(int wk, int bk, int x) { return (wk * 64 + bk) * 64 + x; }
    static bool Adjacent(int a, int b)
    {
        return std::abs(a % 8 - b % 8) <= 1 && std::abs(a / 8 - b / 8) <= 1;
    }
    static bool IsPlacement(int wk, int bk, int x) { return wk != bk && x != wk && x != bk && !Adjacent(wk, bk); }

    // Does the piece on x attack square s, with the white king on wk blocking
    // (the square `ignored` is empty: the black king that moves away)?
    bool Attacks(int x, int s, int wk, int ignored) const
    {
        const int dx = s % 8 - x % 8;
        const int dy = s / 8 - x / 8;
        if (dx == 0 && dy == 0)
            return false;
        const bool straight = dx == 0 || dy == 0;
        const bool diagonal = std::abs(dx) == std::abs(dy);
        if (!(straight || (diagonal && m_piece == TPiece::Queen)))
            return false;
        const int sx = (dx > 0) - (dx < 0);
        const int sy = (dy > 0) - (dy < 0);
        for (int f = x % 8 + sx, r = x / 8 + sy; f != s % 8 || r != s / 8; f += sx, r += sy)
            if (r * 8 + f == wk && wk != ignored)
                return false;
        return true;
    }

    template <class F> void ForKingSteps(int from, F&& f) const
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const int file = from % 8 + dx;
                const int rank = from / 8 + dy;
                if ((dx || dy) && file >= 0 && file < 8 && rank >= 0 && rank < 8)
                    f(rank * 8 + file);
            }
    }

    // White's moves from (wk, bk, x) with White to move: each gives a Black-to-move placement.
    template <class F> void ForWhiteMoves(int wk, int bk, int x, F&& f) const
    {
        ForKingSteps(wk, [&](int to) {
            if (to != x && !Adjacent(to, bk))
                f(to, x);
        });
        for (int sx = -1; sx <= 1; ++sx)
            for (int sy = -1; sy <= 1; ++sy) {
                if ((!sx && !sy) || (m_piece == TPiece::Rook && sx && sy))
                    continue;
                for (int file = x % 8 + sx, rank = x / 8 + sy; file >= 0 && file < 8 && rank >= 0 && rank < 8;
                     file += sx, rank += sy) {
                    const int to = rank * 8 + file;
                    if (to == wk || to == bk)
                        break;
                    f(wk, to);
                }
            }
    }

    // Black's legal king moves: -1 (piece captured) or the White-to-move index.
    template <class F> int ForBlackMoves(int wk, int bk, int x, F&& f) const
    {
        int legal = 0;
        ForKingSteps(bk, [&](int to) {
            if (Adjacent(to, wk) || (to != x && Attacks(x, to, wk, bk)))
                return;
            if (to == x && Adjacent(x, wk))
                return;
            ++legal;
            f(to == x ? -1 : At(wk, to, x));
        });
        return legal;
    }

    void Solve()
    {
        // Black to move: lost when mated now (0) or when every move allows a mate in at most n.
        for (int wk = 0; wk < 64; ++wk)
            for (int bk = 0; bk < 64; ++bk)
                for (int x = 0; x < 64; ++x)
                    if (IsPlacement(wk, bk, x) && ForBlackMoves(wk, bk, x, [](int) {}) == 0 &&
                        Attacks(x, bk, wk, -1))
                        m_black[At(wk, bk, x)] = 0;
        for (int n = 1;; ++n) {
            bool bNew = false;
            for (int wk = 0; wk < 64; ++wk)
                for (int bk = 0; bk < 64; ++bk)
                    for (int x = 0; x < 64; ++x) {
                        const int at = At(wk, bk, x);
                        if (!IsPlacement(wk, bk, x) || m_white[at] != 0 || Attacks(x, bk, wk, -1))
                            continue;
                        bool bMate = false;
                        ForWhiteMoves(wk, bk, x, [&](int toKing, int toPiece) {
                            const int lost = m_black[At(toKing, bk, toPiece)];
                            bMate = bMate || (lost >= 0 && lost <= n - 1);
                        });
                        if (bMate) {
                            m_white[at] = n;
                            bNew = true;
                        }
                    }
            if (!bNew)
                return;
            for (int wk = 0; wk < 64; ++wk)
                for (int bk = 0; bk < 64; ++bk)
                    for (int x = 0; x < 64; ++x) {
                        const int at = At(wk, bk, x);
                        if (!IsPlacement(wk, bk, x) || m_black[at] >= 0)
                            continue;
                        bool bLost = true;
                        const int legal = ForBlackMoves(wk, bk, x, [&](int to) {
                            bLost = bLost && to >= 0 && m_white[to] >= 1 && m_white[to] <= n;
                        });
                        if (bLost && legal > 0)
                            m_black[at] = n;
                    }
        }
    }

    TPiece m_piece;
    std::vector<int> m_white; // White to move: mate in n, 0 none
    std::vector<int> m_black; // Black to move: mated after at most n White moves, -1 not lost
};

} // namespace retrograde
