// The regression test over the open collection: every problem solved in turn
// through the window's own solve command, the engine writing each verdict to
// "RegressionTest.log", optionally once more mirrored left-right, and the
// stored main variant checked move by move against the defence search and
// the later-position solve where a problem asks for it.
//
// The run works on the problems of the open collection and gives back what it
// changes for its solves: the mirror pass mirrors back the start position, the
// expected keys and the main variant and gives the description back as it was
// at the pass's start, an all-solutions option that an unmet requirement
// cleared is set again, and the board is brought back to the start position.
#pragma once

#include <string>

// Commands 184 and 215: asks whether the mirrored positions are wanted too,
// rotates the log and starts the run on a thread of its own.
void StartRegressionTestCommand(bool bQuick);

// The run's body (a solve thread of the registry): mirror passes 0 or 1,
// quick limits each solve to 64 seconds.
void RegressionTestRun(bool bMirrorPasses, bool bQuick);

// The verdicts of a run's log: checked results that matched, those that did not
// (a wrong key or a failed check of the main variant) and problems solved without
// an expected answer to compare with.
struct TRegressionCounts {
    int ok = 0;
    int failed = 0;
    int unchecked = 0;
};
TRegressionCounts CountRegressionResults(const std::string& logText);

struct TChessboard;
struct TMove;
// The texts of the main variant check's entries: the expected move with the man on its
// from-square before it and a capture when its target is occupied there; the move last
// made with a capture also when it took en passant.
std::string ExpectedMoveText(const TChessboard* before, const TMove& move, const TChessboard* after);
std::string LastMoveText(const TChessboard* before, const TMove& move, const TChessboard* after);
// The tablebase requirement of a problem at this start position is not met:
// the precalculated data may not answer for it, it has at most seven men, and
// no usable stored tablebase answer exists for it (the problem's answer file
// is read first, and requests under way are waited for).
bool IsTablebaseAnswerMissing(const TChessboard& start);
