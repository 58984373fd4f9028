// The steps of a FindForcedMate root that do not depend on its level, its
// VerifyHeuristics value or its log: the hand-over, the pre-stage, Black's
// replies to the hint move and the search of each, and the store of a proven
// mate. FindMateFFMRoot (ffm_root_body.h) strings them together.
#pragma once

#include "board/chessboard.h"
#include "engine/forcedmate/ffm_node.h"

namespace ffmroot {

// Room of the root's candidate list (what the generators fill) and of its
// reply list (every black move plus the pass).
inline constexpr int kCandidateCapacity = 248;
inline constexpr int kReplyCapacity = 256;

// How the search of the hint move ended.
enum class TRootVerdict : BYTE {
    Mates,       // every reply is mated: the hint move is a key
    Fails,       // a reply escapes, or the hint was not searched
    Interrupted, // a stop, an abort or a reorder came first: no verdict
};

// The root's answer: 1 for a mate, 0 for everything else (an interrupted
// search leaves the move undecided).
constexpr BYTE RootAnswer(TRootVerdict v) { return v == TRootVerdict::Mates ? 1 : 0; }

// The node members a root calls on the positions after Black's replies.
struct TRootNodes {
    TFFMNodeMember node = nullptr;      // the level's node
    TFFMNodeMember fallback3 = nullptr; // the level-3 node of levels 0 to 2, retried after a failure
    bool bLog = false;                  // the standard-search fallback writes the analysis log
};

// Puts back, when the scope ends, what a root changes in its position and
// its context beyond its own frame: the SH_ mask, HeurParams and edge
// strictness of the root position, the context's forced-mate level, and the
// move count and list published at the root's plies left (which a served
// reorder points into the root's frame).
class TRootStateGuard {
public:
    explicit TRootStateGuard(TChessboard& root);
    ~TRootStateGuard();
    TRootStateGuard(const TRootStateGuard&) = delete;
    TRootStateGuard& operator=(const TRootStateGuard&) = delete;

private:
    TChessboard& m_root;
    DWORD m_dwMask;
    DWORD m_dwParams;
    BYTE m_bStrict;
    BYTE m_nLevel;
    BYTE m_nMoveCount;
    TMove* m_pMoveList;
};

// Sets the context's forced-mate level for the scope and puts the old one back.
class TFFMLevelGuard {
public:
    TFFMLevelGuard(TChessboard& position, BYTE level);
    ~TFFMLevelGuard();
    TFFMLevelGuard(const TFFMLevelGuard&) = delete;
    TFFMLevelGuard& operator=(const TFFMLevelGuard&) = delete;

private:
    TChessboard& m_position;
    BYTE m_nSaved;
};

// Takes the moves a multithreading level handed the context (the hand-over
// is cleared either way): their count, copied into list (at most
// kCandidateCapacity), or -1 when nothing was handed over.
int TakeHandedOverMoves(TChessboard& root, TMove* list);

// White's previous move took Black's queen, which was no promoted pawn, and
// the heuristic fallback is enabled: the pre-stage may search the root.
bool IsPreStageDue(const TChessboard& root);

// Black's replies in the position after the hint move: the evasions when
// Black is in check, else every man's moves from a1 to h8 and the pass
// under one-colour play. kTooManyRootReplies when they do not fit in
// kReplyCapacity: a reply left out could be the escape, so the hint fails.
inline constexpr int kTooManyRootReplies = -1;
int CollectRootReplies(const TChessboard& afterHint, TMove* list);

// Searches every reply of the list in turn (the list is published for the
// position's plies left): each must be mated by the level's node, by the
// level-3 retry when bKnightCycle holds, or by the standard-search fallback;
// the first reply none of them mates fails the hint. A reply the fallback
// mates counts as mated and the loop goes on. With nodes.bLog every reply
// played gets its move line before it is searched. bCheckOnly is the level-0
// shape (no stalemate test at the end). A reply whose search gave up for a
// request below the root is set aside and searched again after the others
// (TReplySearchOrder); any other interrupted answer ends the loop as
// Interrupted.
TRootVerdict SearchRootReplies(TChessboard& root, const TMove& hint, TChessboard& afterHint, TMove* replies,
                               int count, const TRootNodes& nodes, bool bKnightCycle, bool bCheckOnly);

// A logging root's generator found no candidate: the context's doubtful
// reason becomes SH_FINDFORCEDMATE, which its doubtful line names.
void NoteEmptyRootCandidates(TChessboard& root);

// The hint move is proved: the root goes to the temporary register as a mate
// (when it has 3 or more plies left and the storing rules allow).
void StoreRootMate(TChessboard& root);

} // namespace ffmroot
