// The entry sections of the white-move pre-evaluation: the switch that keeps a
// freshly promoted queen, the gate of the precalculated data and the online
// tablebase's shortcut.
#include <atomic>
#include <set>

#include "board/special_heuristics.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_settings_of.h"
#include "platform/program_settings.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "board/black_king_box.h"
#include "board/locked_positions.h"
#include "board/material_patterns.h"
#include "engine/search/heur_params.h"
#include "engine/ordering/preevaluation/preevaluation_entry.h"
#include "engine/ordering/pretests/tablebase_answer_filter.h"
#include "engine/search/global_register_entries.h"

namespace {

// Prepares a white-move sort call before the pre-evaluation orders anything. The control path runs
// from the near-root test through the register gate, which either marks precalculated data as
// usable and stops or lets the online answer filter and reorder the moves. The steps talk through
// the kStatusGlobalRegister bit on the node and the move list in the call. The online source is a
// pointer that may be null, held atomically so that one thread can install it while others read
// it. A separate entry switches on SH_SAVEQUEENROOK after a promotion.
std::atomic<TWhiteMoveTablebaseSource> g_tablebaseSource{nullptr};

// Full moves played since the problem's start position.
int FullMovesPlayed(const TChessboard& node) { return (node.m_shPliesAtStart - node.m_shPliesLeft) / 2; }

// White is to move, so the parent's last move is White's and the node's own is Black's reply. The
// promotion is therefore looked up one node higher, and a reply landing on the promotion square
// means the queen was taken.
bool IsPromotedQueenLeftAlone(const TChessboard& node)
{
    if ((node.m_dwSpecialHeuristics & SH_SAVEQUEENROOK) != 0 || WhiteOfficers(node) != 1)
        return false;
    const TChessboard* parent = node.m_pParent;
    if (parent == nullptr || parent->m_pParent == nullptr)
        return false;
    return parent->m_LastMove.Promotion() == TYPE_QUEEN && node.m_LastMove.to != parent->m_LastMove.to;
}

// The black king has room enough to make the queen worth keeping.
bool HasBlackKingRoomForQueenSwitch(TChessboard& node)
{
    BYTE flights = 0;
    {
        // With the king lifted, squares behind it on an attacking line no longer count as shielded
        // by the king itself. The inner block ends the guard's life before HasMobileBlackPawn
        // looks at the board.
        const TPieceLiftGuard lift(node, node.BlackKingSquare());
        flights = CountBlackKingFlightSquares(node);
    }
    return flights >= 2 || (flights == 1 && HasMobileBlackPawn(node));
}

// The online tablebase is asked only near the root of long problems with few men.
bool IsTablebaseShortcutOpen(const TChessboard& node)
{
    const int m = FullMovesPlayed(node);
    const int problemLevels = node.m_pProblem != nullptr ? node.m_pProblem->m_shLichessLevelsOption : 0;
    // With a positive problem option both limits must be reached, so the larger one decides:
    // settings 2 and option 4 keep the shortcut open at move 3. Zero or less leaves the settings
    // alone.
    const bool bBeyondLevels = m >= SolveSettingsOf(node).lichessLevels && (problemLevels <= 0 || m >= problemLevels);
    const int men = CountNonKingMen(node) + 2;
    // The two kings are counted in, so five other men are the most allowed. The required depth
    // grows with the moves played: 13 plies at the start, 17 after two full moves.
    return !bBeyondLevels && men <= 7 && node.m_shPliesLeft >= 2 * m + 13;
}

// End leaves without asking the tablebase. MapLookup hands over to LookUpLoadedRegister, ClearBit
// drops the register status and then asks the tablebase, and Tablebase asks it directly.
enum class TGateStep { End, MapLookup, ClearBit, Tablebase };

// Many men: the data helps only after a capture or promotion into a blockade
// that the queen alone keeps, and not when the capture freed a listed square.
TGateStep GateManyMen(TChessboard& node)
{
    if ((node.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) == 0) {
        const bool bCaptureOrPromotion = LastMoveCaptured(node) || node.m_LastMove.Promotion() != 0;
        if (!node.IsRoot() && !bCaptureOrPromotion)
            return TGateStep::MapLookup;
        if (!IsQueenOnlyBlockadePosition(node, false) && !IsQueenOnlyBlockadePosition(node, true))
            return TGateStep::MapLookup;
    }
    if (!node.IsRoot()) {
        if (node.m_nWhiteQueens == 0)
            return TGateStep::ClearBit;
        const TSearchContext* ctx = node.m_pSearchContext;
        if (ctx != nullptr && LastMoveCaptured(node) && ctx->m_singleQueenState.StayList().Contains(node.m_LastMove.to) &&
            !ctx->m_singleQueenState.SecondList().Contains(node.m_LastMove.to))
            return TGateStep::ClearBit;
    }
    return TGateStep::End; // go on with the register itself
}

// The precalculated data for the node's material: set kStatusGlobalRegister
// when the search below may use it.
TGateStep GateRegister(TChessboard& node)
{
    TGlobalRegister* reg = GetGlobalRegisterForPositionGated(node);
    if (reg == nullptr)
        return TGateStep::MapLookup;
    MarkGlobalRegisterUsed(reg, false);
    if (reg->ReadsDisk() && node.m_shPliesLeft < 13) {
        ClearStatus(node, kStatusGlobalRegister);
        return TGateStep::Tablebase;
    }
    SetStatus(node, kStatusGlobalRegister);
    return TGateStep::End;
}

// Answers MapLookup when no register should be fetched here, so that one already in memory can
// still serve. Bare kings go straight to ClearBit.
TGateStep GatePrecalculatedData(TChessboard& node)
{
    if (node.m_shPliesLeft < 11 || SolveSettingsOf(node).maxMemRatioForPrecalculatedData == 0)
        return TGateStep::MapLookup;
    const int n = CountNonKingMen(node);
    if (n == 0)
        return TGateStep::ClearBit;
    if (n > 5) {
        const TGateStep step = GateManyMen(node);
        if (step != TGateStep::End)
            return step;
    }
    return GateRegister(node);
}

TGateStep LookUpLoadedRegister(TChessboard& node)
{
    if (node.m_shPliesLeft < 3 || (node.m_shPliesLeft < 5 && node.m_nWhiteQueens == 0))
        return TGateStep::ClearBit;
    // A register counts here only if it is loaded, unpacked and free of disk access. The result is
    // End or ClearBit, so the caller needs no second lookup.
    const TGlobalRegister* reg = FindLoadedGlobalRegister(node);
    if (reg != nullptr && reg->IsLoaded() && !reg->UsesDiskAccess() && !reg->IsPacked()) {
        SetStatus(node, kStatusGlobalRegister);
        return TGateStep::End;
    }
    return TGateStep::ClearBit;
}

// From, to and promotion type as one word; marks and key left out.
DWORD MoveIdentity(TMove m)
{
    // The move is a copy, so the caller's flags and key survive. Reducing the flags to the
    // promotion type lets a generated move equal the tablebase's entry for it.
    m.flags = m.Promotion();
    m.key = 0;
    return m.ToWord();
}

// A positive score is a distance in plies: with 15 left, 15 counts as a win and 17 does not.
bool IsWinWithinPlies(std::int16_t score, int plies) { return score > 0 && score <= plies; }

// True when the answer proved mates within the plies left: the call ends.
bool ApplyTablebaseShortcut(TWhiteMoveSortCall& call)
{
    TWhiteMoveScoreMap map;
    // Without an answer, or with one that does not belong to this position, the move list stays
    // untouched and the ordinary passes go on.
    if (!ReadOnlineTablebaseScores(call.node, map) || !IsTablebaseAnswerForPosition(call.node, map))
        return false;
    call.nMoves = FilterWhiteMovesByTablebaseAnswer(call.node, call.moves, call.nMoves, map);
    call.AttachTablebaseKeys();
    call.bTablebaseOrdered = true;
    // The filtered list and its keys are kept even without a decisive score; false just lets the
    // later passes run.
    if (!HasDecisiveTablebaseScore(map))
        return false;
    // The keys stay with their moves while the list is filtered again.
    for (int i = 0; i < call.nMoves; ++i)
        call.moves[i].key = static_cast<signed char>(call.TablebaseKeyOf(call.moves[i]));
    int result[2] = {0, 0};
    call.nMoves = PutTablebaseWinningMovesFirst(call.node, result, call.moves, call.nMoves, map)[0];
    // The list was reordered, so the keys are attached again to match the new places.
    call.AttachTablebaseKeys();
    call.nKept = call.nMoves;
    // No mate fits into the plies left, so the shortened list still has to be searched in the
    // ordinary way.
    if (result[1] == 0)
        return false;
    call.order.nTablebaseWins = result[1];
    return true;
}

} // namespace

