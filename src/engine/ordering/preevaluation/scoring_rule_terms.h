// Small terms the scoring rules share: adding to a move's two scores, the
// figure counts of a side, and the board tables of the per-piece rules.
#pragma once

#include <algorithm>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/square_geometry.h"
#include "engine/ordering/preevaluation/scoring_pass.h"
#include "engine/ordering/pretests/pre_evaluation_aux_checks.h"

// The scores stay bytes; a sum beyond a byte is held at its end rather than
// wrapped, so a rule never turns a good move into a bad one.
inline signed char ClampScore(int v) { return static_cast<signed char>(std::clamp(v, -128, 127)); }
inline void AddCoarseClamped(TScoringMove& mv, int d) { mv.coarse = ClampScore(mv.coarse + d); }
inline void AddFineClamped(TScoringMove& mv, int d) { mv.fine = ClampScore(mv.fine + d); }
// Lowers the key by exactly b (0..160), split so that neither score overflows.
inline void LowerKeyBy(TScoringMove& mv, int b)
{
    if (b > 128) {
        AddCoarseClamped(mv, -32);
        AddFineClamped(mv, -(b - 128));
    } else {
        AddCoarseClamped(mv, -(b - b % 16) / 4);
        AddFineClamped(mv, -(b % 16));
    }
}

// Distance of a file or rank from the nearer edge, and from the centre.
inline constexpr int kEdgeDistance[8] = {0, 1, 2, 3, 3, 2, 1, 0};
inline constexpr int kCentreDistance[8] = {3, 2, 1, 0, 0, 1, 2, 3};

// The pin test of the rules: the edge pre-test, then IsPinnedToBlackKing.
inline bool IsBlackManPinned(const TChessboard& b, int square)
{
    const int king = b.BlackKingSquare();
    return king >= 0 && CanManBePinnedToKing(square, king) && b.IsPinnedToBlackKing(SquareFile(square), SquareRank(square));
}
// The black man on the square may not go to `to`: pinned, and `to` off the pin line.
inline bool IsBlackManHeldFrom(const TChessboard& b, int square, int to)
{
    if (!IsBlackManPinned(b, square))
        return false;
    const int king = b.BlackKingSquare();
    return LineStep(king, square) != LineStep(king, to);
}

// The listed square on the lowest rank that still holds a black pawn (the
// first listed on equal ranks); -1 when none does.
inline int FindLowestBlackPawnOfList(const TChessboard& b, const TSquareList24& list)
{
    int lowest = -1;
    for (const BYTE s : list)
        if (IsBlackPawnByte(b.m_aBoard[s]) && (lowest < 0 || SquareRank(s) < SquareRank(lowest)))
            lowest = s;
    return lowest;
}
