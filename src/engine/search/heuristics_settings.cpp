// Capture and apply of the heuristics snapshot: they read and write the search
// context, which the problem layer cannot see.
#include <algorithm>
#include <cstring>

#include "engine/search/heuristics_settings.h"
#include "board/special_heuristics.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/piece_history.h"
#include "engine/search/heur_params.h"

// The position's search context is dereferenced without a test, while a missing problem is allowed
// for and gives values of 255.
void CaptureFromPosition(THeuristicsSettings& settings, const TChessboard& position, BYTE bLaterPosition)
{
    const TSearchContext& x = *position.m_pSearchContext;
    // ApplyToPosition compares these squares with the problem's start position, so a snapshot
    // taken from a board with other squares is refused there.
    std::copy(position.m_aBoard, position.m_aBoard + 64, settings.board.begin());
    // ApplyToPosition refuses only 0, so both 1 and -1 count as filled.
    settings.valid = bLaterPosition ? -1 : 1;
    settings.dwHeuristics = position.m_dwSpecialHeuristics;
    settings.dwHeurParams = position.m_dwHeurParams;
    settings.parameters = x.m_heuristicParams;
    // The count is capped at the eight slots of the snapshot. Slots past it get NO_SQUARE, so
    // nothing from an earlier capture remains in them.
    settings.nBlockingFigures = std::min<BYTE>(x.m_unblockState.BlockingFigureCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const bool listed = i < settings.nBlockingFigures;
        settings.blockingSquares[i] = listed ? x.m_unblockState.BlockingFigureSquares()[i] : NO_SQUARE;
        settings.blockingStartSquares[i] = listed ? x.m_unblockState.BlockingFigureRootSquares()[i] : NO_SQUARE;
    }
    settings.bBlockingListHasBlackPawn = x.m_unblockState.UnblockPawnsAllowed();
    settings.bBlockingListAsGiven = x.m_unblockState.UnblockListAtRoot();
    const TChessProblem* problem = position.m_pProblem;
    settings.byKeyLineFile = problem != nullptr ? problem->m_byKeyLineFile : 255;
    // The two bytes of the diagonal are stored apart, low byte first: 14343 becomes 7 and 56.
    // Without a problem both are 255.
    const auto diagonal = problem != nullptr ? static_cast<std::uint16_t>(problem->m_shKeyDiagonal) : 0xFFFF;
    settings.keyDiagonal = {static_cast<BYTE>(diagonal & 0xFF), static_cast<BYTE>(diagonal >> 8)};
    // Each setting read from here on is written back in ApplyToPosition. A new one has to be added
    // in both functions, or it is lost on the way.
    settings.bRelaxHeuristics = x.m_solveFlags.RelaxHeuristics();
    settings.bHeuristicsFallback = x.m_solveFlags.HeuristicsFallback();
    settings.bAllowSecondPass = x.m_solveFlags.AllowSecondPass();
    settings.bApplyUnblockDynamically = x.m_unblockState.UnblockAppliedDynamically();
    settings.nFFMLevel = x.m_forcedMateState.ForcedMateLevel();
    settings.nFFMRelaxCount = x.m_forcedMateState.ForcedMateRelaxations();
    settings.nFFMFirstLevel = x.m_forcedMateState.ForcedMateFirstLevel();
    settings.bFFMAddCaptures = x.m_forcedMateState.ForcedMateKingZoneCaptures();
    settings.cVerifyHeuristics = x.m_forcedMateState.VerifyHeuristicsSource();
    settings.bVerifyHeuristics2 = x.m_forcedMateState.SecondHeuristicsVerification();
    settings.bFFMPreliminary = x.m_forcedMateState.PreliminaryForcedMate();
    settings.dwSavedMaskFFM = x.m_forcedMateState.MaskSavedForPreliminaryForcedMate();
    settings.nRelaxationStep = x.m_choiceState.RelaxationStep();
}