void SetWhiteMoveTablebaseSource(TWhiteMoveTablebaseSource source) { g_tablebaseSource.store(source); }

bool ReadOnlineTablebaseScores(const TChessboard& node, TWhiteMoveScoreMap& map)
{
    // One load serves both the null test and the call, so a source exchanged in between cannot
    // turn the call into one through null.
    const TWhiteMoveTablebaseSource source = g_tablebaseSource.load();
    return source != nullptr && source(node, map);
}

void SwitchOnSaveQueenRookAfterPromotion(TChessboard& node)
{
    if (!IsPromotedQueenLeftAlone(node) || node.BlackKingSquare() < 0 || !HasBlackKingRoomForQueenSwitch(node))
        return;
    const int queen = node.m_pParent->m_LastMove.to;
    BYTE attackers[16];
    // One black attacker other than the king, even one behind another piece, is enough to leave
    // the switch off.
    if (node.ListUnpinnedBlackAttackersExceptKingWithXRays(SquareFile(queen), SquareRank(queen), attackers) != 0)
        return;
    node.m_dwSpecialHeuristics |= SH_SAVEQUEENROOK;
    // The heuristic parameters are recomputed after the bit is set so that both agree.
    node.m_dwHeurParams = ComputeHeurParams(node);
}

bool ApplyRegisterGateAndTablebase(TWhiteMoveSortCall& call)
{
    TChessboard& node = call.node;
    // Cleared before the first early return, so a value from an earlier use of the call cannot
    // survive.
    call.bTablebaseOrdered = false;
    if (!IsTablebaseShortcutOpen(node))
        return false;
    TGateStep step = GatePrecalculatedData(node);
    if (step == TGateStep::MapLookup)
        step = LookUpLoadedRegister(node);
    if (step == TGateStep::End)
        return false;
    if (step == TGateStep::ClearBit)
        ClearStatus(node, kStatusGlobalRegister);
    return ApplyTablebaseShortcut(call);
}

