// The approach and turn-back squares of the Sea snake and the white king's
// field tables.
#include <algorithm>
#include <utility>

#include "board/attack_lists.h"
#include "board/move_list.h"
#include "board/sea_snake_records.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/heuristics/king_march/king_square_tables.h"
#include "engine/heuristics/king_march/king_square_verifiers.h"
#include "engine/heuristics/sea_snake/sea_snake_steps.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "board/black_king_box.h"
#include "board/capture_safety.h"
#include "engine/heuristics/sea_snake/sea_snake_fields.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/short_mates/short_sub_searches.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// The route table of FindKingRoute is the current verdicts themselves: a
// closed square (0) is never entered, a barred one (0xFF) only once the black
// pawns guarding it are taken on the route, every other one freely.
void UsableSquaresOf(const TSeaSnakeKingTable& table, BYTE (&usable)[64])
{
    std::copy(std::begin(table.m_aVerdicts), std::end(table.m_aVerdicts), usable);
}

bool HasKingRoute(TChessboard& b, const BYTE (&usable)[64], int from, int to, const TKingStepLists* steps,
                  BYTE* route = nullptr)
{
    // The route finder needs a buffer to write to, even when the caller only asks whether a route
    // exists.
    BYTE scratch[kMaxKingRoute];
    const BYTE length = FindKingRoute(b, SquareFile(from), SquareRank(from), SquareFile(to), SquareRank(to), usable,
                                        route != nullptr ? route : scratch, 0, steps, kNoKingRoute);
    return IsKingRouteLength(length);
}

// The approachable pendulum square may be defended only by the pendulum man
// itself (from where the analysis found it).
bool IsApproachablePendulumSquareFree(const TChessboard& b, const TSeaSnakeDescriptor& d, BYTE originalSquare)
{
    const BYTE target = d.m_ucPendulumSquare1, approach = d.m_ucApproachSquare;
    // Without a square, or with one the king would not touch from its approach square, there is
    // nothing to test and the answer is yes.
    if (target >= 64 || KingDistance(target, approach) != 1)
        return true;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = b.ListBlackAttackersMarkPinnedWithXRays(SquareFile(target), SquareRank(target), attackers);
    int left = 0;
    BYTE last = NO_SQUARE;
    for (BYTE i = 0; i < n; ++i) {
        // A man on the approach square is left out, since the king will be standing there itself.
        // The mask keeps the low six bits, the square, and drops the marks of the list entry.
        if ((attackers[i] & 63) == approach)
            continue;
        ++left;
        last = static_cast<BYTE>(attackers[i] & 63);
    }
    // One defender is tolerated only if it stands on the original square. If the man was found on
    // d8, a single defender on d8 passes, while one on a7, or two of them, fail.
    return left == 0 || (left == 1 && last == originalSquare);
}

// Asks three finders in turn and takes the first answer; a later one is not run when an earlier
// one has found a square. NO_SQUARE from all three makes CompleteSeaSnakeFields give the
// descriptor up.
BYTE FindApproachSquareOf(TChessboard& b, const TSeaSnakeDescriptor& d)
{
    BYTE approach = FindWhiteKingTargetSquare(b, d.m_ucPendulumSquare2, d.m_ucPendulumSquare1, d);
    if (approach == NO_SQUARE)
        approach = FindApproachSquareNextToBlackKing(b);
    if (approach == NO_SQUARE)
        approach = FindApproachSquareByKingTrials(b, d);
    return approach;
}

void CopyPawns(TSeaSnakeKingTable& table, const TSquareList24& pawns)
{
    // At most eight pawns are taken over, and further ones in the list are dropped.
    const int n = std::min(pawns.Count(), 8);
    for (int i = 0; i < n; ++i)
        table.m_aPawns[i] = pawns[i];
    table.m_ucPawnCount = static_cast<BYTE>(n);
}

bool IsOnlyKingAllowed(const TChessboard& b, int sq)
{
    // White is in check from a man on another square, so taking on this one does not remove the
    // checker. ListWhiteTakers then stops after the king.
    return b.m_chWhiteKingChecker != NO_CHECKER && b.m_chWhiteKingChecker != sq;
}

