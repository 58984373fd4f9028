// The steps of the FindForcedMate node (ffm_node_steps.cpp). The node
// template (ffm_node_body.h) strings them together and keeps only the
// recursion, the calls of other members and the steps a member's values add
// or remove. A step that depends on one of the member's values takes it as a
// template parameter: a thin template over ordinary functions, so that a
// member tests none of its own values at run time. The forms that take the
// values as arguments serve the tests and pick the same templates.
#pragma once

#include "board/chessboard.h"
#include "board/check_info.h"
#include "engine/forcedmate/candidate_list.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/forcedmate/search_protocol.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/search_results.h"

struct TSearchContext;

namespace ffmnode {

// Room of a reply list: every black move of a position and the pass.
inline constexpr int kReplyCapacity = 256;
// The moves out of check come from a generator that fills a buffer of
// kMaxMoves records: they always fit.
static_assert(kReplyCapacity >= kMaxMoves);
// nMoves above this sets no plies limit of its own.
inline constexpr WORD kNoMoveLimit = 0x3FFF;

// The moves a multithreading level handed to the first node run on a
// worker's context (the context's hand-over is cleared when it is taken).
struct THandOver {
    bool bSet = false;
    BYTE count = 0;
    const TMove* moves = nullptr;
};
THandOver TakeHandOver(TChessboard& node);

// Counts the node on this thread's tally of forced-mate nodes; the problem's
// node counter (the progress and console lines) counts no forced-mate node.
void CountFFMNode();
// The forced-mate nodes entered on this thread so far.
unsigned long long FFMNodesEnteredOnThisThread();

// The plies the node may use: 2 * nMoves - 1 in 16 bits.
constexpr WORD PliesLimit(WORD nMoves) { return static_cast<WORD>(2 * nMoves - 1); }
// The node's own depth: the smaller of its plies left and the plies limit.
inline WORD NodeDepth(const TChessboard& node, WORD pliesLimit)
{
    return node.m_shPliesLeft < pliesLimit ? node.m_shPliesLeft : pliesLimit;
}

// At most three plies to go: the mate-in-one and mate-in-two tests decide.
inline bool IsShortDepth(const TChessboard& node, WORD pliesLimit) { return node.m_shPliesLeft <= 3 || pliesLimit <= 3; }
TSearchResult AnswerShortDepth(TChessboard& node, WORD pliesLimit);
// The result line a logging member writes for a short-depth answer.
TSearchResult ShortDepthLogCode(const TChessboard& node, WORD pliesLimit, TSearchResult result);

// The one-colour marker's square parity has a free square (or the mode needs
// no marker): only then do the register's key squares stand for the position.
bool HasRoomForOneColourMarker(const TChessboard& node);

// The temporary register's answer for the node: Mate, NoMate, or Search when
// it decides nothing or must not be asked.
enum class TRegisterAnswer : BYTE { Search, Mate, NoMate };
TRegisterAnswer ProbeFFMRegister(TChessboard& node, WORD pliesLimit, bool bFindForcedMateAtEntry);

// Raise the forcing level by two or by one: the position (or its
// grandparent) repeats an earlier one but for a captured black pawn.
struct TEscalation {
    bool byTwo = false;
    bool byOne = false;
};
TEscalation ComputeEscalation(const TChessboard& node);

// The progress report at 11, 43, 75 ... plies left.
void ReportFFMProgress(TChessboard& node);

// The quicker-mate test under the mask that VerifyHeuristics gives it (mask,
// HeurParams and the edge strictness put back on every way out): whether it
// mated and the depth to credit. qmDepth 9 runs the full choice of tests, 11
// the 11-ply tests only.
// extra: the additional moves (full moves) the mate took up, which the
// store adds twice to the depth.
struct TQuickerMate {
    bool bMate = false;
    WORD depth = 0;
    std::int16_t extra = 0;
};
// Which test runs: the deepening to cap plies (9, 11 or 13, or the short
// test's depth), the depth it credits to the store, and whether the
// rook-or-queen lines test follows a failed 9-ply test (crediting 11). Asked
// under the test mask, by the members of each quicker-mate depth.
struct TQuickerMateChoice {
    WORD cap = 0;
    WORD depth = 0;
    bool bKingLinesAfter = false;
};
TQuickerMateChoice ChooseDepthNineTest(TChessboard& node, WORD pliesLimit, TEscalation escalation);
TQuickerMateChoice ChooseDepthElevenTest(const TChessboard& node, WORD pliesLimit);
// The same for a quicker-mate depth given at run time (the tests').
TQuickerMateChoice ChooseQuickerMateTest(TChessboard& node, WORD pliesLimit, TEscalation escalation, short qmDepth);

// The SH mask the quicker-mate test runs under (the node's own mask is not
// changed); bClearStrict: the edge strictness is off during the test.
// VerifyHeuristics 1: the node's mask less SH_FINDFORCEDMATE (and less the
// surrounded king under custom heuristics).
DWORD ReducedQuickTestMask(const TChessboard& node);
// VerifyHeuristics -1: the reduced mask, the edge heuristic giving way to
// the surrounded king where the material asks for it.
DWORD EdgeAwareQuickTestMask(const TChessboard& node, bool& bClearStrict);
template <signed char Verify>
DWORD QuickerMateTestMask(const TChessboard& node, bool& bClearStrict)
{
    static_assert(Verify == 1 || Verify == 0 || Verify == -1);
    bClearStrict = false;
    if constexpr (Verify == 0)
        return 0;
    else if constexpr (Verify == 1)
        return ReducedQuickTestMask(node);
    else
        return EdgeAwareQuickTestMask(node, bClearStrict);
}
// The same for a VerifyHeuristics value given at run time (the tests').
DWORD QuickerMateTestMaskFor(const TChessboard& node, signed char verify, bool& bClearStrict);

// The node runs under the test mask (the HeurParams recomputed for it, the
// edge strictness off when bClearStrict) until the end of the scope.
class TQuickTestMaskGuard {
public:
    TQuickTestMaskGuard(TChessboard& node, DWORD testMask, bool bClearStrict);
    ~TQuickTestMaskGuard();
    TQuickTestMaskGuard(const TQuickTestMaskGuard&) = delete;
    TQuickTestMaskGuard& operator=(const TQuickTestMaskGuard&) = delete;

private:
    TChessboard& m_node;
    DWORD m_dwMask;
    DWORD m_dwParams;
    bool m_bClearedStrict;
};

// The chosen test, run under the test mask: whether it mates, the depth it
// credits and the additional moves its mate took up.
TQuickerMate RunQuickerMateChoice(TChessboard& node, const TQuickerMateChoice& choice);

template <signed char Verify, short QmDepth>
TQuickerMate RunQuickerMateTest(TChessboard& node, WORD pliesLimit, TEscalation escalation)
{
    static_assert(QmDepth == 9 || QmDepth == 11);
    bool bClearStrict = false;
    const DWORD testMask = QuickerMateTestMask<Verify>(node, bClearStrict);
    TQuickTestMaskGuard mask(node, testMask, bClearStrict);
    if constexpr (QmDepth == 9)
        return RunQuickerMateChoice(node, ChooseDepthNineTest(node, pliesLimit, escalation));
    else
        return RunQuickerMateChoice(node, ChooseDepthElevenTest(node, pliesLimit));
}
// The same for values given at run time (the tests').
TQuickerMate RunQuickerMateTestFor(TChessboard& node, WORD pliesLimit, TEscalation escalation, signed char verify,
                                   short qmDepth);

// Levels 7 to 9: White's last move took a black queen that no promotion made,
// and the heuristics fallback is on.
bool IsQueenCaptureCheckDue(const TChessboard& node);

// Levels 0 to 2: the knight-check cycle of the position.
bool IsKnightCheckCycleNode(const TChessboard& node);

// The handed-over moves copied into the node's list (at most its room).
BYTE CopyHandedOverCandidates(const THandOver& handOver, TMove* list);

// The generator of a level (levels above 9 give the level-9 candidates;
// level 0 has its one form).
template <int Level, bool bVerify>
BYTE GenerateFFMCandidatesOfLevel(TChessboard& node, TMove* list, BYTE flag)
{
    constexpr int kLevel = Level > 9 ? 9 : Level;
    if constexpr (kLevel == 0)
        return GenerateFFMLevelCandidates<0, ffm::NoVerify>(node, list, flag);
    else
        return GenerateFFMLevelCandidates<kLevel, bVerify>(node, list, flag);
}

// The candidate list: the handed-over moves, or the generator of the level,
// raised by the escalation (levels above 9 give the level-9 candidates).
template <int Level, bool bVerify>
BYTE BuildFFMCandidates(TChessboard& node, const THandOver& handOver, TEscalation escalation, bool bKnightCycle,
                        TMove* list)
{
    if (handOver.bSet)
        return CopyHandedOverCandidates(handOver, list);
    const BYTE flag = Level <= 2 && bKnightCycle ? 1 : 0;
    if (escalation.byTwo)
        return GenerateFFMCandidatesOfLevel<Level + 2, bVerify>(node, list, flag);
    if (escalation.byOne)
        return GenerateFFMCandidatesOfLevel<Level + 1, bVerify>(node, list, flag);
    return GenerateFFMCandidatesOfLevel<Level, bVerify>(node, list, flag);
}
// The same for a level (0 to 9) and form given at run time (the tests').
BYTE BuildFFMCandidatesFor(TChessboard& node, const THandOver& handOver, TEscalation escalation, BYTE level,
                           bool bVerify, bool bKnightCycle, TMove* list);

// Deep nodes order their candidates: true when the ordering proved a mate.
bool OrderFFMCandidates(TChessboard& node, WORD pliesLimit, BYTE& count, TMove* list);

// The candidates may go to the workers of a multithreading level.
bool MayHandOffFFM(const TChessboard& node, WORD nMoves, bool bHandedOver, BYTE count);

// The node's answer from the result of a hand-off its driver answered: a
// mate, an interruption, or no mate for every other answer.
TSearchResult FoldHandOffAnswer(TSearchResult driverAnswer);

// Records a node's (or a child's) move list for its plies left.
void RecordFFMMoves(TChessboard& position, int count, TMove* list);
// Writes the move index of the ply (both progress arrays).
void RecordFFMMoveIndex(TChessboard& position, BYTE index);

// Plays White's candidate on the node's working slot: the child, or nullptr
// when the move is refused.
TChessboard* PlayFFMCandidateMove(TChessboard& node, TMove& move);
// The same, and (checks only) nullptr when the move gives no check.
template <bool bChecksOnly>
TChessboard* PlayFFMCandidate(TChessboard& node, TMove& move)
{
    TChessboard* child = PlayFFMCandidateMove(node, move);
    if constexpr (bChecksOnly)
        if (child != nullptr && !IsBlackInCheck(*child))
            return nullptr;
    return child;
}

// Black is checkmated in the child.
bool IsCheckmateFFM(const TChessboard& child);

// Black's replies in the child: the moves out of check, or every black move
// and, under one-colour play, the pass. kTooManyReplies when they do not fit
// the list (kReplyCapacity): a reply left out could be the one that escapes,
// so the candidate is then refused.
inline constexpr int kTooManyReplies = -1;
int GenerateFFMReplies(const TChessboard& child, TMove* list);

// Black's replies ordered and pruned: how many to search (kept at the
// front), or a negative code (doubtful, refuted, depth-limited).
template <bool bVerify, bool bLog>
int OrderFFMReplies(TChessboard& child, int count, TMove* list)
{
    return SortBlackMoves<bVerify, bLog, ordering::Full>(child, count, list);
}

// Plays Black's reply on the child's working slot; the make-move's answer in made.
TChessboard* PlayFFMReply(TChessboard& child, TMove& reply, BYTE& made);

// The queen-move cap applies to the replies of this candidate.
bool IsQueenMoveCapDue(const TChessboard& node, const TChessboard& child, WORD nMoves);

// The level-3 retry of a reply: the context's forcing level reads 3 and the
// reply's HeurParams are recomputed for it; the level comes back at the end
// of the scope (the reply keeps its HeurParams).
class TLevelThreeRetry {
public:
    explicit TLevelThreeRetry(TChessboard& reply);
    ~TLevelThreeRetry();
    TLevelThreeRetry(const TLevelThreeRetry&) = delete;
    TLevelThreeRetry& operator=(const TLevelThreeRetry&) = delete;

private:
    TSearchContext* m_pContext;
    BYTE m_nSavedLevel;
};

// Test seam: called with the reply and the forcing level it replaced each
// time a level-3 retry starts; nullptr (the default) calls nothing.
using TLevelThreeRetryObserver = void (*)(const TChessboard& reply, BYTE replacedLevel);
void SetLevelThreeRetryObserverForTesting(TLevelThreeRetryObserver observer);

// The standard search on an unmated reply (the logging search for the
// logging members): true when it mates that reply within its plies left, cut
// to the plies limit of replyMoves, the node's own nMoves less one and never
// the queen-move cap. Only a node held to a few moves, inside a capped
// subtree, loses plies: it stores its mate with its own limit, so a mate past
// that limit may not count there.
void LimitFallbackReply(TChessboard& reply, WORD replyMoves);
template <bool bLog>
TFallbackOutcome TryFFMStandardFallback(const TChessboard& node, const TMove& candidate, TChessboard& child, TChessboard& reply,
                            WORD replyMoves)
{
    LimitFallbackReply(reply, replyMoves);
    return TryStandardSearchFallback<bLog>(node, candidate, child, reply);
}

// The mate exit: stores the node as a mate within min(plies left, bound)
// (plus the quicker-mate allowance in force, or twice creditedMoves when that
// is more: the moves a quicker mate's test took up) when the member uses the
// register and nothing forbids it; answers 1.
TSearchResult ExitWithFFMMateStored(TChessboard& node, WORD bound, std::int16_t creditedMoves);
template <bool bUseTmpReg>
TSearchResult ExitWithFFMMate(TChessboard& node, WORD bound, std::int16_t creditedMoves = 0)
{
    if constexpr (bUseTmpReg)
        return ExitWithFFMMateStored(node, bound, creditedMoves);
    else
        return TSearchResult::SEARCH_MATE;
}
// The same for a register switch given at run time (the tests').
TSearchResult ExitWithFFMMateFor(TChessboard& node, WORD bound, bool bUseTmpReg, std::int16_t creditedMoves = 0);

// A logging member's empty generated list is the pass's doubtful reason.
void NoteEmptyFFMCandidates(TChessboard& node);

} // namespace ffmnode
