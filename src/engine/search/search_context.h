// Per-thread search state: the ply stack on which a search plays its moves in
// place, the side stack of nested sub-searches, per-ply bookkeeping and the
// parameters of the active heuristics.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "board/chessboard.h"
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "platform/critical_section.h"
#include "problems/scheduler_state.h"

class TSchedulerLevel;
struct THeuristicChoiceRecord;

// The plain part of the member block: everything from the owner pointer on.
// A clone copies it whole (raw-copy semantics), so it holds no owning types.
struct TSearchContextBlock {
    static constexpr int kPlies = kMaxPlies;

    TChessboard* m_pOwnerBoard = nullptr;
    const TChessboard* m_pRootBoard = nullptr;
    WORD m_shSideIndex = 0xFFFF;
    std::int16_t m_shBranchId = 0;
    BYTE m_nLevelThreadCap = 1;
    TMove m_moveCurrentFirst{};

    // Pinned-rook try record.
    BYTE m_aPinnedRookQueenSquares[4] = {0, 0, 0, 0xFF};
    BYTE m_aPinnedRookRookSquares[3] = {};
    BYTE m_byPinnedRookState = 0;
    BYTE m_aPinnedRookReferenceBoard[64] = {};
    BYTE m_byPinnedRookQuickerMate = 0;
    BYTE m_bPinnedRookTryFlag = 0;
    TMove m_movePinnedRookKey{};

    BYTE m_bSkipOtherPromotions = 0;
    std::int16_t m_shBlockBlackPawnsLevel = -1;
    BYTE m_nEffParam = 1;

    // Figures that must not unblock: count, a byte, current and root squares.
    BYTE m_nBlockingFigures = 0;
    BYTE m_nBlockingFiguresSaved = 0;
    BYTE m_aBlockingFigureSquares[8] = {};
    BYTE m_aBlockingFigureRootSquares[8] = {};
    // The entry the verdict's blocking-figure section examines; the excusing
    // short mates read it.
    BYTE m_byUnblockFigureIndex = 0;
    // Still-blocked figures the immobility search counted at the root, by kind:
    // queens, rooks, bishops, knights.
    BYTE m_aStillBlockedCounts[4] = {};
    // The black figure last found mobile by the mobility counts (-1 before any).
    signed char m_chMobileBlackFigureSquare = -1;
    // White men the search follows from the root (their root squares); the
    // SH_SEASNAKE exception looks for a passed one among them. Nothing fills
    // the list yet, so it stays empty unless a caller sets it.
    BYTE m_nTrackedMen = 0;
    BYTE m_aTrackedMenRootSquares[23] = {};

    // Working values of the automatic choice and relaxation.
    BYTE m_byChoiceVerdict = 0;
    WORD m_wChoiceWord = 0;
    BYTE m_bApplyUnblockDynamically = 1;
    BYTE m_bUnblockDynamicActive = 0;
    BYTE m_bTryUnblockFirst = 0;
    BYTE m_bUnblockPartialDrop = 0;
    BYTE m_bUnblockPawnsAllowed = 0;
    BYTE m_bUnblockListAtRoot = 0;
    WORD m_usUnblockListPlies = 0;
    BYTE m_bUnblockRelaxedAway = 0;
    BYTE m_aFFMSquares[4] = {0xFF, 0xFF, 0xFF, 0xFF};

    BYTE m_nImmobileBlackPieces = 0xFF;
    BYTE m_nRootBlackHeavyPieces = 0;
    // Black queens + rooks, white queens + rooks, white bishops + knights of the
    // problem position, as the automatic choice records them for the edge section
    // (0 until it does: the lost-heavy-pieces rule then stays out).
    BYTE m_byBlackHeavyAtStart = 0;
    BYTE m_byWhiteHeavyAtStart = 0;
    BYTE m_byWhiteMinorsAtStart = 0;

