// The Sea snake scorers and the measures the full scorer takes of the black
// pawns the white king may walk to.
#include "engine/heuristics/sea_snake/sea_snake_scoring.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/black_checking_moves.h"
#include "board/move_list.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/heuristics/predicates/short_mate_subsearches.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/white_king_island.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "problems/chess_problem.h"

namespace {

// Half the side of the box in which black pawns are looked for: a pawn more than five king steps
// away plays no part in the scoring.
constexpr int kPawnBox = 5;
// Upper bound that is itself not reached: FindShortestWalkEnd counts steps below it, so 31 is the
// longest walk tried.
constexpr int kMaxWalkSteps = 32;
// Ranks count from 0, so 5 is the sixth rank and 6 the seventh.
constexpr int kSixthRank = 5;
constexpr int kSeventhRank = 6;

// Keeps the low eight bits as a signed value, so a sum outside -128..127 changes sign: 200 becomes
// -56 and -130 becomes 126. Keys sort upwards, so such a wrap moves a move to the other end of the
// list.
signed char Wrap(int v) { return static_cast<signed char>(static_cast<BYTE>(v & 0xFF)); }
// King distance; a square of 255 (none) is at distance 0 from everything.
int Dist(int a, int b) { return a >= 64 || b >= 64 ? 0 : KingDistance(a, b); }

// Reads the search context without testing it, so a context must be set. FindSet and
// GetOrCreateSet test for it before they come here.
const TSeaSnakeDescriptor& Snake(const TChessboard& b) { return b.m_pSearchContext->m_seaSnakeState.SeaSnake(); }

TKingFieldSetRef FindSet(const TChessboard& b)
{
    if (b.m_pProblem == nullptr || b.m_pSearchContext == nullptr)
        return nullptr;
    // The set belongs to the position as it stands on the squares at this moment, together with
    // both pendulum squares. Callers therefore move a pawn first and ask afterwards, and must take
    // null as no answer.
    return FindKingFieldSetInCache(b.m_pProblem->Run().m_kingFieldCache, b, Snake(b).m_ucPendulumSquare2,
                                   Snake(b).m_ucPendulumSquare1);
}

TKingFieldSetRef GetOrCreateSet(TChessboard& b)
{
    if (b.m_pProblem == nullptr || b.m_pSearchContext == nullptr)
        return nullptr;
    return GetOrCreateKingFieldSet(b.m_pProblem->Run().m_kingFieldCache, b, Snake(b).m_ucPendulumSquare2,
                                   Snake(b).m_ucPendulumSquare1);
}

// Down the file from the rank below the square: over black pawns to an empty
// square or the white king.
bool IsFileBelowOpen(const TChessboard& b, int square)
{
    // From square 35 this looks at 27, 19, 11 and 3. A square on the first rank has nothing below
    // it and gives false, as does a file filled with black pawns down to the edge.
    for (int sq = square - 8; sq >= 0; sq -= 8) {
        const BYTE man = b.m_aBoard[sq];
        if (man == PIECE_EMPTY || man == WHITE_KING)
            return true;
        if (!IsBlackPawnByte(man))
            return false;
    }
    return false;
}

// A black pawn stands on the pawn's file from two ranks above it up to the
// seventh rank.
bool HasBlackPawnHigherOnFile(const TChessboard& b, int square)
{
    // The square directly above is not looked at. A pawn with rank index 3 looks at 5 and 6; from
    // index 5 upwards the loop does not run and the answer is false.
    for (int r = SquareRank(square) + 2; r <= kSeventhRank; ++r)
        if (IsBlackPawnByte(b.m_aBoard[MakeSquare(SquareFile(square), r)]))
            return true;
    return false;
}

bool CanBeCaughtOnIsland(TChessboard& b, int square)
{
    return CanWhiteKingBeCaughtOnAnIsland(b, SquareFile(square), SquareRank(square));
}

// Turns the weights into a table of usable squares and gives the route's length, or -1 when there
// is none. A caller that passes a route buffer must give it kMaxKingRoute entries; with null the
// squares go to a scratch buffer.
signed char RouteLength(TChessboard& b, int from, int to, const signed char* weights, const TKingStepLists* lists,
                        BYTE* route)
{
    BYTE usable[64];
    MakeKingRouteTable(weights, usable);
    BYTE scratch[kMaxKingRoute];
    const BYTE length = FindKingRoute(b, SquareFile(from), SquareRank(from), SquareFile(to), SquareRank(to), usable,
                                      route != nullptr ? route : scratch, 0, lists, kNoKingRoute);
    return IsKingRouteLength(length) ? static_cast<signed char>(length) : -1;
}

// With 10 plies left the limit is 6, so walks of 1 to 5 steps are tried. With 0 or 1 ply left it
// is 1 and no walk is tried at all.
int WalkStepLimit(const TChessboard& b) { return std::min(b.m_shPliesLeft / 2 + 1, kMaxWalkSteps); }

// The first square a walk of the fewest steps from the square reaches over
// the set, with the step count; (255, 0) when none.
std::pair<BYTE, int> FindShortestWalkEnd(TChessboard& b, const TKingFieldSet& set, int from, int avoided)
{
    const TKingWalkTable table = MakeKingWalkTable(set);
    const TSquareList65 visited;
    // Lengths are tried in rising order, so the first end found belongs to a shortest walk.
    for (int j = 1; j < WalkStepLimit(b); ++j) {
        const BYTE end = SearchKingWalk(b, static_cast<WORD>(j), from, table, visited, avoided, nullptr);
        if (end < 64)
            return {end, j};
    }
    return {NO_SQUARE, 0};
}

// A black pawn one square down its file for the length of a scope, the
// squares alone changed.
class TPawnStepGuard {
public:
    // Needs a square of at least 8 with an empty square below it: the destructor leaves that lower
    // square empty, so a man standing there would be lost.
    TPawnStepGuard(TChessboard& board, int square) : m_board(board), m_square(square)
    {
        m_board.m_aBoard[m_square - 8] = m_board.m_aBoard[m_square];
        m_board.m_aBoard[m_square] = PIECE_EMPTY;
    }
    // Not copyable, because a second undo would copy the emptied lower square back over the pawn.
    TPawnStepGuard(const TPawnStepGuard&) = delete;
    TPawnStepGuard& operator=(const TPawnStepGuard&) = delete;
    ~TPawnStepGuard()
    {
        m_board.m_aBoard[m_square] = m_board.m_aBoard[m_square - 8];
        m_board.m_aBoard[m_square - 8] = PIECE_EMPTY;
    }

private:
    TChessboard& m_board;
    int m_square;
};

// --- the scorers ---

template <bool Full>
struct TScoring {
    TChessboard& board;
    TMove* moves;
    int count;
    BYTE T, A, E;
    // One weight per square, held by the caller for as long as the scoring runs; a weight above 0
    // means open to the king.
    const signed char* w;
    // Stays at no square unless FindSideSquare finds one, and then no move's target matches it.
    BYTE D = NO_SQUARE;
    // Filled by the full scorer alone, before any move is scored; a square of 64 or more means no
    // pawn was found.
    TReachablePawn pawn;
    BYTE pushMeasure = 127;
    // Set while single moves are scored and read by Run once the least key of them all is known.
    bool bPawnTakenByOther = false;
    int king;
    BYTE f1, f2;

