// What the white-move pre-evaluation and the per-move evaluator keep in a
// search context: their nesting and pass, the moves under test, the key
// square of the forced lines and the squares the passes name. A plain value,
// copied whole with its context. Its fields are private: they are read through
// the const members and written only through the named operations below, so
// the compiler refuses any other write.
#pragma once

#include <type_traits>

#include "board/chessboard.h"
#include "board/square_lists.h"

class TPreEvaluationState {
public:
    // Reads, one for each field below.
    BYTE PreEvaluationNesting() const { return m_nPreEvaluationNesting; }
    BYTE EvaluationPassRunning() const { return m_bEvaluationPassRunning; }
    WORD EvaluationDepth() const { return m_wEvaluationDepth; }
    const TSquareList65& BarredWhiteKingSquares() const { return m_aBarredWhiteKingSquares; }
    const TMove* CurrentMoves() const { return m_pCurrentMoves; }
    BYTE CurrentMoveCount() const { return m_nCurrentMoves; }
    signed char KeySquare() const { return m_chKeySquare; }
    const TMove& ForcedLineMove() const { return m_mvForcedLineMove; }
    signed char KeySquareGuardPawn() const { return m_chKeySquareGuardPawn; }
    BYTE BlockadeNetSquare() const { return m_sqBlockadeNetSquare; }
    BYTE LostHeavyPiece() const { return m_sqLostHeavyPiece; }
    BYTE InnerSolve() const { return m_bInnerSolve; }
    WORD ShortMateTryDepth() const { return m_wShortMateTryDepth; }
    const TMove& QueenWinOfRook() const { return m_moveQueenWinOfRook; }

    // The operations that write the state, each named for what it does.
    // A pre-evaluation call begins and ends on this thread.
    void EnterPreEvaluation() { ++m_nPreEvaluationNesting; }
    void LeavePreEvaluation() { --m_nPreEvaluationNesting; }
    // The evaluation pass runs, or has handed over to the scoring pass.
    void BeginEvaluationPass() { m_bEvaluationPassRunning = 1; }
    void EndEvaluationPass() { m_bEvaluationPassRunning = 0; }
    // The depth the per-move evaluator tries Black's replies at.
    void SetEvaluationDepth(WORD depth) { m_wEvaluationDepth = depth; }
    // The candidate moves under test (a white node's list and its length).
    void HandCurrentMoves(const TMove* moves, BYTE count)
    {
        m_pCurrentMoves = moves;
        m_nCurrentMoves = count;
    }
    // The key square the forced-line searches drive towards (negative: none).
    void SetKeySquare(signed char square) { m_chKeySquare = square; }
    // The first move of the last forced line proved.
    void RecordForcedLineMove(const TMove& move) { m_mvForcedLineMove = move; }
    // The single undefended black pawn that attacks the key square.
    void NoteKeySquareGuardPawn(signed char square) { m_chKeySquareGuardPawn = square; }
    // The squares barred to the white king's routes: none any more; one more,
    // listed once (answers false when a full list lacking it refuses it);
    // those a reset keeps, as `saved` holds them.
    void ClearBarredWhiteKingSquares() { m_aBarredWhiteKingSquares.Clear(); }
    bool BarWhiteKingSquare(BYTE square) { return m_aBarredWhiteKingSquares.AddUnique(square) != nullptr; }
    void KeepBarredWhiteKingSquaresOf(const TPreEvaluationState& saved) { m_aBarredWhiteKingSquares = saved.m_aBarredWhiteKingSquares; }
    // The square the mating-net rule of the evaluation pass works on (NO_SQUARE: the rule is off).
    void NameBlockadeNetSquare(BYTE square) { m_sqBlockadeNetSquare = square; }
    // The white queen or rook whose loss decided the last order class (NO_SQUARE none).
    void NoteLostHeavyPiece(BYTE square) { m_sqLostHeavyPiece = square; }
    // The short-mate tries run (or not), and the depth of the one under way (0 none).
    void SetInnerSolve(bool on) { m_bInnerSolve = on ? 1 : 0; }
    void SetShortMateTryDepth(WORD depth) { m_wShortMateTryDepth = depth; }
    // The first move of the line by which the queen won the rook (none: a null move).
    void RecordQueenWinOfRook(const TMove& move) { m_moveQueenWinOfRook = move; }

private:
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
