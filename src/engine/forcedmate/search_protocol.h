// The procedures every FindForcedMate root and non-template node follows
// around its candidates and replies: the scheduler poll before a candidate,
// the reorder withdrawal after a reply, the line-repetition test, storing a
// proven mate and the standard-search fallback on an unmated reply.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "platform/invariant_check.h"
#include "engine/search/search_results.h"

// What became of one candidate of a FindForcedMate node: a reply refutes it,
// it mates, or a reply's search was given up for a scheduler request (the
// candidate stays undecided).
enum class TCandidateOutcome : BYTE { Refuted, Mates, Interrupted };

// What the poll before candidate `index` tells the node.
enum class TFFMPoll : BYTE {
    Go,         // search the candidate at `index` (a served reorder may have lowered it)
    EndWithNo,         // a stop or an abort: end with 0
    EndInterrupted,    // a reorder above the node: end with SEARCH_INTERRUPTED (no verdict, never a mate)
};
// Which served reorders write the node's count and list for its ply again.
enum class TFFMRepublish : BYTE {
    // Only one that moved an entry: a skip, or a request met before the
    // first entry, leaves the entries as they stand (the node template's and
    // the roots'; a root's entries at its plies are its caller's until a
    // reorder changes its list).
    WhenMoved,
    // Every one (the verdict's and the evaluators' nodes).
    OnEveryReorder,
};

// A served reorder moves the list's entries and writes the list for the
// node's ply as `republish` says; waits while a pause holds (looking again
// every kFFMPausePollMs) and while another branch's stop refuses the
// reorder's end (a stop for this branch or an abort ends the wait).
inline constexpr int kFFMPausePollMs = 10;
TFFMPoll PollBeforeFFMCandidate(TChessboard& node, TMove* list, BYTE count, int& index, TFFMRepublish republish);

// What a node's candidate loop does after candidate `i` of `count` was cut
// short (a request below the node never cuts one short: each reply given up
// for one is set aside). The candidate counts as failed and is not searched
// again; no poll is made here, so none follows the last candidate.
// - Cut by a request for the node's own plies: Go; the next poll serves it (a
//   swap or a postponement brings the candidate back later, a skip never
//   does); after the last candidate the thread's record of it is dropped
//   (the node above withdraws the request after the reply, or the search
//   that called the node meets it).
// - Cut by a request above the node: EndInterrupted, the node has no verdict
//   (the thread keeps the request for the node at its level).
// - Cut by a stop (or the thread is to stop now: IsThreadStopped): EndWithNo.
// - Cut by a search given up with no request left on record: Go.
// A forced-mate 0 proves nothing and stores nothing: a candidate counted as
// failed costs the node at most its mate, never a key (the closing pass
// decides).
TFFMPoll ResumeAfterInterruptedFFMCandidate(TChessboard& node, BYTE count, int i);

// The node's thread gave up searches for a reorder request aimed below the
// node (the node's poll clears it; nothing above the node is concerned).
bool IsReorderGivenUpBelow(const TChessboard& node);

// The node's thread gave up searches for a reorder request aimed at the
// node's own plies left: the node serves it at its next poll.
bool IsReorderGivenUpAtNode(const TChessboard& node);

// The search of the reply just searched gave up for a reorder request aimed
// below the node (the node withdrew the request after the reply): the node
// now answers for the request, so the thread's record of it is dropped (the
// searches of the next replies lie below its level and must not give up for
// it again) and the request, if it still stands, is ended as a served one is
// (a newer one stays). False when the reply gave up for anything else, or the
// thread unwinds from a stop.
bool TakeReplyGivenUpBelow(TChessboard& node);

// The search of the reply just searched answered it (a mate, or no mate)
// while the thread still holds a record of a request below the node that a
// search inside gave up for (one whose answer only orders moves, say, before
// moves that need no poll): the reply it concerned is answered, so the
// request is served; the record is dropped and the request, if it still
// stands, ended as a served one is (a newer one stays). Left standing, the
// record would make the search of the next reply give up for it, for nothing.
void EndRequestBelowOfAnsweredReply(TChessboard& node);

// A candidate's replies in the order of their searches: each in its place,
// then every one set aside, once more after the others. A reply whose search
// gave up for a request below the node is passed by, as the request asks,
// and the node goes on with the next reply; since a reply given up is no
// mated reply (a mate of the node is stored and may list a key), it is set
// aside and searched again once the replies before it in the order are done,
// however many were given up (one given up again is set aside again).
class TReplySearchOrder {
public:
    static constexpr int kCapacity = 256;
    explicit TReplySearchOrder(int count) : m_count(count) { TQ_CHECK(count >= 0 && count <= kCapacity); }

