// White's checks and threats that the position tests ask of the heuristic
// predicates (members declared in board/chessboard.h). Each body is a
// STAND-IN until its owner is built.
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"

// STAND-IN: White's checking moves only (the threats of a mate are not
// looked for), into a buffer of kMaxMoves records; the first argument is not read.
BYTE TChessboard::CollectWhiteChecksAndThreats(BYTE, TMove* out) const
{
    return GenerateWhiteCheckingMoves(out);
}
