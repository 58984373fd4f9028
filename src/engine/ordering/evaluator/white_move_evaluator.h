// The per-move evaluator of White's moves: one routine that plays a white move
// on the search context's next node, tries each of Black's replies against a
// short mate test of a depth it chooses, and counts the replies that escape
// (the refutations), filling the caller's TWhiteMoveEvaluation on the way.
//
// It is compiled as five TChessboard members (board/chessboard.h) that differ
// only in the points TWhiteMoveEvaluatorMember names; the steps of one call
// share TWhiteMoveEvaluatorCall. The frame and reply loop live in
// white_move_evaluator.cpp, the analyses after the loop in
// after_reply_analyses.cpp.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/square_lists.h"
#include "engine/ordering/evaluator/white_move_evaluation.h"

// Result codes beside a plain refutation count N (0 = every reply mated).
inline constexpr std::int16_t kEvaluationIllegalMove = -1;
inline constexpr std::int16_t kEvaluationPreparedPosition = 32; // one refutation, into a prepared position
inline constexpr std::int16_t kEvaluationDoubtfulReply = 48;    // + N: a reply repeats or is doubtful
inline constexpr std::int16_t kEvaluationProvenRefutation = 96; // + N: a reply proves White cannot mate
inline constexpr std::int16_t kEvaluationRepetition = 127;      // the move repeats a position of the line
// The depth of a root move with few replies: each reply goes through a 9-ply
// search until the first refutation by a man other than a pawn that can never
// promote; the context's evaluation-depth word shows 9 meanwhile.
inline constexpr WORD kEvaluationDepthDeepRoot = 255;
inline constexpr BYTE kNoRefutationYet = 255;

using TWhiteMoveEvaluatorFn = std::int16_t (*)(TChessboard& board, TWhiteMoveEvaluation& record, BYTE bShallow,
                                               BYTE bCountPinned, BYTE unused, BYTE bCheckReply);

// Which of the five members is running.
enum class EWhiteMoveEvaluator : BYTE {
    Plain,              // EvaluateWhiteMove: scoring a candidate
    SweepingRook,       // EvaluateWhiteMoveSweepingRook: the same under SH_SWEEPINGWHITEROOK
    ForKey,             // EvaluateWhiteMoveForKey: order keys of six or more moves
    ForKeySweepingRook, // EvaluateWhiteMoveForKeySweepingRook
    ForFirstMoves,      // EvaluateWhiteMoveForFirstMoves: the first-move preparation
};

// The points in which the members differ.
struct TWhiteMoveEvaluatorMember {
    // Mate tests after a reply: the pattern and root-filter searches of the
    // sweeping rook instead of the plain ones.
    bool bSweepingRookTests = false;
    // m_bSafeLanding (the winning refutations) counts every qualifying refutation;
    // otherwise it is a flag.
    bool bCountWinningRefutations = false;
    // The first-move depth rule, and no uncapturable-check test.
    bool bFirstMoves = false;
    // The member that re-evaluates a shallow move with exactly two refutations.
    TWhiteMoveEvaluatorFn reEvaluate = nullptr;
};

TWhiteMoveEvaluatorMember DescribeWhiteMoveEvaluator(EWhiteMoveEvaluator kind);

// The state of one evaluation. P is the evaluated position (White to move), A
// the position after the move (a slot of the context), R the position after
// the reply being tried.
struct TWhiteMoveEvaluatorCall {
    TWhiteMoveEvaluatorCall(TChessboard& position, TWhiteMoveEvaluation& record, const TWhiteMoveEvaluatorMember& member,
                            BYTE bShallow, BYTE bCountPinned, BYTE bCheckReply)
        : P(position), record(record), member(member), bShallow(bShallow), bCountPinned(bCountPinned),
          bCheckReply(bCheckReply)
    {
    }

    TChessboard& P;
    TWhiteMoveEvaluation& record;
    const TWhiteMoveEvaluatorMember member;
    const BYTE bShallow;
    const BYTE bCountPinned;
    const BYTE bCheckReply;

    TChessboard* A = nullptr;

    // Flags of P, worked out before the move is played.
    bool bCaptureBefore = false; // Black's last move (the one that led to P) took a man
    bool bSweepingRook = false;  // SH_SWEEPINGWHITEROOK in P's mask
    bool bFewOfficers = false;   // White has at most two officers that count
    // Flags of the move.
    bool bPromotion = false;     // a pawn to the seventh rank with a safe promotion
    WORD shuffle1 = 0;           // GetTempoRepetitionPlies of A
    WORD shuffle2 = 0;           // the same test before Black's last move, when shuffle1 is 0

    // Black's replies in A, in generation order (at most 255 are tried).
    TMove replies[kMaxMoves + 1];
    int nReplies = 0;

    // The evaluation depth: 1, 3, 5, 7, 9, up to 7 from the plies left, or
    // kEvaluationDepthDeepRoot (lowered to 3 by the first refutation that is no blocked pawn).
    WORD depth = 3;

    // The refutations: N (the result, raised per refutation; the analyses after
    // the loop may lower it or set it to kEvaluationPreparedPosition), their
    // reply indices in order, and the last one's index.
    std::int16_t N = 0;
    BYTE refutationIndex[kMaxMoves];
    BYTE lastRefutation = kNoRefutationYet;
    bool bNoRefutation = true; // until the first refutation
    bool bMoverKept = true;    // until a refutation takes the white man that moved

    // Origins of refutations by black pawns that can never promote (depth 255 only).
    TSquareList24 blockedPawns{};

