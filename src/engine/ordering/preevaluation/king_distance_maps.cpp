// The white king's approach map: a breadth-first walk from the black king's
// square outwards, one frontier per distance.
#include "engine/ordering/preevaluation/king_distance_maps.h"

#include <algorithm>

#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/ordering/pretests/king_near_pair.h"

namespace {

constexpr signed char kUnvisited = -1;

// The black king's flight squares with the white king standing on n instead
// of its own square; the board and the king's coordinates are put back.
BYTE CountFlightsWithWhiteKingOn(TChessboard& board, int n)
{
    const int own = MakeSquare(board.m_byWhiteKingFile, board.m_byWhiteKingRank);
    const BYTE there = board.m_aBoard[n];
    board.m_aBoard[n] = WHITE_KING;
    board.m_aBoard[own] = PIECE_EMPTY;
    board.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(n));
    board.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(n));
    const BYTE flights = CountBlackKingFlightSquaresLiftedInPlace(board);
    board.m_aBoard[n] = there;
    // The king stays written on its own square from here on, as the walk expects.
    board.m_aBoard[own] = WHITE_KING;
    board.m_byWhiteKingFile = static_cast<BYTE>(SquareFile(own));
    board.m_byWhiteKingRank = static_cast<BYTE>(SquareRank(own));
    return flights;
}

// In one-colour play: n (not next to the black king) may be used by the white king.
bool IsUsableInOneColourPlay(TChessboard& board, int n, int mode)
{
    if ((SquareFile(n) + SquareRank(n) + mode) % 2 != 0)
        return false;
    const BYTE flights = CountBlackKingFlightSquaresLiftedInPlace(board);
    if (n == board.WhiteKingSquare()) {
        if (flights != 0)
            return false;
    } else if (flights == 0 && CountFlightsWithWhiteKingOn(board, n) != 0) {
        return false;
    }
    return !DoesKingSquareReleaseBlackPawn(board, n);
}

} // namespace

void ExpandKingApproachMap(TChessboard& board, signed char (&map)[64], const TSquareList65& frontier)
{
    const int blackKing = board.BlackKingSquare();
    const int mode = OneColourMode(board);
    TSquareList65 next;
    for (const BYTE s : frontier)
        for (int dr = -1; dr <= 1; ++dr)
            for (int df = -1; df <= 1; ++df) {
                const int f = SquareFile(s) + df, r = SquareRank(s) + dr;
                if ((df == 0 && dr == 0) || !OnBoard(f, r))
                    continue;
                const int n = MakeSquare(f, r);
                const BYTE man = board.m_aBoard[n];
                if ((IsWhitePiece(man) && man != WHITE_KING) || map[n] != kUnvisited)
                    continue;
                const bool bColourBound = mode == ONE_COLOUR_LIGHT_SQUARES || mode == ONE_COLOUR_DARK_SQUARES;
                if (bColourBound && KingDistance(n, blackKing) > 1 && !IsUsableInOneColourPlay(board, n, mode))
                    continue;
                map[n] = static_cast<signed char>(map[s] + 1);
                if (!board.IsSquareAttackedByBlackExceptKing(f, r))
                    next.AddUnique(static_cast<BYTE>(n));
            }
    if (next.Count() > 0)
        ExpandKingApproachMap(board, map, next);
}

BYTE GetWhiteKingApproachSteps(TChessboard& board)
{
    const int whiteKing = board.WhiteKingSquare(), blackKing = board.BlackKingSquare();
    if (whiteKing < 0 || blackKing < 0)
        return NO_SQUARE;
    signed char map[64];
    std::fill(std::begin(map), std::end(map), kUnvisited);
    map[blackKing] = 0;
    TSquareList65 frontier;
    frontier.AddUnique(static_cast<BYTE>(blackKing));
    board.m_aBoard[whiteKing] = PIECE_EMPTY;
    ExpandKingApproachMap(board, map, frontier);
    board.m_aBoard[whiteKing] = WHITE_KING;
    const int d = map[whiteKing];
    return d >= 2 ? static_cast<BYTE>(d - 2) : NO_SQUARE;
}
