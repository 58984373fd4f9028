// Which branch ids do the workers of a multithreading level started here get?
#pragma once

#include "board/chessboard.h"

// Branch ids of the workers of a multithreading level started here.
int GetFirstChildBranchId(const TChessboard& board);
bool IsBranchIdInChildRange(const TChessboard& board, std::int16_t branchId);
