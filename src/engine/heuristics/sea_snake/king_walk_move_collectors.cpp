// The extra move collectors of the Sea snake king walk.
#include "engine/heuristics/sea_snake/king_walk_move_collectors.h"

#include "board/legality.h"
#include "board/move_list.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/predicates/safe_arrival.h"
#include "engine/heuristics/sea_snake/sea_snake_detection.h"
#include "engine/search/probes/king_flight_probes.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_move_walk.h"
#include "problems/chess_problem.h"

namespace {

struct TMoveSink {
    TMove* out;
    BYTE count;
    bool Add(const TMove& m)
    {
        if (count >= kMaxMoves - 1)
            return false;
        out[count++] = m;
        return true;
    }
};

// Black's legal moves in the position, those of the ignored attackers not counted.
int CountCountedBlackMoves(const TChessboard& b)
{
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalBlackMoves(b, moves);
    const TSquareList65& ignored = b.m_pSearchContext->m_seaSnakeState.SeaSnakeIgnoredAttackers();
    int counted = 0;
    for (BYTE i = 0; i < n; ++i)
        if (!ignored.Contains(moves[i].from))
            ++counted;
    return counted;
}

// Where the white man that left the recorded square stands now, 255 when it
// cannot be followed (the chain lacks the mark, or a black man came to or
// took it on the way).
BYTE FollowManFromRecordedSquare(const TChessboard& b, BYTE square)
{
    // Up the chain: the white move made from each marked White-to-move
    // position, until one started on the square.
    const TChessboard* found = nullptr; // the position right after that white move
    for (const TChessboard* cur = &b; found == nullptr;) {
        const TChessboard* afterWhite = cur->m_pParent;
        if (afterWhite == nullptr || afterWhite->m_pParent == nullptr)
            return NO_SQUARE;
        const TChessboard* whitePos = afterWhite->m_pParent;
        if (!HasStatus(*whitePos, kStatusSeaSnakeArrivalsRecorded))
            return NO_SQUARE;
        if (afterWhite->m_LastMove.from == square)
            found = afterWhite;
        else if (whitePos->m_LastMove.to == square)
            return NO_SQUARE;
        else
            cur = whitePos;
    }
    // Down again, oldest first: follow the man through the moves played since.
    // The chain is no longer than the ply stack, so a fixed array holds it.
    const TChessboard* line[kMaxPlies];
    int count = 0;
    for (const TChessboard* p = &b; p != found; p = p->m_pParent) {
        if (count == kMaxPlies)
            return NO_SQUARE;
        line[count++] = p;
    }
    BYTE at = found->m_LastMove.to;
    for (int i = count - 1; i >= 0; --i) {
        const TMove& m = line[i]->m_LastMove;
        const bool bWhiteMoved = !line[i]->IsWhiteToMove();
        if (bWhiteMoved && m.from == at)
            at = m.to;
        else if (!bWhiteMoved && m.to == at)
            return NO_SQUARE;
    }
    return at;
}

// The moves of the man on the square that keep Black's counted moves at
// most k, or land on an arrival trigger holding a black man.
void CollectTyingMoves(TChessboard& b, BYTE square, int k, TMoveSink& sink)
{
    const TSquareList24& triggers = b.m_pSearchContext->m_seaSnakeState.SeaSnakeArrivalTriggers();
    TMove moves[kMaxMovesPerMan];
    const BYTE n = b.GenerateWhitePieceMoves(square, moves);
    for (BYTE i = 0; i < n; ++i) {
        bool bCollect = triggers.Contains(moves[i].to) && IsBlackPiece(b.m_aBoard[moves[i].to]);
        if (!bCollect) {
            TChessboard* after = PrepareChildSlot(b);
            TMove played = moves[i];
            bCollect = MakeWhiteMove(*after, played) && CountCountedBlackMoves(*after) <= k;
        }
        if (bCollect && !sink.Add(moves[i]))
            return;
    }
}

void AddWalkingPawnMoves(const TChessboard& b, TMoveSink& sink)
{
    for (const BYTE root : b.m_pSearchContext->m_seaSnakeState.SeaSnakePawnRoots()) {
        const BYTE at = TracePieceFromRoot(b, root);
        if (at == NO_SQUARE)
            continue;
        TMove moves[kMaxMovesPerMan];
        const BYTE n = b.GenerateWhitePieceMoves(at, moves);
        for (BYTE i = 0; i < n; ++i)
            if (!sink.Add(moves[i]))
                return;
    }
}

// Drops the moves of men next to a black king that has no flight square
// which would give it one.
BYTE DropMovesFreeingBoxedKing(TChessboard& b, TMove* moves, BYTE count)
{
    if (CountBlackKingFlightSquaresLifted(b) != 0)
        return count;
    BYTE kept = 0;
    for (BYTE i = 0; i < count; ++i) {
        const TMove m = moves[i];
        const bool bDrop = IsWhitePieceNearBlackKing(b, SquareFile(m.from), SquareRank(m.from)) &&
                           CountBlackKingFlightSquaresAfterMove(b, m) != 0;
        if (!bDrop)
            moves[kept++] = m;
    }
    return kept;
}

BYTE TraceForTargets(const TChessboard& b, BYTE root)
{
    return b.m_pProblem->SeaSnakeFirstMoves().empty() ? TracePieceFromRoot(b, root)
                                                      : TracePieceFromFirstMove(b, root);
}

// After the white move, each listed square that a still unmoved black figure
// of the entries can reach is attacked by White.
bool KeepsTargetSquaresCovered(const TChessboard& after, const std::map<BYTE, TSquareList24>& entries)
{
    for (const auto& [blackRoot, squares] : entries) {
        if (TraceForTargets(after, blackRoot) != blackRoot)
            continue;
        TMove reach[kMaxMovesPerMan];
        const BYTE n = after.GenerateBlackPieceMoves(blackRoot, reach);
        for (const BYTE s : squares) {
            bool bReached = false;
            for (BYTE i = 0; i < n && !bReached; ++i)
                bReached = reach[i].to == s;
            BYTE attacker = 0;
            if (bReached && !after.FindWhiteAttackerMarkPinned(SquareFile(s), SquareRank(s), &attacker))
                return false;
        }
    }
    return true;
}

} // namespace

