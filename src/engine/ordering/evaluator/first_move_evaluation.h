// The evaluation record of one White first move, as the per-move evaluator
// fills it for the first-move preparation.
#pragma once

#include <vector>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "problems/chess_problem.h"

struct TWhiteMoveEvaluation {
    TMove m_move{};
    TChessboard* m_pAfter = nullptr; // the position after the move, on the ply stack
    BYTE m_bCheck = 0;
    BYTE m_bIndirectCheck = 0; // double check, or check by another man than the moved one
    BYTE m_bMaterialWeight = 0;
    BYTE m_bDivideByFive = 0;
    BYTE m_ucPromotionReplies = 0;
    BYTE m_ucPawnReplies = 0;
    BYTE m_ucKingReplies = 0;
    BYTE m_ucKingEdgeLeaves = 0;
    BYTE m_ucCaptureReplies = 0;
    BYTE m_ucFarCaptureReplies = 0; // captures of the moved man away from the black king
    BYTE m_bZugzwangCandidate = 0;
    TSquareList24 m_aZugzwangSquares;
    std::int16_t m_shMinimum1 = 0x7FFF;
    std::int16_t m_shMinimum2 = 0x7FFF;
    std::vector<TSquares64> m_vecBoards;
    BYTE m_bTempRegisterMate = 0;
};
