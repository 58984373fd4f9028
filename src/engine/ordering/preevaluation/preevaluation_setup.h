// The values the set-up of the white-move pre-evaluation works out once per
// call, for the evaluation pass and the scoring pass that follow it to read.
#pragma once

#include "board/chessboard.h"

struct TWhiteMoveSortCall;

inline constexpr BYTE kNoSetUpSquare = 255;

struct TPreEvaluationSetUp {
    // Under SH_KEYWHITEFIGURE: the square of the white figure pinning a black
    // man to the black king, kNoSetUpSquare when there is none.
    BYTE keyFigurePin = kNoSetUpSquare;
    bool bKeyFigurePinAttacked = false;
    // The problem is solved in safe mode.
    bool bSafeMode = false;
    // White's current move counted from the problem's start (1 for the first).
    int nMoveNumber = 1;
    // The problem's sort indications still reach this move number.
    bool bSortIndicationsAhead = false;
    // The white king's next step towards the black king, kNoSetUpSquare when none.
    BYTE kingStep = kNoSetUpSquare;
    // A move that opens a route for the white king (both 0 when none).
    BYTE unlockFrom = 0;
    BYTE unlockTo = 0;
    // White's queens, one fewer when the only queen is trapped while White is in check.
    int nQueens = 0;
    // Queens, rooks, bishops and knights of each side.
    int nWhitePieces = 0;
    int nBlackPieces = 0;
    // This call switched SH_DONTLETFIGUREUNBLOCK on for the subtree.
    bool bDlfuSwitchedOn = false;
    // The node's king-route bit (kMarkKeyField) as it stood when the set-up
    // began, or set when the set-up found the route itself; clearing the bit
    // for the subtree does not change it.
    bool bKingRouteBit = false;
    // White has a lone queen: -1 Black holds out with a dangerous pawn, 1 the
    // black king is loosely surrounded, 0 otherwise (or no lone queen).
    int loneQueenClass = 0;
    // IsBlackDefenceFrozen: -1 not worked out yet, else 0 or 1.
    int blockedDefence = -1;
    // A black pawn outruns White (1), else 0.
    int raceClass = 0;
    // A white fast passer races a dangerous black pawn (the race class was -1).
    bool bRaceFlag = false;
    // Taking Black's last piece would leave Black the race.
    bool bCaptureLosesRace = false;
    // A lone queen above an edge king with a black bishop between them.
    bool queenEdgePattern = false;
    // A lone rook on the first rank guards against two black pawns near promotion.
    bool rookGuardPattern = false;

    bool HasUnlockMove() const { return unlockFrom != 0 || unlockTo != 0; }
    bool IsUnlockMove(const TMove& m) const { return HasUnlockMove() && m.from == unlockFrom && m.to == unlockTo; }
};

// Works out call.setUp (and may switch SH_DONTLETFIGUREUNBLOCK or SH_KEYFIELD
// on for the node's subtree); true when the evaluation pass is to run, false
// when the call goes on with the scoring pass.
bool SetUpWhiteMovePreEvaluation(TWhiteMoveSortCall& call);

