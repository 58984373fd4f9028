// Scores of White's first moves and their order. A low score marks a forcing
// move (Black keeps few answers after it); the scores file the moves in the
// answer map, which orders them, and in the first-move map, which the
// automatic choice reads. Which order the solve gets (the Sea snake order,
// the answer-count order or the engine's pre-evaluation) is a fixed decision.
#include "engine/heuristics/selection/first_move_order.h"
#include "engine/heuristics/selection/first_move_support.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "board/legality.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/white_move_checks.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/ordering/evaluator/first_move_evaluation.h"
#include "engine/search/search_context.h"
#include "problems/sort_indications.h"
#include "board/locked_positions.h"
#include "board/material_patterns.h"
#include "engine/search/heur_params.h"
#include "engine/search/probes/king_zone_counters.h"
#include "engine/ordering/evaluator/white_move_evaluator.h"
#include "engine/ordering/preevaluation/board_routines.h"
#include "engine/ordering/pretests/first_move_pretests.h"
#include "engine/ordering/pretests/bishop_reach.h"
#include "engine/heuristics/sea_snake/white_candidate_moves.h"
#include "engine/ordering/white_moves/white_move_ordering.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/node_hooks.h"
#include "engine/search/problem_records.h"
#include "engine/ordering/white_moves/expected_first_moves.h"

