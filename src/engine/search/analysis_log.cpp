#include "board/chessboard.h"

// STAND-IN: the analysis log writes nothing until the moves logger with its
// file per thread is built; the logging searches then run like the plain ones.
void TChessboard::LogMoveToMovesLogger(const TMove*, bool) {}
void TChessboard::LogTextToMovesLogger(const char*) {}
void TChessboard::LogResultToMovesLogger(BYTE) {}
