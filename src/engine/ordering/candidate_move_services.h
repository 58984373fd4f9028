// Candidate move services: operations on the position defined in candidate_move_services.cpp.
#pragma once

#include "board/chessboard.h"

// Services of the white king's route steps, the queen manoeuvre search and
// the single-ply threat tests that the set-up asks; those not built yet are
// STAND-INs in engine/ordering/candidate_move_services.cpp.
BYTE GetWhiteKingStepTowardsBlackKing(TChessboard& board);
bool IsSquareNextWhiteKingStepWhenCleared(TChessboard& board, int square);
bool FindPieceMoveOpeningWhiteKingRoute(TChessboard& board, int square, TMove& out);
bool HasSafeCaptureOfBlackPieceWithThreat(TChessboard& board);
bool SearchQueenManoeuvreToPosition(TChessboard& board, WORD plies, struct TMoveTreeLevel& level, const TChessboard& target,
                                    bool bKingMoved, bool bTempo);

// Services of the per-move evaluators the pass asks (engine/ordering/candidate_move_services.cpp).
// A black figure White can win (undefended and attacked, or taken by a pawn, or a queen attacked cheaply).
bool HasWinnableBlackPiece(TChessboard& board, BYTE, BYTE);

// A white pawn on the seventh rank beside or in front of the black king's file, its push square empty.
bool HasWhitePawnReadyNearBlackKing(const TChessboard& board);

// Forcing wins aimed at the context's recorded square: the first depth up to the limit, 0 none.
WORD FindRecordedSquareWinA(TChessboard& board, TMove& move, int limit);
WORD FindRecordedSquareWinB(TChessboard& board, TMove& move, int limit);
WORD FindRecordedSquareWinC(TChessboard& board, TMove& move, int limit);

// Black men other than pawns within two squares of the black king (the king not counted).
int CountBlackFiguresNearBlackKing(const TChessboard& board);

// 0..9: the value of the white material Black threatens to win.
BYTE GetWhiteMaterialAtRisk(TChessboard& board);

// STAND-IN (engine/ordering/candidate_move_services.cpp): both answer false until built.
bool HasRunningBlackPawnOnPawnFile(TChessboard& board, int whitePawnSquare, int nextSquare);
bool CanWhiteFigureStopPawn(TChessboard& board, int blackPawnSquare);

// STAND-IN (engine/ordering/candidate_move_services.cpp): answers false until built.
bool DoesWhitePieceBearOnKingField(const TChessboard& board, int file, int rank);

// After a black pass (none in check) the pattern mate-in-one scan finds a
// mate; its move is left in the search context.
bool IsPatternMateThreat(TChessboard& board);

// Black to move: some legal reply defeats the pattern mate aimed at the
// target square (the white man on the second square being the threat).
bool HasReplyBreakingPatternMate(TChessboard& board, int targetSquare, int square);