    TScoring(TChessboard& b, int n, TMove* m, BYTE t, BYTE a, BYTE e, const signed char* weights)
        : board(b), moves(m), count(n), T(t), A(a), E(e), w(weights), king(b.WhiteKingSquare()),
          f1(Snake(b).m_ucPendulumSquare1), f2(Snake(b).m_ucPendulumSquare2)
    {
    }

    bool Open(int sq) const { return w[sq] > 0; }

    // The square beside E that keeps the same distance to A.
    void FindSideSquare()
    {
        // The side square is looked for only when E touches T and the king stands exactly two
        // steps from T, so that one king step can bring it beside T.
        if (E >= 64 || A >= 64 || T >= 64 || T == A || Dist(E, T) != 1 || Dist(king, T) != 2)
            return;
        int found = -1;
        for (int f = std::max(0, SquareFile(T) - 1); f <= std::min(7, SquareFile(T) + 1); ++f)
            for (int r = std::max(0, SquareRank(T) - 1); r <= std::min(7, SquareRank(T) + 1); ++r) {
                const int sq = MakeSquare(f, r);
                if (sq != T && sq != E && Open(sq)) {
                    found = sq;
                    // Leaves the rank loop only, so a later file with an open square replaces the
                    // find: what remains is the lowest open rank on the last such file.
                    break;
                }
            }
        if (found < 0)
            return;
        // The box covers both squares with a margin of one, cut at the board's edge. With T on
        // file 3 and the found square on file 4 it spans files 2 to 5.
        const int f0 = std::max(0, std::min(SquareFile(found), SquareFile(T)) - 1);
        const int f9 = std::min(7, std::max(SquareFile(found), SquareFile(T)) + 1);
        const int r0 = std::max(0, std::min(SquareRank(found), SquareRank(T)) - 1);
        const int r9 = std::min(7, std::max(SquareRank(found), SquareRank(T)) + 1);
        for (int f = f0; f <= f9; ++f)
            for (int r = r0; r <= r9; ++r) {
                const int sq = MakeSquare(f, r);
                if (Open(sq) && Dist(sq, king) == 1 && sq != E && Dist(sq, A) == Dist(E, A)) {
                    D = static_cast<BYTE>(sq);
                    return;
                }
            }
    }