    // Immobile-figure list and the summary the immobility search leaves at the
    // root: whether it ran there, whether its looser second pass found figures,
    // the figures it met as immobile (count may pass 16, squares kept up to 16),
    // the black figures it did not meet so, and White's immobile figures.
    BYTE m_bImmobilitySearchAtRoot = 0;
    BYTE m_bImmobilitySecondPass = 0;
    BYTE m_nImmobileFigures = 0;
    BYTE m_aImmobileFigureSquares[16] = {};
    BYTE m_nFiguresNotImmobile = 0;
    WORD m_awImmobileListWords[3] = {};
    BYTE m_nImmobileWhiteFigures = 0;
    // Black rooks the relaxation may drop from the blocking list.
    TSquareList24 m_aDroppableRooks;
    // The watch list the root analysis builds beside the blocking list: black
    // figures whose moves the verdict looks at (the exemption list of the king
    // route tests); the flag says a black pawn can still move.
    TSquareList24 m_aWatchedBlackFigures;
    BYTE m_bWatchedFiguresPawnFlag = 0;

    BYTE m_bMaterialHeuristicsSet = 0;

    // Heuristic parameter bytes.
    BYTE m_byParamsLead = 0xFF;
    BYTE m_bEdgeStrict = 1;
    BYTE m_bEdgeAlmostStrict = 0;
    BYTE m_bExtEdgeStrict = 0;
    BYTE m_bSurroundedStrict = 0;
    BYTE m_byParamByte5 = 0;
    BYTE m_byParamByte6 = 0;
    BYTE m_ucExtEdgeC = 0;
    BYTE m_bExtEdgeOnly = 1;
    BYTE m_bExtEdgeA = 0;
    BYTE m_bExtEdgeSkipDeferCheck = 1;
    BYTE m_bDynamicRelaxation = 1;
    BYTE m_sqKeyFieldParam = 0xFF;
    BYTE m_sqKeyFigure = 0xFF;
    BYTE m_sqKeyFigurePinnedSquare = 0xFF;
    BYTE m_sqKeyFigureCurrent = 0xFF;
    BYTE m_bKeyFigureIsRook = 0;
    BYTE m_bSwapFigureHeuristics = 0;

    // Further heuristic fields of the automatic choice and the evaluators.
    WORD m_wChoiceStepWord = 1;
    BYTE m_bAutomaticChoiceFlag = 0;
    BYTE m_bPromotedQueenWhiteStrong = 0;
    BYTE m_bEdgeRelaxedByMaterial = 0;
    // Squares barred to the white king's routes: those the white-move
    // pre-evaluation keeps free for a queen manoeuvre it found (filled there).
    TSquareList65 m_aBarredWhiteKingSquares;

    BYTE m_nVerdictNesting = 0;
    BYTE m_nQuickerMateNesting = 0;
    const TChessboard* m_pQuickerMateStartBoard = nullptr;
    std::int16_t m_shQuickerMateGain = 0;
    std::int16_t m_shQuickerMateExtraGain = 0;
    BYTE m_bQuickerMateAdditional = 0;
    BYTE m_byQuickerMateByte = 0;
    WORD m_shQuickerMateStartPlies = 0;
    // The cap (plies) of the computed quicker-mate test on a marked line, 255
    // none. No search lowers it, so the test runs uncapped there.
    BYTE m_byQuickerMateDepthCap = 255;
    BYTE m_nDeepeningNesting = 0;
    // The last depth bound of the ordering's first deeper tries (its later
    // searches start two plies beyond it); reset by each tail pass.
    WORD m_wLastDeepeningBound = 0;
    // The depth the per-move evaluator tries Black's replies at (9 for its deep root form).
    WORD m_wEvaluationDepth = 0;
    // Calls of the white-move pre-evaluation under way on this thread; the white
    // node hands plies to a multithreading level only while it is 0.
    BYTE m_nPreEvaluationNesting = 0;
    // 1 while the evaluation pass of the white-move pre-evaluation runs, 0 once
    // the scoring pass is set up.
    BYTE m_bEvaluationPassRunning = 0;
    const TChessboard* m_pDeepeningBoard = nullptr;

    // Per-ply arrays, indexed by plies left.
    BYTE m_abCurrentMoveIndex[kPlies];
    BYTE m_abCurrentMoveIndex2[kPlies];
    BYTE m_abMoveCount[kPlies];
    TMove* m_apMoveList[kPlies];
    // One byte per first move, owned by the start position of a multithreaded solve.
    std::vector<BYTE>* m_apSharedVectors[3] = {};