// Lists the king first, if it can take safely, and then the other unpinned attackers. The extra
// array element is room for the king on top of a full attack list.
int ListWhiteTakers(TChessboard& b, int sq, BYTE (&takers)[kMaxAttackListEntries + 1])
{
    int n = 0;
    if (predicatesteps::CanWhiteKingTakeSafely(b, sq))
        takers[n++] = static_cast<BYTE>(b.WhiteKingSquare());
    if (IsOnlyKingAllowed(b, sq))
        return n;
    BYTE listed[kMaxAttackListEntries];
    const BYTE m = b.ListUnpinnedWhiteAttackersExceptKing(SquareFile(sq), SquareRank(sq), listed);
    for (BYTE i = 0; i < m && n <= kMaxAttackListEntries; ++i)
        takers[n++] = static_cast<BYTE>(listed[i] & 63);
    return n;
}

// The white-king squares from which some capture on the square wins at once.
bool CollectDecisiveKingSquares(TChessboard& b, int sq, TSquareList65& out)
{
    BYTE takers[kMaxAttackListEntries + 1];
    const int n = ListWhiteTakers(b, sq, takers);
    for (int i = 0; i < n; ++i) {
        TMove capture{takers[i], static_cast<BYTE>(sq), 0, 0};
        // A pawn that captures on the eighth rank has to promote, so the trial move is given a
        // queen.
        if (PieceType(b.m_aBoard[takers[i]]) == TYPE_PAWN && SquareRank(sq) == 7)
            capture.flags = TYPE_QUEEN;
        // Emptied before each capture, so out holds the squares of the one capture that succeeded
        // and not a mixture of several.
        out.Clear();
        CollectWhiteKingSquaresForDecisiveMove(b, out, capture);
        if (out.Count() > 0)
            return true;
    }
    return false;
}

using TSquareWorker = BYTE (*)(TChessboard&, int, int, const TSeaSnakeDescriptor&, TSquareList24&, bool*);
using TTableWorker = TSeaSnakeKingTable& (*)(TChessboard&, TSeaSnakeKingTable&, TSeaSnakeDescriptor&,
                                             std::map<BYTE, TSquareList24>&);

// Fills the verdicts of all squares except the approach and the two pendulum squares, whose values
// the caller has preset. A usable square with candidates is not accepted yet but goes into pending
// for ResolvePendingSquares.
void AskWorkerPerSquare(TChessboard& b, TSquareWorker worker, TSeaSnakeKingTable& table, const TSeaSnakeDescriptor& d,
                        std::map<BYTE, TSquareList24>& pending)
{
    // Declared outside the loops and handed to each call, so it lasts from square to square. While
    // it is set, squares that do not go into pending are stored as barred, whatever the answer
    // was.
    bool stop = false;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            const int sq = MakeSquare(file, rank);
            if (sq == d.m_ucApproachSquare || sq == d.m_ucPendulumSquare2 || sq == d.m_ucPendulumSquare1)
                continue;
            TSquareList24 candidates;
            const BYTE answer = worker(b, file, rank, d, candidates, &stop);
            if (answer == kKingFieldUsable && candidates.Count() > 0) {
                pending[static_cast<BYTE>(sq)] = candidates;
                // Closed for the time being, so that no route of another pending square can lead
                // across it before it has been confirmed itself.
                table.m_aVerdicts[sq] = kKingFieldClosed;
            } else {
                table.m_aVerdicts[sq] = stop ? kKingFieldBarred : answer;
            }
        }
}

// A pending square becomes usable once one of its candidates reaches the
// approach square; every change may open others, so the scan restarts.
void ResolvePendingSquares(TChessboard& b, TSeaSnakeKingTable& table, const TSeaSnakeDescriptor& d,
                           std::map<BYTE, TSquareList24>& pending, std::map<BYTE, TSquareList24>& resolved)
{
    // Each round confirms one square and removes it, so the loop ends once a full scan changes
    // nothing. What is still pending then remains closed.
    const BYTE approach = d.m_ucApproachSquare;
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            // Without an approach square there is nothing to reach, and each pending square is
            // accepted.
            const bool reaches = approach >= 64 || std::any_of(it->second.begin(), it->second.end(), [&](BYTE c) {
                                     return CanWhiteKingWalkOverVerdicts(b, table, c, approach);
                                 });
            if (!reaches)
                continue;
            // If A reaches the approach square only across B, the first scan passes A over and
            // opens B, and the next scan then opens A.
            table.m_aVerdicts[it->first] = kKingFieldUsable;
            resolved[it->first] = it->second;
            pending.erase(it);
            changed = true;
            // The erased entry invalidates the iterator, so the scan has to be left here and begun
            // anew.
            break;
        }
    }
}