    // The king step onto E or D next to pendulum field 1: the pawn tests of
    // the full scorer. True when the key became final.
    bool ScoreStepBesidePendulum(const TMove& m, signed char& key)
    {
        // With no pendulum square 1 the distance d1 is 0, so the first test below holds.
        const int to = m.to;
        const int d1 = Dist(to, f1), dT = Dist(to, T);
        if (d1 <= 1 || (d1 == 2 && dT <= 1)) {
            if constexpr (!Full) {
                key = kSeaSnakeKeyFirst;
                return true;
            } else {
                if (pawn.square >= 64) {
                    key = kSeaSnakeKeyPawnMove;
                    return true;
                }
                const BYTE around = MeasureKingRouteAroundPawn(board, m.from, pawn.square, T);
                // 127 stands for no route around the pawn and makes the sum as large as a signed
                // key can hold.
                const int s = around == NO_SQUARE ? 127 : around + d1;
                const int p = pawn.square;
                // Low means one of the three lowest ranks, or a black pawn two squares below with
                // the square under that one occupied. A pawn that is not low has two taken off its
                // sum.
                const bool low = p < 24 || (p >= 24 && IsBlackPawnByte(board.m_aBoard[p - 16]) &&
                                            board.m_aBoard[p - 24] != PIECE_EMPTY);
                // With around 6, d1 1 and pushMeasure 2 the right side is 6. A low pawn gives 7
                // and the key is final; any other gives 5 and the tests go on. A pushMeasure of
                // 127 or 255 doubles and wraps to -2, so both leave d1 - 1 on the right.
                if (Wrap(low ? s : s - 2) >= Wrap(2 * pushMeasure + 1 + d1)) {
                    key = kSeaSnakeKeyPawnMove;
                    return true;
                }
                int v = RouteLength(board, to, p, w, nullptr, nullptr);
                if (v < 0)
                    v = 127;
                // The step is final when it does not lengthen the way to the pawn. With 3 steps
                // from the king's present square, a route of 3 passes (2 < 3) and one of 4 does
                // not.
                if (v - 1 < pawn.steps) {
                    key = kSeaSnakeKeyPawnMove;
                    return true;
                }
            }
        }
        // Not final: the key drops by 70 and ScoreMove goes on with it.
        key = Wrap(key - 70);
        return false;
    }