    // Heuristic working fields.
    BYTE m_nNoStoreCount = 0;
    BYTE m_sqPinningQueen = 0xFF;
    WORD m_wWorkingWord1 = 0;
    BYTE m_byWorkingByte1 = 0;
    DWORD m_dwWorkingWord = 0;
    BYTE m_bSaveQueenRookGeneral = 1;
    // Deadlines the save-queen/rook section of the verdict hands to the black
    // make-move for the replies it marks, one per reply: the key is the
    // position the reply is made from and the move, so that no reply's
    // deadline stands for another's. Kept round-robin; a marked reply whose
    // entry has been overwritten is played unmarked.
    struct TSaveQueenRookHandOff {
        const TChessboard* pFrom;
        TMove move;
        WORD wDeadline; // as TChessboard::m_wSaveQueenRookDeadline; 0 a retake
    };
    static constexpr int kSaveQueenRookHandOffs = 16;
    TSaveQueenRookHandOff m_aSaveQueenRookHandOffs[kSaveQueenRookHandOffs] = {};
    BYTE m_nNextSaveQueenRookHandOff = 0;
    BYTE m_byWorkingByte2 = 0;
    WORD m_usExtEdgeD = 0;
    WORD m_usExtEdgeM = 0;
    BYTE m_bEdgeInclCorner = 0;
    BYTE m_ucDontLoseAnyFiguresMode = 0;
    BYTE m_byWorkingByte3 = 0;
    // Set while the short-mate tries of the white-move pre-evaluation run;
    // folded into HeurParams so that their register entries stay apart.
    BYTE m_bInnerSolve = 0;
    BYTE m_byWorkingByte4 = 0;
    signed char m_cNearCornerLimit = 0;
    BYTE m_byWorkingByte5 = 0xFF;
    BYTE m_aWorkingMap[64] = {};                // filled with 0xFE at construction
    TSquareList65 m_aSetAsideBlackMen;
    TSquareList24 m_aWorkingLists24[6];
    BYTE m_aWorkingTail[5] = {1, 0, 0, 0, 0};

    WORD m_ashRepetitionPlies[kPlies];

    // Solve flags set from the heuristics dialog.
    BYTE m_bDialogFlag = 1;
    BYTE m_bEnableKingMoveSpecialCase = 1;
    BYTE m_bKingOnEdgeFirst = 0;
    BYTE m_bAllowSecondPass = 1;
    // Pass options chosen with the heuristics: relax the heuristics after a pass, fall back to
    // stricter ones deeper in a line.
    BYTE m_bRelaxHeuristics = 1;
    BYTE m_bHeuristicsFallback = 0;

    // The Sea snake of the accepted line (its first four squares are the
    // heuristics dialog's), its white-king table, the lists of its blockade
    // analysis, the black pawns boxing in black bishops, and the route of the
    // white man that frees a pinned black rook.
    TSeaSnakeDescriptor m_seaSnake;
    TSeaSnakeKingTable m_seaSnakeKingTable;
    TSquareList65 m_aSeaSnakeTiedFigures;
    TSquareList24 m_aSeaSnakeGuards;
    TSquareList24 m_aSeaSnakeBreakSquares;
    TSquareList24 m_aSeaSnakePawnMateSquares;
    TSquareList24 m_aSeaSnakeUnresolvedFigures;
    TSquareList24 m_aSeaSnakeBlockingPawns;
    TSeaSnakeRoute m_seaSnakeRoute;
    // The square lists the Sea snake candidate moves work with: black men whose
    // attacks the pawn-path tests pass over, white men that must stay where they
    // are, the root squares of White's walking pawns, the black pawns a white
    // pawn must not take, and the squares a walking pawn must not step onto.
    // Nothing fills them yet, so they stay empty unless a caller sets them.
    TSquareList65 m_aSeaSnakeIgnoredAttackers;
    TSquareList24 m_aSeaSnakeKeptWhiteMen;
    TSquareList24 m_aSeaSnakePawnRoots;
    TSquareList24 m_aSeaSnakeRefusedPawnTargets;
    TSquareList24 m_aSeaSnakeForbiddenPushSquares;
    // Squares from which a black man's move calls for the captures on arrival,
    // and the squares the Sea snake node recorded (valid only while the
    // position carries kStatusSeaSnakeArrivalsRecorded).
    TSquareList24 m_aSeaSnakeArrivalTriggers;
    TSquareList24 m_aSeaSnakeRecordedArrivals;
    // Set when a pawn move tried by the walking-pawn tests let the pendulum man
    // give a check the white king cannot simply step away from.
    BYTE m_bSeaSnakeFigureCheck = 0;
    // The further facts of the Sea snake that the candidate moves read: the
    // black king is to be kept surrounded, how many black promotions the walk
    // allows (and the line may still answer by a short search after a black
    // check), the square a white rook is to reach after taking a promoted
    // piece (negative none) and that rook's piece code; the white pawns whose
    // moves join the king walk (as the first-move preparation found them), the
    // white king's planned route, and the square each white node of the line
    // heads for (by plies left / 2).
    BYTE m_bSeaSnakeSurroundedKing = 0;
    BYTE m_nSeaSnakePromotionAllowance = 0;
    signed char m_cSeaSnakeRookTargetSquare = -1;
    BYTE m_ucSeaSnakeRookTargetPiece = WHITE_ROOK;
    TSquareList24 m_aSeaSnakeAdvancingPawns;
    std::vector<TSeaSnakeRouteStep> m_seaSnakePlannedRoute;
    BYTE m_aSeaSnakeApproachTargets[kPlies / 2 + 1] = {};
    // The king-route plan's parity follows the pendulum man's square rather
    // than pendulum field 1 when set; the watch squares are the squares whose
    // nearby open black pawns make the plan walk towards them.
    BYTE m_bSeaSnakeUseList = 0;
    TSquareList65 m_aSeaSnakeWatchSquares;
    // Set by the heuristics dialog when it accepts SH_SEASNAKE: the first-move
    // preparation then analyses the black blockade for the target sets.
    BYTE m_bSeaSnakeAnalysis = 0;
    // Sea snake requests as the heuristics dialog gives them.
    BYTE m_bSeaSnakeRequested = 0;
    BYTE m_bSeaSnakeFromRoot = 0;

