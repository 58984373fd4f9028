// Result codes of the search nodes and the answers of MakeBlackMove.
#pragma once

#include "board/chessboard.h"
// The answers of MakeBlackMove and of the make-move hooks (BLACK_MOVE_...).
#include "board/make_move.h"
// The temporary register's answers (REGISTER_...).
#include "registers/temporary/register_verdict.h"

// Result codes of the search nodes. Every code from 1 to 127 is a mate (the
// nodes answer 1, callers accept the range); every code from 128 to 253 but
// the interrupted answer is an answer that depends on positions above the
// node (a repetition in practice).
// A type of their own: a register answer or a make-move answer is not a node
// result (SearchResultFromRegister converts the first). The codes keep their
// values where they are stored (registers, logs): ResultCode and
// AsSearchResult convert.
enum class TSearchResult : BYTE {
    SEARCH_NO_MATE = 0,
    SEARCH_MATE = 1,
    SEARCH_LAST_MATE = 127,
    // The search gave up for a scheduler request (a reorder above it) before
    // it could answer: no verdict at all. Never a mate, never stored, never a
    // refutation; the node that serves the request searches the move again.
    // Read as a signed byte it lies below every other open answer, so that a
    // level folding its workers' answers keeps it.
    SEARCH_INTERRUPTED = 251,
    SEARCH_FORCING_DEPTH_END = 252,
    SEARCH_REPETITION = 253,
    // A register probe without answer, a scheduler worker still running.
    SEARCH_UNDECIDED = 254,
    // A heuristic or a doubtful answer below may have hidden a mate.
    SEARCH_DOUBTFUL = 255,
};
// The names stay qualified here; a source that reads them brings them in with
// `using enum TSearchResult;` of its own.

// The code of a node result as it is stored, and the result of a stored code
// (a mate of 1 to 127, or one of the codes above).
constexpr BYTE ResultCode(TSearchResult r) { return static_cast<BYTE>(r); }
constexpr TSearchResult AsSearchResult(BYTE code) { return static_cast<TSearchResult>(code); }

constexpr bool IsMateResult(TSearchResult r) { return r >= TSearchResult::SEARCH_MATE && r <= TSearchResult::SEARCH_LAST_MATE; }
constexpr bool IsInterruptedResult(TSearchResult r) { return r == TSearchResult::SEARCH_INTERRUPTED; }
constexpr bool IsRepetitionResult(TSearchResult r) { return r > TSearchResult::SEARCH_LAST_MATE && r <= TSearchResult::SEARCH_REPETITION && r != TSearchResult::SEARCH_INTERRUPTED; }
// No mate or a mate; every code above the mates leaves the answer open.
constexpr bool IsDecidedResult(TSearchResult r) { return r <= TSearchResult::SEARCH_LAST_MATE; }

// The one conversion of a register answer into a node result: no mate, a
// mate, undecided and doubtful keep their codes; a mate known only with the
// additional moves (2) is a mate as well.
static_assert(int{REGISTER_NO_MATE} == ResultCode(TSearchResult::SEARCH_NO_MATE) && int{REGISTER_MATE} == ResultCode(TSearchResult::SEARCH_MATE),
              "a register's no-mate and mate are the node's");
static_assert(int{REGISTER_UNDECIDED} == ResultCode(TSearchResult::SEARCH_UNDECIDED) && int{REGISTER_DOUBTFUL} == ResultCode(TSearchResult::SEARCH_DOUBTFUL),
              "a register's undecided and doubtful answers are the node's");
static_assert(IsMateResult(AsSearchResult(REGISTER_LONGER_MATE)), "a longer mate of the register reads as a mate");
constexpr TSearchResult SearchResultFromRegister(TRegisterVerdict verdict) { return static_cast<TSearchResult>(verdict); }

// Result codes of the depth-limited verification search and of the deepening
// that calls it. Not those of the nodes: 0 is the verdict White hopes for.
enum : BYTE {
    VERIFY_NO_ESCAPE = 0, // no black escape within the depth
    VERIFY_DOUBTFUL = 1,  // an escape of doubtful standing
    VERIFY_ESCAPE = 2,    // Black escapes
    VERIFY_ABOVE = 3,     // a repetition or a scheduler request above the node
};