    // The reply of the next search; false when every search is done.
    bool Next(int& reply)
    {
        if (m_next < m_count) {
            reply = m_next++;
            return true;
        }
        if (m_setAside == 0)
            return false;
        // A round over the replies set aside, in their places' order; one set
        // aside again during a round waits for the next round.
        for (;; m_sweep = 0)
            for (; m_sweep < m_count; ++m_sweep)
                if (IsSetAside(m_sweep)) {
                    reply = m_sweep++;
                    Mark(reply, false);
                    return true;
                }
    }
    // True when `reply`, whose search just gave up for a request below the
    // node, is set aside (searched again after the others).
    bool SetAside(TChessboard& node, int reply)
    {
        if (!TakeReplyGivenUpBelow(node))
            return false;
        Mark(reply, true);
        return true;
    }

private:
    bool IsSetAside(int reply) const { return ((m_words[reply / 64] >> (reply % 64)) & 1u) != 0; }
    void Mark(int reply, bool bSet)
    {
        const std::uint64_t bit = std::uint64_t{1} << (reply % 64);
        if (bSet != IsSetAside(reply))
            m_setAside += bSet ? 1 : -1;
        m_words[reply / 64] = bSet ? m_words[reply / 64] | bit : m_words[reply / 64] & ~bit;
    }

    const int m_count;
    int m_next = 0;     // the next reply of the pass in place
    int m_sweep = 0;    // the next place of the round over the replies set aside
    int m_setAside = 0; // replies set aside and not yet searched again
    std::uint64_t m_words[kCapacity / 64] = {};
};

// The node ends its list on the candidate such a request cut short: no poll
// follows the last candidate, so the thread's record of the request is
// dropped here (the request itself is withdrawn by the node above after the
// reply, as every request below a node is).
void DropReorderGivenUpAtNode(TChessboard& node);

// After a black reply was searched: a reorder request addressed to this
// branch or to a branch below the node, aimed below the node, is withdrawn
// (the state it saved comes back).
void WithdrawReorderBelow(const TChessboard& node);

// The position just made repeats one 4, 6, ... plies earlier over reversible
// moves only, within the solve (black castling rights compared).
bool IsFFMLineRepetition(const TChessboard& position);

// The node has proved White's mate: the position goes to the temporary
// register (depth the smaller of its plies left and the bound, lengthened by
// a quicker-mate allowance in force) when the search is deep enough, no
// request stands against it and its squares agree with the register key.
// creditedPlies: the plies a quicker mate's test took up beyond the bound,
// added instead of the allowance when more. Answers 1 whatever the register
// does.
TSearchResult StoreFFMMate(TChessboard& node, WORD bound = 0xFFFF, WORD creditedPlies = 0);

// A quicker mate proved at `depth` plies through `creditedMoves` additional
// moves is a mate of depth + 2 * creditedMoves plies. A node held to a budget
// answers it as its own mate only when that fits in the budget's plies (it
// stores it at its length either way).
constexpr bool IsQuickerMateWithinBudget(WORD depth, std::int16_t creditedMoves, WORD budgetPlies)
{
    return depth + 2 * (creditedMoves > 0 ? int{creditedMoves} : 0) <= int{budgetPlies};
}

// The standard search on the reply position `reply`, `afterCandidate` being
// the position after the node's candidate (from `node`): when White has won
// Black's queen or last officers and keeps heavy material, the search without
// the forcing-move restriction, then with the king heuristics swapped for the
// save and no-promoted-figure ones. Mates when either mates. bLog runs the
// searches with the analysis log.
// Interrupted: a search gave up for a scheduler request, which is no
// refutation of the reply (the caller's candidate stays undecided).
enum class TFallbackOutcome : BYTE { Fails, Mates, Interrupted };
TFallbackOutcome TryStandardSearchFallback(const TChessboard& node, const TMove& candidate, TChessboard& afterCandidate,
                                           TChessboard& reply, bool bLog = false);
// The same with the log chosen at compile time (the node members').
template <bool bLog>
TFallbackOutcome TryStandardSearchFallback(const TChessboard& node, const TMove& candidate, TChessboard& afterCandidate,
                                           TChessboard& reply);
extern template TFallbackOutcome TryStandardSearchFallback<false>(const TChessboard&, const TMove&, TChessboard&, TChessboard&);
extern template TFallbackOutcome TryStandardSearchFallback<true>(const TChessboard&, const TMove&, TChessboard&, TChessboard&);