BYTE CollectRecordedMenMoves(TChessboard& board, TMove* out)
{
    TMoveSink sink{out, 0};
    TSearchContext& context = *board.m_pSearchContext;
    if (HasStatus(board, kStatusSeaSnakeArrivalsRecorded)) {
        for (const BYTE recorded : context.m_seaSnakeState.SeaSnakeRecordedArrivals()) {
            BYTE square = recorded;
            if (!IsWhitePiece(board.m_aBoard[square]))
                square = FollowManFromRecordedSquare(board, square);
            if (square == NO_SQUARE)
                continue;
            const TChessboard* pass = MakeWhitePassOnChildCopy(board);
            if (pass == nullptr)
                break;
            CollectTyingMoves(board, square, CountCountedBlackMoves(*pass), sink);
        }
    }
    AddWalkingPawnMoves(board, sink);
    return DropMovesFreeingBoxedKing(board, out, sink.count);
}

BYTE AddMovesKeepingTargetSquaresCovered(const TChessboard& board, BYTE count, TMove* moves)
{
    TMoveSink sink{moves, count};
    for (const auto& targetSet : board.m_pProblem->SeaSnakeTargetSets()) {
        // Named members rather than a structured binding: the lambda below captures them.
        const auto& whiteRoot = targetSet.first;
        const auto& entries = targetSet.second;
        const BYTE at = TraceForTargets(board, whiteRoot);
        if (at == NO_SQUARE)
            continue;
        TMove candidates[kMaxMovesPerMan];
        const BYTE n = board.GenerateWhitePieceMoves(at, candidates);
        // Up to the move the full sink refuses.
        const TMove* list = candidates;
        const TWhiteWalkOutcome outcome = ForEachWhiteMove(board, list, n, [&](TChessboard& after, TMove&, int i) {
            return KeepsTargetSquaresCovered(after, entries) && !sink.Add(candidates[i]);
        });
        if (outcome == TWhiteWalkOutcome::Found)
            return sink.count;
    }
    return sink.count;
}
