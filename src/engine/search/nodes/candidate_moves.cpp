/*
 * Decides which white moves a node tries and leaves marks that tell the node how far to trust the
 * answer. PrepareWhiteCandidates takes the first source that applies: a list handed over through
 * the search context, then the heuristics in the node's mask in a fixed order, and last
 * CandidatesByDepth, which picks by plies left between one man's moves and the whole list.
 * Dropping a heuristic changes the node itself, so code that runs afterwards sees the reduced
 * mask. The tracked-pawn test at the end reads the context's tracked men and serves the sea snake
 * exception here.
 */
#include "engine/search/nodes/candidate_moves.h"

#include <algorithm>
#include <cstdlib>

#include "board/legality.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/search/probes/register_key_search.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/special_heuristics.h"
#include "board/material_patterns.h"
#include "board/piece_history.h"
#include "engine/search/heur_params.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/node_hooks.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/nodes/move_list_routines.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/search/nodes/white_move_suppliers.h"
#include "engine/search/node_services.h"

namespace {

// With none of these bits set, PrepareWhiteCandidates goes straight to the choice by depth.
// SH_ONECOLORPLAYPOSSIBLE is not tested by name there: it only opens the block, so that
// IsOneColourPlay can be reached.
constexpr DWORD kCandidateHeuristics =
    SH_ZUGZWANGTRIANGLES | SH_SEASNAKE | SH_ZUGZWANG | SH_KEYWHITEFIGURE | SH_ONECOLORPLAYPOSSIBLE;

// The heuristic parameters are computed from the node, so they are renewed after the bit is
// cleared; clearing the bit alone would leave them describing the old mask.
void DropHeuristic(TChessboard& node, DWORD bit)
{
    node.m_dwSpecialHeuristics &= ~bit;
    node.m_dwHeurParams = ComputeHeurParams(node);
}

// Leaves savedCount alone: the caller sets it once the list has its final length.
void TakeAllWhiteMoves(const TChessboard& node, TWhiteCandidateBatch& batch)
{
    batch.count = GenerateAllWhiteMovesInOrder(node, batch.moves);
    batch.bMoreBatches = false;
}

// The SH_SEASNAKE exception: White has just taken a black pawn, nothing black
// stands in front of it on its file and a tracked passed pawn is near.
bool IsSeaSnakeDropped(const TChessboard& node)
{
    // The node stands after Black's reply, so White's move is the parent's last move, and the man
    // it took is read from the board one step further back. Near the root that history does not
    // exist and the exception does not apply.
    const TChessboard* parent = node.m_pParent;
    if (node.m_shPliesLeft == node.m_shPliesAtStart || parent == nullptr || parent->m_pParent == nullptr ||
        node.m_chWhiteKingChecker != NO_CHECKER)
        return false;
    const TMove& white = parent->m_LastMove;
    // Any black pawn, marked or not: a marked pawn taken is a pawn taken, and
    // one in front still stands on the file.
    if (white.IsNull() || (parent->m_pParent->m_aBoard[white.to] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
        return false;
    // Squares run file + 8 * rank, so adding 8 climbs the file. A capture on 35 looks at 35, 43
    // and 51; the last rank is left out because no pawn can stand there.
    for (int square = white.to; square < 56; square += 8)
        if ((node.m_aBoard[square] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN) // marked or not, as above
            return false;
    return HasPassedTrackedPawnNearFile(node, SquareFile(white.to));
}

// The candidates by the plies left.
void CandidatesByDepth(TChessboard& node, BYTE& cursor, TWhiteCandidateBatch& batch)
{
    // Set A names the depths at which the full list is worth a different ordering; the material
    // and status conditions narrow it at 7, 11, 12 and 13 plies.
    const int p = node.m_shPliesLeft;
    const DWORD mask = node.m_dwSpecialHeuristics;
    const bool bSetA = (p == 7 && node.m_nWhiteQueens >= 3) || p == 9 || p == 10 ||
                       ((p == 11 || p == 12) && !HasStatus(node, kStatusEarlyMultithreading) &&
                        node.m_nWhiteQueens + node.m_nWhiteRooks + node.m_nBlackBishops < 4) ||
                       (p == 13 && HasStatus(node, kStatusNoPromotablePawn));
    const int pieces = WhiteOfficers(node) + (KingsDistance(node) <= 3 ? 1 : 0);
    const bool bKingZone = (mask & kKingZoneHeuristics) != 0;
    // At 9 plies with a king-zone heuristic, two officers and kings three steps apart give pieces
    // = 3, so the men come one at a time; a third officer makes it 4 and the whole list is taken.
    // At 7 plies with three queens, the king-zone bit alone is enough.
    const bool bOneMan = p < 7 || p == 8 || (p == 7 && node.m_nWhiteQueens < 3) || (bSetA && bKingZone && (p < 9 || pieces < 4));
    if (bOneMan) {
        batch.count = 0;
        // The cursor carries the place among the white men from one call to the next, so the node
        // must pass the same one back while bMoreBatches is true.
        batch.bMoreBatches = GenerateNextWhitePieceMoves(node, batch.moves, batch.count, cursor);
        batch.savedCount = batch.count;
        return;
    }
    TakeAllWhiteMoves(node, batch);
    // Under SH_USEBLOCKBLACKPAWNSLEVEL the generated order stands and nothing is sorted or
    // shortened.
    if (!(mask & SH_USEBLOCKBLACKPAWNSLEVEL)) {
        if (bSetA && bKingZone) {
            batch.count = PreScoreAndSortWhiteMoves(node, batch.count, batch.moves);
        } else {
            const TWhiteMoveOrder order = services::NodeServices().sortWhiteMoves(node, batch.count, batch.moves, bSetA);
            // The ordering may keep fewer moves than it was given; those beyond nToTry are not
            // tried.
            batch.count = static_cast<BYTE>(order.nToTry);
            // The preferred moves are the scheduler level's hint; an ordering that switched
            // SH_DONTLETFIGUREUNBLOCK on permits the node one repeat without it.
            batch.schedulerHint = order.nPreferred;
            batch.bRelax = order.bDlfuSwitchedOn;
            // A tablebase win settles the node, so this exit leaves savedCount unset; bMateFound
            // has to be looked at first.
            if (order.nTablebaseWins > 0) {
                batch.bMateFound = true;
                return;
            }
            // Done after the sort, which would otherwise undo the move to the front.
            const TSearchContext* ctx = node.m_pSearchContext;
            if (!bSetA && ctx != nullptr && ctx->m_pinnedRookState.PinnedRookTryFlag() && MatchesQueenVsRookPattern(node, ctx->QueenVsRookPattern()))
                MoveZugzwangTriangleQueenMovesToFront(node, batch.count, batch.moves);
        }
    }
    batch.savedCount = batch.count;
}

} // namespace

void PrepareWhiteCandidates(TChessboard& node, BYTE handOverMode, BYTE& cursor, TWhiteCandidateBatch& batch)
{
    // The marks are cleared on each call so that none survives from an earlier batch. savedCount
    // is not cleared here; the exits that deliver a list set it.
    batch.count = 0;
    batch.bMoreBatches = false;
    batch.bPruned = false;
    batch.bRelax = false;
    batch.schedulerHint = 0;
    batch.bMateFound = false;
    TSearchContext* ctx = node.m_pSearchContext;

    // The list a driver handed over.
    if (handOverMode != 0 && ctx != nullptr) {
        ctx->m_handOver.ConsumeHandOver();
        // Without a list the count is 0 and the copy below does nothing; a longer list is cut to
        // what batch.moves can hold. A handed list passes by all the heuristics and is not marked
        // as pruned.
        const int count = ctx->m_handOver.HandedMoves() != nullptr ? std::min<int>(ctx->m_handOver.HandedMoveCount(), kMaxMoves) : 0;
        std::copy(ctx->m_handOver.HandedMoves(), ctx->m_handOver.HandedMoves() + count, batch.moves);
        batch.count = static_cast<BYTE>(count);
        batch.savedCount = batch.count;
        return;
    }

    // The heuristics that choose the candidates themselves.
    const DWORD mask = node.m_dwSpecialHeuristics;
    const int p = node.m_shPliesLeft;
    if (mask & kCandidateHeuristics) {
        if (mask & SH_ZUGZWANGTRIANGLES) {
            // No queen move found means the heuristic has nothing to say here: all moves are tried
            // and the list is not marked as pruned.
            batch.count = GetZugzwangTriangleQueenMoves(node, batch.moves);
            if (batch.count != 0)
                batch.bPruned = true;
            else
                TakeAllWhiteMoves(node, batch);
            batch.savedCount = batch.count;
            return;
        }
        if (mask & SH_SEASNAKE) {
            if (IsSeaSnakeDropped(node)) {
                // Must come before CandidatesByDepth, which reads the mask afresh from the node.
                // The later heuristics are not consulted in this call.
                DropHeuristic(node, SH_SEASNAKE);
                CandidatesByDepth(node, cursor, batch);
                return;
            }
            const TSeaSnakeCandidates candidates = services::NodeServices().generateWhiteCandidateMoves(node, batch.moves);
            batch.count = candidates.count;
            if (candidates.bMateFound) {
                batch.bMateFound = true;
                return;
            }
            const TChessProblem* problem = node.m_pProblem;
            // Two plies below the start is White's second move: a search started with 11 plies
            // gets here with 9.
            if (p == node.m_shPliesAtStart - 2 && problem != nullptr && !problem->SeaSnakeSecondMoves().empty())
                batch.count =
                    PrependSeaSnakeSecondMoves(node, batch.moves, batch.count, kMaxMoves - 1, problem->SeaSnakeSecondMoves());
            batch.bPruned = true;
            batch.savedCount = batch.count;
            return;
        }
        if (mask & SH_ZUGZWANG) {
            batch.count = CollectMovesTowardMapPositions(node, batch.moves);
            // The collector answers 0 at 13 plies or fewer, so there the node takes all moves and
            // loses the heuristic. Above 13 an empty answer stays empty and marked as pruned.
            if (batch.count != 0 || p > 13) {
                batch.bPruned = true;
            } else {
                TakeAllWhiteMoves(node, batch);
                DropHeuristic(node, SH_ZUGZWANG);
            }
            batch.savedCount = batch.count;
            return;
        }
        if (mask & SH_KEYWHITEFIGURE) {
            // Set before the pin is looked for, so the mark also stays on a list that
            // CandidatesByDepth fills when no pin is found.
            batch.bPruned = true;
            if (p > 7 && FindKeyFigurePinOnBlackKing(node)) {
                batch.count = GenerateKeyFigureChecks(node, batch.moves);
                batch.savedCount = batch.count;
                return;
            }
        } else if (IsOneColourPlay(node)) {
            // The list itself is not restricted here; CandidatesByDepth still fills it, and only
            // the mark is added.
            batch.bPruned = true;
        }
    }
    CandidatesByDepth(node, cursor, batch);
}

bool HasPassedTrackedPawnNearFile(const TChessboard& board, int file)
{
    if (board.m_pSearchContext == nullptr)
        return false;
    const TSearchContext& X = *board.m_pSearchContext;
    for (int i = 0; i < X.m_trackedMen.Count(); ++i) {
        // Tracked men are stored by their root squares, so each is followed to where it stands
        // now; 64 or more is no board square and the man is passed over. Its kind is not tested.
        const int s = TracePieceFromRoot(board, X.m_trackedMen.RootSquare(i));
        if (s >= 64 || std::abs(SquareFile(s) - file) > 1)
            continue;
        const int f = SquareFile(s);
        bool bFree = true;
        // For a man on d4 the way is d5 to d8. A black pawn on e5 does not stop it, one on e6
        // does. The white king on the way does not block, any other man does, and a man already on
        // the last rank has an empty way and counts as free.
        for (int r = SquareRank(s) + 1; r < 8 && bFree; ++r) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            bFree = man == PIECE_EMPTY || man == WHITE_KING;
            // From the second step on a black pawn beside the way stops it.
            if (bFree && r > SquareRank(s) + 1)
                for (const int side : {f - 1, f + 1})
                    if (OnBoard(side, r) && (board.m_aBoard[MakeSquare(side, r)] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN)
                        bFree = false;
        }
        if (bFree)
            return true;
    }
    return false;
}
