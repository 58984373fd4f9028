// The sub-position solvers: can White, to move, force mate within the plies
// left when White's second move is drawn from a small set of forcing moves?
// A positive answer is a proven mate; a negative one proves only that there
// is no mate within three plies. The results go to the problem's temporary
// register. Also the register probe, guarded store and capped copy that every
// short sub-search of the heuristics shares.
#pragma once

#include "board/chessboard.h"

// A short sub-search may start on the position: it has a search context, a
// ply left and a next slot on the ply stack, and the black king stands on the board.
bool CanRunSubSearch(const TChessboard& position);

// What the register knows of a sub-search's position.
enum class TSubSearchKnowledge : BYTE { MateKnown, NoMateKnown, Undecided };

// The 64-square key describes the position completely: no en passant capture
// pending, castling rights as the board shows them.
bool IsRegisterKeyFaithful(const TChessboard& board);

// The main table's answer for a mate within bound plies (a stored no-mate
// for at least bound plies, or nothing usable). Asked only deep in a long
// search, with the one-colour marker in place.
TSubSearchKnowledge ProbeSubSearchRegister(TChessboard& board, WORD bound);

// Stores the sub-search's verdict for the plies when the store rules hold
// (enough plies, no stop, reorder or abort of this thread, no no-store
// request, a faithful key, room after one purge); else does nothing.
void StoreSubSearchResult(TChessboard& board, WORD plies, bool bMate);

// A copy of the position in the next ply slot with plies left set to cap, standing
// in the position's place in the parent chain; the position itself when it has
// no more than cap plies left.
TChessboard* MakeCappedCopy(TChessboard& board, WORD cap);

// White to move (at least 2 plies left, at most 9): 1 when a forced mate was
// found, its first move then in the context's pattern mate (m_notedMoves); 0 otherwise.
BYTE SolveSubPosition(TChessboard& board);

// The same answer, the register asked first; the context's pattern mate is left alone.
BYTE SolveSubPositionWithRegister(TChessboard& board);

// The narrow sibling (at most 5 plies): White's second move must check and
// leave Black at most two replies, each allowing a mate in one. True with the
// first move as the context's pattern mate.
bool SolveSubPositionByChecks(TChessboard& board);