// Presets the table, asks the worker about each remaining square, settles the pending ones and
// then looks for the turn-back square. This order matters: the field set stored in the cache is
// taken from the finished verdicts, and the turn-back search uses that set's weights.
TSeaSnakeKingTable& BuildSquareVerdictTable(TChessboard& b, TSquareWorker worker, TTableWorker fallback,
                                            TSeaSnakeKingTable& table, TSeaSnakeDescriptor& d,
                                            std::map<BYTE, TSquareList24>& resolved)
{
    for (BYTE& v : table.m_aVerdicts)
        v = kKingFieldBarred;
    if (d.m_ucApproachSquare < 64)
        table.m_aVerdicts[d.m_ucApproachSquare] = kKingFieldUsable;
    // Written after the approach square, so closed wins if the squares should coincide.
    for (const BYTE s : {d.m_ucPendulumSquare2, d.m_ucPendulumSquare1})
        if (s < 64)
            table.m_aVerdicts[s] = kKingFieldClosed;
    std::map<BYTE, TSquareList24> pending;
    AskWorkerPerSquare(b, worker, table, d, pending);
    ResolvePendingSquares(b, table, d, pending, resolved);
    d.m_ucTurnBackSquare = NO_SQUARE;
    TChessProblem* problem = b.m_pProblem;
    // Without a problem there is no cache to work with: the verdicts are complete, but the
    // turn-back square stays NO_SQUARE.
    if (problem == nullptr)
        return table;
    StoreKingFieldSetIfMissing(problem->Run().m_kingFieldCache, b, table, d.m_ucPendulumSquare2, d.m_ucPendulumSquare1,
                               d.m_ucApproachSquare, resolved);
    const TKingFieldSetRef fieldSet =
        FindKingFieldSetInCache(problem->Run().m_kingFieldCache, b, d.m_ucPendulumSquare2, d.m_ucPendulumSquare1);
    if (fieldSet != nullptr && d.m_ucApproachSquare < 64)
        d.m_ucTurnBackSquare = SearchWhiteKingTurnBackSquare(b, fieldSet->weights, d.m_ucApproachSquare);
    // The fallback runs only when the search gave no turn-back square and the problem has target
    // sets. It works through the table, the descriptor and resolved; its return value is not
    // needed.
    if (d.m_ucTurnBackSquare == NO_SQUARE && !problem->SeaSnakeTargetSets().empty())
        fallback(b, table, d, resolved);
    return table;
}

// A black man next to its king counts as defended unless its only defender is
// a blocked pawn that nothing else defends and no white man can take it.
bool IsDefendedForApproach(const TChessboard& b, int file, int rank)
{
    BYTE defender = 0;
    // The defence by the black king itself does not count, and with no other unpinned defender the
    // man is undefended.
    if (!b.FindUnpinnedBlackAttackerExceptKing(file, rank, &defender))
        return false;
    const int d = defender & 63;
    // Any defender but a pawn is enough. The rank test also protects the index d - 8 below, which
    // would be negative for a pawn on the first rank.
    if ((b.m_aBoard[d] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN || SquareRank(d) == 0)
        return true;
    BYTE second = 0;
    if (b.FindBlackAttackerExceptKingMarkPinned(SquareFile(d), SquareRank(d), &second))
        return true;
    // A pawn that can still push is not blocked and counts as a full defender; so does one with a
    // white man to capture diagonally in front of it, tested next.
    if (b.m_aBoard[d - 8] == PIECE_EMPTY)
        return true;
    for (const int df : {-1, 1})
        if (OnBoard(SquareFile(d) + df, SquareRank(d) - 1) && IsWhitePiece(b.m_aBoard[d - 8 + df]))
            return true;
    return false;
}

} // namespace

