// The scoring pass of the white-move pre-evaluation: every candidate move of a
// white node is played on a trial position and rated by static rules into a
// fine score (weight 1) and a coarse score (weight 4), from which its signed
// key is formed. The pass is one sequence of sections sharing one TScoringPass:
// the set-up's findings about the node, worked out once before the first move,
// and the values of the move being scored (TScoringMove). Each rule group is a
// function of its own, called in the order the groups are declared below.
#pragma once

#include "board/chessboard.h"
#include "engine/ordering/preevaluation/scoring_pass_findings.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"

// The values of the move being scored, taken afresh for every move.
struct TScoringMove {
    int index = 0;                      // its place in call.moves
    TMove move{};
    TChessboard* pAfter = nullptr;      // the trial position after the move (the next ply slot)
    signed char coarse = 0;             // weight 4 in the key
    signed char fine = 0;               // weight 1 in the key; -1 to start with for a queen promotion
    signed char queenPromotionMark = 0; // -1 for a queen promotion, else 0
    BYTE movedMan = PIECE_EMPTY;        // the man on the from square before the move
    BYTE capturedMan = PIECE_EMPTY;     // the black man on the to square before it (en passant: none)
    int captureValue = 0;               // value of the captured man; the rules raise it
    signed char lastMoveClass = 0;      // what Black wins at once after the move
    bool bPawnCaptureBonus = false;     // the class term goes to the fine score
    BYTE approachSteps = 255;           // the white king's approach steps after the move
    BYTE bishopShelterSteps = 255;      // the black bishop's steps to its king's zone after the move
    bool bLeadingPawnGuarded = false;   // the leading-pawn rule gave the moved leading pawn coarse + 2
    // A rule gave the move a fixed key; no later rule runs, no key is formed.
    bool bKeyWritten = false;
};

// What the pass shares between its sections.
struct TScoringPass {
    explicit TScoringPass(TWhiteMoveSortCall& c) : call(c) {}

    TWhiteMoveSortCall& call;
    TScoringPassFindings found;
    // Under a one-colour play mode: White can take a black man (not the king)
    // on a square of the mode's colour. Worked out once, kept over a restart.
    bool bColourCapture = false;
    // A rule asks for the pass to start again from the first move (granted once).
    bool bRestartRequested = false;
    bool bRestarted = false;
};

// ---- The set-up, once per call, before the first move. ----
// Set-up B: promotion, pawn-structure and pawn-race findings, with the
// short-mate tries of a lone white piece inside its knight-target step.
void FindPromotionAndPawnStructureFindings(TScoringPass& pass);
// Set-up C: check, material, king and pawn findings.
void FindCheckMaterialAndKingFindings(TScoringPass& pass);

// ---- The per-move frame. ----
// Plays moves[index] on the next ply slot and gives it its fixed key or its
// per-move values; false when the move took a fixed key (127 for a rejected
// move, with call.nKept lowered) and no rule group is to run.
bool OpenScoringMove(TScoringPass& pass, TScoringMove& mv, int index);

// ---- The rule groups, in the order they run for a move. ----
// Capture rules (only for a move that takes a black man).
void ApplyCaptureScoringRules(TScoringPass& pass, TScoringMove& mv);
// Material and en-prise rules.
void ApplyMaterialScoringRules(TScoringPass& pass, TScoringMove& mv);
// Loose-figure, endgame, rook and queen, pawn-guard and king-route rules.
void ApplyEndgameScoringRules(TScoringPass& pass, TScoringMove& mv);
// Per-piece rules.
void ApplyPerPieceScoringRules(TScoringPass& pass, TScoringMove& mv);
// Common rules I: colour, corridor, leading pawn and lone queen.
void ApplyColourCorridorScoringRules(TScoringPass& pass, TScoringMove& mv);
// Common rules II: rook ladder, black runners and king routes; may set
// pass.bRestartRequested.
void ApplyRookLadderScoringRules(TScoringPass& pass, TScoringMove& mv);
// Common rules III: forcing lines, pawn races and the no-move probe.
void ApplyForcingLineScoringRules(TScoringPass& pass, TScoringMove& mv);
// The key of a scored move from its two scores (and the tablebase key).
void WriteScoringMoveKey(TScoringPass& pass, TScoringMove& mv);

// The whole pass over call.moves: keys written, call.nKept counted.
void ScoreWhiteMoves(TScoringPass& pass);
