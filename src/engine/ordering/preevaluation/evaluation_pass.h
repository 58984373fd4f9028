// The evaluation pass of the white-move pre-evaluation: every candidate move
// of a white node is played against Black's replies by the per-move
// evaluator, scored, keyed and the list sorted. The values below are what the
// pass's sections share: those worked out once for the node before the first
// move, and those of the move under evaluation.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/move_marks.h"
#include "engine/ordering/evaluator/white_move_evaluation.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"

// Direct keys of the evaluation pass (unsigned bytes; the score formula never
// gives more than kEvaluationKeyHighest).
inline constexpr BYTE kEvaluationKeyFirst = 0;        // a hinted move
inline constexpr BYTE kEvaluationKeyRootKept = 127;   // a dropped key-figure move kept at the root
inline constexpr BYTE kEvaluationKeyHighest = 253;    // highest score key; also a hint marked "~"
inline constexpr BYTE kEvaluationKeyLast = 254;       // stalemate or repetition: behind every scored move
inline constexpr BYTE kEvaluationKeyDropped = 255;    // dropped by the pass

// The flag bit of a move the pass marks as leaving Black at most one defence
// is kMoveMarkedByEvaluation (board/move_marks.h).

struct TEvaluationPass {
    // ---- Node values, worked out once at the start of the pass. ----
    BYTE nPinned = 0;                   // white rooks, bishops, knights pinned against their king
    BYTE firstBlackPawn = 255;          // first square holding a black pawn, 255 none
    BYTE firstBlackPawnRank = 8;        // its rank, 8 none
    BYTE bSafeMode = 0;                 // the problem's safe-mode byte as it stood at the pass start
    bool bRecapture = false;            // Black took back where White's previous (0x40) move landed
    BYTE promotionPawn = 255;           // first white pawn that promotes safely, 255 none
    bool bKingDiscovery = false;        // a king move can uncover a safe check
    bool bUncapturableCheck = false;    // a candidate checks with a man Black cannot take
    bool bLastMover = false;            // Black's last mover stands undefended after White's 0x80 move
    bool bLoneBishop = false;           // White has one bishop and nothing else but the king
    int nKingFieldCount = 0;            // white attacks on the squares next to the black king
    BYTE diagonalSquare = 255;          // D under SH_DONTLEAVEMAINDIAGONAL, 255 none
    int nDiagonalValue = 0;             // the node's value of D
    WORD wBackAndForth = 0;             // two squares of a rook shuffle, 0 none
    signed char nRookCheckCounter = 0;  // under SH_SWEEPINGWHITEROOK: the rook-file pawn target
    bool bRookLift = false;             // under SH_SWEEPINGWHITEROOK: Black has a winnable piece
    bool bCheckCapture = false;         // in check: a legal capture answers it
    BYTE secondKingNear = 255;          // the white king's route length to the black king - 1, 255 none
    // Rook-pair state (also set by the restart that a score rule asks for).
    bool bRookPair = false;
    BYTE rookPairSquare = 255;
    BYTE rookPairEdgeFile = 0;
    BYTE rookPairEdgeRank = 0;
    int nRookPairReference = 0;
    bool bMatingMove = false;           // a move checkmates; stored in matingMove
    TMove matingMove{};
    int nKingConfinement = 0;           // attacks and black men around the black king, edge and corner bonus
    int nBlackKingFlights = 0;          // with the black king lifted
    // Material, queens 9, rooks 5, bishops, knights and pawns 1 each.
    int nWhiteQueens = 0, nWhiteRooks = 0, nWhiteKnights = 0, nWhiteBishops = 0, nWhitePawns = 0;
    int nBlackQueens = 0, nBlackRooks = 0, nBlackKnights = 0, nBlackBishops = 0, nBlackPawns = 0;
    std::int16_t shPressure = 0;        // white pressure around the black king
    // The evaluator's third argument: set, it tries Black's replies at its
    // short depth (the flag is clear for long lines and safe promotions).
    BYTE bDeepEvaluation = 0;
    // The recorded square R of the black-defence search and what it lets White win.
    BYTE recordedSquare = 255;
    bool bRookSquare = false;           // R is a square and Black has a rook
    int nFirstStoredCount = 0;          // moves to win the black rook, 0 none
    TMove firstStoredMove{};
    int nSecondStoredCount = 0;         // moves to win on R otherwise, 0 none
    TMove secondStoredMove{};

    // ---- Loop state. ----
    int index = 0;                      // the move under evaluation
    int nDropped = 0;                   // dropped since the loop last started from the first move

    // ---- The move under evaluation (reset for each move). ----
    TMove move{};
    BYTE movedPiece = 0;
    int nMovedValue = 0;                // king 10, pawn 1, bishop 3, rook 5, queen 9, knight 3
    BYTE capturedPiece = 0;             // 0 none
    int nCapturedClass = 0;             // king 5, pawn 1, bishop/knight 2 (3 without heavy pieces), rook 3, queen 4
    int v = 0;                          // the evaluator's result (raised for an interposition)
    TWhiteMoveEvaluation* pRecord = nullptr; // the move's record, alive until its key is written
    int s = 0;                          // the working score, lower is better (kept in 16 bits)
    int nMargin = 0;                    // the pawn-reply margin
    bool bBlackKingCorner = false;
    BYTE trappedAnswer = 255;           // 255 until the capture rules ask
    bool bQueenCheck = false;
    bool bLoneDefence = false;
    bool bSingleDefence = false;
    int nReplyMate = 1;
    // v = 0: the base score and the score rules A up to the rook-pair rules
    // were skipped; s is 0 (the pass has stored a mating move already).
    bool bZeroScoreBranch = false;

    // ---- Set by the score rules, read by the pass. ----
    // The key was written directly into the move: no further rule, no key formula.
    bool bKeyWritten = false;
    // The rook pair holds in the after-position on these edge lines: the pass
    // starts again from the first move with the rook-pair state of that position.
    bool bRestartRequested = false;
    BYTE restartEdgeFile = 0;
    BYTE restartEdgeRank = 0;
};

// The piece-and-capture score rules (A: queen, general, capture, rook,
// promotion and rook-pair rules) and the pattern-and-threat rules (B: threats,
// king field), applied in that order to pass.s for
// call.moves[index]. A may write the key itself (pass.bKeyWritten) or ask for
// the restart of the pass (pass.bRestartRequested); B is then not called.
// With pass.bZeroScoreBranch set A applies only the rook-pair pattern test of
// the after-position (when the rook-pair flag is clear) and B runs as usual.
void ApplyPieceAndCaptureScoreRules(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index);
void ApplyPatternAndThreatScoreRules(TWhiteMoveSortCall& call, TEvaluationPass& pass, int index);