// Completes the descriptor in steps that build on each other: second pendulum square, approach
// square, order of the two pendulum squares, verdict table with turn-back square, and finally the
// king's route. Failure is reported by m_ucPendulumSquare2 being NO_SQUARE, so callers must test
// that field before using the table.
TSeaSnakeKingTable& CompleteSeaSnakeFields(TChessboard& board, TSeaSnakeKingTable& table, TSeaSnakeDescriptor& d,
                                           const TSquareList24& guards, const TSquareList24& pawns,
                                           const TSquareList24& mateSquares,
                                           const TKingStepLists* routeSquares)
{
    table.Reset();
    CopyPawns(table, pawns);
    // Remembered because the two pendulum squares may be exchanged below, while the defender test
    // needs the square on which the analysis found the man.
    const BYTE originalSquare = d.m_ucPendulumSquare2;
    if (d.m_ucPendulumSquare1 == NO_SQUARE)
        d.m_ucPendulumSquare1 = FindPendulumSecondSquare(board, d.m_ucPendulumSquare2, guards, mateSquares);
    d.m_ucApproachSquare = FindApproachSquareOf(board, d);
    if (d.m_ucApproachSquare == NO_SQUARE) {
        d.m_ucPendulumSquare2 = NO_SQUARE;
        return table;
    }
    // The pendulum square next to the approach square belongs in m_ucPendulumSquare1, the one
    // IsApproachablePendulumSquareFree tests. If the approach is c6 and the second square d7, the
    // two change places.
    if (KingDistance(d.m_ucApproachSquare, d.m_ucPendulumSquare2) <= 1)
        std::swap(d.m_ucPendulumSquare2, d.m_ucPendulumSquare1);
    if (!IsApproachablePendulumSquareFree(board, d, originalSquare)) {
        // The first arrangement failed, so the other one is tried once. If that fails too, the
        // descriptor is given up.
        std::swap(d.m_ucPendulumSquare2, d.m_ucPendulumSquare1);
        if (!IsApproachablePendulumSquareFree(board, d, originalSquare)) {
            d.m_ucPendulumSquare2 = NO_SQUARE;
            return table;
        }
    }
    std::map<BYTE, TSquareList24> resolved;
    BuildSquareVerdictTableMode2(board, table, d, resolved);
    // Copied again, because the build passes the whole table by reference to a fallback builder;
    // this way it ends up with this call's pawns in any case.
    CopyPawns(table, pawns);
    if (d.m_ucApproachSquare < 64 && d.m_ucTurnBackSquare < 64) {
        BYTE usable[64];
        UsableSquaresOf(table, usable);
        BYTE route[kMaxKingRoute];
        const BYTE length = FindKingRoute(board, SquareFile(d.m_ucTurnBackSquare), SquareRank(d.m_ucTurnBackSquare),
                                          SquareFile(d.m_ucApproachSquare), SquareRank(d.m_ucApproachSquare), usable,
                                          route, 0, routeSquares, kNoKingRoute);
        // The route leads from the turn-back square to the approach square and is copied only if
        // its length is valid. Otherwise the length says kNoKingRoute and the route array must not
        // be read.
        table.m_ucRouteLength = IsKingRouteLength(length) ? length : kNoKingRoute;
        if (IsKingRouteLength(length))
            std::copy(route, route + length, table.m_aRoute);
    }
    return table;
}

bool CanWhiteKingWalkOverVerdicts(TChessboard& board, const TSeaSnakeKingTable& table, int from, int to)
{
    BYTE usable[64];
    UsableSquaresOf(table, usable);
    // No step lists are given, so the verdicts alone direct the route search.
    return HasKingRoute(board, usable, from, to, nullptr);
}

