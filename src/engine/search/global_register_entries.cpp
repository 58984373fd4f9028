// The register a position needs (members of TChessboard declared in
// board/chessboard.h) and the entries that get it from the manager: the
// choice of a composite type and the search's gate read the problem and the
// search context, which the registers do not know.
#include <algorithm>

#include "board/material_counts.h"
#include "board/square_lists.h"
#include "board/special_heuristics.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/global/position_type.h"
#include "registers/global/register_lookup.h"
#include "registers/temporary/register_environment.h"
#include "board/boxed_white_pieces.h"
#include "board/locked_positions.h"
#include "engine/search/short_mates/single_queen_mate_lists.h"
#include "engine/search/global_register_entries.h"

namespace {

// The single-queen-mate mode byte when no pattern was found for the search.
constexpr BYTE kNoSingleQueenPattern = 255;
// Heuristics under which the search's gate treats a queen ending like any other.
constexpr DWORD kGateQueenExclusions =
    SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_DONTLETFIGUREUNBLOCK | SH_ASSERTBLACKKINGSURROUNDED;
// Bit of m_bySolveFlags: the solve looks for every solution.
constexpr BYTE kSolveFlagAllSolutions = 0x02;

// With the white queen lifted, both sides' men are blocked now or for good.
bool AreMenBlockedWithoutQueen(const TChessboard& position)
{
    TChessboard lifted = position;
    const auto queen = std::find(std::begin(lifted.m_aBoard), std::end(lifted.m_aBoard), WHITE_QUEEN);
    if (queen == std::end(lifted.m_aBoard))
        return false;
    *queen = PIECE_EMPTY;
    --lifted.m_nWhiteQueens;
    lifted.m_bPieceSquaresValid = 0;
    TSquareList24 work;
    if (AreBlackPiecesBlockedNow(lifted, work) && AreWhiteMenExceptQueenBlocked(lifted))
        return true;
    return AreBlackPiecesBlockedPermanently(lifted) && AreWhiteMenExceptQueenBlocked(lifted);
}

std::uint64_t RegisterKey(const TChessboard& p, TSquareList65& fixedSquares, TSquareList65& capturableSquares,
                          bool bAnyPly)
{
    if (CountNonKingMen(p) <= 5)
        return GetMaterialSignature(p);
    const TSearchContext* ctx = p.m_pSearchContext;
    const BYTE mode = ctx ? ctx->m_singleQueenState.PatternMode() : kNoSingleQueenPattern;
    bool bComposite = false;
    if (p.m_pProblem && SearchRunOf(p)->Mode().m_bHasMoveHistory && (p.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) != 0) {
        bComposite = true;
    } else if (mode == 0 || mode == 1) {
        bComposite = true;
    } else if (mode == kNoSingleQueenPattern) {
        const bool bPlies = bAnyPly || (p.m_shPliesLeft == p.m_shPliesAtStart && p.m_shPliesLeft > 7);
        const int blackPieces = BlackOfficers(p);
        bComposite = bPlies && p.m_nWhiteQueens == 1 && blackPieces >= 2 && AreMenBlockedWithoutQueen(p);
    }
    if (!bComposite)
        return 0;
    PrepareSingleQueenMateSquareLists(p, fixedSquares, capturableSquares);
    return GetCompositeRegisterKey(p, fixedSquares, capturableSquares);
}

bool IsQuickerMateActive(const TChessboard& p)
{
    const TSearchContext* ctx = p.m_pSearchContext;
    return ctx && ctx->m_quickerMateState.QuickerMateNesting() != 0 && ctx->m_quickerMateState.QuickerMateStartPlies() != 0;
}

// The wait for another thread's load ends when the whole problem is being stopped.
bool IsProblemStopped(const TChessProblem* problem)
{
    return problem && problem->Run().m_schedulerState.State() == SCHEDULER_STOP &&
           problem->Run().m_schedulerState.Owner() == kAllBranches;
}

TGlobalRegisterRequest MakeRequest(const TChessboard& p, std::uint64_t key, bool bQuickerMate)
{
    TGlobalRegisterRequest request;
    request.key = key;
    request.position = &p;
    request.men = CountMenOnBoard(p);
    request.bQuickerMateActive = bQuickerMate;
    const TChessProblem* problem = p.m_pProblem;
    request.isStopped = [problem] { return IsProblemStopped(problem); };
    return request;
}

TGlobalRegister* GetByKey(const TChessboard& p, bool bAnyPly)
{
    TSquareList65 fixed;
    TSquareList65 capturable;
    const std::uint64_t key = RegisterKey(p, fixed, capturable, bAnyPly);
    TGlobalRegisterRequest request = MakeRequest(p, key, IsQuickerMateActive(p));
    request.fixedSquares = fixed;
    return TGlobalRegisterManager::Instance().GetRegister(request);
}

// Whether the search may load a type that has no entry yet at this depth.
bool DoesSearchGateAdmitLoad(const TChessboard& p)
{
    const int plies = p.m_shPliesLeft;
    const bool bAll = p.m_pProblem && (p.m_pProblem->m_bySolveFlags & kSolveFlagAllSolutions) != 0;
    const int queens = p.m_nWhiteQueens;
    const bool bFew = CountNonKingMen(p) <= 2;
    if (queens >= 1 && (p.m_dwSpecialHeuristics & kGateQueenExclusions) == 0) {
        const int from = bAll ? 9 : 15;
        if (plies < from)
            return false;
        return plies >= from + 4 || bFew;
    }
    const int from = bAll ? 11 : 17;
    if (plies < from)
        return false;
    if (plies < from + 2)
        return queens >= 1 && bFew;
    if (plies < from + 4)
        return bFew;
    return true;
}

// Inside the ordering of White's moves (its nesting count) or of Black's
// replies (its active flag): the searches they start ask only small registers.
bool AreReplyOrderingMarkersSet(const TChessboard& position)
{
    const TSearchContext* X = position.m_pSearchContext;
    return X != nullptr && (X->m_preEvaluationState.PreEvaluationNesting() != 0 || X->m_nesting.ReplyOrderingActive() != 0);
}

} // namespace

