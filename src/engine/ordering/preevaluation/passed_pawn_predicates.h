// Passed-pawn and pawn-race tests that the scoring rules ask about pawn moves
// and king moves in pawn endings (passed_pawn_predicates.cpp). A man put on a
// square for a test is taken back before the answer.
#pragma once

#include "board/chessboard.h"

struct TSquareList24;

// On the position after a white pawn's move from rank fromRank to (file,
// rank): no black figure but a bishop or knights that cannot stop it, the
// black king outside its square (a double step counted from the square it
// skipped), and nothing ahead on its file or a black pawn beside its way.
bool IsWhitePawnUnstoppable(TChessboard& board, int fromRank, int file, int rank);

// The black knight on the square reaches the white pawn's way in time, a jump
// at a time towards it over squares White leaves alone.
bool CanBlackKnightCatchWhitePawn(const TChessboard& board, int knight, int pawnFile, int pawnRank);
// The same test's jumps from the knight's jump square `knight` (it came from
// `start`, to which it never jumps back) with the pawn one rank further on
// (pawnFile, pawnRank); it does not ask again a step later.
bool CanKnightCatchPawnAhead(const TChessboard& board, int knight, int pawnFile, int pawnRank, int start);

// A white pawn on a higher rank than the square's is an outside passed pawn.
bool HasOutsidePassedPawnAboveRank(TChessboard& board, int square);

// Another white pawn on the rank of the pawn on the square, farther from the
// black king, is an outside passed pawn; false with a single white pawn.
bool HasOtherOutsidePassedPawnOnRank(TChessboard& board, int square);

// The running black pawns on the lowest rank among those White cannot take at
// once (appended to out, each once).
void CollectMostAdvancedRunningBlackPawns(const TChessboard& board, TSquareList24& out);

// A most-advanced running black pawn blocks the file of the white pawn move
// from `from` to `to`: below it with an open way up to the pawn's rank, or, on
// an edge file, on the mirrored square.
bool HasRunningBlackPawnOnPawnFile(TChessboard& board, int from, int to);

// Below the square on its file, before any black pawn, stands a white pawn no
// black pawn meets ahead on its own or a neighbouring file.
bool HasPassedWhitePawnBelowOnFile(const TChessboard& board, int square);

// Black, with pawns only, is stalemated once the first white man of the list
// steps in front of the black pawn on (file, rank): every other black pawn
// is stuck and the black king cannot move.
bool IsStalemateAfterBlockingPawn(TChessboard& board, int file, int rank, const BYTE* squares, int count);
bool IsStalemateAfterBlockingPawnBy(TChessboard& board, int file, int rank, int square);

// Every square below the square on its file is empty; White attacks one of
// them (the man on the square lifted).
bool IsFileBelowSquareEmpty(const TChessboard& board, int square);
bool IsFileBelowSquareAttackedByWhite(TChessboard& board, int square);