    bool IsRepeatedMover(const TMove& m) const
    {
        const TChessboard* P = board.m_pParent;
        if (P == nullptr)
            return false;
        // The parent's last move was White's previous one, so this holds when the same man moves
        // again.
        if (P->m_LastMove.to == m.from)
            return true;
        const TChessboard* H = P->m_pParent != nullptr ? P->m_pParent->m_pParent : nullptr;
        // Also counts as repeated when White's last two moves were both made by the king,
        // whichever man moves now.
        return P->m_aBoard[P->m_LastMove.to] == WHITE_KING && H != nullptr && H->m_aBoard[H->m_LastMove.to] == WHITE_KING;
    }

    // The king approaching black pawns it can take.
    void ScoreKingWalk(const TMove& m, signed char& key)
    {
        const int to = m.to;
        int smallest = -1;
        for (int f = std::max(0, SquareFile(to) - kPawnBox); f <= std::min(7, SquareFile(to) + kPawnBox); ++f)
            for (int r = std::max(0, SquareRank(to) - kPawnBox); r <= std::min(7, SquareRank(to) + kPawnBox); ++r) {
                const int pq = MakeSquare(f, r);
                if (pq == to || !IsBlackPawnByte(board.m_aBoard[pq]) || !Open(pq) || !IsFileBelowOpen(board, pq))
                    continue;
                // The island test is asked only when another black pawn stands higher on the file.
                if (HasBlackPawnHigherOnFile(board, pq) && CanBeCaughtOnIsland(board, pq))
                    continue;
                if (Dist(to, pq) <= 1) {
                    TChessboard* after = PrepareChildSlot(board);
                    TMove played = m;
                    // A pawn next to the target square settles the key at once, provided Black's
                    // swing of the pendulum man does not spoil the capture.
                    if (MakeWhiteMove(*after, played) && IsKingStepSafeAfterPendulumSwing(*after, f, r)) {
                        key = Full ? kSeaSnakeKeyNearPawn : kSeaSnakeKeyNearPawnSimple;
                        return;
                    }
                    // A neighbouring pawn that fails the test is dropped and does not count as a
                    // walk of one step.
                    continue;
                }
                const BYTE a = CountKingStepsAvoidingFields(board, SquareFile(to), SquareRank(to), f, r, w);
                if (a == NO_SQUARE)
                    continue;
                if constexpr (Full) {
                    const BYTE b = CountKingStepsAvoidingFields(board, SquareFile(m.from), SquareRank(m.from), f, r, w);
                    // Only a step that shortens the way counts. No way from the old square gives
                    // 255, so then every way from the new one passes.
                    if (a >= b)
                        continue;
                    if (IsPushReachable(pq)) {
                        key = kSeaSnakeKeyFirst;
                        return;
                    }
                }
                if (smallest < 0 || a < smallest)
                    smallest = a;
            }
        // Fewer steps sort earlier: 3 steps give -123 in the full scorer and -124 in the simple
        // one.
        if (smallest >= 0)
            key = Wrap(smallest - (Full ? 126 : 127));
    }

    // The pawn's push keeps the square below it open in the pushed
    // position's field set and the king cannot be caught there.
    bool IsPushReachable(int pq)
    {
        const int below = pq - 8;
        // The rank test must come first: it shuts out pushes to the first rank and keeps the index
        // below on the board.
        if (SquareRank(pq) <= 1 || board.m_aBoard[below] != PIECE_EMPTY || !IsFileBelowOpen(board, below))
            return false;
        TKingFieldSetRef pushed;
        {
            // The lookup has to happen while the pawn stands on the lower square. The guard then
            // ends, and the island test below sees the pawn back in its place.
            const TTemporaryMoveGuard push(board, pq, below);
            pushed = FindSet(board);
        }
        return pushed != nullptr && pushed->weights[below] > 0 && !CanBeCaughtOnIsland(board, below);
    }

