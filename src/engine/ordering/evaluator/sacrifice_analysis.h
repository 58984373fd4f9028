// Whether a white move gives material away, and whether the gift pays: the
// per-move evaluators ask AnalyseWhiteMoveSacrifice before they
// play Black's replies to a move that is no pawn move, and the candidate rules
// of the white nodes use the arrival generators. The members are declared with
// TChessboard (board/chessboard.h) and built in sacrifice_analysis.cpp.
#pragma once

#include "board/chessboard.h"
#include "engine/ordering/evaluator/white_move_evaluation.h"

// Room a caller gives GenerateWhiteArrivalsOnSquare / GenerateBlackArrivalsOnSquare.
inline constexpr int kMaxArrivalsOnSquare = 64;

// Asked of the position before the record's move (White to move), with the position
// after it on this position's child slot: sets the record's offers-material and
// forcing-sacrifice flags. The trial lines below play on the next child slots of `after`.
void AnalyseWhiteMoveSacrifice(TChessboard& board, struct TWhiteMoveEvaluation& record, TChessboard& after);

// Black to move: 2 when the capture from the square onto the target is illegal or lets
// White mate in one, 1 when it only stops such a mate by a check a line piece could
// discover again, 0 otherwise (also when the make-move refuses it).
BYTE RateBlackCaptureOnSquare(TChessboard& board, BYTE target, BYTE capturer);

// Black to move: after every black capture on the target White has a safe check.
bool DoAllBlackCapturesAllowSafeCheck(TChessboard& board, BYTE target);

// Black to move: every black capture on the target is met by a white recapture that
// keeps the attack on the black king's zone while no black piece can move.
bool CanWhiteAnswerEveryCaptureOnSquare(TChessboard& board, BYTE target);

// Moves onto the target, unchecked for pins (the make-move rejects illegal ones); room
// for kMaxArrivalsOnSquare moves; the order key byte is left unwritten.
BYTE GenerateWhiteArrivalsOnSquare(const TChessboard& board, BYTE target, TMove* out);
BYTE GenerateBlackArrivalsOnSquare(const TChessboard& board, BYTE target, TMove* out);
