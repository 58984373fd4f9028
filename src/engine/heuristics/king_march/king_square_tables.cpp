// The white king's square tables of a planned king march and the choice of
// its approach square. The square tests and verifiers they run are in
// king_square_verifiers.cpp; every change to the position is undone.
#include "engine/heuristics/king_march/king_square_tables.h"

#include <algorithm>
#include <cstdint>

#include "board/attacks.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/heuristics/king_march/king_square_verifiers.h"
#include "engine/heuristics/king_march/marked_pieces.h"
#include "engine/search/search_context.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"

namespace {

constexpr BYTE kUsable = 1;
constexpr BYTE kClosed = 0;
constexpr BYTE kOnceTaken = 0xFF;
// From this step count on, a step that took the context's time limit ends the walk.
constexpr WORD kFirstTimedStep = 16;
constexpr int kMaxWalkSteps = 32;

constexpr TKingSquareStage StageOf(int stage)
{
    return stage == 1 ? TKingSquareStage::Stage1 : stage == 2 ? TKingSquareStage::Stage2 : TKingSquareStage::Stage3;
}

bool HasRoute(TChessboard& board, int from, int to, const BYTE* usable)
{
    BYTE route[kMaxKingRoute];
    return IsKingRouteLength(FindKingRoute(board, SquareFile(from), SquareRank(from), SquareFile(to), SquareRank(to), usable,
                                           route, 0, nullptr, kNoKingRoute));
}

// Settles the deferred squares: one whose recorded squares reach the target
// over the table becomes usable and goes to the output map; each change may
// open others, so the pass starts again from the first deferred square.
void SettleDeferredSquares(TChessboard& board, TSeaSnakeKingTable& table, BYTE target,
                           std::map<BYTE, TSquareList24>& deferred, std::map<BYTE, TSquareList24>& output)
{
    for (bool bChanged = true; bChanged;) {
        bChanged = false;
        for (auto it = deferred.begin(); it != deferred.end(); ++it) {
            const bool bSettles = std::any_of(it->second.begin(), it->second.end(), [&](BYTE s) {
                return target == NO_SQUARE || (s < 64 && HasRoute(board, s, target, table.m_aVerdicts));
            });
            if (!bSettles)
                continue;
            table.m_aVerdicts[it->first] = kUsable;
            output[it->first] = it->second;
            deferred.erase(it);
            bChanged = true;
            break;
        }
    }
}

// The man of the descriptor on its second square for the question: moved
// there from its first square over whatever stands there (the caller puts the
// board back), its blocking-figure entry following under
// SH_DONTLETFIGUREUNBLOCK; left alone when it stands elsewhere.
void PutDescribedManOnSecondSquare(TChessboard& board, const TSeaSnakeDescriptor& d)
{
    const BYTE first = d.m_ucPendulumSquare2, second = d.m_ucPendulumSquare1;
    if (first >= 64 || second >= 64 || board.m_aBoard[first] != d.m_ucPendulumPiece)
        return;
    board.m_aBoard[first] = PIECE_EMPTY;
    board.m_aBoard[second] = d.m_ucPendulumPiece;
    if ((board.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) != 0)
        for (BYTE& s : board.m_aBlockingFigureSquares)
            if (s == first)
                s = second;
}

// An attacked square stays attacked with the descriptor's man moved from
// the one of its two squares it stands on to the other, over whatever
// stands there (false when it stands on neither).
bool IsStillAttackedWithManMoved(TChessboard& board, int square, const TSeaSnakeDescriptor& d)
{
    const BYTE first = d.m_ucPendulumSquare2, second = d.m_ucPendulumSquare1;
    if (first >= 64 || second >= 64)
        return false;
    const bool bOnFirst = board.m_aBoard[first] == d.m_ucPendulumPiece;
    const bool bOnSecond = board.m_aBoard[second] == d.m_ucPendulumPiece;
    const BYTE from = bOnFirst ? first : second, to = bOnFirst ? second : first;
    if (!bOnFirst && !bOnSecond)
        return false;
    TRecordRestoreGuard restore(board);
    board.m_aBoard[from] = PIECE_EMPTY;
    board.m_aBoard[to] = d.m_ucPendulumPiece;
    return board.IsSquareAttackedByBlack(SquareFile(square), SquareRank(square));
}

// The black man attacking the square, found with the man on the
// descriptor's first square lifted, is none, or stands on the given square unpinned.
bool IsGuardOnlyFrom(TChessboard& board, int square, int from, const TSeaSnakeDescriptor& d)
{
    TRecordRestoreGuard restore(board);
    if (d.m_ucPendulumSquare2 < 64)
        board.m_aBoard[d.m_ucPendulumSquare2] = PIECE_EMPTY;
    BYTE found = 0;
    if (board.FindBlackAttackerMarkPinned(SquareFile(square), SquareRank(square), &found) == 0)
        return true;
    return (found & 63) == from && (found & 64) == 0;
}

bool HasOpenNeighbour(const BYTE* table, int square)
{
    return AnyNeighbour(SquareFile(square), SquareRank(square),
                        [&](int f, int r) { return table[MakeSquare(f, r)] != kClosed; });
}

// The target choice's last resort: a square beside a black man next to the
// black king that White attacks, free of black attacks and reachable.
BYTE FindSquareBesideAttackedBlackMan(TChessboard& board, int first, int second, const BYTE* table)
{
    const int king = board.WhiteKingSquare(), blackKing = board.BlackKingSquare();
    BYTE found = NO_SQUARE;
    for (const int s : {first, second}) {
        if (s < 0 || s >= 64 || found != NO_SQUARE)
            continue;
        AnyNeighbour(SquareFile(s), SquareRank(s), [&](int pf, int pr) {
            const int p = MakeSquare(pf, pr);
            if (!IsBlackPiece(board.m_aBoard[p]) || blackKing < 0 || KingDistance(p, blackKing) != 1 ||
                !board.IsSquareAttackedByWhite(pf, pr))
                return false;
            return AnyNeighbour(pf, pr, [&](int qf, int qr) {
                const int q = MakeSquare(qf, qr);
                if ((board.m_aBoard[q] != PIECE_EMPTY && q != king) || board.IsSquareAttackedByBlack(qf, qr))
                    return false;
                if (q != king && (king < 0 || !HasRoute(board, king, q, table)))
                    return false;
                found = static_cast<BYTE>(q);
                return true;
            });
        });
    }
    return found;
}

} // namespace