    signed char ScoreMove(const TMove& m)
    {
        const BYTE mover = board.m_aBoard[m.from];
        const int to = m.to;
        // Smaller is better, and a step of distance to T weighs as much as eight to A. Three from
        // A and two from T give 19, or -1 when the square is open.
        signed char key = Wrap(Dist(to, A) + 8 * Dist(to, T));
        if (w[to] > 0)
            key = Wrap(key - 20);
        if ((to == E || to == D) && (!Full || mover == WHITE_KING) && ScoreStepBesidePendulum(m, key))
            return key;
        BYTE captured = board.m_aBoard[to];
        int capturedSquare = to;
        // A pawn that changes file onto an empty square captures en passant, and the captured pawn
        // stands where Black's last move ended.
        if (captured == PIECE_EMPTY && mover == WHITE_PAWN && SquareFile(m.from) != SquareFile(to)) {
            captured = BLACK_PAWN;
            capturedSquare = board.m_LastMove.to;
        }
        bool toKingWalk = false;
        if ((to == f2 || to == f1) && IsBlackPiece(captured) && !IsBlackPawnByte(captured) && captured != BLACK_KING) {
            // A king step onto E or D has already lost 70, so 10 more brings it to the same 80.
            key = Wrap(key - ((to == E || to == D) ? 10 : 80));
        } else if (IsBlackPawnByte(captured) && IsCapturedPawnCounted(capturedSquare)) {
            if (mover != WHITE_KING) {
                // Provisional: Run later gives captures of a pawn on the target square a key from
                // the least one in the list.
                key = kSeaSnakeKeyLast;
                bPawnTakenByOther = true;
            } else {
                // On a closed square the capture earns nothing and keeps its distance key.
                if (w[to] == 0)
                    return key;
                if (IsFileBelowOpen(board, capturedSquare) || IsBesideApproach(capturedSquare))
                    key = Full ? kSeaSnakeKeyPawnMove : kSeaSnakeKeyFirst;
                toKingWalk = true;
            }
        }
        if (!toKingWalk) {
            if (mover == WHITE_PAWN)
                return Full ? kSeaSnakeKeyPawnMove : kSeaSnakeKeyFirst;
            if (mover != WHITE_KING) {
                if (IsRepeatedMover(m))
                    key = Full ? kSeaSnakeKeyRepeatedMover : kSeaSnakeKeyNearPawn;
                return key;
            }
        }
        // A key that already holds the best value must not be replaced by a walk score.
        const bool entry = Full ? key > -127 : key != kSeaSnakeKeyFirst;
        if (w[to] > 0 && entry)
            ScoreKingWalk(m, key);
        return key;
    }

    bool IsBesideApproach(int p) const
    {
        // These are the two squares from which a black pawn guards A. The file tests stop the wrap
        // at the edge: from 24, adding 7 gives 31 on the far side of the same rank, while 33 is a
        // true neighbour.
        return A < 64 && ((p == A + 7 && SquareFile(p) != 7) || (p == A + 9 && SquareFile(p) != 0));
    }

    // With recorded arrivals only the pawns beside the approach square count.
    bool IsCapturedPawnCounted(int p) const
    {
        return !HasStatus(board, kStatusSeaSnakeArrivalsRecorded) || IsBesideApproach(p);
    }

