// The steps the SH_DONTLETFIGUREUNBLOCK section shares between its rules for
// rooks and queens (blocking_figure_section.cpp) and for bishops, knights and
// pawns (blocking_figure_minor_rules.cpp).
#pragma once

#include <optional>

#include "board/chessboard.h"

namespace verdict::unblock {

// How the examination of one listed figure ends: the next entry is looked
// at, the section fires, or it settles the reply as good.
enum class TEnd { Next, Fires, Good };

// The listed figure that has just moved, in the position after Black's reply.
struct TExamination {
    TChessboard& position;
    TMove* reply;       // the caller's record of the reply, or null
    int index;          // the entry of the list
    int square;         // where the figure now stands
    int listed;         // where it stood when the list was made
    bool bPawnExempt;   // listed pawns are let go (a bishop holds Black's pawns)
    bool& bUndecided;   // a ladder could decide only by excusing replies
};

// The last move took a bishop, rook, queen or knight.
bool HasLastMoveTakenOfficer(const TChessboard& position);
// Black officers White has won less white officers Black has won since the
// start of the search, as a byte; with the promotion bonus when it is 0 or 1
// and White can force a promotion.
BYTE ComputeOfficerBalance(const TChessboard& position);
BYTE ComputeOfficerBalanceWithPromotion(TChessboard& position);
// The black king in a corner, a white rook diagonally next to it backed by a
// rook or queen along its rank or file, and a white bishop or queen behind it
// on the long diagonal.
bool IsCornerBattery(const TChessboard& position);
// Some other listed figure stands two or more squares from its listed square.
bool HasAnotherDisplacedFigure(const TChessboard& position, int index);
void MarkReply(TMove* reply);

// The short sub-searches, each cut to a few plies on a copy of the position.
enum class TLadder { TwoMove, NarrowTwoMove, NarrowThreeMove };
BYTE RunLadder(TChessboard& position, int index, TLadder ladder);
// A ladder's answer 2 leaves the reply undecided, 1 settles it as good (when
// allowed and nothing was undecided before); 0 is left to the caller.
std::optional<TEnd> HandleLadderAnswer(BYTE answer, bool& bUndecided, bool bMaySettle);

// The closing test's forced mate: the verdict's level-3 FindForcedMate search
// of four moves finds one (engine/heuristics/blockades/unblock_pending_services.cpp).
bool HasForcedMateForUnblockClosing(TChessboard& position);

// The rules for a listed bishop, knight or pawn.
TEnd ExamineMinorFigure(const TExamination& e);

} // namespace verdict::unblock
