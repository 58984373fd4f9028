// The hook by which the search core and the position predicates have Black's
// replies ordered and pruned: the names of the ordering's parameters, the form
// of a call, and its one entry, declared here, below the ordering, and
// defined by it
// (engine/ordering/black_replies/black_reply_ordering.cpp), which the core never includes.
// The calls are direct, so a node pays nothing for the hook.
#pragma once

#include "board/chessboard.h"

namespace ordering {

// Whether the heuristic verdict is asked about every reply position.
inline constexpr bool Verify = true;
inline constexpr bool NoVerify = false;
// Whether the moves-log lines are written.
inline constexpr bool Log = true;
inline constexpr bool NoLog = false;
// The extent of the judgement: every section, the reduced set, or every
// section with refutations reported to the defence analysis.
inline constexpr int Full = 0;
inline constexpr int Reduced = 1;
inline constexpr int ReportRefutations = 2;

// The form of one ordering call: whether the verdict is asked, whether the
// log is written, and the extent (the names above). The compiled forms are
// the ordering's list (ORDERING_FOR_EACH_COMPILED_FORM,
// engine/ordering/black_replies/black_reply_ordering.h).
struct TReplyOrderingForm {
    bool bVerify = Verify;
    bool bLog = NoLog;
    int extent = Full;

    // One number per form, for the entry's switch.
    constexpr int Code() const { return (bVerify ? 1 : 0) | (bLog ? 2 : 0) | (extent << 2); }
};

} // namespace ordering

// Black-reply ordering, the one entry of the areas below it: the number of
// replies to search, kept at the front, or a negative code. The form must be
// one the ordering compiles (a checked fault otherwise). The ordering itself
// and the areas above it call the compiled members (SortBlackMoves<...>)
// directly.
int SortBlackMoves(TChessboard& board, int count, TMove* moves, ordering::TReplyOrderingForm form);
