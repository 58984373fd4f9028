/*
 * Answers two questions from file and rank differences alone, never looking at a board: whether
 * one square lies strictly inside a segment, and which squares a king could step to from both of
 * two squares. Neither function checks its square indices.
 */
#include "board/square_geometry.h"

#include <cstdlib>

bool IsSquareBetween(int a, int b, int c)
{
    const int fa = SquareFile(a), ra = SquareRank(a);
    const int fb = SquareFile(b), rb = SquareRank(b);
    const int fc = SquareFile(c), rc = SquareRank(c);
    // The ends may come in either order; a value equal to an end fails, so a square never lies
    // between itself and another.
    auto strictlyBetween = [](int x, int lo, int hi) { return (lo < x && x < hi) || (hi < x && x < lo); };
    if (ra == rb && ra == rc)
        return strictlyBetween(fa, fb, fc);
    if (fa == fb && fa == fc)
        return strictlyBetween(ra, rb, rc);
    auto onDiagonal = [](int f1, int r1, int f2, int r2) { return f1 != f2 && std::abs(f1 - f2) == std::abs(r1 - r2); };
    // a must lie on the diagonal segment itself, not merely on diagonals
    // through b and through c: it shares one direction with both ends.
    if (!onDiagonal(fb, rb, fc, rc) || !onDiagonal(fa, ra, fb, rb) || !onDiagonal(fa, ra, fc, rc))
        return false;
    // The cross product demands one shared slope: b2 between a1 and d4 gives 1 * 3 == 1 * 3.
    return strictlyBetween(fa, fb, fc) && strictlyBetween(ra, rb, rc) && (fa - fb) * (rc - rb) == (ra - rb) * (fc - fb);
}

void GetCommonNeighbourSquares(int a, int b, BYTE (&set)[4])
{
    // Callers loop up to this count, so it must be zero even when no branch below matches.
    set[0] = 0;
    auto add = [&](int file, int rank) {
        const BYTE sq = static_cast<BYTE>(MakeSquare(file, rank));
        for (int i = 1; i <= set[0]; ++i)
            if (set[i] == sq)
                return;
        if (set[0] < 3)
            set[++set[0]] = sq;
    };
    const int fa = SquareFile(a), ra = SquareRank(a);
    const int fb = SquareFile(b), rb = SquareRank(b);
    const int df = std::abs(fa - fb), dr = std::abs(ra - rb);
    // Halving is exact only for a difference of two, so each branch uses just the midpoint of such
    // a coordinate.
    const int midFile = (fa + fb) / 2, midRank = (ra + rb) / 2;
    if (df == 2 && dr == 2) {
        add(midFile, midRank);
    } else if (df == 2 && dr == 1) {
        add(midFile, ra);
        add(midFile, rb);
    } else if (df == 2 && dr == 0) {
        // On an edge rank one neighbour drops out: a1 and c1 give b2 and b1.
        if (ra < 7)
            add(midFile, ra + 1);
        add(midFile, ra);
        if (ra > 0)
            add(midFile, ra - 1);
    } else if (df == 1 && dr == 2) {
        add(fa, midRank);
        add(fb, midRank);
    } else if (df == 0 && dr == 2) {
        if (fa > 0)
            add(fa - 1, midRank);
        add(fa, midRank);
        if (fa < 7)
            add(fa + 1, midRank);
    }
}