int* PutTablebaseWinningMovesFirst(const TChessboard& board, int (&result)[2], TMove* moves, int count, const TWhiteMoveScoreMap& map)
{
    // Sets of move words make duplicates in the answer harmless. Negative scores enter none of
    // them, so such moves are dropped only when some winning move exists.
    std::set<DWORD> wins, winsNoDistance, rejected;
    for (const auto& [score, list] : map)
        for (const TMove& m : list) {
            const DWORD word = MoveIdentity(m);
            if (IsWinWithinPlies(score, board.m_shPliesLeft)) {
                wins.insert(word);
            } else if (score == kTablebaseWinNoDistance) {
                winsNoDistance.insert(word);
            } else if (score == 0 || (score > board.m_shPliesLeft && score < kTablebaseWinNoDistance)) {
                rejected.insert(word);
            }
        }
    int kept = 0;
    if (!wins.empty() || !winsNoDistance.empty()) {
        // The mating moves first, each group in the order it had.
        TMove ordered[kMaxMoves];
        // Moves are gathered in a buffer because two passes read the same list. Count must not
        // exceed kMaxMoves. The second pass skips moves already taken, so none appears twice.
        for (int i = 0; i < count; ++i)
            if (wins.contains(MoveIdentity(moves[i])))
                ordered[kept++] = moves[i];
        for (int i = 0; i < count; ++i)
            if (!wins.contains(MoveIdentity(moves[i])) && winsNoDistance.contains(MoveIdentity(moves[i])))
                ordered[kept++] = moves[i];
        std::copy(ordered, ordered + kept, moves);
    } else if (!rejected.empty()) {
        // Compacting in place works because kept never runs ahead of i. The list can end up empty
        // if the answer rejects every move.
        for (int i = 0; i < count; ++i)
            if (!rejected.contains(MoveIdentity(moves[i])))
                moves[kept++] = moves[i];
    } else {
        kept = count;
    }
    result[0] = kept;
    // Counts distinct winning moves in the answer, whether or not they occur in the list.
    result[1] = static_cast<int>(wins.size());
    return result;
}
