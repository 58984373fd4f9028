// What the white-move pre-evaluation and the per-move evaluator keep in a
// search context: their nesting and pass, the moves under test, the key
// square of the forced lines and the squares the passes name. A plain record,
// copied whole with its context.
#pragma once

#include <type_traits>

#include "board/chessboard.h"
#include "board/square_lists.h"

struct TPreEvaluationState {
    // Calls of the pre-evaluation under way on this thread; the white node
    // hands plies to a multithreading level only while it is 0.
    BYTE m_nPreEvaluationNesting = 0;
    // 1 while the evaluation pass runs, 0 once the scoring pass is set up.
    BYTE m_bEvaluationPassRunning = 0;
    // The depth the per-move evaluator tries Black's replies at (9 for its deep root form).
    WORD m_wEvaluationDepth = 0;
    // Squares barred to the white king's routes: those the pre-evaluation
    // keeps free for a queen manoeuvre it found.
    TSquareList65 m_aBarredWhiteKingSquares;
    // The candidate moves a white node hands to the pre-evaluation tests.
    const TMove* m_pCurrentMoves = nullptr;
    BYTE m_nCurrentMoves = 0;
    // The key square the forced-line searches drive towards (negative: none),
    // the first move of the last line those searches proved, and the square of
    // the single undefended black pawn that attacks the key square (0 when
    // there is none).
    signed char m_chKeySquare = -1;
    TMove m_mvForcedLineMove{};
    signed char m_chKeySquareGuardPawn = 0;
    // The square the root's bishop-blockade analysis names for the mating-net
    // rule of the evaluation pass; NO_SQUARE keeps the rule off (and nothing
    // names one until that analysis is built).
    BYTE m_sqBlockadeNetSquare = 0xFF;
    // The white queen or rook whose loss decided the last order class of a
    // white move (NO_SQUARE when none did).
    BYTE m_sqLostHeavyPiece = 0xFF;
    // Set while the short-mate tries run; folded into HeurParams so that their
    // register entries stay apart. The depth of the try under way (0 none).
    BYTE m_bInnerSolve = 0;
    WORD m_wShortMateTryDepth = 0;
    // First move of the line by which the queen-against-rook win search won the rook.
    TMove m_moveQueenWinOfRook{};
};
static_assert(std::is_trivially_copyable_v<TPreEvaluationState>, "a context clone copies the pre-evaluation state as bytes");
