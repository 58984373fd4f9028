/*
 * Builds, during compilation, one shared byte array of check squares and an index into it by king
 * and queen square. The builder walks the eight directions from each queen square and keeps the
 * squares on a line with the king, writing each group behind its count byte. The index entry holds
 * the group's offset and the aligned flag. Nothing is computed at run time; readers reach both
 * arrays through the two references at the end.
 */
#include "board/queen_check_table.h"
#include "board/square_geometry.h"

namespace {

struct TQueenCheckTables {
    std::array<std::array<WORD, 64>, 64> index{};
    std::array<BYTE, kQueenCheckGroupBytes> groups{};
    int used = 0;
};


constexpr bool SharesLine(int fa, int ra, int fb, int rb)
{
    return fa == fb || ra == rb || fa - fb == ra - rb || fa - fb == rb - ra;
}

// Built at compile time; the scratch size check below keeps every offset
// within the 15 bits of an index entry.
constexpr TQueenCheckTables BuildQueenCheckSquareTables()
{
    TQueenCheckTables t{};
    for (auto& row : t.index)
        row.fill(kQueenCheckNoGroup);
    int used = 0;
    for (int q = 0; q < 64; ++q)
        for (int k = 0; k < 64; ++k) {
            const int qf = SquareFile(q), qr = SquareRank(q);
            const int kf = SquareFile(k), kr = SquareRank(k);
            if (qf - kf >= -1 && qf - kf <= 1 && qr - kr >= -1 && qr - kr <= 1)
                continue; // equal or adjacent
            const bool aligned = SharesLine(qf, qr, kf, kr);
            const int b = Sign(kf - qf), c = Sign(kr - qr);
            const int offset = used;
            BYTE count = 0;
            ++used; // the count byte
            for (int l = -1; l <= 1; ++l)
                for (int m = -1; m <= 1; ++m) {
                    // A queen already on the king's line skips both ways along it, since moving
                    // there would only keep the line she has.
                    if ((l == 0 && m == 0) || (aligned && ((l == b && m == c) || (l == -b && m == -c))))
                        continue;
                    bool first = true;
                    // Queen a1 and king b3 give a2, a3, a4, then b1, d1, then b2, c3: the bytes 7,
                    // 72, 16, 24, 65, 3, 73, 18.
                    for (int f = qf + l, r = qr + m; f >= 0 && f < 8 && r >= 0 && r < 8; f += l, r += m) {
                        if (!SharesLine(f, r, kf, kr) || (f == kf && r == kr))
                            continue;
                        // Counting goes on past the array's end while the write is skipped, so
                        // used ends as the true total for the size check.
                        if (used < kQueenCheckGroupBytes)
                            t.groups[used] = static_cast<BYTE>(MakeSquare(f, r) + (first ? kQueenCheckFirstInDirection : 0));
                        ++used;
                        ++count;
                        first = false;
                    }
                }
            if (offset < kQueenCheckGroupBytes)
                t.groups[offset] = count;
            t.index[k][q] = static_cast<WORD>(offset | (aligned ? kQueenCheckAligned : 0));
        }
    t.used = used;
    return t;
}

constexpr TQueenCheckTables kTables = BuildQueenCheckSquareTables();
static_assert(kTables.used == kQueenCheckGroupBytes, "the groups fill their array exactly");
static_assert(kQueenCheckGroupBytes < kQueenCheckAligned, "offsets stay below the aligned bit");

} // namespace

const std::array<std::array<WORD, 64>, 64>& QueenCheckSquareIndex = kTables.index;
const std::array<BYTE, kQueenCheckGroupBytes>& QueenCheckSquareGroups = kTables.groups;
