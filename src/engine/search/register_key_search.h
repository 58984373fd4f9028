// Keys proved from what is already known (the registers and the short mate
// tests) and the small node routines of the main search around them
// (TChessboard::FindKeyMoveByRegisterLookup, IsMateAfterEveryBlackReplyByRegisters,
// FindWhiteMateWithKingOnEdge, IsMateWithDummyBlackBishopAnywhere and
// GenerateKeyFigureChecks, declared in board/chessboard.h).
#pragma once

#include <set>

#include "board/chessboard.h"
#include "problems/chess_problem.h"

// Answers of TChessboard::IsMateAfterEveryBlackReplyByRegisters.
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
