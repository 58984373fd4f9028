// A manoeuvre of White's queen against every black defence: White moves only
// its queen until the men stand as in a target placement, Black is mated or
// Black's queen is won. The lines proved are left in a move tree.
#pragma once

#include "board/chessboard.h"

struct TMoveTreeLevel;

// plies: odd White to move, even Black to move (0 fails). On success the level
// holds the proved line (every examined black reply with its subtree, White's
// successful queen move); the entries a failing call added are removed again.
// Only the 64 squares of target are compared. bKingLine is passed to the
// partner search that lets Black move only its king; with bTempo a black level
// with a single legal reply lets White try passing. Moves are made on the next
// nodes; the position is left as it was. Gives up with false when its thread
// is to stop or the ply stack has no slot left below the position.
bool SearchQueenManoeuvreAgainstAllReplies(TChessboard& position, signed char plies, TMoveTreeLevel& level,
                                           const TChessboard& target, bool bKingLine, bool bTempo);

// The white level of the manoeuvre (plies odd), shared with the search in
// which Black moves only its king: the target placement reached, the tempo
// pass, the queen's moves (ordered from 11 plies on), winning Black's queen,
// a last check forcing the target; deeper lines go on against every reply.
bool SearchQueenManoeuvreWhiteLevel(TChessboard& position, int plies, TMoveTreeLevel& level, const TChessboard& target,
                                    bool bKingLine, bool bTempo);

// The replies of a black level, each played on the next node: a cut-off or
// doubtful reply fails the level, one allowing a quick mate is answered, any
// other needs a successful deeper search (entered in the level, removed
// again when the search fails). Replies the manoeuvre passes over (a man
// leaving the eighth rank above a white pawn, a quiet pawn move far from the
// black king) are not looked at.
bool AnswerEveryQueenManoeuvreReply(TChessboard& position, const TMove* replies, int count, int plies,
                                    TMoveTreeLevel& level, const TChessboard& target, bool bKingLine, bool bNextTempo);

// After a black reply White mates at once, or (with more than three plies
// to go) in two, asked on a copy cut to three plies when deeper.
bool DoesQueenManoeuvreReplyLoseQuickly(TChessboard& after, int plies);
