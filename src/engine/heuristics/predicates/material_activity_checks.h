// What do the material and the men's activity say to the heuristics: the counts by kind, White's
// material class, the activity scores?
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// Material, activity and promotion tests. RemoveWhiteQueen leaves the queen-square
// list as it was: whoever puts the queen back restores counter, square and list.
void CountMenByKind(const TChessboard& board, BYTE& nonPawns, BYTE& pawns, BYTE& whiteNonPawns, BYTE& whitePawns);
bool ClassifyWhiteMaterialForHeuristics(const TChessboard& board);
bool IsWhiteMaterialSufficientForHeuristics(const TChessboard& board);
std::int16_t ComputeWhiteActivityScore(const TChessboard& board);
std::int16_t ComputeBlackActivityScore(const TChessboard& board);
WORD ScoreWhiteRookLines(const TChessboard& board, int file, int rank);
WORD ScoreBlackRookLines(const TChessboard& board, int file, int rank);
WORD ScoreWhiteBishopDiagonals(const TChessboard& board, int file, int rank);
WORD ScoreBlackBishopDiagonals(const TChessboard& board, int file, int rank);
bool FindBlackPieceAttackedMoreThanDefended(const TChessboard& board, BYTE mode);
void UpdateWrongBishopMarker(TChessboard& board, int whiteOfficers);
BYTE RemoveWhiteQueen(TChessboard& board, BYTE unused = 0);
BYTE CountAdvancedBlackPawns(const TChessboard& board, bool bIncludeThirdRank);
BYTE FindLastWhitePawnSquare(const TChessboard& board);

bool CanNoWhitePieceStopBlackPawn(TChessboard& board, int file, int rank);
bool HasWhitePawnPromotingInTime(TChessboard& board);
bool HasWhitePawnPromotionThreat(const TChessboard& board, int square);
BYTE CountWhitePiecesLockedByBlockedPawns(TChessboard& board);
bool CanWhiteQueenEscape(const TChessboard& board, int queenSquare);
