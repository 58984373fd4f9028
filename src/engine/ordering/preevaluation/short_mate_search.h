// The short-mate search of the white-move pre-evaluation: a compact
// depth-limited mate search with its own white and black nodes, which the
// short-mate tries at the root run before the node's full search. It probes
// and fills the registers, orders White's moves with SortWhiteMoves (which may
// start tries of its own: the routines are mutually recursive) and Black's
// replies with the verifying ordering, honours the scheduler and can record
// the mating line in a solution tree.
#pragma once

#include "board/chessboard.h"
#include "engine/search/search_results.h"

class TSolutionTreeNode;

// White to move: does White mate within depth plies (odd: 1 is a mate in
// one)? 1 mate, with its first move in firstMove; 0 none; a register's other
// answers pass through (255 doubtful). With bStore, Black's replies are
// ordered and pruned by the verifying ordering and results go to the
// temporary register. With a tree node the mating line is appended to it.
TSearchResult FindShortMate(TChessboard& board, int depth, TMove& firstMove, bool bStore, TSolutionTreeNode* tree);

// Black to move: is every legal reply mated within depth plies (true also
// for checkmate; a stalemate is no mate)? On false the tree node loses the
// children the call gave it.
bool FindShortMateDefence(TChessboard& board, int depth, bool bStore, TSolutionTreeNode* tree);

// Stores the short-mate search's verdict on the node (1 a mate within its
// plies left, -1 doubtful under its heuristics for the plies searched, all
// its plies left when not given) when the register may take it.
void StoreShortMateResult(TChessboard& board, int result, int searchedPlies = 0);