// Looks along the man's lines for a second square it can swing to. On each line the first square
// that is not passed over decides; squares beyond it are not considered.
BYTE FindPendulumSecondSquare(const TChessboard& board, int square, const TSquareList24& guards, const TSquareList24& passOver)
{
    if (square < 0 || square >= 64)
        return NO_SQUARE;
    const BYTE man = board.m_aBoard[square];
    static constexpr int kRookLines[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    static constexpr int kBishopLines[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    auto tryLine = [&](int df, int dr) -> BYTE {
        for (int f = SquareFile(square) + df, r = SquareRank(square) + dr; OnBoard(f, r); f += df, r += dr) {
            const int sq = MakeSquare(f, r);
            const BYTE there = board.m_aBoard[sq];
            // A black man blocks the line. A white man does not end it here, since its square may
            // be the target of a capture.
            if (IsBlackPiece(there))
                return NO_SQUARE;
            // Squares in passOver are skipped before any attack test, so the man may cross them
            // but is never placed there.
            if (passOver.Contains(static_cast<BYTE>(sq)))
                continue;
            if (CanWhitePawnCaptureOnSquare(board, f, r))
                return NO_SQUARE;
            BYTE attackers[kMaxAttackListEntries];
            const BYTE n = board.ListWhiteAttackersOfSquareWithPins(f, r, attackers);
            int unguarded = 0;
            // Attacks by the guards do not count against the square; only other white attackers
            // make it need a defence.
            for (BYTE i = 0; i < n; ++i)
                unguarded += guards.Contains(static_cast<BYTE>(attackers[i] & 63)) ? 0 : 1;
            BYTE defenders[kMaxAttackListEntries];
            const BYTE m = board.ListUnpinnedBlackAttackers(f, r, defenders);
            // The man itself shows up as a defender but no longer protects the square once it
            // stands there. With a rook on d8 and d7 attacked by a man that is no guard, the rook
            // as sole defender is not enough; a second defender is.
            if (unguarded == 0 || m >= 2 || (m == 1 && (defenders[0] & 63) != square))
                return static_cast<BYTE>(sq);
            return NO_SQUARE;
        }
        return NO_SQUARE;
    };
    // The tests look at type bits, so a type holding both has its rook lines tried first and its
    // bishop lines only if those give nothing.
    if ((man & TYPE_ROOK) == TYPE_ROOK)
        for (const auto& l : kRookLines)
            if (const BYTE s = tryLine(l[0], l[1]); s != NO_SQUARE)
                return s;
    if ((man & TYPE_BISHOP) == TYPE_BISHOP)
        for (const auto& l : kBishopLines)
            if (const BYTE s = tryLine(l[0], l[1]); s != NO_SQUARE)
                return s;
    return NO_SQUARE;
}

// Looks for an undefended black man beside its king that exactly one white man other than the king
// attacks, and returns a square next to it that is neither occupied by White nor covered by Black.
// The white king could support the capture from there.
BYTE FindApproachSquareNextToBlackKing(TChessboard& board)
{
    const int bk = board.BlackKingSquare();
    const int wk = board.WhiteKingSquare();
    if (bk < 0 || wk < 0)
        return NO_SQUARE;
    {
        // Flight squares are counted without the white king, so that squares only it takes away
        // count as open. The block ends the lift, and the king is back on the board for the attack
        // tests below.
        TPieceLiftGuard lifted(board, wk);
        if (CountBlackKingFlightSquares(board) > 0)
            return NO_SQUARE;
    }
    BYTE found = NO_SQUARE;
    AnyNeighbour(SquareFile(bk), SquareRank(bk), [&](int f, int r) {
        if (!IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]) || IsDefendedForApproach(board, f, r))
            return false;
        BYTE attackers[kMaxAttackListEntries];
        if (board.ListWhiteAttackersExceptKingMarkPinnedWithXRays(f, r, attackers) != 1)
            return false;
        // The first suitable neighbour ends both walks. If this man has none, the false result
        // lets the outer walk go on to the next one.
        return AnyNeighbour(f, r, [&](int nf, int nr) {
            if (IsWhitePiece(board.m_aBoard[MakeSquare(nf, nr)]) || board.IsSquareAttackedByBlack(nf, nr))
                return false;
            found = static_cast<BYTE>(MakeSquare(nf, nr));
            return true;
        });
    });
    return found;
}

// Tries the capture of the pendulum man on each of its squares, collects the king squares from
// which it wins, and returns the one nearest to the white king. The man must really be standing on
// one of the two squares.
BYTE FindApproachSquareByKingTrials(TChessboard& board, const TSeaSnakeDescriptor& d)
{
    const BYTE s2 = d.m_ucPendulumSquare2, s1 = d.m_ucPendulumSquare1;
    if (s2 >= 64 || board.m_pSearchContext == nullptr)
        return NO_SQUARE;
    // White must be able to take on at least one of the two squares as the position stands;
    // otherwise the costly trials are spared.
    if (!predicatesteps::CanWhiteTakeOn(board, s2) && !(s1 < 64 && predicatesteps::CanWhiteTakeOn(board, s1)))
        return NO_SQUARE;
    const int standing = board.m_aBoard[s2] == d.m_ucPendulumPiece ? s2 : (s1 < 64 && board.m_aBoard[s1] == d.m_ucPendulumPiece ? s1 : -1);
    if (standing < 0)
        return NO_SQUARE;
    TSquareList65 squares;
    bool found = false;
    {
        TRecordRestoreGuard restore(board);
        // If the man stands on the other square it is moved over for the trial, but only onto an
        // empty square. The guard puts the board back when the block ends.
        if (standing != s2 && board.m_aBoard[s2] == PIECE_EMPTY) {
            board.PutPiece(s2, board.m_aBoard[standing]);
            board.PutPiece(standing, PIECE_EMPTY);
        }
        found = board.m_aBoard[s2] == d.m_ucPendulumPiece && CollectDecisiveKingSquares(board, s2, squares);
    }
    // The second square is tried only when the first gave nothing, so squares of the two trials
    // are not mixed.
    if (!found && s1 < 64) {
        TRecordRestoreGuard restore(board);
        if (standing != s1 && board.m_aBoard[s1] == PIECE_EMPTY) {
            board.PutPiece(s1, board.m_aBoard[standing]);
            board.PutPiece(standing, PIECE_EMPTY);
        }
        found = board.m_aBoard[s1] == d.m_ucPendulumPiece && CollectDecisiveKingSquares(board, s1, squares);
    }
    const int wk = board.WhiteKingSquare();
    if (!found || wk < 0)
        return NO_SQUARE;
    return NearestSquareInList(squares, wk);
}