    // The man on the move's square is White's and the move is among its moves here.
    bool IsMoveOfThisPosition(const TMove& m) const
    {
        if (m.from >= 64 || m.to >= 64 || !IsWhitePiece(board.m_aBoard[m.from]))
            return false;
        TMove own[kMaxMovesPerMan];
        const BYTE n = board.GenerateWhitePieceMoves(m.from, own);
        for (BYTE i = 0; i < n; ++i)
            if (IsSameMove(own[i], m))
                return true;
        return false;
    }

    void BreakHeadTie()
    {
        // Needs a sorted list: only the run of equal keys at its head is looked at.
        if (count < 2 || moves[0].key != moves[1].key)
            return;
        int run = 1;
        while (run < count && moves[run].key == moves[0].key)
            ++run;
        for (int i = 0; i < run; ++i) {
            // A move kept from another position of the line (a saved capture
            // or push) is played only where it is one of this position's.
            if (!IsMoveOfThisPosition(moves[i]))
                continue;
            TChessboard* after = PrepareChildSlot(board);
            TMove played = moves[i];
            // A move that lets Black give check falls behind its equals but not behind the next
            // key: -90, -90, -88 becomes -90, -89, -88. That is why sorting the run alone is
            // enough.
            if (MakeWhiteMove(*after, played) && HasBlackCheckingMove(*after))
                moves[i].key = Wrap(moves[i].key + 1);
        }
        SortByKey(run);
    }

    void SortByKey(int n)
    {
        // Stable, so moves with equal keys keep the order in which they came in.
        std::stable_sort(moves, moves + n, [](const TMove& a, const TMove& b) { return a.key < b.key; });
    }

    BYTE Run()
    {
        // The side square, the pawn and the push measure must be ready before the loop, since
        // ScoreMove reads them for each move.
        FindSideSquare();
        if constexpr (Full) {
            if (king >= 0)
                pawn = FindNearestReachableBlackPawn(board, SquareFile(king), SquareRank(king));
            pushMeasure = T >= 64 ? 127 : MinKingDistanceAfterPawnPush(board, T);
        }
        signed char minimum = kSeaSnakeKeyLast;
        for (int i = 0; i < count; ++i) {
            moves[i].key = ScoreMove(moves[i]);
            minimum = std::min(minimum, moves[i].key);
        }
        if (bPawnTakenByOther)
            for (int i = 0; i < count; ++i)
                if (IsBlackPawnByte(board.m_aBoard[moves[i].to]) && board.m_aBoard[moves[i].from] != WHITE_KING)
                    // One below the least key, held at -128: a wrap would send the capture last.
                    moves[i].key = static_cast<signed char>(std::max(minimum - 1, -128));
        SortByKey(count);
        BreakHeadTie();
        return static_cast<BYTE>(count);
    }
};

} // namespace

// Writes the keys into the caller's list, reorders it in place and returns the count unchanged; no
// move is dropped.
BYTE ScoreSeaSnakeWhiteMoves(TChessboard& board, BYTE count, TMove* moves, BYTE T, BYTE A, BYTE E,
                             const signed char* weights, BYTE /*pendulumSquare*/, BYTE /*planFlag*/)
{
    return TScoring<true>(board, count, moves, T, A, E, weights).Run();
}

BYTE ScoreSeaSnakeWhiteMovesSimple(TChessboard& board, BYTE count, TMove* moves, BYTE T, BYTE A, BYTE E,
                                   const signed char* weights, BYTE /*pendulumSquare*/, BYTE /*planFlag*/)
{
    return TScoring<false>(board, count, moves, T, A, E, weights).Run();
}

