// The state of one call of Black's reply ordering (SortBlackMoves)
// and the named steps that share it: the survey of the call, the survey at
// the head of each cycle, the preparation of each reply with its repetition
// test, check block and verdict, and the phase after the reply loop.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/square_lists.h"
#include "engine/search/reply_ordering_hook.h"
#include "engine/search/reply_verdict_hook.h"
#include "engine/ordering/reply_predicates/board_square_sets.h"

namespace ordering {

// A member of the ordering as a type: its switches are compile-time constants,
// so a step that a member does not run is not compiled into it.
template <bool VerifyV, bool LogV, int ExtentV>
struct TMemberKind {
    static constexpr bool bVerify = VerifyV;
    static constexpr bool bLog = LogV;
    static constexpr int extent = ExtentV;
    static constexpr bool bReduced = ExtentV == Reduced;
    static constexpr bool bReportRefutations = ExtentV == ReportRefutations;
};

using TVerifyNoLogFull = TMemberKind<Verify, NoLog, Full>;
using TVerifyLogFull = TMemberKind<Verify, Log, Full>;
using TNoVerifyNoLogFull = TMemberKind<NoVerify, NoLog, Full>;
using TNoVerifyLogFull = TMemberKind<NoVerify, Log, Full>;
using TVerifyNoLogReduced = TMemberKind<Verify, NoLog, Reduced>;
using TNoVerifyNoLogReduced = TMemberKind<NoVerify, NoLog, Reduced>;
using TVerifyLogReduced = TMemberKind<Verify, Log, Reduced>;
using TVerifyNoLogReporting = TMemberKind<Verify, NoLog, ReportRefutations>;
using TVerifyLogReporting = TMemberKind<Verify, Log, ReportRefutations>;

// Applies X to every member of the ordering (for the explicit instantiations).
#define ORDERING_FOR_EACH_MEMBER(X)                                                                                  \
    X(ordering::TVerifyNoLogFull)                                                                                    \
    X(ordering::TVerifyLogFull)                                                                                      \
    X(ordering::TNoVerifyNoLogFull)                                                                                  \
    X(ordering::TNoVerifyLogFull)                                                                                    \
    X(ordering::TVerifyNoLogReduced)                                                                                 \
    X(ordering::TNoVerifyNoLogReduced)                                                                               \
    X(ordering::TVerifyLogReduced)                                                                                   \
    X(ordering::TVerifyNoLogReporting)                                                                               \
    X(ordering::TVerifyLogReporting)

struct TOrderingCall {
    // --- values of the call (surveyed once, before the first cycle) ---
    BYTE keyFigurePin[2] = {NO_SQUARE, 0};
    BYTE enPriseCount = 0;
    BYTE enPriseSquares[16] = {};
    BYTE enPriseFlags[16] = {};
    // The context's increasing-depth nesting at entry: non-zero inside a deepening search.
    BYTE nestingDepth = 0;
    // Near the horizon (8 plies) and not far from it (14 plies); both also
    // inside a deepening search or a sub-search.
    bool bShortHorizon = false;
    bool bMidHorizon = false;
    bool bSecondCycle = false;
    BYTE whiteFigures = 0;
    BYTE blackFigures = 0;
    // Steps of the black king to the centre; defined only far from the
    // horizon under SH_KEEPKINGWITHINEXTEDGE.
    BYTE centreSteps = 0;
    BYTE promotingPawn = NO_SQUARE;
    bool bPromotingPawn = false;
    // Black's only figure and how much it is in danger (0-2).
    BYTE loneFigure = NO_SQUARE;
    BYTE loneFigureDanger = 0;
    TSquareList24 raceWinningPawns{};
    TSquareList24 raceFlaggedPawns{};
    BYTE raceCaptureMarks[23] = {};
    bool bRaceMarks = false;
    bool bFewWhiteFigures = false;
    bool bRacingPawns = false;
    BYTE tailPassLastDepth = 8;
    // The boards of the earlier positions that a reply could repeat, in the
    // order the repetition walk meets them: every second position up the line
    // from the third one above the position, while the moves between can be
    // taken back; read at the first reply tested. bManyRepetitionBoards: the
    // line holds more than the list keeps.
    static constexpr int kRepetitionBoards = 24;
    const BYTE* repetitionBoards[kRepetitionBoards] = {};
    BYTE repetitionBoardCount = 0;
    bool bRepetitionBoards = false;
    bool bManyRepetitionBoards = false;
    // The position's SH_ mask and parameters at entry (the members without
    // verification narrow the mask for the call).
    DWORD fullMask = 0;
    DWORD fullParams = 0;

