/*
 * Tries to prove a white mate when a white queen pins a black rook diagonally against its king.
 * TryPinnedRook lets White pass to find the smallest probed depth at which Black, to move, is
 * mated, gives up when a short direct mate exists, and otherwise runs one search steered by the
 * black king's mirror squares. The Kind parameter picks main or refutation searches throughout.
 * They share the context's ply slots, pawn-block switch and pinned-rook state, so each probe lifts
 * its block before the next step.
 */
#include "engine/search/pinned_rook_try.h"

#include <algorithm>
#include <cstdlib>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "board/black_checking_moves.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/pinned_rook_predicates.h"
#include "engine/search/nodes/refutation_search.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/white_node_refutation.h"
#include "engine/search/nodes/white_node_root_filter.h"
#include "engine/search/pinned_rook_try_state.h"

using enum TSearchResult;

// Returns the lowest-numbered queen that qualifies, or -1, also when there is no black king. With
// the king on 63 and a queen on 27, df and dr are 4 and step is 9: 54 must hold a rook, while 45
// and 36 may be empty or hold another black rook.
int FindQueenPinningRookNextToKing(const TChessboard& position)
{
    const int king = position.BlackKingSquare();
    if (king < 0)
        return -1;
    for (int queen = 0; queen < 64; ++queen) {
        if (position.m_aBoard[queen] != WHITE_QUEEN)
            continue;
        const int df = SquareFile(king) - SquareFile(queen);
        const int dr = SquareRank(king) - SquareRank(queen);
        const int distance = std::abs(df);
        // At distance 1 king - step would be the queen's own square, leaving no room for a rook.
        if (distance != std::abs(dr) || distance < 2)
            continue;
        const int step = (df > 0 ? 1 : -1) + 8 * (dr > 0 ? 1 : -1);
        // Walk from the king towards the queen: the first man must be a rook right next to the king.
        bool bPinned = position.m_aBoard[king - step] == BLACK_ROOK;
        for (int sq = king - 2 * step; bPinned && sq != queen; sq -= step)
            bPinned = position.m_aBoard[sq] == PIECE_EMPTY || position.m_aBoard[sq] == BLACK_ROOK;
        if (bPinned)
            return queen;
    }
    return -1;
}

// The | 1 keeps the sum even, so the probe loop's steps of 2 can land on it: 20 plies give 6, then
// 7, then 8. From 36 plies on the result is 14.
int PinnedRookProbeDepthLimit(WORD plies) { return std::min((plies / 3 | 1) + 1, 14); }

bool IsPinnedRookTryDue(const TChessboard& position)
{
    // Only a position whose piece-square lists are valid is tried.
    if (position.m_shPliesLeft < kPinnedRookTryMinPlies || position.m_byPassMode == 2 || !position.m_bPieceSquaresValid ||
        position.GetCheckState() != 0)
        return false;
    return FindQueenPinningRookNextToKing(position) >= 0;
}

