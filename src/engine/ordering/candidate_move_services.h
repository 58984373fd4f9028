// Candidate move services: operations on the position defined in candidate_move_services.cpp.
#pragma once

#include "board/chessboard.h"

// Services of the white king's route steps, the queen manoeuvre search and
// the single-ply threat tests that the set-up asks; those not built yet are
// STAND-INs in engine/ordering/candidate_move_services.cpp.
BYTE GetWhiteKingStepTowardsBlackKing(TChessboard& board);
bool IsSquareNextWhiteKingStepWhenCleared(TChessboard& board, int square);
bool FindPieceMoveOpeningWhiteKingRoute(TChessboard& board, int square, TMove& out);
BYTE FindSquareNotAttackedByBlackBetween(const TChessboard& board, int a, int b);
bool HasSafeCaptureOfBlackPieceWithThreat(TChessboard& board);
bool SearchQueenManoeuvreToPosition(TChessboard& board, WORD plies, struct TMoveTreeLevel& level, const TChessboard& target,
                                    bool bKingMoved, bool bTempo);

// Services of the per-move evaluators the pass asks (engine/ordering/candidate_move_services.cpp).
// A white king move from the context's hand-over list uncovers a check that Black cannot take safely.
bool HasSafeDiscoveredCheckByKingMove(TChessboard& board, BYTE square, BYTE flag);

// White's attackers (unpinned, x-rays counted) summed over the squares next to the black king.
int CountWhiteAttacksOnBlackKingField(const TChessboard& board);

// A black figure White can win (undefended and attacked, or taken by a pawn, or a queen attacked cheaply).
bool HasWinnableBlackPiece(TChessboard& board, BYTE, BYTE);

// A white pawn on the seventh rank beside or in front of the black king's file, its push square empty.
bool HasWhitePawnReadyNearBlackKing(const TChessboard& board);

// Forcing wins aimed at the context's recorded square: the first depth up to the limit, 0 none.
WORD FindRecordedSquareWinA(TChessboard& board, TMove& move, int limit);
WORD FindRecordedSquareWinB(TChessboard& board, TMove& move, int limit);
WORD FindRecordedSquareWinC(TChessboard& board, TMove& move, int limit);

// Black to move (after a white move): after the reply the square still holds a white figure with a directional move.
bool IsPieceStillActiveAfterReply(TChessboard& board, int square, const TMove& reply);

// Black to move (after a white move): after the reply White mates within three plies by forcing moves.
bool DoesReplyAllowForcedMate(TChessboard& board, const TMove& reply);

// Black men other than pawns within two squares of the black king (the king not counted).
int CountBlackFiguresNearBlackKing(const TChessboard& board);

// White has a legal checking capture that Black cannot answer by retaking.
bool HasSafeCheckingCapture(TChessboard& board, int square, BYTE);

// 0..9: the value of the white material Black threatens to win.
BYTE GetWhiteMaterialAtRisk(TChessboard& board);

// Squares of the ray from (file, rank) by (fileStep, rankStep) that no black man guards.
int CountUnguardedSquaresOnRay(const TChessboard& board, int file, int rank, int fileStep, int rankStep);

// STAND-IN (engine/ordering/candidate_move_services.cpp): both answer false until built.
bool HasRunningBlackPawnOnPawnFile(TChessboard& board, int whitePawnSquare, int nextSquare);
bool CanWhiteFigureStopPawn(TChessboard& board, int blackPawnSquare);

// STAND-IN (engine/ordering/candidate_move_services.cpp): answers false until built.
bool DoesWhitePieceBearOnKingField(const TChessboard& board, int file, int rank);

// Services of the per-move evaluators (engine/ordering/candidate_move_services.cpp).
// The first man above the square on its file is a black pawn the rook can
// go after: its square, else 0.
BYTE FindRookTargetPawnAbove(const TChessboard& board, int square);

// After a black pass (none in check) the pattern mate-in-one scan finds a
// mate; its move is left in the search context.
bool IsPatternMateThreat(TChessboard& board);

// Black to move: some legal reply defeats the pattern mate aimed at the
// target square (the white man on the second square being the threat).
bool HasReplyBreakingPatternMate(TChessboard& board, int targetSquare, int square);

// The black knight (within three steps of its king), rook or queen on the
// square attacks an empty square next to the black king.
bool DoesBlackFigureCoverKingField(const TChessboard& board, int file, int rank);

// 255 when the black king stands on no edge line (corners aside) and on no
// second line (b2, g2, b7, g7 aside); else 1 when the square's rank (king
// against the a- or h-side) or file (against the first or eighth rank) is
// more than two (three) lines from the king's, and 0 otherwise.
BYTE IsRookLineTwoFromBlackKing(const TChessboard& board, int square);
BYTE IsRookLineThreeFromBlackKing(const TChessboard& board, int square);

// After a white move: from the first-rank square's file a rook line leads
// along a rank next to the king's to a black figure standing beside the king.
bool FindBlackFigureBesideKingOnRookLine(const TChessboard& board, int square);

// The listed blocked figures whose entries are marked: one stands on the
// square; one within a step of the square stands undefended.
bool IsMarkedBlockedFigureSquare(const TChessboard& board, int square);
bool HasUndefendedMarkedBlockedFigureNear(const TChessboard& board, int square);
