// Capture and apply of the heuristics snapshot (problems/chess_problem.h): they read and write
// the search context, which the problem layer cannot see.
#include <algorithm>
#include <cstring>

#include "board/special_heuristics.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/piece_history.h"
#include "engine/heuristics/heur_params.h"

// Fills the snapshot from three owners: the position (squares, heuristic mask, parameters), its
// search context, and the problem when there is one. The context is read without a test, so the
// position must have one. ApplyToPosition writes the same fields back, so a field added here needs
// its counterpart there.
void THeuristicsSettings::CaptureFromPosition(const TChessboard& position, BYTE bLaterPosition)
{
    const TSearchContext& x = *position.m_pSearchContext;
    std::copy(position.m_aBoard, position.m_aBoard + 64, board.begin());
    // Either mark passes the test in ApplyToPosition, which rejects only 0; the sign merely
    // records which kind of position was captured.
    valid = bLaterPosition ? -1 : 1;
    dwHeuristics = position.m_dwSpecialHeuristics;
    dwHeurParams = position.m_dwHeurParams;
    bEdgeStrict = x.m_bEdgeStrict;
    bEdgeAlmostStrict = x.m_bEdgeAlmostStrict;
    bSurroundedStrict = x.m_bSurroundedStrict;
    cNearCornerLimit = x.m_cNearCornerLimit;
    // The loop below handles eight entries, so a longer list is cut: a count of 10 is stored as 8,
    // and the stored count never exceeds the stored squares.
    nBlockingFigures = std::min<BYTE>(x.m_nBlockingFigures, 8);
    for (int i = 0; i < 8; ++i) {
        const bool listed = i < nBlockingFigures;
        // Slots past the count get NO_SQUARE instead of whatever the context still holds there, so
        // that ApplyToPosition does not trace a man that is not listed.
        blockingSquares[i] = listed ? x.m_aBlockingFigureSquares[i] : NO_SQUARE;
        blockingStartSquares[i] = listed ? x.m_aBlockingFigureRootSquares[i] : NO_SQUARE;
    }
    // From here on several snapshot names differ from the context names they pair with. The
    // pairing is what counts, and ApplyToPosition must use the same pairs.
    bBlockingListHasBlackPawn = x.m_bUnblockPawnsAllowed;
    bBlockingListAsGiven = x.m_bUnblockListAtRoot;
    sqKeyFigure = x.m_sqKeyFigure;
    const TChessProblem* problem = position.m_pProblem;
    // Without a problem the file is 255 and the diagonal 0xFFFF.
    byKeyLineFile = problem != nullptr ? problem->m_byKeyLineFile : 255;
    const auto diagonal = problem != nullptr ? static_cast<std::uint16_t>(problem->m_shKeyDiagonal) : 0xFFFF;
    // Low byte first: 0x0102 is kept as {2, 1}, and the missing value 0xFFFF as {255, 255}.
    // ApplyToPosition joins the bytes in the same order.
    keyDiagonal = {static_cast<BYTE>(diagonal & 0xFF), static_cast<BYTE>(diagonal >> 8)};
    usDeferCheckMoves = x.m_usExtEdgeD;
    usDeferCheckCompanion = x.m_usExtEdgeM;
    ucRelaxCaptures = x.m_ucExtEdgeC;
    bRelaxOnAdvancedPawn = x.m_bExtEdgeA;
    bRelaxExtEdgeOnly = x.m_bExtEdgeOnly;
    bSkipDeferCheck = x.m_bExtEdgeSkipDeferCheck;
    bAutomaticRelaxation = x.m_bDynamicRelaxation;
    bEdgeInclCorner = x.m_bEdgeInclCorner;
    ucDontLoseAnyFiguresMode = x.m_ucDontLoseAnyFiguresMode;
    byDontLoseCompanion = x.m_byWorkingByte3;
    bRelaxHeuristics = x.m_bRelaxHeuristics;
    bHeuristicsFallback = x.m_bHeuristicsFallback;
    bAllowSecondPass = x.m_bAllowSecondPass;
    bApplyUnblockDynamically = x.m_bApplyUnblockDynamically;
    bStrictPromoted = x.m_bStrictPromoted;
    nFFMLevel = x.m_nFFMLevel;
    nFFMRelaxCount = x.m_nFFMRelaxCount;
    nFFMFirstLevel = x.m_nFFMFirstLevel;
    bFFMAddCaptures = x.m_bFFMAddCaptures;
    cVerifyHeuristics = x.m_nVerifyHeuristicsSource;
    bVerifyHeuristics2 = x.m_bVerifyHeuristics2;
    bFFMPreliminary = x.m_bFFMPreliminary;
    dwSavedMaskFFM = x.m_nSavedMaskFFM;
    nRelaxationStep = x.m_nRelaxationStep;
    sqMainDiagonal = x.m_sqMainDiagonal;
    sqKeyFigurePinned = x.m_sqKeyFigurePinnedSquare;
    bSaveQueenRookGeneral = x.m_bSaveQueenRookGeneral;
}