namespace {

// A stop or reorder for every branch or for this one ends the try.
bool IsTryInterrupted(const TChessboard& position)
{
    const TChessProblem* problem = position.m_pProblem;
    return problem != nullptr && problem->Run().m_schedulerState.State() >= SCHEDULER_REORDER &&
           IsAddressedToBranch(problem->Run().m_schedulerState, position.m_pSearchContext);
}

// The plies of a copy set to plies left, its plies at the start shifted alike;
// a copy that becomes the start of its own search keeps no parent.
void SetCopyDepth(TChessboard& copy, WORD pliesLeft)
{
    // Shifting both counts keeps the distance from the start: 20 left of 24, set to 5, becomes 5
    // left of 9.
    const int shift = static_cast<int>(copy.m_shPliesLeft) - static_cast<int>(pliesLeft);
    copy.m_shPliesLeft = pliesLeft;
    copy.m_shPliesAtStart = static_cast<WORD>(copy.m_shPliesAtStart - shift);
    if (copy.m_shPliesAtStart == copy.m_shPliesLeft)
        copy.m_pParent = nullptr;
}

// A copy of from in which White passes: the board as it is, Black to move.
void MakeWhitePass(TChessboard& copy, const TChessboard& from)
{
    TSearchContext* X = from.m_pSearchContext;
    copy = from;
    copy.m_pParent = &from;
    const BYTE king = static_cast<BYTE>(from.WhiteKingSquare());
    copy.m_LastMove = TMove{king, king, 0, 0};
    copy.m_shPliesLeft = static_cast<WORD>(from.m_shPliesLeft - 1);
    copy.m_chBlackKingChecker = from.m_chBlackKingChecker;
    // The word for this depth may still hold a value from an earlier line, so the pass resets it.
    X->m_plyMoves.SetRepetitionWord(copy.m_shPliesLeft, 0);
}

void SetHeuristicAndParams(TChessboard& position, DWORD bit, bool bOn)
{
    if (bOn)
        position.m_dwSpecialHeuristics |= bit;
    else
        position.m_dwSpecialHeuristics &= ~bit;
    // The params are computed from the position's mask and the temporary register is looked up
    // with both, so the mask must not change alone.
    position.m_dwHeurParams = ComputeHeurParams(position);
}

// Would Black, to move now with i plies left, be mated? The board unchanged:
// White passes, the depth is set to i + 1 under the blocked-pawn restriction,
// and White passes again.
template <int Kind>
bool IsBlackInZugzwangAt(TChessboard& P, int i)
{
    TSearchContext* X = P.m_pSearchContext;
    // Each copy sits in the slot numbered one above its plies left. With 21 plies in P and i = 4,
    // pass has 20 in slot 21, renumbered 5 in slot 6 and probe 4 in slot 5.
    TChessboard& pass = X->PlySlot(P.m_shPliesLeft);
    MakeWhitePass(pass, P);
    TChessboard& renumbered = X->PlySlot(i + 2);
    renumbered = pass;
    renumbered.m_pParent = &pass;
    SetCopyDepth(renumbered, static_cast<WORD>(i + 1));
    SetHeuristicAndParams(renumbered, SH_USEBLOCKBLACKPAWNSLEVEL, true);
    X->m_blackMoveSwitches.BlockBlackPawnsAt(static_cast<std::int16_t>(i));
    TChessboard& probe = X->PlySlot(i + 1);
    MakeWhitePass(probe, renumbered);
    const TSearchResult r = Kind == kSearchKindRefutation ? FindBlackDefenceInRefutationSearch(probe) : FindBlackDefence(probe);
    // While the block is set TryPinnedRook refuses to start, so the probe cannot nest another try;
    // left set, it would turn later tries away too.
    X->m_blackMoveSwitches.UnblockBlackPawns();
    return r == SEARCH_MATE;
}

// Does White mate directly within i + 3 plies? Then the ordinary search finds it.
template <int Kind>
bool HasShortDirectMate(TChessboard& P, int i)
{
    TSearchContext* X = P.m_pSearchContext;
    TChessboard& copy = X->PlySlot(i + 4);
    copy = P;
    // After a waiting move the zugzwang mate takes i + 1 plies; this depth allows one more white
    // move and reply, 7 plies for i = 4.
    SetCopyDepth(copy, static_cast<WORD>(i + 3));
    SetHeuristicAndParams(copy, SH_USEBLOCKBLACKPAWNSLEVEL, true);
    X->m_blackMoveSwitches.BlockBlackPawnsAt(static_cast<std::int16_t>(i + 3));
    const TSearchResult r = Kind == kSearchKindRefutation ? FindWhiteMateInRefutationSearch(copy, true) : FindWhiteMate(copy, true);
    X->m_blackMoveSwitches.UnblockBlackPawns();
    return r == SEARCH_MATE;
}

// While a queen square is noted, IsSchedulerLevelWanted refuses to take a scheduler level.
void NoteZugzwangQueenSquare(TChessboard& P, int square)
{
    SetStatus(P, kStatusPinnedRookZugzwang);
    P.m_pSearchContext->m_pinnedRookState.NotePinningQueen(static_cast<BYTE>(square), P.m_shPliesLeft);
}

// The search under SH_ZUGZWANGTRIANGLES steered by the pattern; true with the mating move.
template <int Kind>
bool SearchWithPattern(TChessboard& P, const BYTE (&special)[7], int i, TMove* key)
{
    TSearchContext* X = P.m_pSearchContext;
    X->m_pinnedRookState.BeginPinnedRookTry(special, static_cast<BYTE>(i + 1), P.m_aBoard);
    // Under this bit AnswerMate records the mating move as the pinned-rook key, and
    // MayStartMultithreadingLevel does not split the node.
    SetHeuristicAndParams(P, SH_ZUGZWANGTRIANGLES, true);
    SetStatus(P, kStatusPinnedRookZugzwang);
    const TSearchResult r = Kind == kSearchKindRefutation ? FindWhiteMateInRefutationSearchWithRootFilter(P, true)
                                                 : FindWhiteMateWithRootFilter(P, true);
    SetHeuristicAndParams(P, SH_ZUGZWANGTRIANGLES, false);
    X->m_pinnedRookState.EndPinnedRookTrySearch();
    if (r != SEARCH_MATE) {
        X->m_pinnedRookState.DropPinnedRookTryFlag();
        return false;
    }
    if (key != nullptr)
        *key = X->m_notedMoves.PatternMate();
    return true;
}

// True means the pattern search proved a mate. False means only that the try decided nothing, so
// it must not be read as "no mate".
template <int Kind>
bool TryPinnedRook(TChessboard& P, TMove* key)
{
    TSearchContext* X = P.m_pSearchContext;
    if (X == nullptr || !IsPinnedRookTryDue(P))
        return false;
    const int queen = FindQueenPinningRookNextToKing(P);
    const TMove& last = P.m_LastMove;
    // A man Black has just promoted ends the try unless White can capture on its square.
    if (P.m_pParent != nullptr && last.Promotion() != 0 && !CanWhiteCaptureOnSquare(P, SquareFile(last.to), SquareRank(last.to)))
        return false;
    if (X->m_pinnedRookState.PinnedRookTryRunning() != 0 || X->m_blackMoveSwitches.IsBlackPawnBlockSet() || CanBlackPawnCaptureWhitePiece(P) ||
        CanListedBlackFigureBeUnblockedByPawn(P))
        return false;
    // The mask and HeurParams come back as they were on every way out.
    TKingOnEdgeGuard restore(P);
    SetHeuristicAndParams(P, SH_REDUCTIONTOGLOBREGPOS, false);
    P.m_chBlackKingChecker = NO_CHECKER;
    const int limit = PinnedRookProbeDepthLimit(P.m_shPliesLeft);
    int found = 0;
    // Depths rise from 2, so the first hit is the shortest zugzwang, and it sets the depth of both
    // later searches.
    for (int i = 2; i <= limit && found == 0; i += 2) {
        const bool bZugzwang = IsBlackInZugzwangAt<Kind>(P, i);
        // Tested before the probe's answer is used, since a stopped search proves nothing about
        // the position.
        if (IsTryInterrupted(P))
            return false;
        if (bZugzwang)
            found = i;
    }
    if (found == 0)
        return false;
    const bool bDirect = HasShortDirectMate<Kind>(P, found);
    if (IsTryInterrupted(P) || bDirect)
        return false;
    BYTE special[7];
    WORD counter = 0;
    ComputeMirrorSquaresOfBlackKing(P, special, counter, queen);
    if (special[3] != NO_SQUARE)
        NoteZugzwangQueenSquare(P, special[3]);
    // Without special[0] no pattern search runs, but a queen square is still noted: special[3]
    // when there is one, otherwise the pinning queen's own square.
    if (special[0] == NO_SQUARE) {
        if (special[3] == NO_SQUARE)
            NoteZugzwangQueenSquare(P, queen);
        return false;
    }
    return SearchWithPattern<Kind>(P, special, found, key);
}

} // namespace

bool TryMateWithDiagonallyPinnedRook(TChessboard& root, TMove& key) { return TryPinnedRook<kSearchKindMain>(root, &key); }

// R must have a search context, which is used here before the attempt can test it.
bool FindPinnedRookKey(TChessboard& R, TMove& key, TPinnedRookAttempt attempt)
{
    TPinnedRookTryState& state = R.m_pSearchContext->m_pinnedRookState;
    // Cleared first so that a key left by an earlier try cannot be taken for this one's.
    state.ClearPinnedRookKeySquares();
    TMove returned{};
    if (!attempt(R, returned))
        return false;
    // A key recorded during the search wins over the attempt's own move; a from square of 0 counts
    // as none recorded.
    key = state.PinnedRookKey().from != 0 ? state.PinnedRookKey() : returned;
    return true;
}

bool TryMateWithDiagonallyPinnedRookWithoutKey(TChessboard& position)
{
    return TryPinnedRook<kSearchKindMain>(position, nullptr);
}

bool TryMateWithDiagonallyPinnedRookInRefutationSearch(TChessboard& position)
{
    return TryPinnedRook<kSearchKindRefutation>(position, nullptr);
}