TReachablePawn FindNearestReachableBlackPawn(TChessboard& board, int file, int rank)
{
    const TKingFieldSetRef set = FindSet(board);
    if (set == nullptr)
        return {};
    const int centre = MakeSquare(file, rank);
    // Rings grow outwards, so a pawn in a nearer ring wins even when the walk to it is longer than
    // to one farther out.
    for (int ring = 1; ring <= kPawnBox; ++ring)
        for (int f = std::max(0, file - ring); f <= std::min(7, file + ring); ++f)
            for (int r = std::max(0, rank - ring); r <= std::min(7, rank + ring); ++r) {
                const int sq = MakeSquare(f, r);
                // Only the edge of the box is new; squares inside it belong to earlier rings.
                if (KingDistance(sq, centre) != ring || !IsBlackPawnByte(board.m_aBoard[sq]) || set->weights[sq] <= 0 ||
                    !IsFileBelowOpen(board, sq))
                    continue;
                if (r < kSixthRank && HasBlackPawnHigherOnFile(board, sq) && CanBeCaughtOnIsland(board, sq))
                    continue;
                // A neighbouring pawn needs no search and is one step away.
                if (ring <= 1)
                    return {static_cast<BYTE>(sq), 1};
                const BYTE steps = CountKingStepsAvoidingFields(board, file, rank, f, r, set->weights);
                if (steps != NO_SQUARE)
                    return {static_cast<BYTE>(sq), steps};
            }
    return {};
}

BYTE MinKingDistanceAfterPawnPush(TChessboard& board, int square)
{
    const BYTE approach = Snake(board).m_ucApproachSquare;
    int b = -1;
    // Starts at 8 so that the square below is on the board.
    for (int sq = 8; sq <= 55; ++sq) {
        if (!IsBlackPawnByte(board.m_aBoard[sq]) || board.m_aBoard[sq - 8] != PIECE_EMPTY)
            continue;
        std::optional<int> e;
        {
            // The pawn only moves on the squares, a pawn still on the first
            // rank too.
            const TPawnStepGuard push(board, sq);
            // Looked up with the pawn already one square lower. Without an approach square there
            // is no set, and no pawn is measured.
            const TKingFieldSetRef set = approach < 64 ? FindSet(board) : nullptr;
            if (set != nullptr) {
                const auto [end, steps] = FindShortestWalkEnd(board, *set, approach, approach);
                (void)steps;
                // The length is -1 when no route leads there. That is not the same as an empty e,
                // which means no set or no walk end and leaves b alone.
                if (end < 64)
                    e = RouteLength(board, square, end, set->weights, &set->perSquareLists, nullptr);
            }
        }
        if (!e)
            continue;
        // Lengths 4 and then 6 give 3 and then 5, the larger one staying. A pawn without a route
        // after that sets b to -2, so the next length found replaces it.
        if (b == -1)
            b = *e == -1 ? -1 : *e - 1;
        else if (*e == -1)
            b = -2;
        else if (*e - 1 > b)
            b = *e - 1;
    }
    return b == -1 ? NO_SQUARE : static_cast<BYTE>(b);
}

BYTE MeasureKingRouteAroundPawn(TChessboard& board, int from, int pawn, int target)
{
    // A black pawn never stands on the first rank: no square below it to look at.
    if (pawn >= 64 || target >= 64 || SquareRank(pawn) == 0)
        return NO_SQUARE;
    const TKingFieldSetRef first = FindSet(board);
    if (first == nullptr)
        return NO_SQUARE;
    BYTE route[kMaxKingRoute];
    const int l1 = RouteLength(board, from, pawn, first->weights, &first->perSquareLists, route);
    // Neither part of the way may be missing or empty, because the sum below needs both lengths.
    if (l1 <= 0)
        return NO_SQUARE;
    // Only a push from the second rank gives none: a pawn there with a man below it is lifted.
    const bool bPush = board.m_aBoard[pawn - 8] == PIECE_EMPTY;
    if (bPush && SquareRank(pawn) == 1)
        return NO_SQUARE;
    TKingFieldSetRef pushed;
    {
        // The guards work on a copy, so the caller's board keeps its pawn. The set is fetched, or
        // built when the cache has none, while the guard is still active.
        TChessboard moved = board;
        if (bPush) {
            const TTemporaryMoveGuard push(moved, pawn, pawn - 8);
            pushed = GetOrCreateSet(moved);
        } else {
            const TPieceLiftGuard lifted(moved, pawn);
            pushed = GetOrCreateSet(moved);
        }
    }
    if (pushed == nullptr)
        return NO_SQUARE;
    // Only the weights and lists come from the changed position; the search itself runs on the
    // unchanged board.
    const int l2 = RouteLength(board, pawn, target, pushed->weights, &pushed->perSquareLists, nullptr);
    if (l2 <= 0)
        return NO_SQUARE;
    int best = -1;
    // Tries a side walk from the inner squares of the first route. A route of 4 gives i = 1 and 2;
    // one of 2 or less gives no candidate and so no result.
    for (int i = 1; i <= l1 - 2; ++i) {
        const auto [end, j] = FindShortestWalkEnd(board, *first, route[i], target);
        if (end >= 64)
            continue;
        // The side walk counts twice. With j 2, l1 4 and l2 3 the candidate is 4 + 4 + 3 - 4 = 7.
        const int candidate = 2 * j + l1 + l2 - 4;
        if (best < 0 || candidate < best)
            best = candidate;
    }
    return best < 0 ? NO_SQUARE : static_cast<BYTE>(best);
}