    // --- values of a cycle (surveyed at the head of each cycle) ---
    BYTE oneSquareBlocks = 0;
    bool bNearRepetition = false;
    WORD smallestRepeatedPlies = 599;
    BYTE enPriseMemoSquare = NO_SQUARE;
    bool bOriginEnPrise = false;
    // White's most advanced pawn; defined only with status bit 0x8 or without white figures.
    BYTE leadingPawn = NO_SQUARE;
    BYTE leadingPawnFile = 0;
    BYTE leadingPawnRank = 0;
    bool bLeadingPawnAttacked = false;
    bool bLeadingPawnStopAttacked = false;
    signed char edgeStepBase = 0;
    int whiteLongPieces = 0;
    BYTE squareMemoA[64] = {};
    BYTE squareMemoB[64] = {};
    bool bWhitePromotion = false;
    bool bMaterialBalance = false;
    BYTE diagonalKeyPiece = NO_SQUARE;
    // The black king's flight squares (king lifted); defined only when not near the horizon.
    BYTE flightSquares = 0;
    BYTE materialGain = 0;
    TMove materialGainMoves[kMaxMoves];
    // White's last pawn under the wrong-bishop marker, with its score from the black king.
    BYTE markedPawnFile = 0;
    BYTE markedPawnRank = 0;
    BYTE markedPawnScore = 0;
    int replyIndex = 0;
    bool bNoSafeCheck = false;

    // --- values of the reply being judged ---
    TMove reply{};
    TChessboard* replyPosition = nullptr;
    BYTE movingMan = PIECE_EMPTY;
    BYTE capturedType = 0;
    BYTE fromFile = 0;
    BYTE fromRank = 0;
    BYTE toFile = 0;
    BYTE toRank = 0;
    verdict::TAnswer verdict = verdict::kNotDoubtful;
    std::int16_t coarseScore = 0;
    std::int16_t fineScore = 0;
    // Marks one section leaves for a later one (all cleared before the first section).
    // The class of the man the reply took, 0 when it took nothing.
    BYTE capturedClass = 0;
    // The reply uncovered a check by a black line piece.
    bool bDiscoveredCheck = false;
    // What the figure-unblocking step added to the coarse score (0 when it did not run).
    signed char unblockAdjustment = 0;
    // The king-centre step judged this reply; the king-reply group skips it.
    bool bKingCentreMark = false;

    // --- values of the threat steps ---
    // The coarse score as the check step left it (checking replies only).
    std::int16_t savedCoarseScore = 0;

    // --- values of the heuristic steps ---

    // --- values of the capture steps ---

    // --- values of the king-reply steps ---
    // What the edge step added to the fine score (0 when nothing); the
    // neighbourhood scan may take it back.
    signed char addedEdgeStep = 0;

    // --- values of the pawn and figure replies ---
    // The position's square sets, read at the first line-piece reply of a cycle.
    TBoardSquareSets positionSets{};
    bool bPositionSets = false;
    // The mobility of the line piece on one square of the position (the
    // square of the last line-piece reply rated), NO_SQUARE for none yet.
    BYTE mobilitySquare = NO_SQUARE;
    BYTE rookMobility = 0;
    BYTE bishopMobility = 0;
    // White's knights on the four corners (a1, h1, a8, h8) and the corners
    // that hold one, read at the first bishop reply of a cycle.
    BYTE corneredKnights[4] = {};
    BYTE corneredKnightsMask = 0;
    bool bCorneredKnights = false;

    // --- values of the queen-attack and after-reply steps ---

    // --- values of the forcing-line steps and the tail pass ---
};

// Adds to the reply's coarse or fine ordering score (both wrap as int16).
inline void AddCoarse(TOrderingCall& call, int delta) { call.coarseScore = static_cast<std::int16_t>(call.coarseScore + delta); }
inline void AddFine(TOrderingCall& call, int delta) { call.fineScore = static_cast<std::int16_t>(call.fineScore + delta); }

// How the preparation of a reply ended.
enum class TReplyStep {
    Judge, // go on to the classification and write the key
    Done,  // the reply's judgement is over (key written or none needed)
    End,   // the call ends with the result given
};

// What the phase after the reply loop decided.
enum class TCycleEnd {
    Trim,        // trim the list and return the kept count
    SecondCycle, // judge the sorted list once more
    Repetition,  // the call ends with -3
};

// The steps of the frame, each compiled for every member.
// Once per call, before the first cycle.
template <class Member>
void SurveyCall(TChessboard& position, TOrderingCall& call);
// At the head of every cycle.
template <class Member>
void SurveyCycle(TChessboard& position, TOrderingCall& call);
// Plays the reply at call.replyIndex on the next ply and runs the repetition
// test, the check block and the verdict; `result` is set when it ends the call.
template <class Member>
TReplyStep PrepareReply(TChessboard& position, TOrderingCall& call, TMove* moves, int& result);
// The escape pass, the sort and the one-square test after the reply loop.
template <class Member>
TCycleEnd FinishCycle(TChessboard& position, TOrderingCall& call, int count, TMove* moves);
// The final sort of the list (both cycles and the rook favouring use it).
void SortRepliesByKey(const TChessboard& position, int count, TMove* moves);

} // namespace ordering
