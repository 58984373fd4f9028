// Black's replies ordered and pruned by the ordering: the names of the
// ordering's parameters, the forms it compiles and its compiled members,
// declared here, below the ordering, and defined by it
// (engine/ordering/black_replies/black_reply_ordering.cpp), which the core
// never includes. The areas below the ordering reach the members only through
// the node services (engine/search/node_services.h).
#pragma once

#include <cstddef>
#include <iterator>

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
// log is written, and the extent (the names above).
struct TReplyOrderingForm {
    bool bVerify = Verify;
    bool bLog = NoLog;
    int extent = Full;

    constexpr bool operator==(const TReplyOrderingForm&) const = default;
};

// The forms the ordering compiles, each as (verdict, log, extent) in the
// names above: its members are instantiated from this list, and a member of
// a form not on it does not compile.
#define ORDERING_FOR_EACH_COMPILED_FORM(X)                                                                           \
    X(Verify, NoLog, Full)                                                                                           \
    X(Verify, Log, Full)                                                                                             \
    X(NoVerify, NoLog, Full)                                                                                         \
    X(NoVerify, Log, Full)                                                                                           \
    X(Verify, NoLog, Reduced)                                                                                        \
    X(NoVerify, NoLog, Reduced)                                                                                      \
    X(Verify, Log, Reduced)                                                                                          \
    X(Verify, NoLog, ReportRefutations)                                                                              \
    X(Verify, Log, ReportRefutations)

#define ORDERING_LIST_COMPILED_FORM(V, L, E) TReplyOrderingForm{V, L, E},
inline constexpr TReplyOrderingForm kCompiledForms[] = {ORDERING_FOR_EACH_COMPILED_FORM(ORDERING_LIST_COMPILED_FORM)};
#undef ORDERING_LIST_COMPILED_FORM
inline constexpr std::size_t kCompiledFormCount = std::size(kCompiledForms);

// The place of the form in kCompiledForms; kCompiledFormCount when the
// ordering does not compile it.
constexpr std::size_t CompiledFormIndex(TReplyOrderingForm form)
{
    for (std::size_t i = 0; i < kCompiledFormCount; ++i)
        if (kCompiledForms[i] == form)
            return i;
    return kCompiledFormCount;
}

template <bool Verify, bool Log, int Extent>
concept CompiledForm = CompiledFormIndex(TReplyOrderingForm{Verify, Log, Extent}) < kCompiledFormCount;

} // namespace ordering

// A compiled member of the ordering: the number of replies to search, kept
// at the front, or a negative code.
template <bool Verify, bool Log, int Extent>
    requires ordering::CompiledForm<Verify, Log, Extent>
int SortBlackMoves(TChessboard& board, int count, TMove* moves);
