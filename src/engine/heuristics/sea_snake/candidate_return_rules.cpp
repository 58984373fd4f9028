// The rule groups of the Sea snake candidates between the pawn rules and the
// king walk: the checking man goes back, the captures of a black figure that
// has just moved are set aside, the planned king route is followed, and the
// positions after White took a freshly promoted black piece are handled.
#include <vector>

#include "board/attack_scan.h"
#include "board/position_flags.h"
#include "board/sea_snake_records.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/short_mate_subsearches.h"
#include "engine/heuristics/sea_snake/candidate_call.h"
#include "engine/heuristics/sea_snake/pendulum_capture_checks.h"
#include "engine/heuristics/sea_snake/sea_snake_steps.h"
#include "engine/ordering/evaluator/sacrifice_analysis.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"

namespace {

constexpr int kQuickerMateRoutePlies = 13;

template <class Search>
bool SearchWithoutSeaSnake(TChessboard& b, Search&& search)
{
    const THeuristicMaskGuard off(b, WithoutSeaSnake(b));
    return search(b);
}

// The squares strictly between the two are empty (none lie between squares
// that share no line).
bool IsPathBetweenEmpty(const TChessboard& b, int from, int to)
{
    return !AreAligned(from, to) || IsPathClear(b.m_aBoard, from, to);
}

// --- planned route ---

int FindRouteStepOfKing(const TSeaSnakeState::TPlannedRoute& route, int king)
{
    for (int k = 0; k < static_cast<int>(route.size()); ++k)
        if (route[k].kingSquare == king)
            return k;
    return -1;
}

// The first bishop move onto the square that no pin forbids.
std::optional<TMove> FindBishopArrival(const TChessboard& b, BYTE target)
{
    TMove arrivals[kMaxArrivalsOnSquare];
    const BYTE n = GenerateWhiteArrivalsOnSquare(b, target, arrivals);
    for (BYTE i = 0; i < n; ++i)
        if (b.m_aBoard[arrivals[i].from] == WHITE_BISHOP && !attackscan::IsPinnedOffLine<true>(b, arrivals[i].from, target))
            return arrivals[i];
    return std::nullopt;
}

// --- promoted pieces ---

// The mate tests a capture of a promoted piece runs first: a quicker mate, or
// the king on the first rank reaching the seventh by a mating step.
bool IsMateAfterPromotionCapture(TChessboard& b)
{
    if (SearchWithoutSeaSnake(b, LookForQuickerMateDepth11))
        return true;
    return SquareRank(b.WhiteKingSquare()) == 0 && CountBlackPawnsNotBlockedOnSecondRank(b) != 0 &&
           CanWhiteKingReachSeventhByMatingStep(b);
}

TSeaSnakeCandidates WriteReturn(TSeaSnakeCandidateCall& call, int from, int to)
{
    call.Append(TMove{static_cast<BYTE>(from), static_cast<BYTE>(to), 0, 0});
    return call.Written();
}

// The return square of the man that took on c after coming from o: o, or
// the square it came from before when it took a promoted piece there too.
int ReturnSquare(const TChessboard& b, const TChessboard* earlier, int o, int c)
{
    if (IsPromotionCaptureAt(earlier) && earlier->m_LastMove.to == o) {
        const int o2 = earlier->m_LastMove.from;
        if (o2 != c && IsPathBetweenEmpty(b, o2, c))
            return o2;
    }
    return o;
}

const TChessboard* Up(const TChessboard* p, int steps)
{
    for (int i = 0; i < steps && p != nullptr; ++i)
        p = p->m_pParent;
    return p;
}

TCandidateAnswer ApplyRookTargetRule(TSeaSnakeCandidateCall& call, bool& applies)
{
    TChessboard& b = call.board;
    const signed char R = call.context.m_seaSnakeState.SeaSnakeRookTargetSquare();
    applies = false;
    if (R < 0 || call.P->m_LastMove.to == R || call.G == nullptr || call.G->m_pParent == nullptr)
        return std::nullopt;
    if (!IsPromotionCaptureAt(call.P) && !(call.H != nullptr && IsPromotionCaptureAt(call.H)))
        return std::nullopt;
    const int c = call.P->m_LastMove.to;
    if (b.m_aBoard[c] != call.context.m_seaSnakeState.SeaSnakeRookTargetPiece() || !CanWhitePieceMoveTo(b, c, R))
        return std::nullopt;
    applies = true;
    if (IsMateAfterPromotionCapture(b))
        return TSeaSnakeCandidates{0, 1};
    return WriteReturn(call, c, R);
}

TCandidateAnswer ApplyCapturerReturnRule(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const int c = call.P->m_LastMove.to, o = call.P->m_LastMove.from;
    if (!IsWhiteOfficer(b.m_aBoard[c]))
        return std::nullopt;
    if (IsMateAfterPromotionCapture(b))
        return TSeaSnakeCandidates{0, 1};
    if (!IsPathBetweenEmpty(b, o, c))
        return std::nullopt;
    return WriteReturn(call, c, ReturnSquare(b, call.H, o, c));
}

// The one black figure that has left its square since X: (where it stands,
// where it stood at X), or (255, 255) when none or several have.
std::pair<BYTE, BYTE> FindDisplacedBlackFigure(const TChessboard& current, const TChessboard* X)
{
    // The line holds at most one position per ply.
    const TChessboard* chain[kMaxPlies + 1];
    int length = 0;
    for (const TChessboard* p = &current; p != nullptr && length <= kMaxPlies; p = p->m_pParent) {
        chain[length++] = p;
        if (p == X)
            break;
    }
    signed char origin[64];
    for (signed char& e : origin)
        e = -1;
    for (int i = length - 1; i >= 1; --i) {
        const TChessboard& before = *chain[i];
        const TMove& m = chain[i - 1]->m_LastMove;
        if (before.IsWhiteToMove()) {
            origin[m.to] = -1;
        } else if (IsBlackOfficer(before.m_aBoard[m.from])) {
            origin[m.to] = origin[m.from] >= 0 ? origin[m.from] : static_cast<signed char>(m.from);
            origin[m.from] = -1;
        }
    }
    std::pair<BYTE, BYTE> found{NO_SQUARE, NO_SQUARE};
    int count = 0;
    for (int sq = 0; sq < 64; ++sq)
        if (origin[sq] >= 0 && origin[sq] != sq) {
            found = {static_cast<BYTE>(sq), static_cast<BYTE>(origin[sq])};
            ++count;
        }
    return count == 1 ? found : std::pair<BYTE, BYTE>{NO_SQUARE, NO_SQUARE};
}

TCandidateAnswer ApplyEarlierCaptureRule(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const TChessboard* X = nullptr;
    if (IsPromotionCaptureAt(call.H))
        X = call.G;
    else if (const TChessboard* I = Up(call.H, 1); I != nullptr && IsPromotionCaptureAt(I->m_pParent))
        X = I;
    if (X == nullptr)
        return std::nullopt;
    const TChessboard& Y = *X->m_pParent;
    const int king = b.WhiteKingSquare();
    if (X->m_chWhiteKingChecker != NO_CHECKER) {
        // The man that now stands on c2 (Y's destination) is the one sent back,
        // so both tests are made against c2: the path from Y's origin to c2
        // here, and, inside ReturnSquare, the earlier origin that must differ
        // from c2 and see c2 along an empty line (c is not this man's square).
        const int c2 = Y.m_LastMove.to, o = Y.m_LastMove.from;
        if (!IsWhiteOfficer(b.m_aBoard[c2]) || !IsPathBetweenEmpty(b, o, c2))
            return std::nullopt;
        return WriteReturn(call, c2, ReturnSquare(b, Up(&Y, 2), o, c2));
    }
    if (SquareRank(king) == 0) {
        if (CountBlackPawnsNotBlockedOnSecondRank(b) != 0 && CanWhiteKingReachSeventhByMatingStep(b))
            return TSeaSnakeCandidates{0, 1};
        return std::nullopt;
    }
    const signed char R = call.context.m_seaSnakeState.SeaSnakeRookTargetSquare();
    if (R < 0 || SquareRank(king) != 1 || std::abs(SquareFile(king) - SquareFile(R)) != 1 ||
        CountBlackPawnsNotBlockedOnSecondRank(b) == 0 || b.m_aBoard[R] != call.context.m_seaSnakeState.SeaSnakeRookTargetPiece())
        return std::nullopt;
    const auto [tracked, partner] = FindDisplacedBlackFigure(b, X);
    if (SearchWithoutSeaSnake(b, [tracked = tracked, partner = partner](TChessboard& q) {
            return SearchMateWithRepetitionCheck(q, tracked, partner);
        }))
        return TSeaSnakeCandidates{0, 1};
    return std::nullopt;
}

} // namespace

