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
#include "engine/search/heuristics_settings_hook.h"
#include "engine/search/forced_mate_state_access.h"
#include "engine/search/heuristic_parameters_state_access.h"
#include "engine/search/unblock_state_access.h"

void CaptureFromPosition(THeuristicsSettings& settings, const TChessboard& position, BYTE bLaterPosition)
{
    const TSearchContext& x = *position.m_pSearchContext;
    std::copy(position.m_aBoard, position.m_aBoard + 64, settings.board.begin());
    settings.valid = bLaterPosition ? -1 : 1;
    settings.dwHeuristics = position.m_dwSpecialHeuristics;
    settings.dwHeurParams = position.m_dwHeurParams;
    settings.bEdgeStrict = x.m_heuristicParams.m_bEdgeStrict;
    settings.bEdgeAlmostStrict = x.m_heuristicParams.m_bEdgeAlmostStrict;
    settings.bSurroundedStrict = x.m_heuristicParams.m_bSurroundedStrict;
    settings.cNearCornerLimit = x.m_heuristicParams.m_cNearCornerLimit;
    settings.nBlockingFigures = std::min<BYTE>(x.m_unblockState.m_nBlockingFigures, 8);
    for (int i = 0; i < 8; ++i) {
        const bool listed = i < settings.nBlockingFigures;
        settings.blockingSquares[i] = listed ? x.m_unblockState.m_aBlockingFigureSquares[i] : NO_SQUARE;
        settings.blockingStartSquares[i] = listed ? x.m_unblockState.m_aBlockingFigureRootSquares[i] : NO_SQUARE;
    }
    settings.bBlockingListHasBlackPawn = x.m_unblockState.m_bUnblockPawnsAllowed;
    settings.bBlockingListAsGiven = x.m_unblockState.m_bUnblockListAtRoot;
    settings.sqKeyFigure = x.m_heuristicParams.m_sqKeyFigure;
    const TChessProblem* problem = position.m_pProblem;
    settings.byKeyLineFile = problem != nullptr ? problem->m_byKeyLineFile : 255;
    const auto diagonal = problem != nullptr ? static_cast<std::uint16_t>(problem->m_shKeyDiagonal) : 0xFFFF;
    settings.keyDiagonal = {static_cast<BYTE>(diagonal & 0xFF), static_cast<BYTE>(diagonal >> 8)};
    settings.usDeferCheckMoves = x.m_heuristicParams.m_usExtEdgeD;
    settings.usDeferCheckCompanion = x.m_heuristicParams.m_usExtEdgeM;
    settings.ucRelaxCaptures = x.m_heuristicParams.m_ucExtEdgeC;
    settings.bRelaxOnAdvancedPawn = x.m_heuristicParams.m_bExtEdgeA;
    settings.bRelaxExtEdgeOnly = x.m_heuristicParams.m_bExtEdgeOnly;
    settings.bSkipDeferCheck = x.m_heuristicParams.m_bExtEdgeSkipDeferCheck;
    settings.bAutomaticRelaxation = x.m_heuristicParams.m_bDynamicRelaxation;
    settings.bEdgeInclCorner = x.m_heuristicParams.m_bEdgeInclCorner;
    settings.ucDontLoseAnyFiguresMode = x.m_heuristicParams.m_ucDontLoseAnyFiguresMode;
    settings.byDontLoseCompanion = x.m_heuristicParams.m_byDontLoseAllowance;
    settings.bRelaxHeuristics = x.m_bRelaxHeuristics;
    settings.bHeuristicsFallback = x.m_bHeuristicsFallback;
    settings.bAllowSecondPass = x.m_bAllowSecondPass;
    settings.bApplyUnblockDynamically = x.m_unblockState.m_bApplyUnblockDynamically;
    settings.bStrictPromoted = x.m_heuristicParams.m_bStrictPromoted;
    settings.nFFMLevel = x.m_forcedMateState.m_nFFMLevel;
    settings.nFFMRelaxCount = x.m_forcedMateState.m_nFFMRelaxCount;
    settings.nFFMFirstLevel = x.m_forcedMateState.m_nFFMFirstLevel;
    settings.bFFMAddCaptures = x.m_forcedMateState.m_bFFMAddCaptures;
    settings.cVerifyHeuristics = x.m_forcedMateState.m_nVerifyHeuristicsSource;
    settings.bVerifyHeuristics2 = x.m_forcedMateState.m_bVerifyHeuristics2;
    settings.bFFMPreliminary = x.m_forcedMateState.m_bFFMPreliminary;
    settings.dwSavedMaskFFM = x.m_forcedMateState.m_nSavedMaskFFM;
    settings.nRelaxationStep = x.m_choiceState.m_nRelaxationStep;
    settings.sqMainDiagonal = x.m_heuristicParams.m_sqMainDiagonal;
    settings.sqKeyFigurePinned = x.m_heuristicParams.m_sqKeyFigurePinnedSquare;
    settings.bSaveQueenRookGeneral = x.m_heuristicParams.m_bSaveQueenRookGeneral;
}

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
    position.m_dwSpecialHeuristics = settings.dwHeuristics;
    position.m_dwHeurParams = ComputeHeurParams(position);
    position.m_dwHeurParams = settings.dwHeurParams;

    SetEdgeStrict(x.m_heuristicParams, settings.bEdgeStrict);
    SetEdgeAlmostStrict(x.m_heuristicParams, settings.bEdgeAlmostStrict);
    SetSurroundedStrict(x.m_heuristicParams, settings.bSurroundedStrict);
    SetNearCornerLimit(x.m_heuristicParams, settings.cNearCornerLimit);
    SetBlockingFigureCount(x.m_unblockState, settings.nBlockingFigures);
    for (int i = 0; i < 8; ++i) {
        const BYTE square = settings.blockingSquares[i];
        // The listed men may have moved since the root: follow each to where it stands now.
        position.m_aBlockingFigureSquares[i] = square == NO_SQUARE ? NO_SQUARE : TracePieceFromRoot(position, square);
        ListBlockingFigure(x.m_unblockState, i, square, settings.blockingStartSquares[i]);
    }
    SetUnblockPawnsAllowed(x.m_unblockState, settings.bBlockingListHasBlackPawn);
    SetUnblockListAtRoot(x.m_unblockState, settings.bBlockingListAsGiven);
    SetKeyFigureSquare(x.m_heuristicParams, settings.sqKeyFigure);
    SetBandDeferMoves(x.m_heuristicParams, settings.usDeferCheckMoves);
    SetBandDeferCompanion(x.m_heuristicParams, settings.usDeferCheckCompanion);
    SetBandCaptureCount(x.m_heuristicParams, settings.ucRelaxCaptures);
    SetBandAdvancedPawnTrigger(x.m_heuristicParams, settings.bRelaxOnAdvancedPawn);
    SetBandExtendedEdgeOnly(x.m_heuristicParams, settings.bRelaxExtEdgeOnly);
    SetBandSkipDeferCheck(x.m_heuristicParams, settings.bSkipDeferCheck);
    SetDynamicRelaxation(x.m_heuristicParams, settings.bAutomaticRelaxation);
    SetEdgeCornerIncluded(x.m_heuristicParams, settings.bEdgeInclCorner);
    SetLostFiguresMode(x.m_heuristicParams, settings.ucDontLoseAnyFiguresMode);
    SetLostFiguresAllowance(x.m_heuristicParams, settings.byDontLoseCompanion);
    x.m_bRelaxHeuristics = settings.bRelaxHeuristics;
    x.m_bHeuristicsFallback = settings.bHeuristicsFallback;
    x.m_bAllowSecondPass = settings.bAllowSecondPass;
    SetUnblockAppliedDynamically(x.m_unblockState, settings.bApplyUnblockDynamically);
    SetPromotedStrict(x.m_heuristicParams, settings.bStrictPromoted);
    RestoreForcedMateSettings(x.m_forcedMateState, settings.nFFMLevel, settings.nFFMRelaxCount, settings.nFFMFirstLevel, settings.bFFMAddCaptures,
                              settings.cVerifyHeuristics, settings.bVerifyHeuristics2, settings.bFFMPreliminary, settings.dwSavedMaskFFM);
    RestoreChoiceRelaxationStep(x, settings.nRelaxationStep);
    SetMainDiagonalSquare(x.m_heuristicParams, settings.sqMainDiagonal);
    SetKeyFigurePinnedSquare(x.m_heuristicParams, settings.sqKeyFigurePinned);
    SetSaveQueenRookGeneral(x.m_heuristicParams, settings.bSaveQueenRookGeneral);
    problem->m_byKeyLineFile = settings.byKeyLineFile;
    problem->m_shKeyDiagonal = static_cast<std::int16_t>(settings.keyDiagonal[0] | (settings.keyDiagonal[1] << 8));

    if (settings.dwHeuristics & SH_KEYWHITEFIGURE)
        SetKeyFigureIsRook(x.m_heuristicParams, settings.sqKeyFigure < 64 && position.m_aBoard[settings.sqKeyFigure] == WHITE_ROOK ? 1 : 0);
    return true;
}
