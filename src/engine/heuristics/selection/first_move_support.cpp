// The tablebase cut of the first moves and the count of safe quiet mate
// threats, both asked by the root preparation before the search starts.
#include "engine/heuristics/selection/first_move_support.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <set>

#include "board/material_counts.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "engine/search/nodes/root_services.h"
#include "platform/program_settings.h"
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/king_march/king_square_verifiers.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/white_target_sets.h"
#include "engine/ordering/preevaluation/preevaluation_entry.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_settings_of.h"
#include "problems/chess_problem.h"

namespace {

// Null until SetCachedTablebaseSource stores a reader; atomic, so a store and a load from
// different threads cannot race.
std::atomic<TWhiteMoveTablebaseSource> g_cachedSource{nullptr};

using TMoveSet = std::set<TMove, TMoveIdentityLess>;

// The score is compared with the plies left directly: with 20 plies left a score of 15 is kept and
// one of 21 is not. Zero and negative scores pass only when they equal kTablebaseScoreUnknown.
bool IsKeptScore(std::int16_t score, WORD pliesLeft)
{
    return (score > 0 && (score == kTablebaseWinNoDistance || score <= static_cast<int>(pliesLeft))) ||
           score == kTablebaseScoreUnknown;
}

TMoveSet CollectKeptMoves(const TChessboard& board, const TWhiteMoveScoreMap& map)
{
    // One set gathers the lists of the qualifying scores, so a move listed under several scores is
    // held once and one qualifying score is enough to keep it.
    TMoveSet kept;
    for (const auto& [score, list] : map)
        if (IsKeptScore(score, board.m_shPliesLeft))
            kept.insert(list.begin(), list.end());
    return kept;
}

// The blockade analysis of the start position for the target map: the
// pendulum squares it names are dropped when field 1 holds a white man or
// Black is stalemated without the pendulum man; the white pawns the target
// sets hand over become the advancing pawns.
void AnalyseTargetsForFieldSet(TChessboard& board, TSeaSnakeTargetSets& targets)
{
    TSearchContext& X = *board.m_pSearchContext;
    TSeaSnakeLists lists;
    TSeaSnakeDescriptor d = AnalyseWithTriangleShift(board, lists, true);
    const BYTE a = d.m_ucPendulumSquare2, b = d.m_ucPendulumSquare1;
    // The range test comes first because NO_SQUARE must not index the board; without a second
    // pendulum square the piece stays as the analysis gave it.
    if (a < 64)
        d.m_ucPendulumPiece = board.m_aBoard[a];
    // Either reason drops both squares together, so the target collection below never sees half a
    // pendulum. Only the local copy d changes, not the descriptor kept in the context.
    if ((b < 64 && IsWhitePiece(board.m_aBoard[b])) || (a < 64 && IsBlackStalematedWithoutPiece(board, a))) {
        d.m_ucPendulumSquare2 = NO_SQUARE;
        d.m_ucPendulumSquare1 = NO_SQUARE;
    }
    TSquareList24 pawns;
    TSeaSnakeRoute route;
    CollectWhitePieceTargetSets(board, d, lists, pawns, targets, route);
    X.m_seaSnakeState.StoreSeaSnakeAdvancingPawns(pawns);
}

// The white king's verdict of every square, the file outer and the rank
// inner: 1 where Black does not attack it and the first-stage square test
// accepts it.
void FillKingVerdicts(TChessboard& board, TSeaSnakeKingTable& table)
{
    const TSeaSnakeDescriptor& d = board.m_pSearchContext->m_seaSnakeState.SeaSnake();
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            TSquareList24 scratch;
            // The stage test runs only for squares Black does not attack. Its list output is
            // thrown away, and each square gets a fresh scratch list.
            const bool bUsable = !board.IsSquareAttackedByBlack(file, rank) &&
                                 TestWhiteKingSquareStage1(board, file, rank, d, scratch, nullptr) != 0;
            table.m_aVerdicts[MakeSquare(file, rank)] = bUsable ? 1 : 0;
        }
}

bool IsDefiniteDistance(std::int16_t score)
{
    return score != 0 && score != kTablebaseWinNoDistance && score != kTablebaseScoreUnknown &&
           score != kTablebaseScoreLoses;
}

} // namespace

bool UsesTablebaseLevels(const TChessboard& board)
{
    const TChessProblem* Q = board.m_pProblem;
    // Either switch is enough; a board without a problem depends on the setting alone.
    return SolveSettingsOf(board).lichessLevels >= 1 || (Q != nullptr && Q->m_shLichessLevelsOption >= 1);
}