    // The mating white move last proved by a node of this context, the pattern
    // mate search or a recording mate test.
    TMove m_movePatternMate{};
    // The white queen or rook whose loss decided the last order class of a
    // white move (NO_SQUARE when none did).
    BYTE m_sqLostHeavyPiece = 0xFF;
    // The square the root's bishop-blockade analysis names for the mating-net
    // rule of the white-move evaluation pass; NO_SQUARE keeps the rule off (and
    // nothing names one until that analysis is built).
    BYTE m_sqBlockadeNetSquare = 0xFF;
    // The candidate moves a white node hands to its pre-evaluation tests.
    const TMove* m_pCurrentMoves = nullptr;
    BYTE m_nCurrentMoves = 0;
    // The key square the forced-line searches drive towards (negative: none),
    // the first move of the last line those searches proved, and the square of
    // the single undefended black pawn that attacks the key square, which the
    // pre-evaluation watches (0 when there is none).
    signed char m_chKeySquare = -1;
    TMove m_mvForcedLineMove{};
    signed char m_chKeySquareGuardPawn = 0;
    WORD m_shLogShared = 0;
    void* m_pPreEvaluation1 = nullptr;
    void* m_pPreEvaluation2 = nullptr;
    WORD m_wPreEvaluationWord = 0;
    // First move of the line by which the queen-against-rook win search won the rook.
    TMove m_moveQueenWinOfRook{};

    BYTE m_nRelaxationStep = 0;
    BYTE m_byWorkingByte6 = 0;
    BYTE m_byWorkingByte7 = 0;

    // Single-queen mate.
    BYTE m_aSingleQueenTargets[4] = {0xFF, 0, 0, 0};
    BYTE m_nSingleQueenTargetIndex = 0;
    BYTE m_nSingleQueenPatternMode = 0xFF;
    TSquareList65 m_aSingleQueenStayList;
    TSquareList65 m_aSingleQueenSecondList;

    BYTE m_sqMainDiagonal = 0xFF;
    BYTE m_nFFMLevel = 2;
    BYTE m_nFFMFirstLevel = 0;
    BYTE m_nFFMRelaxCount = 0;
    TMove m_moveFFMFirst{};
    BYTE m_bFFMFlag = 1;
    signed char m_nVerifyHeuristicsSource = -1;
    BYTE m_bFFMCustom = 0;
    BYTE m_bFFMFlag2 = 0;
    BYTE m_bFFMPreliminary = 0;
    // FindForcedMate #2 and beyond also try captures of men round the black king.
    BYTE m_bFFMAddCaptures = 0;
    BYTE m_bVerifyHeuristics2 = 0;
    DWORD m_nSavedMaskFFM = 0;
    // FindForcedMate nodes add the captures of the men around the black king.
    BYTE m_bFFMKingZoneCaptures = 0;
    // The level raises the relaxation may make while the custom mode holds.
    BYTE m_nFFMCustomRelaxCount = 0;
    // Black's material when the automatic choice ran (pawn 1, knight and bishop 3, rook 5, queen 9).
    std::int16_t m_sBlackMaterial = 0;
    BYTE m_bStrictPromoted = 0;
    // The SH_ mask the solve started with (written by the solve entry at the
    // root); its SH_SWEEPINGWHITEROOK bit makes the promoted-figure sections strict.
    DWORD m_uSolveStartMask = 0;
    // The automatic choice found that every legal black move of the analysed
    // position leaves White a forced pawn promotion.
    BYTE m_bRootPromotionForced = 0;
    DWORD m_nPassMask = 0;