    // CountBlackPiecesWithSafeMove of A, computed once when the shuffle pre-test needs it.
    int safeMoveCount = -1;

    // The reply being tried: its index, R, the value of the man it took and its depth.
    int replyIndex = 0;
    TChessboard* R = nullptr;
    BYTE capturedValue = 0;
    WORD replyDepth = 3;
};

// Steps of the frame before the reply loop (evaluation_depth.cpp): the flags
// of P, the shuffle indicators of the move and the evaluation depth.
void ComputeEvaluatedPositionFlags(TWhiteMoveEvaluatorCall& call);
void ComputeShuffleIndicators(TWhiteMoveEvaluatorCall& call);
WORD ChooseEvaluationDepth(TWhiteMoveEvaluatorCall& call);

// The bookkeeping of one reply (reply_bookkeeping.cpp), on call.R.
void RecordMatedReply(TWhiteMoveEvaluatorCall& call);
void RecordRefutation(TWhiteMoveEvaluatorCall& call);

// The steps after the reply loop (after_reply_analyses.cpp), run in this order
// by the frame when the loop ended without an early exit.
// N = 1: what the single refutation costs White (offers material), the
// prepared-position result (N becomes kEvaluationPreparedPosition) and the
// record's single-refutation-unblocks flag (m_bLoneReply).
void AnalyseSingleWhiteMoveRefutation(TWhiteMoveEvaluatorCall& call);
// N = 2: under the shallow flag the move is evaluated again at full depth with
// the member's reEvaluate and true is returned with its result in call.N; else
// refutations a deeper forced-mate search mates are withdrawn, or the king pair
// is tested for a mate by checks (m_bLoneDefence); false.
bool AnalyseTwoWhiteMoveRefutations(TWhiteMoveEvaluatorCall& call);
// The common end: the offers-material check, 0 when no reply refuted, else the
// blocked-pawn analysis (m_bZugzwangCandidate, m_aZugzwangSquares) and N.
std::int16_t FinishWhiteMoveEvaluation(TWhiteMoveEvaluatorCall& call);

// Clears the record for the re-evaluation of a shallow move: every finding
// goes, the caller's move, node values and watched pawn square stay.
void ClearWhiteMoveEvaluationFindings(TWhiteMoveEvaluation& record);

// The one template of the five members (white_move_evaluator.cpp).
template <EWhiteMoveEvaluator Kind>
std::int16_t EvaluateWhiteMoveAs(TChessboard& position, TWhiteMoveEvaluation& record, BYTE bShallow,
                                 BYTE bCountPinned, BYTE bCheckReply);

extern template std::int16_t EvaluateWhiteMoveAs<EWhiteMoveEvaluator::Plain>(TChessboard&, TWhiteMoveEvaluation&,
                                                                              BYTE, BYTE, BYTE);
extern template std::int16_t EvaluateWhiteMoveAs<EWhiteMoveEvaluator::SweepingRook>(TChessboard&,
                                                                                     TWhiteMoveEvaluation&, BYTE,
                                                                                     BYTE, BYTE);
extern template std::int16_t EvaluateWhiteMoveAs<EWhiteMoveEvaluator::ForKey>(TChessboard&, TWhiteMoveEvaluation&,
                                                                               BYTE, BYTE, BYTE);
extern template std::int16_t EvaluateWhiteMoveAs<EWhiteMoveEvaluator::ForKeySweepingRook>(TChessboard&,
                                                                                           TWhiteMoveEvaluation&,
                                                                                           BYTE, BYTE, BYTE);
extern template std::int16_t EvaluateWhiteMoveAs<EWhiteMoveEvaluator::ForFirstMoves>(TChessboard&,
                                                                                      TWhiteMoveEvaluation&, BYTE,
                                                                                      BYTE, BYTE);

// Plays the record's move on the next node (White to move here; from = to is White's
// pass), tries every black reply against a short mate test and returns the number of
// refutations, or -1 (illegal), 32, N + 48, N + 96, 127 (white_move_evaluator.h).
// The position is left unchanged; the record's m_pAfter is the context's slot.
// Arguments: the caller's record, evaluate shallow (depth 1 or 3), count the white
// pieces frozen by pins, a byte no member reads (pass 0), test whether White can take
// a checking refutation's man.
std::int16_t EvaluateWhiteMove(TChessboard& board, struct TWhiteMoveEvaluation& record, BYTE bShallow, BYTE bCountPinned,
                               BYTE unused, BYTE bCheckReply);

// The same with the sweeping-rook mate tests (under SH_SWEEPINGWHITEROOK).
std::int16_t EvaluateWhiteMoveSweepingRook(TChessboard& board, struct TWhiteMoveEvaluation& record, BYTE bShallow,
                                           BYTE bCountPinned, BYTE unused, BYTE bCheckReply);

// For order keys: every winning refutation is counted in m_bSafeLanding.
std::int16_t EvaluateWhiteMoveForKey(TChessboard& board, struct TWhiteMoveEvaluation& record, BYTE bShallow, BYTE bCountPinned,
                                     BYTE unused, BYTE bCheckReply);
std::int16_t EvaluateWhiteMoveForKeySweepingRook(TChessboard& board, struct TWhiteMoveEvaluation& record, BYTE bShallow,
                                                 BYTE bCountPinned, BYTE unused, BYTE bCheckReply);

// For the first-move preparation: deeper in crowded positions, no uncapturable-check test.
std::int16_t EvaluateWhiteMoveForFirstMoves(TChessboard& board, struct TWhiteMoveEvaluation& record, BYTE bShallow,
                                            BYTE bCountPinned, BYTE unused, BYTE bCheckReply);
