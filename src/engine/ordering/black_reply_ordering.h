// Ordering and pruning of Black's replies (SortBlackMoves,
// declared here): the names of its compile-time parameters
// and the list of its compiled members.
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

// Order key of a reply that make-move refused; it sorts last and is cut off.
inline constexpr signed char kDroppedKey = 127;

// The key written for a judged reply: 4 x coarse + fine, clamped to -128..126.
constexpr signed char ClampOrderKey(int coarse, int fine)
{
    const int key = static_cast<std::int16_t>(4 * coarse + fine);
    return static_cast<signed char>(key > 126 ? 126 : key < -128 ? -128 : key);
}

// A function shown every call of the ordering while it is installed (the
// property tests check the calls of whole solves with it): the position as
// the call left it and as it found it, the replies as handed over, the
// result, and the list as the call left it. It runs on the calling thread
// right after the call; nullptr removes it.
using TOrderingCallObserver = void (*)(TChessboard& position, const TChessboard& before, int count,
                                       const TMove* handedOver, int result, const TMove* left);
void SetOrderingCallObserver(TOrderingCallObserver observer);

} // namespace ordering

// Black-reply ordering (engine/ordering/black_reply_ordering.h names the parameters):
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
