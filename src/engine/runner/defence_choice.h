// The choice of Black's defence that the shell presents: the defence that
// forces White into the longest or most forcing play, the defence chosen by
// elimination with growing depth, the single defence that avoids a short
// mate, the temporary-register checks of a defence, and the uniqueness test of
// White's continuation.
//
// Every routine runs on a solve thread with the position's search context and
// builds the positions after a move in the context's next ply slot, as the
// searches do. All take a position with Black to move, except
// IsKeyLineUnique (White to move).
#pragma once

#include <vector>

#include "board/chessboard.h"
#include "engine/search/search_results.h"
#include "board/move_text.h"

// A defence collected by ChooseMainVariantDefence.
struct TDefenceChoice {
    TMove move{};
    std::string text;
    bool bThreat = false; // White's only key after it is the threat move
};

// The defence to show in a main variant: the one after which White's mate in
// `plies` has the fewest keys (a unique key line counts as none), defences
// answered by the threat last. The collected defences go to `out` when given.
// A move with from, to and flags 0 when none qualifies. Throws
// std::runtime_error("Thread stopped") when the problem is asked to stop.
TMove ChooseMainVariantDefence(TChessboard& position, WORD plies, const TMove* threat, std::vector<TDefenceChoice>* out);

// The first defence of the list, or the queen promotion of the same move
// when the first is an under-promotion and the queen's record has the same
// hint (or the first record's hint is set); that record is moved to the front.
// An empty choice for an empty list.
TDefenceChoice TakeFirstDefencePreferringQueen(std::vector<TDefenceChoice>& defences);

// The defence that survives longest when Black's replies are dropped as White
// mates after them at depths 1, 3, 5, ... and finally by the temporary
// register; a draw cut-off is chosen at once.
TMove ChooseDefenceByElimination(TChessboard& position);

// True with the move when exactly one reply avoids a fast mate (mate in one;
// with more than 3 plies left after it mate in two, more than 5 in three,
// more than 7 in four); a draw cut-off counts as avoiding it.
bool FindSingleSurvivingDefence(TChessboard& position, TMove& out);

// The temporary register's answer for a position after a move: 0 when its
// squares do not determine it (en passant, castling rights other than the
// pieces suggest) or when it records no mate within the plies left; else 1
// mate known, 255 doubtful, 254 no entry.
TSearchResult ProbeTemporaryRegisterAfterMove(TChessboard& after);
// The move is legal, no draw cut-off (a make-move answer of 1 to 127), and the
// probe above gives any answer but 0 after it: 1, 255 or 254.
bool RegisterShowsNoEscape(TChessboard& position, const TMove& move);

// White to move after a black reply: the problem's temporary register knows
// the position as mate (never when en passant or castling rights make the
// squares ambiguous).
bool IsMateKnownInTemporaryRegister(TChessboard& position);
// The black move is made on the next ply and the register knows the mate after it.
bool IsRegisterMateAfterBlackMove(TChessboard& position, const TMove& move);

// Some black reply leaves White exactly one key whose line stays unique.
bool HasUniqueWhiteLine(TChessboard& position);
// White to move: the key is legal and the position after it has a unique white line.
bool IsKeyLineUnique(TChessboard& position, const TMove& key);

// The end of the position's chain of parents.
const TChessboard& GetRootPosition(const TChessboard& position);

// White mates after the black reply made on `after` within the plies (1, 3,
// 5 or 7; more runs the white-node search to that depth).
bool DoesWhiteMateAfterReplyWithin(TChessboard& after, WORD plies);