TKingWalkTable MakeFieldSetWalkTable(const signed char* fieldSet)
{
    TKingWalkTable walk;
    for (int sq = 0; sq < 64; ++sq) {
        walk.weights[sq] = fieldSet[sq];
        walk.values[sq] = fieldSet[sq] > 0 ? 0 : NO_SQUARE;
    }
    return walk;
}

BYTE SearchKingWalkDeepening(TChessboard& board, const signed char* fieldSet, int start, int avoided, BYTE* firstStep,
                             int* stepsFound)
{
    const TKingWalkTable walk = MakeFieldSetWalkTable(fieldSet);
    const int limit = std::min(board.m_shPliesLeft / 2 + 1, kMaxWalkSteps);
    const TSquareList65 visited;
    const std::uint32_t timeLimit = board.m_pSearchContext != nullptr ? board.m_pSearchContext->m_solveFlags.KingWalkStepTimeLimit()
                                                                      : TSolveFlagsState::kDefaultKingWalkStepTimeLimit;
    for (int steps = 1; steps < limit; ++steps) {
        const std::uint64_t started = platform::GetTickCount64();
        const BYTE found = SearchKingWalk(board, static_cast<WORD>(steps), start, walk, visited, avoided, firstStep);
        if (found != NO_SQUARE) {
            if (stepsFound != nullptr)
                *stepsFound = steps;
            return found;
        }
        // A deep step grows the walk several times over: one that took the limit ends the deepening.
        if (steps >= kFirstTimedStep && timeLimit != TSolveFlagsState::kNoKingWalkTimeLimit &&
            platform::GetTickCount64() - started >= timeLimit)
            break;
    }
    return NO_SQUARE;
}

BYTE SearchWhiteKingTurnBackSquare(TChessboard& board, const signed char* fieldSet, int approach)
{
    return SearchKingWalkDeepening(board, fieldSet, approach, approach, nullptr, nullptr);
}

