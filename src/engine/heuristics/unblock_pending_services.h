// Unblock pending services: operations on the position defined in unblock_pending_services.cpp.
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations of short mates of the auxiliary sub-searches and of the
// evaluators that the section calls (engine/heuristics/unblock_pending_services.cpp).
BYTE HasMateInTwoWithRegister(TChessboard& board);
BYTE HasMateInTwoExcusingUnblock(TChessboard& board);
BYTE HasNarrowMateInTwoExcusingUnblock(TChessboard& board);
BYTE HasNarrowMateInThreeExcusingUnblock(TChessboard& board);
signed char HasBlackNonPawnMove(TChessboard& board);