bool IsKingStepSafeAfterPendulumSwing(TChessboard& board, int file, int rank)
{
    const TSeaSnakeDescriptor& d = Snake(board);
    const BYTE S = FindPendulumManSquare(board, d);
    const BYTE f2 = d.m_ucPendulumSquare2, f1 = d.m_ucPendulumSquare1;
    // With no black man on either pendulum square there is no swing to fear, and the step passes.
    if (S >= 64 || !IsBlackPiece(board.m_aBoard[S]) || (S != f2 && S != f1))
        return true;
    const BYTE other = S == f2 ? f1 : f2;
    if (other >= 64 || IsBlackPiece(board.m_aBoard[other]))
        return true;
    // Only aligned squares have a path that can be blocked; for others, such as a knight's jump,
    // the move itself decides.
    if (KingDistance(f1, f2) > 1 && AreAligned(f1, f2) && !IsPathClear(board.m_aBoard, S, other))
        return true;
    TChessboard* swung = PrepareChildSlot(board);
    TMove swing{S, other, 0, 0};
    const BYTE made = SettleOwedBlackMoveCuts(*swung, MakeBlackMove(*swung, swing));
    // A cut-off swing counts against the king step, while a refused one means that Black cannot
    // swing at all.
    if (IsMoveCutOff(made))
        return false;
    if (made == BLACK_MOVE_REFUSED)
        return true;
    const int K = MakeSquare(file, rank);
    // After the swing the king could not enter the pawn's square, so the capture fails.
    if (swung->IsSquareAttackedByBlack(file, rank))
        return false;
    TMove checks[kMaxMovesPerMan];
    // Collected before the king moves, for the square it is about to enter: these are the swung
    // man's coming checks. Without any, the step passes.
    const BYTE n = swung->GenerateBlackPieceMovesAttackingSquare(other, K, checks);
    if (n == 0)
        return true;
    const int king = swung->WhiteKingSquare();
    TChessboard* stepped = PrepareChildSlot(*swung);
    TMove step{static_cast<BYTE>(king), static_cast<BYTE>(K), 0, 0};
    if (!MakeWhiteMove(*stepped, step))
        return false;
    const TMove* list = checks;
    return IsUnrefuted(ForEachBlackReply(*stepped, list, n, [&](TChessboard& reply, TMove&, int i) {
        // Each check is judged by whether White then has a move that forces a short mate. The
        // check is passed on packed as from * 256 + to, so 12 to 28 becomes 3100.
        return FindWhiteMoveForcingShortMate(reply, static_cast<WORD>(checks[i].from * 256 + checks[i].to), nullptr,
                                             nullptr) != 0;
    }));
}