std::uint64_t GetGlobalRegisterKey(const TChessboard& board, TSquareList65& fixedSquares, TSquareList65& capturableSquares)
{
    return RegisterKey(board, fixedSquares, capturableSquares, false);
}

std::uint64_t GetGlobalRegisterKeyAnyPly(const TChessboard& board, TSquareList65& fixedSquares,
                                         TSquareList65& capturableSquares)
{
    return RegisterKey(board, fixedSquares, capturableSquares, true);
}

TGlobalRegister* GetGlobalRegisterForPosition(const TChessboard& position) { return GetByKey(position, false); }

TGlobalRegister* GetGlobalRegisterForPositionAnyPly(const TChessboard& position) { return GetByKey(position, true); }

TGlobalRegister* GetGlobalRegisterForPositionGated(const TChessboard& position)
{
    TSquareList65 fixed;
    TSquareList65 capturable;
    const std::uint64_t key = RegisterKey(position, fixed, capturable, false);
    TGlobalRegisterRequest request = MakeRequest(position, key, IsQuickerMateActive(position));
    request.fixedSquares = fixed;
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    // A type loaded or known to be missing is answered at any depth.
    request.bFirstLoadAllowed = key != 0 && (manager.HasEntry(key) || DoesSearchGateAdmitLoad(position));
    if (AreReplyOrderingMarkersSet(position)) {
        request.maxStandardMen = 64;
        request.maxMen = GetRegisterSettings().byUseDataPackedForRandomAccess <= 1 ? 4 : 5;
    }
    return manager.GetRegister(request);
}

TGlobalRegister* GetGlobalRegisterByMaterial(const TChessboard& position)
{
    return TGlobalRegisterManager::Instance().GetRegister(MakeRequest(position, GetMaterialSignature(position), false));
}

TGlobalRegister* GetGlobalRegisterByMaterialCtx(const TChessboard& position)
{
    return TGlobalRegisterManager::Instance().GetRegister(
        MakeRequest(position, GetMaterialSignature(position), IsQuickerMateActive(position)));
}

void ReleaseGlobalRegisterOfPosition(const TChessboard& position)
{
    TSquareList65 fixed;
    TSquareList65 capturable;
    TGlobalRegisterManager::Instance().ReleaseKey(RegisterKey(position, fixed, capturable, false));
}

std::string GetRegisterTypeNameOfPosition(const TChessboard& position)
{
    TSquareList65 fixed;
    TSquareList65 capturable;
    RegisterKey(position, fixed, capturable, false);
    return fixed.Count() != 0 ? GetCompositeTypeName(position, fixed) : GetPositionTypeName(position);
}
