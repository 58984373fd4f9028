// Probes the white-move pre-evaluation folds into a move's score: what a
// white man can still do after a black move, mates by checks after it,
// checking captures Black cannot answer by retaking, White's cover of the
// squares between two squares, safe moves of the pawns beside the black king,
// and a safe discovered check by a king move of the candidate list.
#pragma once

#include "board/chessboard.h"

// Black to move: after the black move (played without its legality check)
// the square holds a white man with a safe checking move.
bool HasWhiteFigureDirectionalMoveAfterBlackMove(TChessboard& position, int square, const TMove& move);

// Black to move: after the black move White forces mate with checks in three plies.
bool CanWhiteMateByChecksAfterBlackMove(TChessboard& position, const TMove& move);

// White to move: a legal checking capture that Black cannot answer by
// retaking (next to the black king a second white attacker is needed); tied
// to the square unless it is 255: onto it, or keeping it covered.
bool HasSafeCheckingCapture(TChessboard& position, int square);

// White attacks (the king and pinned men counting) every square next to both
// squares; true when there is none.
bool CanWhiteCoverSquaresBetween(const TChessboard& position, int file1, int rank1, int file2, int rank2);

// A black pawn next to the black king has a safe move.
bool HasBlackPawnBesideKingSafeMove(TChessboard& position);

// White to move: a white king move of the search context's hand-over list
// (onto the square unless it is 255) uncovers a check from a white line piece
// that Black cannot take. Black to move: asked after a black pass on the next
// node. The last argument is not read.
bool HasSafeDiscoveredCheckByKingMove(TChessboard& position, BYTE square, BYTE);