// Every test comes before the first write, so a false result leaves the position, its context and
// the problem as they were. On success all three are changed, the problem's key line and diagonal
// included.
bool THeuristicsSettings::ApplyToPosition(TChessboard& position) const
{
    TChessProblem* problem = position.m_pProblem;
    // A valid mark of 0 means nothing was captured; 1 and -1 are both accepted.
    if (valid == 0 || position.m_pSearchContext == nullptr || problem == nullptr || problem->m_pStartPosition == nullptr)
        return false;
    // Settings made for other squares (the user has edited the start position since) are no use.
    if (!std::equal(board.begin(), board.end(), problem->m_pStartPosition->m_aBoard))
        return false;
    // The squares were compared with the problem's start position, not with this one, so the
    // position may already be some moves further on.
    TSearchContext& x = *position.m_pSearchContext;
    position.m_dwSpecialHeuristics = dwHeuristics;
    position.m_dwHeurParams = ComputeHeurParams(position);
    position.m_dwHeurParams = dwHeurParams;

    x.m_bEdgeStrict = bEdgeStrict;
    x.m_bEdgeAlmostStrict = bEdgeAlmostStrict;
    x.m_bSurroundedStrict = bSurroundedStrict;
    x.m_cNearCornerLimit = cNearCornerLimit;
    x.m_nBlockingFigures = nBlockingFigures;
    for (int i = 0; i < 8; ++i) {
        // The position and the context get different squares. If a man listed on 12 now stands on
        // 20, the position's list gets 20, while the context keeps 12 along with the root square
        // from the snapshot. An empty slot stays NO_SQUARE in both.
        const BYTE square = blockingSquares[i];
        // The listed men may have moved since the root: follow each to where it stands now.
        position.m_aBlockingFigureSquares[i] = square == NO_SQUARE ? NO_SQUARE : TracePieceFromRoot(position, square);
        x.m_aBlockingFigureSquares[i] = square;
        x.m_aBlockingFigureRootSquares[i] = blockingStartSquares[i];
    }
    x.m_bUnblockPawnsAllowed = bBlockingListHasBlackPawn;
    x.m_bUnblockListAtRoot = bBlockingListAsGiven;
    x.m_sqKeyFigure = sqKeyFigure;
    x.m_usExtEdgeD = usDeferCheckMoves;
    x.m_usExtEdgeM = usDeferCheckCompanion;
    x.m_ucExtEdgeC = ucRelaxCaptures;
    x.m_bExtEdgeA = bRelaxOnAdvancedPawn;
    x.m_bExtEdgeOnly = bRelaxExtEdgeOnly;
    x.m_bExtEdgeSkipDeferCheck = bSkipDeferCheck;
    x.m_bDynamicRelaxation = bAutomaticRelaxation;
    x.m_bEdgeInclCorner = bEdgeInclCorner;
    x.m_ucDontLoseAnyFiguresMode = ucDontLoseAnyFiguresMode;
    x.m_byWorkingByte3 = byDontLoseCompanion;
    x.m_bRelaxHeuristics = bRelaxHeuristics;
    x.m_bHeuristicsFallback = bHeuristicsFallback;
    x.m_bAllowSecondPass = bAllowSecondPass;
    x.m_bApplyUnblockDynamically = bApplyUnblockDynamically;
    x.m_bStrictPromoted = bStrictPromoted;
    x.m_nFFMLevel = nFFMLevel;
    x.m_nFFMRelaxCount = nFFMRelaxCount;
    x.m_nFFMFirstLevel = nFFMFirstLevel;
    x.m_bFFMAddCaptures = bFFMAddCaptures;
    x.m_nVerifyHeuristicsSource = cVerifyHeuristics;
    x.m_bVerifyHeuristics2 = bVerifyHeuristics2;
    x.m_bFFMPreliminary = bFFMPreliminary;
    x.m_nSavedMaskFFM = dwSavedMaskFFM;
    x.m_nRelaxationStep = nRelaxationStep;
    x.m_sqMainDiagonal = sqMainDiagonal;
    x.m_sqKeyFigurePinnedSquare = sqKeyFigurePinned;
    x.m_bSaveQueenRookGeneral = bSaveQueenRookGeneral;
    problem->m_byKeyLineFile = byKeyLineFile;
    // Joins the bytes split at capture: {2, 1} gives 2 | 256 = 0x0102, and {255, 255} gives
    // 0xFFFF, which is -1 as a signed 16-bit value.
    problem->m_shKeyDiagonal = static_cast<std::int16_t>(keyDiagonal[0] | (keyDiagonal[1] << 8));

    // This flag is not in the snapshot but worked out from the man now on the key square. The
    // range test comes first, so that NO_SQUARE never indexes the board. Without the heuristic's
    // bit the flag keeps its former value.
    if (dwHeuristics & SH_KEYWHITEFIGURE)
        x.m_bKeyFigureIsRook = sqKeyFigure < 64 && position.m_aBoard[sqKeyFigure] == WHITE_ROOK ? 1 : 0;
    return true;
}
