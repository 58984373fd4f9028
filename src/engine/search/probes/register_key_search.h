// Keys proved from what is already known (the registers and the short mate
// tests) and the small node routines of the main search around them
// (FindKeyMoveByRegisterLookup, IsMateAfterEveryBlackReplyByRegisters,
// FindWhiteMateWithKingOnEdge, IsMateWithDummyBlackBishopAnywhere and
// GenerateKeyFigureChecks, declared here).
#pragma once

#include <set>

#include "board/chessboard.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"

// Answers of IsMateAfterEveryBlackReplyByRegisters.
enum : BYTE {
    REGISTERS_SOME_REPLY_ESCAPES = 0,
    REGISTERS_EVERY_REPLY_MATED = 1,
    REGISTERS_UNDECIDED = 255,
};

// Puts the moves of the set that are legal in the position and not yet among
// the first `count` moves of the list at its front (each in turn, so the last
// one of the set added ends first). The list holds `capacity` moves; moves
// that would not fit are left out. Returns the new count.
BYTE PrependSeaSnakeSecondMoves(const TChessboard& position, TMove* moves, BYTE count, int capacity,
                                const std::set<TMove, TMoveIdentityLess>& set);

// A tracked white man on the file or next to it has a free way up to the
// last rank (engine/search/nodes/candidate_moves.cpp).
TSearchResult FindWhiteMateWithKingOnEdge(TChessboard& board);
TSearchResult FindWhiteMateWithLogWithKingOnEdge(TChessboard& board);
bool IsMateWithDummyBlackBishopAnywhere(TChessboard& board);
bool IsMateWithDummyBlackBishopAnywhereWithLog(TChessboard& board);
BYTE GenerateKeyFigurePinMoves(TChessboard& board, TMove* moves);

// The defence analysis (engine/search/nodes/refutation_search.cpp): with Black to
// move, which replies refute White's mate, or which one resists longest?
// The root marks refutations and the most stubborn defence in the problem.
TSearchResult FindWhiteMateInRefutationSearchWithKingOnEdge(TChessboard& board);
bool IsMateWithDummyBlackBishopAnywhereInRefutationSearch(TChessboard& board);

// Register-based key-move search (engine/search/probes/register_key_search.cpp).
void FindKeyMoveByRegisterLookup(TChessboard& board, TMove& out);
BYTE IsMateAfterEveryBlackReplyByRegisters(TChessboard& board, WORD limit);

// Black to move: 1 every reply is a known mate within the budget (plies; 0 the
// plies left - 1, 0xFFFF each reply's own) or Black is mated, 255 none refutes
// but some stay open, 0 refuted or stalemate.
BYTE JudgeBlackReplies(TChessboard& board, WORD budget);

// White to move: the first white move (or, with an array of kMaxMoves records,
// every one) after which every black reply is a known mate within the budget
// (0: plies left); no move (from = to = 0) when none or the registers cannot tell.
// The register form first needs the position itself known as mate.
void ListWhiteMovesWithVerdicts(TChessboard& board, TMove& out, WORD budget);
void ListWhiteMovesWithRegisterVerdicts(TChessboard& board, TMove& out, TMove* moves, BYTE& count);
BYTE GenerateKeyFigureChecks(TChessboard& board, TMove* out);
