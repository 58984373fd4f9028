// The hooks by which the search core's probes, candidate lists and short
// searches ask the position services of the areas above it: Black's mobility,
// White's forcing moves, checks and threats, the short forcing searches, the
// mates by one move, the key white figure, the Sea
// snake's candidates, the blocking-figure list, a white man's safe moves, the
// repetition listing and the target-position search. Declared here, below
// those areas, and defined by them (the file is named with each hook); each
// defining area's own header includes this one, so each call has one
// declaration and the core never includes the area. The calls are direct, so
// a node pays nothing for a hook. The plain board questions are the board's.
#pragma once

#include "board/chessboard.h"

// --- Black's mobility (engine/heuristics/predicates/black_mobility_checks.cpp) ---

// The counts answer for the position after a White pass when White is to
// move; trial moves are played on the context's child slots.
BYTE CountMobileBlackPieces(TChessboard& board);
BYTE CountMobileBlackMen(TChessboard& board, BYTE bIncludePawnPushes, BYTE unused = 0);
bool HasBlackPieceMoveAvoidingMateInOne(TChessboard& board);
bool HasBlackPieceMoveEscapingShortMate(TChessboard& board);

// --- Forcing moves (engine/heuristics/checks/forcing_move_checks.cpp) ---

// White to move: the moves that check, threaten mate (in one, or in two when
// the moved man is safe after a capture), or leave a materially weaker Black
// with its king boxed in (no flight square and no move, or a single flight
// square after a capture), written to out from index 0 in generation order.
// The first argument is not read. Returns the count (out holds kMaxMoves).
BYTE ListWhiteForcingMoves(TChessboard& position, int, TMove* out);

// White to move: appends to out (holding count moves, capacity kMaxMoves) the
// captures on the square by unpinned white men that Black cannot win back at
// once and after which White threatens mate in two; a move already listed is
// not added again. Nothing is added when the square is none (255) or White is
// in check from another square. Returns the new count.
BYTE AddThreateningCapturesOnSquare(TChessboard& position, int square, BYTE count, TMove* out);

// --- White's checks and threats (engine/heuristics/predicates/white_threat_lists.cpp) ---

// White's forcing moves (checks, single replies, mate threats, material with
// the last flight taken) from an empty list, without the checks and single
// replies as such; the first argument is not read.
BYTE CollectWhiteChecksAndThreats(TChessboard& board, BYTE, TMove* out);

// --- Mates by one move (engine/heuristics/mate_patterns/mate_by_move.cpp) ---

// Destination squares of the king for the two castlings.
inline constexpr int kKingSideCastlingTarget = 6;
inline constexpr int kQueenSideCastlingTarget = 2;

// Does this one white move mate at once? The rook, bishop and knight forms
// take a man of that type whose move gives check.
bool IsMateByPromotion(TChessboard& board, int from, int to, BYTE pieceType);
bool IsMateByCastling(TChessboard& board, int kingTo);
bool IsMateByRookMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsMateByBishopMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool IsMateByKnightMove(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);

// Does this checking move mate at once or leave a mate in one after every reply?
bool DoesCheckingMoveMateInTwoByFileRank(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
bool DoesCheckingMoveMateInTwoWithFlags(TChessboard& board, int from, int to, BYTE pieceType);
bool DoesCheckingMoveMateInTwoVariant(TChessboard& board, int kingTo);

// --- The key white figure (engine/heuristics/predicates/key_white_figure.cpp) ---

// The SH_KEYWHITEFIGURE figure pins a black man on the black king's line, or
// (a rook that the king left) can be played on by the repetition listing:
// out[0] the pinned man's square or the figure's (NO_SQUARE: none), out[1] 1
// for the second case. The bool form answers whether out[0] is a square.
void FindKeyFigurePinOnBlackKing(const TChessboard& board, BYTE (&out)[2]);
bool FindKeyFigurePinOnBlackKing(const TChessboard& board);

// --- The Sea snake's candidate moves (engine/heuristics/sea_snake/white_candidate_moves.cpp) ---

// What a candidate call found: {n, 0} n candidates to try in the order given
// (n may be 0: nothing to try); {1, 1} a mate whose first move is the first
// candidate; {0, 1} a mate found by a quicker-mate search, no move. The caller
// reads no move while bMateFound is set.
struct TSeaSnakeCandidates {
    BYTE count = 0;
    BYTE bMateFound = 0;
};

// White to move with at least one ply left and the Sea snake parameters in the
// position's search context. moves holds kMaxMoves records; at most
// kMaxMoves - 1 are written. May switch SH_SEASNAKE off for the node (mask
// and HeurParams recomputed), sets and clears the position's Sea snake status
// bits, and may store field sets in the problem's cache.
TSeaSnakeCandidates GenerateWhiteCandidateMoves(TChessboard& board, TMove* moves);

// --- The blocking-figure list (engine/heuristics/blockades/blocking_figures.cpp) ---

// After White's move: every listed figure still on its square and walled in.
bool AreBlockingFiguresStillEnclosed(TChessboard& board);

// --- Safe moves of one white man (engine/heuristics/checks/white_piece_checks.cpp) ---

// The man on the square has a move after which Black cannot take it at once,
// skipping moves that repeat an earlier position of the line.
bool HasWhitePieceSafeMoveForDefenceSearch(TChessboard& board, int square);

// --- The repetition listing (engine/heuristics/auxiliary_searches/repetition_listing.cpp) ---

// White's checking move after which Black can only take its last move back
// without repeating a position of the search, or put a man back on the square
// that move left while no black piece escapes the mate: written to out[0], the
// count (0 or 1).
BYTE ListWhiteMovesByRepetitionTest(TChessboard& board, TMove* out);

// --- The target position (engine/ordering/white_moves/target_position_search.cpp) ---

// The target-position search of SH_ZUGZWANG: White's moves ordered toward the
// target, and whether White can force it within the plies (odd: White to
// move). The target and its pawn list are only read.
void ScoreWhiteMovesTowardTarget(const TChessboard& board, TMove* moves, BYTE count, const TChessboard& target,
                                 const struct TSquareList24& pawns);
bool CanForceTargetPosition(const TChessboard& board, WORD plies, const TChessboard& target, const struct TSquareList24& pawns);