TCandidateAnswer ApplyCheckingManReturnRule(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const TChessboard* P = call.P;
    const TChessboard* G = call.G;
    if (P == nullptr || G == nullptr)
        return std::nullopt;
    const int c = P->m_LastMove.to;
    const BYTE man = b.m_aBoard[c];
    if (!IsWhitePiece(man) || man == WHITE_KING || man == WHITE_PAWN || P->m_chBlackKingChecker == NO_CHECKER ||
        G->m_aBoard[c] == PIECE_EMPTY || (G->m_dwSpecialHeuristics & SH_SEASNAKE) == 0 || b.m_LastMove.to == c ||
        b.m_aBoard[b.m_LastMove.to] != BLACK_KING)
        return std::nullopt;
    call.cursor = 0;
    call.Append(TMove{static_cast<BYTE>(c), P->m_LastMove.from, 0, 1});
    SetStatus(b, kStatusSeaSnakeDeviation);
    if ((b.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) && call.context.m_heuristicParams.EdgeStrict()) {
        SetMark(b, kMarkStrictEdgeRelaxed);
        b.m_dwHeurParams = ComputeHeurParams(b);
    }
    return call.Written();
}

void CollectCapturesOfMovedFigure(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const BYTE D = b.m_LastMove.to;
    if (!IsBlackOfficer(b.m_aBoard[D]))
        return;
    TMove arrivals[kMaxArrivalsOnSquare];
    const BYTE n = GenerateWhiteArrivalsOnSquare(b, D, arrivals);
    for (BYTE i = 0; i < n; ++i) {
        TChessboard* next = PlayWhiteMoveOnNextNode(b, arrivals[i]);
        if (next == nullptr)
            continue;
        if (DoAllBlackRepliesAllowShortMateSeaSnake(*next, DescriptorBytes(call.snake)) ||
            (call.snake.m_bFreePawnPair && DoAllBlackRepliesFailAfterPendulumMove(*next)))
            call.figureCaptures.Append(arrivals[i]);
    }
}

