// Counts of the temporary register's probes and stores by plies left, for a
// counting build only: configure with -DTQ_REGISTER_PROBE_STATS and the
// process writes the table to stderr at exit. In every other build the
// hooks are empty and cost nothing.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

namespace regstats {

// What a probe of the main table (and sub-registers) answered.
enum class TProbeOutcome { Absent, Undecided, Mate, NoMate, Doubtful, LongerMate };

#if defined(TQ_REGISTER_PROBE_STATS)
void NoteProbe(WORD plies, TProbeOutcome outcome);
void NoteStore(WORD plies, bool bThereIsMate, bool bNewEntry);
#else
inline void NoteProbe(WORD, TProbeOutcome) {}
inline void NoteStore(WORD, bool, bool) {}
#endif

} // namespace regstats