// Sets the white king on one empty square after another, plays the move and adds the square to out
// if every black reply then allows a short mate. Squares already in out are kept, so the caller
// clears it when needed.
void CollectWhiteKingSquaresForDecisiveMove(TChessboard& board, TSquareList65& out, const TMove& move)
{
    if (board.m_pSearchContext == nullptr)
        return;
    if (!board.IsWhiteToMove()) {
        // The move is White's, so Black would first have to pass, which is impossible in check.
        // After the pass White is to move, and the inner call goes on to the trials.
        if (board.m_chBlackKingChecker != NO_CHECKER)
            return;
        if (TChessboard* passed = MakeBlackPassOnChildCopy(board))
            CollectWhiteKingSquaresForDecisiveMove(*passed, out, move);
        return;
    }
    const int wk = board.WhiteKingSquare();
    if (wk < 0 || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return;
    THeuristicMaskGuard unblockOff(board, board.m_dwSpecialHeuristics & ~DWORD{SH_DONTLETFIGUREUNBLOCK});
    TRecordRestoreGuard restore(board);
    // Keeps the position before the king is lifted, so the loop can tell which squares were empty.
    // The king's present square counts as occupied and is not tried.
    const TChessboard given = board;
    board.PutPiece(wk, PIECE_EMPTY);
    const bool aligned = AreAligned(move.from, move.to);
    for (int i = 0; i < 64; ++i) {
        // Left out are the move's destination, the squares between from and to, where the king
        // would block its own man, and squares Black attacks. For a rook move d1-d5 the king is
        // not put on d2, d3 or d4.
        if (given.m_aBoard[i] != PIECE_EMPTY || i == move.to || (aligned && IsSquareBetween(i, move.from, move.to)) ||
            board.IsSquareAttackedByBlack(SquareFile(i), SquareRank(i)))
            continue;
        board.PutPiece(i, WHITE_KING);
        TChessboard* child = PrepareChildSlot(board);
        TMove played = move;
        if (MakeWhiteMove(*child, played) && DoAllBlackRepliesAllowShortMate(*child))
            out.AddUnique(static_cast<BYTE>(i));
        // The king has to come off again before the next square, or two white kings would stand on
        // the board.
        board.PutPiece(i, PIECE_EMPTY);
    }
}

// The modes count against the stages: 0 uses the stage 3 test, 1 stage 2 and 2 stage 1. Each
// passes the square test and the table builder of the same stage, and the two must be changed
// together.
TSeaSnakeKingTable& BuildSquareVerdictTableMode0(TChessboard& board, TSeaSnakeKingTable& table, TSeaSnakeDescriptor& d,
                                                 std::map<BYTE, TSquareList24>& resolved)
{
    return BuildSquareVerdictTable(board, &TestWhiteKingSquareStage3,
                                   &BuildWhiteKingSquareTableStage3, table, d, resolved);
}

TSeaSnakeKingTable& BuildSquareVerdictTableMode1(TChessboard& board, TSeaSnakeKingTable& table, TSeaSnakeDescriptor& d,
                                                 std::map<BYTE, TSquareList24>& resolved)
{
    return BuildSquareVerdictTable(board, &TestWhiteKingSquareStage2,
                                   &BuildWhiteKingSquareTableStage2, table, d, resolved);
}

// The variant CompleteSeaSnakeFields uses. That caller discards resolved afterwards and keeps only
// the table and the squares set in the descriptor.
TSeaSnakeKingTable& BuildSquareVerdictTableMode2(TChessboard& board, TSeaSnakeKingTable& table, TSeaSnakeDescriptor& d,
                                                 std::map<BYTE, TSquareList24>& resolved)
{
    return BuildSquareVerdictTable(board, &TestWhiteKingSquareStage1,
                                   &BuildWhiteKingSquareTableStage1, table, d, resolved);
}
