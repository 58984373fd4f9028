// The hook by which the search core has Black's replies ordered and pruned:
// the names of the ordering's compile-time parameters and its compiled
// members, declared here, below the ordering, and defined by it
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

} // namespace ordering

// Black-reply ordering (the parameters are named above):
// the number of replies to search, kept at the front, or a negative code.
template <bool Verify, bool Log, int Extent>
int SortBlackMoves(TChessboard& board, int count, TMove* moves);

extern template int SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(TChessboard&, int, TMove*);
extern template int SortBlackMoves<ordering::Verify, ordering::Log, ordering::Full>(TChessboard&, int, TMove*);
extern template int SortBlackMoves<ordering::NoVerify, ordering::NoLog, ordering::Full>(TChessboard&, int, TMove*);
extern template int SortBlackMoves<ordering::NoVerify, ordering::Log, ordering::Full>(TChessboard&, int, TMove*);
extern template int SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Reduced>(TChessboard&, int, TMove*);
extern template int SortBlackMoves<ordering::NoVerify, ordering::NoLog, ordering::Reduced>(TChessboard&, int, TMove*);
extern template int SortBlackMoves<ordering::Verify, ordering::Log, ordering::Reduced>(TChessboard&, int, TMove*);
extern template int SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::ReportRefutations>(TChessboard&, int, TMove*);
extern template int SortBlackMoves<ordering::Verify, ordering::Log, ordering::ReportRefutations>(TChessboard&, int, TMove*);
