// The operations through which the Sea snake state of a search context is written:
// each says what it does, and the record's fields change nowhere else.
#pragma once

#include "engine/heuristics/sea_snake/sea_snake_state.h"

// The heuristics dialog asked for SH_SEASNAKE (or not).
inline void SetSeaSnakeRequested(TSeaSnakeState& snake, bool requested) { snake.m_bSeaSnakeRequested = requested ? 1 : 0; }
// The descriptor's squares as the user gives them: approach, turn back, pendulum 1 and 2.
inline void SetSeaSnakeSquares(TSeaSnakeState& snake, BYTE approach, BYTE turnBack, BYTE pendulum1, BYTE pendulum2)
{
    snake.m_seaSnake.m_ucApproachSquare = approach;
    snake.m_seaSnake.m_ucTurnBackSquare = turnBack;
    snake.m_seaSnake.m_ucPendulumSquare1 = pendulum1;
    snake.m_seaSnake.m_ucPendulumSquare2 = pendulum2;
}
// The accepted descriptor, alone or with the route of the freeing white man.
inline void AcceptSeaSnakeDescriptor(TSeaSnakeState& snake, const TSeaSnakeDescriptor& descriptor) { snake.m_seaSnake = descriptor; }
template <typename Range>
inline void AcceptSeaSnakeLine(TSeaSnakeState& snake, const TSeaSnakeDescriptor& descriptor, const Range& route)
{
    snake.m_seaSnake = descriptor;
    snake.m_seaSnakeRoute.Assign(route);
}
// The lists of the blockade analysis: tied figures, guards, break squares and
// pawn-mate squares; the variant number; the figures left unresolved.
inline void StoreSeaSnakeBlockadeLists(TSeaSnakeState& snake, const TSquareList65& tiedFigures, const TSquareList24& guards,
                                       const TSquareList24& breakSquares, const TSquareList24& pawnMateSquares)
{
    snake.m_aSeaSnakeTiedFigures = tiedFigures;
    snake.m_aSeaSnakeGuards = guards;
    snake.m_aSeaSnakeBreakSquares = breakSquares;
    snake.m_aSeaSnakePawnMateSquares = pawnMateSquares;
}
inline void SetSeaSnakeVariant(TSeaSnakeState& snake, signed char variant) { snake.m_cSeaSnakeVariant = variant; }
inline void StoreSeaSnakeUnresolvedFigures(TSeaSnakeState& snake, const TSquareList24& figures) { snake.m_aSeaSnakeUnresolvedFigures = figures; }
// The black pawns boxing in black bishops; the white pawns joining the king walk.
inline void StoreSeaSnakeBlockingPawns(TSeaSnakeState& snake, const TSquareList24& pawns) { snake.m_aSeaSnakeBlockingPawns = pawns; }
inline void StoreSeaSnakeAdvancingPawns(TSeaSnakeState& snake, const TSquareList24& pawns) { snake.m_aSeaSnakeAdvancingPawns = pawns; }
// Fields of the descriptor were left incomplete.
inline void MarkSeaSnakeIncomplete(TSeaSnakeState& snake) { snake.m_bSeaSnakeIncomplete = 1; }
// The automatic choice starts over: no user-set descriptor, nothing
// incomplete, a closing pass needed, variant 0.
inline void ResetSeaSnakeChoice(TSeaSnakeState& snake)
{
    snake.m_bSeaSnakeManual = 0;
    snake.m_bSeaSnakeIncomplete = 0;
    snake.m_bSeaSnakeNoClosingPass = 0;
    snake.m_cSeaSnakeVariant = 0;
}
// The Sea snake node's recorded arrivals: emptied, or one more square.
inline void ClearSeaSnakeArrivals(TSeaSnakeState& snake) { snake.m_aSeaSnakeRecordedArrivals.Clear(); }
inline void RecordSeaSnakeArrival(TSeaSnakeState& snake, BYTE square) { snake.m_aSeaSnakeRecordedArrivals.AddUnique(square); }
// The square the white node with `index` (plies left / 2) heads for.
inline void SetSeaSnakeApproachTarget(TSeaSnakeState& snake, int index, BYTE square) { snake.m_aSeaSnakeApproachTargets[index] = square; }
// A walking-pawn test let the pendulum man give a check the king cannot simply step away from.
inline void MarkSeaSnakeFigureCheck(TSeaSnakeState& snake) { snake.m_bSeaSnakeFigureCheck = 1; }