bool HasTablebaseWinAtDistance(TChessboard& board)
{
    // These tests run before the register decision and the tablebase question, so neither happens
    // for an unsuitable position. Five men besides the kings with 13 plies left pass; six men or
    // 12 plies do not.
    if (!UsesTablebaseLevels(board) || CountNonKingMen(board) >= 6 || board.m_shPliesLeft < 13)
        return false;
    // Must come before the status test below, which reads what is decided here. The decision stays
    // with the board even when the answer is false.
    DecideGlobalRegisterPermission(board, board.m_shPliesLeft);
    if (HasStatus(board, kStatusGlobalRegister))
        return false;
    // The online tablebase is asked here (its answer then joins the cache);
    // the settings decide whether a request goes out.
    TWhiteMoveScoreMap map;
    try {
        if (!ReadOnlineTablebaseScores(board, map))
            return false;
    } catch (const std::bad_alloc&) {
        throw ChessException("Out of memory.");
    }
    // A definite score with an empty move list does not count, since no move would reach that
    // distance.
    return std::any_of(map.begin(), map.end(),
                       [](const auto& entry) { return IsDefiniteDistance(entry.first) && !entry.second.empty(); });
}

void PrepareSeaSnakeFieldSet(TChessboard& board)
{
    TSearchContext* X = board.m_pSearchContext;
    TChessProblem* Q = board.m_pProblem;
    if (X == nullptr || Q == nullptr)
        return;
    const TSeaSnakeDescriptor& d = X->m_seaSnakeState.SeaSnake();
    // Both pendulum squares are needed, because together with the board they are the key of the
    // cache entry.
    if (d.m_ucPendulumSquare2 >= 64 || d.m_ucPendulumSquare1 >= 64)
        return;
    try {
        // A hit ends the call before anything is built, so the target map and the advancing pawns
        // stay as they are.
        if (FindKingFieldSetInCache(Q->Run().m_kingFieldCache, board, d.m_ucPendulumSquare2, d.m_ucPendulumSquare1) != nullptr)
            return;
        TSeaSnakeTargetSets targets;
        // Without the analysis flag the targets stay default-constructed, and the move at the end
        // still replaces the problem's map with them.
        if (X->m_seaSnakeState.SeaSnakeAnalysis())
            AnalyseTargetsForFieldSet(board, targets);
        TSeaSnakeKingTable table;
        FillKingVerdicts(board, table);
        StoreKingFieldSetIfMissing(Q->Run().m_kingFieldCache, board, table, d.m_ucPendulumSquare2, d.m_ucPendulumSquare1,
                                   d.m_ucApproachSquare, {});
        // Kept last, so that a failed allocation above leaves the old map in place; the advancing
        // pawns may already have been stored by then.
        Q->SeaSnakeTargetSets() = std::move(targets);
    } catch (const std::bad_alloc&) {
        throw ChessException("Out of memory.");
    }
}

BYTE KeepTablebaseWinningMoves(const TChessboard& board, TMove* moves, BYTE count, const TWhiteMoveScoreMap& map)
{
    try {
        const TMoveSet kept = CollectKeptMoves(board, map);
        // This asks about the map, not the list: if the map keeps some moves but none of them
        // stands in the list, the answer is 0.
        if (kept.empty())
            return count;
        BYTE n = 0;
        // Compacts in place: n never runs ahead of i, so no unread move is overwritten. With B and
        // D kept, A B C D becomes B D C D and the answer is 2; entries past the new count are
        // leftovers.
        for (BYTE i = 0; i < count; ++i)
            if (kept.contains(moves[i]))
                moves[n++] = moves[i];
        return n;
    } catch (const std::bad_alloc&) {
        throw ChessException("Out of memory.");
    }
}

BYTE CountSafeQuietMateThreats(TChessboard& board, BYTE count, const TMove* moves)
{
    if (board.m_pSearchContext == nullptr)
        return 0;
    int threats = 0;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(board);
        // Played from a copy, so the caller's list cannot change through the call.
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move) || child->m_chBlackKingChecker != NO_CHECKER ||
            IsLastMovedWhitePieceEnPrise(*child))
            continue;
        // The second probe runs only when the first fails, so a move that threatens mate in both
        // ways counts once.
        if (IsMateInOneThreat(*child) || IsMateThreatAfterBlackPass(*child))
            ++threats;
    }
    return static_cast<BYTE>(threats > 255 ? 255 : threats);
}

void SetCachedTablebaseSource(TWhiteMoveTablebaseSource source) { g_cachedSource.store(source); }

bool ReadCachedTablebaseScores(const TChessboard& board, TWhiteMoveScoreMap& map)
{
    // Loaded once, so the null test and the call use the same pointer even if another thread sets
    // a new reader in between.
    const TWhiteMoveTablebaseSource source = g_cachedSource.load();
    try {
        return source != nullptr && source(board, map);
    } catch (const std::bad_alloc&) {
        throw ChessException("Out of memory.");
    }
}
