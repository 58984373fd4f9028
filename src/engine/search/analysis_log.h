// The analysis log of the logging searches: file names and line texts that
// the logger writes (the writing itself is on the position, see
// LogMoveToMovesLogger and TSearchContext::OpenMovesLog).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "board/chessboard.h"
#include "engine/search/search_results.h"

// "MovesLogger_problem<n>_thread<t>.log" in the program's folder.
std::filesystem::path MovesLogPath(std::int32_t problemNumber, std::int32_t branchId);

// The result line (with its newline, without indentation) of a node whose
// move was the ply d (0 White's first move); 255 names the doubtful reason.
std::string ResultLineText(TSearchResult result, unsigned d, std::int32_t doubtfulReason);

// The moves logger's lines: a move, a text, a node's result.
void LogMoveToMovesLogger(TChessboard& board, const TMove* move, bool bAfterMove);
void LogTextToMovesLogger(TChessboard& board, const char* text);
void LogResultToMovesLogger(TChessboard& board, TSearchResult result);
