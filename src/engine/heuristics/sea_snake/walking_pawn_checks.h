// The tests that decide which captures and pushes of White's walking pawns a
// Sea snake white node tries: which pawns walk, whether a capture is worth it,
// whether a pawn move lets the pendulum man check, which pushes are safe, and
// the order of the pawn captures. Squares are rank * 8 + file; files and ranks
// run 0..7 from White's side. The position asked about is never changed.
#pragma once

#include "board/chessboard.h"
#include "board/square_lists.h"

// Answers of ClassifyWalkingPawnCapture.
inline constexpr BYTE kWalkingCaptureRefused = 0;
inline constexpr BYTE kWalkingCaptureAccepted = 1;
inline constexpr BYTE kWalkingCaptureFlagged = 255; // accepted, top bit flags a retake risk

// Room CollectWalkingPawnPushes may write per pawn of the set.
inline constexpr int kMaxPushesPerWalkingPawn = 5;

// Adds the white pawn on (file, rank) to the walking-pawn set unless it is a
// kept man, a black pawn stops it on its file, or a black pawn beside it on the
// far side from Black's last move can still meet it.
void AddPawnToWalkingSet(const TChessboard& board, TSquareList24& walkingPawns, int file, int rank);

// Whether the walking pawn on (file, rank) should take on (targetFile,
// targetRank): 0 refuse, 1 accept, 255 accept with the retake flag.
BYTE ClassifyWalkingPawnCapture(const TChessboard& board, int file, int rank, int targetFile, int targetRank);

// True when the pawn move from (file, rank) to (targetFile, targetRank) lets
// the man on pendulumSquare check the white king from a square diagonally in
// front of the pawn's origin. bCheckFound (cleared first) and the search
// context's figure-check flag are set by any check the king cannot simply walk
// away from (a check square off pendulum field 1 that the field set, when
// given, leaves closed or far from the king). Uses the next plies' slots.
bool IsPawnCaptureRefusedByPendulumCheck(const TChessboard& board, int file, int rank, int targetFile, int targetRank,
                                         BYTE pendulumSquare, BYTE& bCheckFound, const signed char* fieldSet,
                                         BYTE pendulumField1);

// Writes the safe single and double pushes of the walking pawns to out (room
// for kMaxPushesPerWalkingPawn moves per pawn) and answers their number. A
// push to the last rank writes the four promotions, queen first.
BYTE CollectWalkingPawnPushes(const TChessboard& board, const TSquareList24& walkingPawns, BYTE pendulumSquare,
                              TMove* out, const signed char* fieldSet, BYTE pendulumField1);

// Keys the moves (safe pawn captures first, illegal moves last with 127) and
// sorts them by signed key, ascending.
void OrderWhitePawnCaptures(const TChessboard& board, TMove* moves, BYTE count);

// The square of the one white pawn that can take on (file, rank), 64 when two
// can, 255 when none.
BYTE FindWhitePawnCapturerOfSquare(const TChessboard& board, int file, int rank);
