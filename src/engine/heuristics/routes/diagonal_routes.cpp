// The diagonal route distances: a breadth-first search over diagonal slides
// in which only black men block (the target square may hold one); white men
// are slid through.
#include "engine/heuristics/routes/diagonal_routes.h"

#include "board/square_geometry.h"

void ComputeDiagonalRouteDistances(const TChessboard& position, BYTE (&distances)[64], const TSquareList65& frontier, int target)
{
    BYTE queue[64];
    int head = 0, tail = 0;
    for (const BYTE s : frontier)
        if (s < 64 && tail < 64)
            queue[tail++] = s;
    while (head < tail) {
        const int from = queue[head++];
        if (from == target)
            continue;
        const int next = distances[from] + 1;
        for (const auto& step : kDiagonalNeighbourSteps)
            for (int f = SquareFile(from) + step[0], r = SquareRank(from) + step[1]; OnBoard(f, r); f += step[0], r += step[1]) {
                const int s = MakeSquare(f, r);
                if (IsBlackPiece(position.m_aBoard[s]) && s != target)
                    break;
                if (distances[s] == NO_SQUARE && next < NO_SQUARE) {
                    distances[s] = static_cast<BYTE>(next);
                    if (tail < 64)
                        queue[tail++] = static_cast<BYTE>(s);
                }
                if (IsBlackPiece(position.m_aBoard[s]))
                    break;
            }
    }
}
