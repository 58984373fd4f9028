// The order of the Sea snake candidates: every move gets a signed order key
// (byte 3), the list is sorted by it ascending, and a tie at the head is
// broken against moves that allow a black check. The keys favour king steps
// towards the square the king heads for and the approach square, steps next
// to pendulum field 1, captures of black pawns that cannot later catch the
// king in a closed region, and approaches to black pawns the king can take.
#pragma once

#include "board/chessboard.h"

// Keys of the scorers, read as signed bytes.
inline constexpr signed char kSeaSnakeKeyLast = 127;
inline constexpr signed char kSeaSnakeKeyFirst = -128;       // 128
inline constexpr signed char kSeaSnakeKeyPawnMove = -127;    // 129
inline constexpr signed char kSeaSnakeKeyNearPawnSimple = -126; // 130
inline constexpr signed char kSeaSnakeKeyNearPawn = -125;    // 131
inline constexpr signed char kSeaSnakeKeyRepeatedMover = -124; // 132

// Keys and sorts the count moves: T the square the king heads for (255
// none), A the approach square, E a square the caller singles out (255
// none), weights 64 signed square weights (above 0 open). The pendulum
// man's square and the plan flag are passed along but not read. The count
// comes back unchanged. Uses the next plies' slots and the field-set cache.
BYTE ScoreSeaSnakeWhiteMoves(TChessboard& board, BYTE count, TMove* moves, BYTE T, BYTE A, BYTE E,
                             const signed char* weights, BYTE pendulumSquare, BYTE planFlag);
// The reduced twin: no pawn measures, plainer keys.
BYTE ScoreSeaSnakeWhiteMovesSimple(TChessboard& board, BYTE count, TMove* moves, BYTE T, BYTE A, BYTE E,
                                   const signed char* weights, BYTE pendulumSquare, BYTE planFlag);

// The nearest black pawn the white king on (file, rank) can walk to and
// take: its square and the king steps (0 on it, 1 next to it), or (255, 127).
struct TReachablePawn {
    BYTE square = NO_SQUARE;
    BYTE steps = 127;
};
TReachablePawn FindNearestReachableBlackPawn(TChessboard& board, int file, int rank);

// After a black pawn's push, how far the square lies from where the white
// king's walk from the approach square turns; the largest over the pushes,
// less one; 255 when no push gives a walk, 254 when one gives no route.
BYTE MinKingDistanceAfterPawnPush(TChessboard& board, int square);

// The shortest detour of the white king from `from` round the black pawn on
// pawn (taken after its push) to target; 255 when there is none.
BYTE MeasureKingRouteAroundPawn(TChessboard& board, int from, int pawn, int target);

// Black to move after a white king step: after the pendulum man swings to its
// other square, the king can still go to (file, rank) and every check of the
// swung man there leaves White a forcing short mate.
bool IsKingStepSafeAfterPendulumSwing(TChessboard& board, int file, int rank);