namespace {

// ---- Sort indications of the problem ----

struct TIndications {
    const TSortIndicationMap* map = nullptr;
    std::int16_t moveNumber = 0;
    bool Usable() const { return map != nullptr; }
};

TIndications UsableIndications(const TChessboard& root)
{
    TIndications in;
    const TChessProblem* Q = root.m_pProblem;
    const TSearchContext* X = root.m_pSearchContext;
    const TSortIndicationMap* indications = Q != nullptr ? Q->Run().m_effectiveSortIndications.Peek() : nullptr;
    if (indications == nullptr || X == nullptr || indications->empty() || X->m_quickerMateState.QuickerMateNesting() != 0)
        return in;
    in.moveNumber = static_cast<std::int16_t>((root.m_shPliesAtStart - root.m_shPliesLeft) / 2 + 1);
    if (indications->rbegin()->first < in.moveNumber)
        return in;
    in.map = indications;
    return in;
}

// The first indication of the move number, then of any move, that the
// position after the move matches: -1 for a "~" entry, 1 for another, 0 for none.
int MatchIndication(const TIndications& in, std::int16_t moveNumber, const TChessboard& after)
{
    const std::int16_t numbers[2] = {moveNumber, 0};
    const int tries = moveNumber == 0 ? 1 : 2;
    for (int t = 0; t < tries; ++t)
        if (const std::vector<TSortIndication>* entries = FindSortIndicationsForMoveNumber(*in.map, numbers[t]))
            for (const TSortIndication& entry : *entries)
                if (DoesSortIndicationMatchCandidate(*in.map, moveNumber, entry, after))
                    return entry.tilde ? -1 : 1;
    return 0;
}

// The same for a move of the root list, with the check level the check map
// recorded for it (0 for a move the map does not hold).
int MatchIndicationOfMove(const TIndications& in, std::int16_t moveNumber, const TChessboard& root, const TMove& move,
                          const TCheckLevels& checkLevels)
{
    const auto level = checkLevels.find(move);
    const BYTE checkLevel = level != checkLevels.end() ? level->second : BYTE{0};
    const std::int16_t numbers[2] = {moveNumber, 0};
    const int tries = moveNumber == 0 ? 1 : 2;
    for (int t = 0; t < tries; ++t)
        if (const std::vector<TSortIndication>* entries = FindSortIndicationsForMoveNumber(*in.map, numbers[t]))
            for (const TSortIndication& entry : *entries)
                if (DoesSortIndicationMatchMove(entry, root, move, checkLevel))
                    return entry.tilde ? -1 : 1;
    return 0;
}

// ---- Scores ----

struct TScoreBase {
    bool bPromotion = false;
    int defenders = 0;    // D: unpinned black defenders around the black king
    int attacks = 0;      // A0: White's attacks around the black king at the root
    int heavy = 0;        // H: White's queens and rooks
    bool bShallow = false;
    bool bDeep = false;
    TIndications indications;
};

void ToArray24(const TSquareList24& list, std::array<BYTE, 24>& out)
{
    std::copy(reinterpret_cast<const BYTE*>(&list), reinterpret_cast<const BYTE*>(&list) + 24, out.begin());
}

// The evaluation of a first move and its zugzwang candidate.
std::int16_t Evaluate(TChessboard& root, TWhiteMoveEvaluation& record, const TMove& move, bool bShallow, bool bDeep)
{
    record = TWhiteMoveEvaluation{};
    record.m_move = move;
    const std::int16_t s = EvaluateWhiteMoveForFirstMoves(root, record, bShallow, bDeep, 0, 0);
    if (record.m_bZugzwangCandidate && root.m_pProblem != nullptr) {
        std::array<BYTE, 24> squares{};
        ToArray24(record.m_aZugzwangSquares, squares);
        StorePositionMapEntry(*root.m_pProblem, root, move, squares);
    }
    return s;
}

// The score rules after the evaluation (a move not rejected); may mark the move.
int AdjustScore(TChessboard& root, const TScoreBase& base, TWhiteMoveEvaluation& record, TMove& move, int s, int v)
{
    // A sort indication outranks the evaluation.
    int r = 0;
    if (base.indications.Usable() && record.m_pAfter != nullptr) {
        r = MatchIndication(base.indications, base.indications.moveNumber, *record.m_pAfter);
        if (r == 1) {
            s = 0;
            record.m_ucPawnReplies = record.m_ucKingReplies = record.m_ucKingEdgeLeaves = record.m_ucCaptureReplies = 0;
        }
    }
    bool bWeighHeavy = true;
    if (s <= 1) {
        if (record.m_bTempRegisterMate == 0 && r == 0)
            move.flags |= kFirstMoveFewAnswers;
    } else if (record.m_ucFarCaptureReplies >= s && s != record.m_ucPawnReplies && IsQuietReplyThreatMove(root, move)) {
        s = 1;
        move.flags |= kFirstMoveQuietThreat;
        record.m_bMaterialWeight = 0;
        bWeighHeavy = false;
    }
    if (bWeighHeavy && base.heavy != 0)
        s = static_cast<BYTE>(s - record.m_ucPawnReplies) * 4 - record.m_ucKingEdgeLeaves + record.m_ucPawnReplies;

    const BYTE mover = root.m_aBoard[move.from];
    const int kingRank = root.m_byBlackKingRank;
    if (s >= 2 && kingRank == 7 && v == 5 && SquareRank(move.to) == 6)
        --s;
    if (s >= 2 && base.defenders <= 2 && record.m_pAfter != nullptr &&
        CountWhiteAttacksNearBlackKing(*record.m_pAfter) > base.attacks)
        --s;
    if (s >= 2 && mover == WHITE_KNIGHT &&
        (SquareFile(move.to) == 0 || SquareFile(move.to) == 7 || move.to <= 8 || move.to >= 55) && record.m_bCheck &&
        !record.m_bIndirectCheck)
        ++s;

    const TChessProblem* Q = root.m_pProblem;
    // The census of the start position: the men other than pawns, kings
    // included, of both sides and of White.
    const int startFigures = Q != nullptr ? Q->Run().m_census.pieces : 0;
    const int startWhiteFigures = Q != nullptr ? Q->Run().m_census.whitePieces : 0;
    if (startWhiteFigures >= 7 || (startWhiteFigures == 6 && base.heavy >= 3))
        record.m_bMaterialWeight = 0;

    // A rook or queen gains (or loses) open lines.
    const BYTE type = PieceType(mover);
    if (startFigures >= 13 && s >= 2 && (type == TYPE_ROOK || type == TYPE_QUEEN) && record.m_pAfter != nullptr) {
        const TChessboard& after = *record.m_pAfter;
        int d = CountWhiteRookMobility(after, move.to) - CountWhiteRookMobility(root, move.from);
        if (type == TYPE_QUEEN)
            d += CountWhiteBishopMobility(after, move.to) - CountWhiteBishopMobility(root, move.from);
        if (std::abs(d) > 2)
            s = std::max(2, s - d / 3);
    }
    return s;
}

} // namespace