// All refusals come before the first write, so a false result leaves the position, its context and
// the problem as they were.
bool ApplyToPosition(const THeuristicsSettings& settings, TChessboard& position)
{
    TChessProblem* problem = position.m_pProblem;
    if (settings.valid == 0 || position.m_pSearchContext == nullptr || problem == nullptr ||
        problem->m_pStartPosition == nullptr)
        return false;
    // Settings made for other squares (the user has edited the start position since) are no use.
    if (!std::equal(settings.board.begin(), settings.board.end(), problem->m_pStartPosition->m_aBoard))
        return false;
    TSearchContext& x = *position.m_pSearchContext;
    // The mask and its packed word go back as a pair, because the mask decides which fields the
    // word holds.
    position.m_dwSpecialHeuristics = settings.dwHeuristics;
    position.m_dwHeurParams = ComputeHeurParams(position);
    position.m_dwHeurParams = settings.dwHeurParams;

    x.m_heuristicParams.RestoreSavedParameters(settings.parameters);
    x.m_unblockState.SetBlockingFigureCount(settings.nBlockingFigures);
    // All eight slots are written, not just the listed ones, so that entries of a longer earlier
    // list are cleared to NO_SQUARE.
    for (int i = 0; i < 8; ++i) {
        // The position's own array gets the traced square, while the context gets the captured
        // pair unchanged. If a man listed on square 20 is traced to 28, the position holds 28 and
        // the context 20.
        const BYTE square = settings.blockingSquares[i];
        // The listed men may have moved since the root: follow each to where it stands now.
        position.m_aBlockingFigureSquares[i] = square == NO_SQUARE ? NO_SQUARE : TracePieceFromRoot(position, square);
        x.m_unblockState.ListBlockingFigure(i, square, settings.blockingStartSquares[i]);
    }
    x.m_unblockState.SetUnblockPawnsAllowed(settings.bBlockingListHasBlackPawn);
    x.m_unblockState.SetUnblockListAtRoot(settings.bBlockingListAsGiven);
    x.m_solveFlags.SetRelaxHeuristics(settings.bRelaxHeuristics);
    x.m_solveFlags.ChooseHeuristicsFallback(settings.bHeuristicsFallback);
    x.m_solveFlags.SetAllowSecondPass(settings.bAllowSecondPass);
    x.m_unblockState.SetUnblockAppliedDynamically(settings.bApplyUnblockDynamically);
    // The arguments are mostly small numbers and flags, so two in the wrong order could still
    // compile. Keep them in step with the parameter list.
    x.m_forcedMateState.RestoreForcedMateSettings(settings.nFFMLevel, settings.nFFMRelaxCount, settings.nFFMFirstLevel,
                                                  settings.bFFMAddCaptures, settings.cVerifyHeuristics, settings.bVerifyHeuristics2,
                                                  settings.bFFMPreliminary, settings.dwSavedMaskFFM);
    x.m_choiceState.RestoreRelaxationStep(settings.nRelaxationStep);
    // The key line and diagonal belong to the problem, so this changes them for every position
    // that points to it.
    problem->m_byKeyLineFile = settings.byKeyLineFile;
    // Joins the bytes in the order the capture split them: 7 | (56 << 8) = 14343.
    problem->m_shKeyDiagonal = static_cast<std::int16_t>(settings.keyDiagonal[0] | (settings.keyDiagonal[1] << 8));

    // The rook flag is worked out from the man now standing on the key square of this position,
    // not taken from the snapshot. The test against 64 keeps a missing square from indexing past
    // the board.
    if (settings.dwHeuristics & SH_KEYWHITEFIGURE)
        x.m_heuristicParams.SetKeyFigureIsRook(settings.parameters.KeyFigureSquare() < 64 && position.m_aBoard[settings.parameters.KeyFigureSquare()] == WHITE_ROOK ? 1 : 0);
    // The first-move preparation of a later position's solve keeps what was written back instead of choosing afresh.
    problem->Run().m_bSettingsReapplied = 1;
    return true;
}