    // Separated black bishop.
    BYTE m_bySeparatedBishopByte = 0;
    TSquareList24 m_aSeparatedBishopWall;
    TSquareList65 m_aSeparatedBishopCage;

    BYTE m_bOrderingActive = 0;
    const TChessboard* m_pOrderingRootBoard = nullptr;
    BYTE m_nHandOverCount = 0;
    TMove* m_pHandOverMoves = nullptr;

    // Capture records, indexed by the capture counts of the play byte.
    BYTE m_abyCaptureWorking[2] = {};
    BYTE m_aBlackCaptureSquares[4] = {};
    BYTE m_aWhiteCaptureSquares[4] = {};
    BYTE m_aWhiteMenCapturedByBlack[4] = {};
    BYTE m_aBlackMenCapturedByWhite[4] = {};

    BYTE m_nHandOverMode = 0;
    // Set when this thread's searches are to open no scheduler level (the
    // white-move pre-evaluation's choice); a reset of the search state clears it.
    BYTE m_bNoScheduler = 0;
    BYTE m_byWorkingByte8 = 0;
    BYTE m_bKeyFigureTestGuard = 0;
    void* m_pWorkingPointer = nullptr;

    std::int32_t m_nDoubtfulReason = 0;
    BYTE m_bLogMoves = 1;
    std::FILE* m_pMovesLog = nullptr;
    std::int32_t m_nMovesLogBranch = 0;
    std::uint64_t m_tLastProgress = 0;
    BYTE m_byWorkingByte9 = 0;
    BYTE m_bQuantum = 0;
    // A scheduler worker's context: the plies left of the node whose level
    // made it (0 in every other context).
    WORD m_wSchedulerWorkerPlies = 0;
    // Set in the clone that a worker of a multithreading level searches with
    // (and so in the clones made from it); 0 in every other context.
    BYTE m_bMultithreadingLevelWorker = 0;
    WORD m_shDefenceWord = 0;
    // The black king's flight squares as last collected, in visiting order.
    BYTE m_aBlackKingFlightSquares[8] = {};

    // Key-square searches of the single-queen mate: four key squares, one per
    // byte (0xFF none), the index in use, and whether the white node chooses
    // and tries them itself.
    DWORD m_dwKeySquares = 0xFFFFFFFF;
    BYTE m_nKeySquareIndex = 0;
    BYTE m_bKeySquareSinglePass = 1;

    // The test a caller of CanWhiteForceMaterialGainWithTest installs
    // for the length of its call (the position after White's gain); none accepts all.
    bool (*m_pfnMaterialGainTest)(TChessboard& position) = nullptr;

    // Trial searches and the blocking-figure list: plies of the last trial search
    // that ran, listed black bishops and knights, and the listed black rooks and
    // queens a single-figure trial left out.
    BYTE m_ucLastTrialDepth = 0;
    BYTE m_ucUnblockMinorCount = 0;
    BYTE m_ucUnblockOmittedHeavyCount = 0;

