// Pawn bookkeeping of the pre-evaluation and the black-reply orderings
// (black_pawn_lists.cpp): the black pawns that win their race, loose black pawns,
// white pawns no pawn guards, a useful black pawn move, and whether the black king
// is too far from its listed pawns. The lists are cleared by the callers; these
// operations only append (a square already listed is not added again).
#pragma once

#include "board/chessboard.h"

struct TSquareList24;
struct TSquareList65;

// Capture flags of the running list: White cannot take the pawn at once, can,
// or can and the capture also keeps the capturer.
inline constexpr BYTE kRunningPawnNotTakeable = 0;
inline constexpr BYTE kRunningPawnTakeable = 1;
inline constexpr BYTE kRunningPawnTakeableSafely = 2;

// Answers of IsBlackKingFarFromListedPawns.
inline constexpr BYTE kBlackKingNearPawns = 0;
inline constexpr BYTE kBlackKingPawnsUndecided = 1;
inline constexpr BYTE kBlackKingFarFromPawns = 255;

// The black pawns, in square order, that win their race go to the running list
// with a capture flag written at the index the list's count has when the pawn is
// handled (the flags have room for 23 entries); those that lose it but have the
// race search's flag set go to the other list.
void CollectRunningBlackPawns(const TChessboard& board, TSquareList24& running, BYTE* captureFlags, TSquareList24& other);
// The same split without capture flags.
void ClassifyBlackPawnsByRace(const TChessboard& board, TSquareList24& running, TSquareList24& other);

// Black pawns not guarded by a black pawn free to take back and not next to their
// king, appended to the list; answers the smallest distance key to the white king
// (16 * king distance + file and rank differences; 127 when none) and writes that
// pawn's key to the black king to blackKingKey (when given).
BYTE CollectLooseBlackPawns(const TChessboard& board, TSquareList65& list, BYTE* blackKingKey);

// White pawns on whose square no white pawn could take, appended to the list;
// answers the largest distance key to the white king, 255 when none.
BYTE CollectUnprotectedWhitePawns(const TChessboard& board, TSquareList65& list);

// Some black pawn can push onto a square White does not attack (judged with the
// pawn lifted) or that Black guards, or can capture a white man, its pin allowing.
bool HasBlackPawnUsefulMove(TChessboard& board);

// With Black left without figures and White with at most one (lifted for the
// test): 255 when the black king's routes to the listed pawns are long (average
// above 5, or above 4 with one above 7), 1 when a pawn is out of reach or none is
// measured, 0 otherwise; 0 at once with other material. A route buffer (room for
// 66 squares) receives the route to the last pawn measured.
BYTE IsBlackKingFarFromListedPawns(TChessboard& board, const TSquareList24& running, BYTE* route);

// After a white king move, the black king's route (start, first step) as left by
// the test above: the white king, two steps from that first step, has a square
// next to both that Black does not attack from which the black king would be far
// from its pawns (or undecided).
bool IsBlackKingFarFromPawnsAfterWhiteKingStep(TChessboard& board, const TSquareList24& running, const BYTE* route);