std::int32_t FirstMoveAnswerKey(const TChessboard& root, const TWhiteMoveEvaluation& record, const TMove& move, int& s, int v)
{
    const int e = record.m_bMaterialWeight ? 5 * v : 0;
    const BYTE target = root.m_aBoard[move.to];
    // A black pawn taken, on its square or en passant behind it.
    const bool bTakesPawn = (IsBlackPiece(target) && PieceType(target) == TYPE_PAWN) || IsEnPassantShape(root, move);
    if (bTakesPawn && root.m_byBlackKingRank >= 6 && !record.m_bMaterialWeight &&
        std::abs(SquareFile(move.to) - root.m_byBlackKingFile) <= 1 && SquareRank(move.to) >= 5)
        s -= s / 4;
    return (e + s) / (record.m_bDivideByFive ? 5 : 1);
}

void RecordSharedReplyBoards(TChessProblem& problem, const TFirstMovePreparation& prep)
{
    for (const auto& [board, group] : prep.boardGroups)
        if (group.size() >= 2)
            problem.SharedReplyBoards().Add(board);
}

namespace {

// Files an evaluated first move: board groups, the answer key, the first-move map.
void FileMove(TChessboard& root, TFirstMovePreparation& prep, const TWhiteMoveEvaluation& record, const TMove& move,
              int s, int v)
{
    for (const TSquares64& board : record.m_vecBoards)
        prep.boardGroups[board].insert(move);

    prep.answers[FirstMoveAnswerKey(root, record, move, s, v)].push_back(move);

    if (record.m_ucPromotionReplies != 0)
        s += (-3 * record.m_ucPromotionReplies) / 4;
    if (s != -1 && record.m_bCheck == 0)
        prep.firstMoves[s].push_back(move);
}

// ---- The order ----

bool IsSameListedMove(const TMove& a, const TMove& b)
{
    return a.from == b.from && a.to == b.to && (a.flags & TYPE_MASK) == (b.flags & TYPE_MASK);
}

template <typename Set>
bool SetHolds(const Set& set, const TMove& move)
{
    return set.count(move) != 0;
}

// The end-game cases in which the engine's pre-evaluation orders better.
bool IsEndgameForEngineOrder(TChessboard& p)
{
    const int wq = p.m_nWhiteQueens, wr = p.m_nWhiteRooks, wb = p.m_nWhiteBishops, wn = p.m_nWhiteKnights;
    const int heavy = wq + wr, minor = wb + wn;
    const int blackMinor = p.m_nBlackBishops + p.m_nBlackKnights;
    const int blackHeavy = p.m_nBlackRooks + p.m_nBlackQueens;
    const bool bEdge = BlackKingEdgeDistance(p) == 0;
    const int kd = KingsDistance(p);
    const int around = CountBlackMenNextToBlackKing(p);
    const int flights = CountBlackKingFlightSquaresLifted(p);
    const int pawnsNear = CountWhitePawnsNearBlackKing(p);
    if (heavy == 1 && wq == 1) {
        if (minor <= 1 && !bEdge && kd >= 4 && blackMinor < 2 && blackHeavy == 0 && pawnsNear == 0 && around == 0)
            return true;
        if (wb == 0 && wn <= 1 && bEdge && blackMinor == 1 && blackHeavy == 0 && kd >= 5 && pawnsNear == 0 &&
            around == 0)
            return true;
        if (wb == 1 && blackHeavy == 0 && !(bEdge && kd < 4)) {
            const int bishop = FindFirstWhiteBishop(p);
            const int king = p.BlackKingSquare();
            const bool bHampered = bishop >= 0 && (IsWhiteBishopLockedIn(p, bishop) ||
                                                   !CanBishopReachZoneAroundSquare(p, bishop, king) ||
                                                   !CanBishopStepTowardsCentre(p, bishop));
            const int queen = FindFirstSquareOf(p, WHITE_QUEEN);
            const int g = queen >= 0 && KingDistance(queen, king) == 2 && around == 0 ? 1 : 2;
            if (bHampered && flights >= g)
                return true;
        }
        return false;
    }
    if (heavy == 1 && wr == 1 && minor <= 1 && pawnsNear <= 1) {
        if (!bEdge)
            return flights >= 5 || (flights >= 2 && flights <= 4 && around <= flights && kd >= 4);
        return kd >= 5 && pawnsNear == 0 && around < 2;
    }
    return heavy == 0 && minor <= 1 && flights >= 3;
}

// A pawn ending goes on to the decision only when White can force a promotion.
bool MayDecideOnPawnEnding(TChessboard& p)
{
    if (WhiteOfficers(p) != 0)
        return true;
    return CanWhiteForcePawnPromotion(p) != 0;
}

bool PrefersEngineOrder(TChessboard& p)
{
    const DWORD heur = p.m_dwSpecialHeuristics;
    if (heur & SH_KEYWHITEFIGURE)
        return true;
    const int wmat = WhiteMaterialScore(p), bmat = BlackMaterialScore(p);
    if (bmat >= 15 && bmat >= (3 * wmat) / 2 && !(heur & SH_ZUGZWANG))
        return true;
    return IsPawnChainLockPosition(p) || IsEndgameForEngineOrder(p);
}

bool PrefersAnswerCountOrder(TChessboard& p, BYTE count, const TMove* moves, const TFirstMovePreparation& prep)
{
    const TSearchContext& X = *p.m_pSearchContext;
    const TChessProblem* Q = p.m_pProblem;
    if (HasMark(p, kMarkKeyField) || (Q != nullptr && Q->Run().Mode().m_bHasMoveHistory) || X.m_choiceState.BlackPawnsHeldByBishop() ||
        IsWhiteBishopsOnlyMaterialInsufficient(p))
        return false;
    const WORD status = p.m_wStatus;
    const DWORD heur = p.m_dwSpecialHeuristics;
    if ((status & ~kStatusWhiteMaterialClass) == 0 || prep.bSeaSnakeDetected)
        return true;
    if ((status & (kStatusFirstMoveRule | kStatusEarlyMultithreading)) &&
        (!(heur & SH_ASSERTBLACKKINGSURROUNDED) || !p.CanBlackKingMove(p.m_byBlackKingFile, p.m_byBlackKingRank) ||
         CountSafeQuietMateThreats(p, count, moves) != 0))
        return true;
    const bool bCorner = IsCornerSquare(p.BlackKingSquare());
    return (((heur & SH_KEEPKINGONTHEEDGE) && X.m_heuristicParams.EdgeStrict()) || X.m_choiceState.EdgeRelaxedByMaterial()) && !bCorner;
}

bool ChoosesAnswerCountOrder(TChessboard& p, BYTE count, const TMove* moves, const TFirstMovePreparation& prep)
{
    const int menBesideKings = p.m_nWhitePawns + p.m_nBlackPawns + AllOfficers(p);
    if (p.m_shPliesLeft < 13 || menBesideKings < 4 ||
        (p.m_dwSpecialHeuristics & (SH_CAPTUREKNIGHT | SH_SWEEPINGWHITEROOK)))
        return false;
    if (!MayDecideOnPawnEnding(p) || PrefersEngineOrder(p))
        return false;
    return PrefersAnswerCountOrder(p, count, moves, prep);
}

// The Sea snake order: the field set of the start position prepared, the
// candidate moves first, in the generator's order, then the rest of the list.
BYTE OrderForSeaSnake(TChessboard& root, BYTE count, TMove* moves, const TFirstMovePreparation& prep)
{
    PrepareSeaSnakeFieldSet(root);
    const std::vector<TMove> copy(moves, moves + count);
    const TSeaSnakeCandidates candidates = GenerateWhiteCandidateMoves(root, moves);
    // Every candidate keeps its place, also one the list lacks (the tablebase
    // filter may have taken it out) and a pseudo-legal one that leaves the
    // king in check: the root plays each first move and records an illegal one itself.
    const int c = candidates.count;
    int n = c;
    for (const TMove& move : copy) {
        TMove keyed = move;
        keyed.key = static_cast<signed char>(GetAnswerCountFromMap(move, prep.answers));
        TMove* const end = moves + c;
        TMove* const same = std::find_if(moves, end, [&](const TMove& m) { return IsSameListedMove(m, move); });
        if (same != end)
            *same = keyed;
        else if (n < kMaxMoves)
            moves[n++] = keyed;
    }
    if (root.m_pProblem != nullptr)
        CompareWithExpectedSortWhiteMoves(*root.m_pProblem, moves, static_cast<BYTE>(n), &root);
    return static_cast<BYTE>(n);
}

// Moves a list entry to the front (f) or to the end (l) of the first w moves.
void MoveEntry(TMove* moves, int from, int to)
{
    const TMove move = moves[from];
    if (from < to)
        std::copy(moves + from + 1, moves + to + 1, moves + from);
    else
        std::copy_backward(moves + to, moves + from, moves + from + 1);
    moves[to] = move;
}

// One pass of the sort indications over the list written so far: each place
// is visited once, in order. A "~" move goes to the end, and the move that
// slides into its place is not looked at again in this pass (the pass after
// the next key's moves visits it); a move sent to the front pushes the
// visited ones up one place, so the next place holds the next move.
void ApplyIndicationsToList(const TChessboard& root, const TIndications& in, TMove* moves, int w,
                            const TCheckLevels& checkLevels)
{
    for (int i = 0; i < w; ++i) {
        const int r = MatchIndicationOfMove(in, 1, root, moves[i], checkLevels);
        if (r == -1 && i != w - 1)
            MoveEntry(moves, i, w - 1);
        else if (r == 1 && i != 0)
            MoveEntry(moves, i, 0);
    }
}

// Rebuilds the list from the answer map; answers the count written.
int RebuildFromAnswerMap(TChessboard& root, TMove* moves, const TFirstMovePreparation& prep)
{
    const TChessProblem* Q = root.m_pProblem;
    const TIndications in = UsableIndications(root);
    int w = 0;
    for (const auto& [key, group] : prep.answers) {
        if (key == -1)
            continue;
        for (TMove move : group) {
            if (w >= kMaxMoves)
                break;
            move.key = static_cast<signed char>(key); // the low byte of the answer key
            if (key < 2)
                move.flags |= kFirstMoveFewAnswers;
            const bool bFront = !(move.flags & kFirstMoveQuietThreat) &&
                                ((prep.bSeaSnakeDetected && Q != nullptr && SetHolds(Q->SeaSnakeFirstMoves(), move)) ||
                                 SetHolds(prep.zugzwangTargets, move));
            moves[w++] = move;
            if (bFront)
                MoveEntry(moves, w - 1, 0);
        }
        if (in.Usable())
            ApplyIndicationsToList(root, in, moves, w, prep.checkLevels);
    }
    return w;
}

// The key bytes of the list are dominated by one value: the answer counts say little.
bool IsDominatedByOneKey(TChessboard& root, const TMove* moves, int w)
{
    if (root.m_shPliesLeft < 13 || w < 16 || AllOfficers(root) >= 4)
        return false;
    int longest = 0;
    for (int i = 0, run = 0; i < w; ++i) {
        run = i > 0 && moves[i].key == moves[i - 1].key ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    if (longest <= (7 * w) / 10)
        return false;
    TChessboard* after = PrepareChildSlot(root);
    TMove first = moves[0];
    const bool bCheck = after != nullptr && MakeWhiteMoveBare(*after, first) != WHITE_MOVE_REFUSED &&
                        after->m_chBlackKingChecker != NO_CHECKER;
    return !bCheck;
}

// The engine's order: the moves with at most one answer first, the rest by
// the white-move pre-evaluation under restricted heuristics.
BYTE OrderByEngine(TChessboard& root, int m, TMove* moves, BYTE& knownMates, const TFirstMovePreparation& prep)
{
    TSearchContext& X = *root.m_pSearchContext;
    // A tablebase win at a definite distance orders the moves by itself: the
    // quick mates need not go first.
    const bool bTablebaseWins = HasTablebaseWinAtDistance(root);
    int f = 0;
    if (!bTablebaseWins) {
        const auto zero = prep.answers.find(0);
        for (int i = 0; i < m; ++i) {
            if (!(moves[i].flags & kFirstMoveFewAnswers) || zero == prep.answers.end())
                continue;
            const bool bUnderZero = std::any_of(zero->second.begin(), zero->second.end(),
                                                [&](const TMove& z) { return IsSameListedMove(z, moves[i]); });
            if (bUnderZero)
                std::swap(moves[i], moves[f++]);
        }
    }

    const DWORD savedMask = root.m_dwSpecialHeuristics;
    const BYTE savedEdgeStrict = X.m_heuristicParams.EdgeStrict();
    X.m_heuristicParams.SetEdgeStrict(0);
    int men = 0;
    for (const BYTE square : root.m_aBoard)
        men += square != PIECE_EMPTY;
    const bool bHeavyOnBoard =
        root.m_nWhiteQueens + root.m_nWhiteRooks + root.m_nBlackQueens + root.m_nBlackRooks != 0;
    if (men >= 8 || bHeavyOnBoard)
        root.m_dwSpecialHeuristics &= SH_SINGLEQUEENMATE;
    root.m_dwHeurParams = ComputeHeurParams(root);

    const TWhiteMoveOrder order = SortWhiteMoves(root, m - f, moves + f, false);
    const BYTE k = static_cast<BYTE>(order.nToTry);
    // The tablebase's mating moves count only when no expected move stands before them.
    knownMates = static_cast<BYTE>(f == 0 ? order.nTablebaseWins : 0);

    root.m_dwSpecialHeuristics = savedMask;
    X.m_heuristicParams.SetEdgeStrict(savedEdgeStrict);
    root.m_dwHeurParams = ComputeHeurParams(root);

    if (root.m_pProblem != nullptr)
        CompareWithExpectedSortWhiteMoves(*root.m_pProblem, moves, static_cast<BYTE>(f + k), nullptr);
    return static_cast<BYTE>(f + k);
}

} // namespace

void ScoreFirstWhiteMoves(TChessboard& root, BYTE count, TMove* moves, TFirstMovePreparation& prep)
{
    TScoreBase base;
    base.bPromotion = prep.bPromotion;
    base.defenders = CountBlackDefendersAroundBlackKing(root);
    base.attacks = CountWhiteAttacksNearBlackKing(root);
    base.heavy = root.m_nWhiteQueens + root.m_nWhiteRooks;
    base.bShallow = root.m_shPliesLeft < 19 && !prep.bPromotion;
    base.bDeep = root.m_shPliesLeft >= 17;
    base.indications = UsableIndications(root);

    TWhiteMoveEvaluation record;
    for (BYTE i = 0; i < count; ++i) {
        TMove& move = moves[i];
        const int v = PieceValue(root.m_aBoard[move.from]);
        int s = Evaluate(root, record, move, base.bShallow, base.bDeep);
        if (s != -1) {
            s = AdjustScore(root, base, record, move, s, v);
            prep.checkLevels[move] = static_cast<BYTE>(record.m_bCheck + record.m_bIndirectCheck);
        }
        FileMove(root, prep, record, move, s, v);
    }
    // The position itself may be a zugzwang candidate: White passes.
    if (root.m_pProblem != nullptr &&
        (root.m_pProblem->Analysis().positionMap.Peek() == nullptr || root.m_pProblem->Analysis().positionMap.Peek()->empty()))
        Evaluate(root, record, TMove{}, base.bShallow, false);
}

void ApplySortIndicationsToWrittenMoves(TChessboard& root, TMove* moves, int w, const TCheckLevels& checkLevels)
{
    const TIndications in = UsableIndications(root);
    if (in.Usable())
        ApplyIndicationsToList(root, in, moves, w, checkLevels);
}

BYTE OrderFirstWhiteMoves(TChessboard& root, BYTE count, TMove* moves, BYTE& knownMates, TFirstMovePreparation& prep)
{
    knownMates = 0;
    const TChessProblem* Q = root.m_pProblem;
    if ((root.m_dwSpecialHeuristics & SH_SEASNAKE) && Q != nullptr && Q->SeaSnakeFirstMoves().empty())
        return OrderForSeaSnake(root, count, moves, prep);
    if (!ChoosesAnswerCountOrder(root, count, moves, prep))
        return OrderByEngine(root, count, moves, knownMates, prep);
    const int w = RebuildFromAnswerMap(root, moves, prep);
    if (IsDominatedByOneKey(root, moves, w))
        return OrderByEngine(root, w, moves, knownMates, prep);
    if (root.m_pProblem != nullptr)
        CompareWithExpectedSortWhiteMoves(*root.m_pProblem, moves, static_cast<BYTE>(w), &root);
    return static_cast<BYTE>(w);
}

std::int32_t GetAnswerCountFromMap(const TMove& move, const TFirstMoveMap& answers)
{
    for (const auto& [key, group] : answers)
        if (std::any_of(group.begin(), group.end(), [&](const TMove& m) { return IsSameListedMove(m, move); }))
            return key;
    throw std::string("Error in GetAnswerCountFromMap!");
}