    // The first-move preparation, the automatic choice and the relaxation.
    // One pass runs without the unblock list, which then comes back first.
    BYTE m_bUnblockRestorePending = 0;
    // The key white figure was dropped beside the strict edge and the unblock
    // list: the next relaxation steps swap it with the unblock list.
    BYTE m_bKeyFigureSwapPending = 0;
    // Enclosed black figures that the unblock list sheds first, and their count.
    BYTE m_aUnblockDropSquares[8] = {};
    BYTE m_ucUnblockDropCount = 0;
    // Early relaxation of the queen-check heuristic and of a strict edge chosen
    // although the black king had a flight square.
    BYTE m_bQueenCheckTwiceUndecided = 0;
    BYTE m_bEdgeStrictWithFlights = 0;
    // Black figures at the root less those listed immobile (may be negative).
    signed char m_cRootFreeBlackFigures = 0;
    BYTE m_ucMobileBlackMen = 0;
    BYTE m_ucFFMCustomRelaxCount = 0;
    // Sea snake: the dialog's check box, a user-set descriptor, fields left
    // incomplete, dropping it needs no closing pass, the variant number.
    BYTE m_bSeaSnakeEnabled = 1;
    BYTE m_bSeaSnakeManual = 0;
    BYTE m_bSeaSnakeIncomplete = 0;
    BYTE m_bSeaSnakeNoClosingPass = 0;
    signed char m_cSeaSnakeVariant = 0;
    BYTE m_bBlackPawnsHeldByBishop = 0;
    // Non-zero while the first-move preparation runs (nested runs count); the
    // searches below it skip the zugzwang triangles.
    BYTE m_ucFirstMovePreparationDepth = 0;
    // SH_CAPTUREKNIGHT's form, chosen with the heuristic: 0 a black knight far
    // out in the centre, non-zero a knight that crossed to the other half.
    BYTE m_bCaptureKnightMode = 0;
    // A pinned-rook try's root-filter search runs in this context (tries do not nest).
    BYTE m_bPinnedRookTryRunning = 0;
    // Plies left of the position whose queen square m_sqPinningQueen names.
    WORD m_shPinningQueenPlies = 0;
    // The root of the defence analysis could not hand its reply measurements to the problem.
    BYTE m_bReplyMeasurementsLost = 0;
    // Values the automatic choice records at the root for the rules and sections
    // after it: White can force a promotion, the heavy and minor counts, White's
    // immobile men and trapped queen, the material, White's pawns on the seventh
    // rank; what the choice by material found (the queen counted as trapped, the
    // file of a black passed-pawn pair, the edge king against few men).
    BYTE m_bWhiteCanForcePromotion = 0;
    BYTE m_ucBlackHeavyCount = 0;
    BYTE m_ucWhiteHeavyCount = 0;
    BYTE m_ucWhiteMinorCount = 0;
    BYTE m_ucImmobileWhitePieceCount = 0;
    BYTE m_ucWhiteQueenTrapped = 0;
    std::int16_t m_sWhiteMaterial = 0;
    WORD m_usWhiteSeventhRankPawns = 0;
    BYTE m_bWhiteQueenTrappedAtChoice = 0;
    BYTE m_ucBlackPawnPairFile = 0xFF;
    BYTE m_bEdgeKingFewPieces = 0;
    // The depth of the short-mate try under way (0 none); the progress panel
    // shows it beside SH_CAPTUREKNIGHT.
    WORD m_wShortMateTryDepth = 0;
    // Set while the collection search runs a problem's first-move preparation
    // only to learn its heuristics: no short-mate tries run then.
    BYTE m_bHeuristicsProbe = 0;
};

struct TSearchContext : TSearchContextBlock {
    static constexpr int kPlyStackSize = kMaxPlies;
    static constexpr int kSideStackSize = 13;

    // Builds the member block and both stacks; root (and owner) is the given
    // position. Throws std::runtime_error("Cannot allocate memory") when a
    // stack cannot be had, leaking nothing.
    explicit TSearchContext(TChessboard* root = nullptr);
    ~TSearchContext();
    TSearchContext(const TSearchContext&) = delete;
    TSearchContext& operator=(const TSearchContext&) = delete;

    // A new context with a copy of the ply stack re-pointed to it, the members
    // copied, and the given position as owner and root.
    TSearchContext* Clone(TChessboard* newOwner) const;

    void InitMembers();
    void DestroyMembers();
    void CopyMembers(const TSearchContext& other);
    void CopyConstructMembers(const TSearchContext& other);
    void ResetPlyArrays();
    void ResetSearchState(bool bKeepRoot);
    // The reset for a search started from a later position: as ResetSearchState
    // keeping the root, but the heuristic parameter bytes, the choice step word
    // and the first move in hand keep their values.
    void ResetSearchFields();
    // Opens this context's analysis log for its branch, unless it is open
    // already; a handle inherited from the parent of a clone stays the parent's.
    void OpenMovesLog();
    // Closes the analysis log this context opened (an inherited one is only let go).
    void CloseMovesLog();
    // Caller holds m_csSchedulerLevels.
    TSchedulerLevel* FindSchedulerLevelAbove(WORD plies) const;