TCandidateAnswer ApplyPlannedRouteRule(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const signed char rook = call.snake.m_cPinnedRookSquare;
    if (rook < 0 || rook >= 64 || b.m_aBoard[rook] != BLACK_ROOK || b.m_chWhiteKingChecker != NO_CHECKER)
        return std::nullopt;
    const TSeaSnakeState::TPlannedRoute& route = call.context.m_seaSnakeState.SeaSnakePlannedRoute();
    const int k = FindRouteStepOfKing(route, b.WhiteKingSquare());
    if (k < 0)
        return std::nullopt;
    const int steps = static_cast<int>(route.size());
    if (k + 1 < steps && route[k + 1].flag == 1 && route[k + 1].targetSquare < 64 &&
        !IsWhitePiece(b.m_aBoard[route[k + 1].targetSquare]))
        call.routeMove = FindBishopArrival(b, route[k + 1].targetSquare);
    if (k >= 1 && k + 3 >= steps) {
        const bool bMate = b.m_shPliesLeft >= kQuickerMateRoutePlies ? SearchWithoutSeaSnake(b, LookForQuickerMateDepth13)
                                                                     : SearchWithoutSeaSnake(b, LookForQuickerMateComputedDepth);
        if (bMate)
            return TSeaSnakeCandidates{0, 1};
    }
    if (!call.routeMove)
        return std::nullopt;
    call.Append(*call.routeMove);
    return call.Written();
}

TCandidateAnswer ApplyPromotedPieceRules(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    if (call.context.m_seaSnakeState.SeaSnakePromotionAllowance() == 0 || b.m_chWhiteKingChecker != NO_CHECKER || call.P == nullptr)
        return std::nullopt;
    bool bRookRule = false;
    TCandidateAnswer a = ApplyRookTargetRule(call, bRookRule);
    if (bRookRule)
        return a;
    if (call.G != nullptr && IsPromotionCaptureAt(call.P))
        return ApplyCapturerReturnRule(call);
    return ApplyEarlierCaptureRule(call);
}