template <int Stage>
TSeaSnakeKingTable& BuildWhiteKingSquareTable(TChessboard& board, TSeaSnakeKingTable& table, TSeaSnakeDescriptor& d,
                                              std::map<BYTE, TSquareList24>& output)
{
    const BYTE first = d.m_ucPendulumSquare2, second = d.m_ucPendulumSquare1, target = d.m_ucApproachSquare;
    std::fill(std::begin(table.m_aVerdicts), std::end(table.m_aVerdicts), kOnceTaken);
    if (target < 64)
        table.m_aVerdicts[target] = kUsable;
    for (const BYTE s : {first, second})
        if (s < 64)
            table.m_aVerdicts[s] = kClosed;
    TSquareList24 problemPieces;
    AddCurrentSquaresOfProblemPieces(board, problemPieces);
    std::map<BYTE, TSquareList24> deferred;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const BYTE sq = static_cast<BYTE>(MakeSquare(file, rank));
            if (problemPieces.Contains(sq)) {
                table.m_aVerdicts[sq] = kUsable;
                continue;
            }
            if (sq == first || sq == second || sq == target)
                continue;
            TSquareList24 work;
            bool bOnceTaken = false;
            const BYTE answer = TestWhiteKingSquare<StageOf(Stage)>(board, file, rank, d, work, &bOnceTaken);
            table.m_aVerdicts[sq] = answer;
            if (answer == kUsable && work.Count() > 0) {
                deferred[sq] = work;
                table.m_aVerdicts[sq] = kClosed;
            } else if (answer != kUsable && bOnceTaken) {
                table.m_aVerdicts[sq] = kOnceTaken;
            }
        }
    SettleDeferredSquares(board, table, target, deferred, output);
    table.m_ucRouteLength = 0;
    TChessProblem* problem = board.m_pProblem;
    TKingFieldSetRef fieldSet;
    if (problem != nullptr) {
        StoreKingFieldSet(problem->Run().m_kingFieldCache, board, table, first, second, target, output);
        fieldSet = FindKingFieldSetInCache(problem->Run().m_kingFieldCache, board, first, second);
    }
    // Without a target (255) a walk from it finds nothing: the result is 255 for
    // any number of steps, and is written even with too few plies for a walk,
    // so that no square of an earlier descriptor stands for this one.
    if (fieldSet == nullptr || target >= 64)
        d.m_ucTurnBackSquare = NO_SQUARE;
    else if (std::min(board.m_shPliesLeft / 2 + 1, kMaxWalkSteps) > 1)
        d.m_ucTurnBackSquare = SearchWhiteKingTurnBackSquare(board, fieldSet->weights, target);
    return table;
}

BYTE FindWhiteKingTargetSquare(TChessboard& board, int first, int second, const TSeaSnakeDescriptor& descriptor)
{
    const TSeaSnakeDescriptor d = descriptor;
    BYTE table[64];
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            TSquareList24 work;
            table[MakeSquare(file, rank)] =
                !board.IsSquareAttackedByBlack(file, rank) && TestWhiteKingSquareStage1(board, file, rank, d, work, nullptr) == 1
                    ? kUsable
                    : kClosed;
        }
    for (const int s : {first, second})
        if (s >= 0 && s < 64)
            table[s] = kClosed;
    int other = -1;
    if (d.m_ucPendulumSquare2 < 64 && board.m_aBoard[d.m_ucPendulumSquare2] == d.m_ucPendulumPiece)
        other = second;
    else if (d.m_ucPendulumSquare1 < 64 && board.m_aBoard[d.m_ucPendulumSquare1] == d.m_ucPendulumPiece)
        other = d.m_ucPendulumSquare2;
    const int king = board.WhiteKingSquare();
    int best = -1;
    for (const int s : {first, second}) {
        if (s < 0 || s >= 64)
            continue;
        AnyNeighbour(SquareFile(s), SquareRank(s), [&](int nf, int nr) {
            const int n = MakeSquare(nf, nr);
            const BYTE man = board.m_aBoard[n];
            if (IsWhitePiece(man) && man != WHITE_KING)
                return false;
            if (board.IsSquareAttackedByBlack(nf, nr)) {
                if (n == other || IsStillAttackedWithManMoved(board, n, d))
                    return false;
                if (man == PIECE_EMPTY || man == WHITE_KING || IsBlackPawnByte(man)) {
                    TRecordRestoreGuard restore(board);
                    PutDescribedManOnSecondSquare(board, d);
                    TSquareList24 work;
                    table[n] = VerifyWhiteKingSquareStage1(board, nf, nr, d, work) ? kUsable : kClosed;
                }
            }
            if (!HasOpenNeighbour(table, n) || king < 0 || !HasRoute(board, king, n, table) ||
                !IsGuardOnlyFrom(board, s, n, d))
                return false;
            if (best < 0 || KingDistance(n, king) < KingDistance(best, king))
                best = n;
            return false;
        });
    }
    if (best >= 0)
        return static_cast<BYTE>(best);
    const int anchor = first >= 0 && first < 64 && board.m_aBoard[first] != PIECE_EMPTY ? first : second;
    if (anchor >= 0 && anchor < 64 && board.m_aBoard[anchor] == BLACK_KNIGHT)
        return NO_SQUARE;
    return FindSquareBesideAttackedBlackMan(board, first, second, table);
}

// Explicit template instantiations
template TSeaSnakeKingTable& BuildWhiteKingSquareTable<1>(TChessboard&, TSeaSnakeKingTable&, TSeaSnakeDescriptor&,
                                                          std::map<BYTE, TSquareList24>&);
template TSeaSnakeKingTable& BuildWhiteKingSquareTable<2>(TChessboard&, TSeaSnakeKingTable&, TSeaSnakeDescriptor&,
                                                          std::map<BYTE, TSquareList24>&);
template TSeaSnakeKingTable& BuildWhiteKingSquareTable<3>(TChessboard&, TSeaSnakeKingTable&, TSeaSnakeDescriptor&,
                                                          std::map<BYTE, TSquareList24>&);