    // The slot in which the child of a position with the given plies left is made.
    // An index past the side stack's end counts as none rather than reach beyond it.
    TChessboard* ChildSlot(WORD parentPliesLeft)
    {
        if (m_shSideIndex >= kSideStackSize || m_shSideIndex < parentPliesLeft)
            return &m_pPlyStack[parentPliesLeft];
        return &m_pSideStack[m_shSideIndex];
    }

    // The queen-against-rook pattern of the zugzwang triangles as
    // MatchesQueenVsRookPattern reads it: queen squares, rook
    // squares, a spare byte and the board, one record.
    const BYTE* QueenVsRookPattern() const { return m_aPinnedRookQueenSquares; }

    TChessboard* m_pPlyStack = nullptr;
    std::vector<TMove> m_vKeyMovesFound;
    BYTE m_bKeyMovesFlag = 0;
    std::map<WORD, TSchedulerLevel*> m_mapSchedulerLevels;
    platform::CriticalSection m_csSchedulerLevels{4000};
    std::vector<THeuristicChoiceRecord> m_vHeuristicChoiceRecords;
    // Read by the nodes while the scheduler writes it from another thread:
    // 0 run, 1 pause, 2 or more abort.
    std::atomic<BYTE> m_nPause{0};
    // A reorder request this thread abandoned searches for, until the node at
    // its level has served it (a clone starts without one).
    TAbandonedReorder m_abandonedReorder;
    TChessboard* m_pSideStack = nullptr;
};

static_assert(offsetof(TSearchContextBlock, m_aPinnedRookRookSquares) ==
                  offsetof(TSearchContextBlock, m_aPinnedRookQueenSquares) + 4 &&
              offsetof(TSearchContextBlock, m_aPinnedRookReferenceBoard) ==
                  offsetof(TSearchContextBlock, m_aPinnedRookQueenSquares) + 8,
              "the queen-against-rook pattern is read as one record");

// A search context for a position for as long as a search runs on it: built fresh, or
// cloned from the given context, and deleted (the position left without one) when the
// scope ends. Positions of a problem hold no context between searches.
class TSearchContextLease {
public:
    explicit TSearchContextLease(TChessboard& position, const TSearchContext* cloneFrom = nullptr);
    ~TSearchContextLease();
    TSearchContextLease(const TSearchContextLease&) = delete;
    TSearchContextLease& operator=(const TSearchContextLease&) = delete;

private:
    TChessboard& m_position;
};

// Copies the parent into the context's child slot for a move to be made there.
TChessboard* PrepareChildSlot(const TChessboard& parent);

// The save-queen/rook hand-off of a black reply made from the position:
// ForgetSaveQueenRookHandOff drops any left from an earlier judgement,
// HandOffSaveQueenRookDeadline records one, FindSaveQueenRookHandOff finds it
// (nullptr when there is none).
void ForgetSaveQueenRookHandOff(TSearchContextBlock& context, const TChessboard* from, const TMove& reply);
void HandOffSaveQueenRookDeadline(TSearchContextBlock& context, const TChessboard* from, const TMove& reply,
                                  WORD deadline);
const TSearchContextBlock::TSaveQueenRookHandOff* FindSaveQueenRookHandOff(const TSearchContextBlock& context,
                                                                           const TChessboard* from,
                                                                           const TMove& reply);

// Saves the position's SH_ mask and HeurParams and its context's edge
// strictness, and puts them back when the scope ends. KeepKingOnEdge() adds
// SH_KEEPKINGONTHEEDGE, strict, meanwhile.
class TKingOnEdgeGuard {
public:
    explicit TKingOnEdgeGuard(TChessboard& position);
    ~TKingOnEdgeGuard();
    TKingOnEdgeGuard(const TKingOnEdgeGuard&) = delete;
    TKingOnEdgeGuard& operator=(const TKingOnEdgeGuard&) = delete;

    void KeepKingOnEdge();

private:
    TChessboard& m_position;
    DWORD m_dwMask;
    DWORD m_dwParams;
    BYTE m_bStrict;
};

// Deletes the search context attached to this position for a search and leaves it
// without one (engine/search/search_context.cpp).
void DeleteSearchContext(TChessboard& board);
