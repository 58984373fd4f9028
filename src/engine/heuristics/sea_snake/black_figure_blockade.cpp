// The blockade analysis of the black men behind the Sea snake: which black
// figure swings as the pendulum, and what holds every other black man.
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attack_scan.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/sea_snake_records.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "board/pawn_bands.h"
#include "engine/heuristics/blockades/bishop_blockade.h"
#include "engine/heuristics/blockades/blockade_hold_predicates.h"
#include "engine/heuristics/predicates/black_confinement.h"
#include "engine/heuristics/predicates/capture_lists_rays.h"
#include "engine/heuristics/promotion_races/rook_promotion_blockade.h"
#include "engine/heuristics/sea_snake/black_figure_blockade.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

// One run of the analysis: the position (White to move), the lists it fills,
// the descriptor it builds and the pawns it re-tests against the pendulum.
struct TBlockadeRun {
    TChessboard& b;
    TSeaSnakeLists& lists;
    TSeaSnakeDescriptor d;
    bool bManual;
    bool bDeep;
    bool bFailed = false;
    TSquareList24 pawnCandidates{};
};

// A failure ends the analysis, unless the descriptor is the user's: then the
// man is only left open.
void FailOrLeaveOpen(TBlockadeRun& run, int square)
{
    if (run.bManual)
        run.lists.unresolved.AddUnique(static_cast<BYTE>(square));
    else
        run.bFailed = true;
}

bool IsTiedByMate(TChessboard& b, int square, TSeaSnakeLists& lists)
{
    BYTE grade = 0;
    if (!AreAllBlackPieceMovesRefuted(b, square, lists.guards, lists.mateSquares, lists.pawnMateSquares, grade))
        return false;
    if (static_cast<signed char>(grade) > lists.variant)
        lists.variant = static_cast<signed char>(grade);
    return true;
}

void CollectTiedFigures(TBlockadeRun& run)
{
    for (int sq = 0; sq < 64; ++sq)
        if (IsBlackOfficer(run.b.m_aBoard[sq]) && IsTiedByMate(run.b, sq, run.lists))
            run.lists.tiedFigures.AddUnique(static_cast<BYTE>(sq));
}

// A pawn near the white king that only unguarded black men defend is the
// king's business.
bool IsPawnLeftToWhiteKing(const TBlockadeRun& run, int file, int rank)
{
    const int wk = run.b.WhiteKingSquare();
    if (wk < 0 || rank < SquareRank(wk) || std::abs(file - SquareFile(wk)) > 1)
        return false;
    BYTE defenders[kMaxAttackListEntries];
    const BYTE n = run.b.ListUnpinnedBlackAttackersExceptKing(file, rank, defenders);
    for (BYTE i = 0; i < n; ++i)
        if (!run.lists.guards.Contains(static_cast<BYTE>(defenders[i] & 63)))
            return false;
    return true;
}

// A free pawn must run into White's hands: its promotion square empty, only
// black pawns on the way, and White but not Black holding the square.
bool IsPawnCaughtOnPromotion(const TChessboard& b, int file, int rank)
{
    if (b.m_aBoard[MakeSquare(file, 0)] != PIECE_EMPTY)
        return false;
    for (int r = rank - 1; r > 0; --r)
        if (b.m_aBoard[MakeSquare(file, r)] != PIECE_EMPTY && (b.m_aBoard[MakeSquare(file, r)] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
            return false;
    return b.IsSquareAttackedByWhite(file, 0) && !b.IsSquareAttackedByBlack(file, 0);
}

void AnalysePawn(TBlockadeRun& run, int sq)
{
    const int file = SquareFile(sq), rank = SquareRank(sq);
    BYTE holder = NO_SQUARE;
    if (IsBlackPawnHeldByBlockade(run.b, file, rank, run.lists.guards, run.lists.breakSquares, holder, NO_SQUARE,
                                        run.bDeep))
        return;
    if (run.bManual) {
        run.lists.unresolved.AddUnique(static_cast<BYTE>(sq));
        return;
    }
    if (IsPawnLeftToWhiteKing(run, file, rank))
        return;
    if (!IsPawnCaughtOnPromotion(run.b, file, rank)) {
        run.bFailed = true;
        return;
    }
    run.pawnCandidates.AddUnique(static_cast<BYTE>(sq));
}

// Runs a test once more with the white king's square among the guards (for
// its length), when the figure has one square and the king stands off.
template <class Test>
void RetestWithWhiteKingGuarding(TBlockadeRun& run, int sq, TSquareList24& available, Test&& test)
{
    const int wk = run.b.WhiteKingSquare();
    if (available.Count() != 1 || wk < 0 || KingDistance(wk, sq) <= 1 || run.lists.guards.Contains(static_cast<BYTE>(wk)))
        return;
    const TSquareList24 saved = run.lists.guards;
    run.lists.guards.AddUnique(static_cast<BYTE>(wk));
    available.Clear();
    test();
    run.lists.guards = saved;
}

// Bishop: its available squares; a bishop that is not confined must be
// watching a white pawn about to promote.
void AnalyseBishop(TBlockadeRun& run, int sq, TSquareList24& available)
{
    const int file = SquareFile(sq), rank = SquareRank(sq);
    auto confined = [&] {
        return CanBlackBishopStayBlocked(run.b, file, rank, available, run.lists.whiteGuards, run.lists.guards,
                                               run.lists.whiteGuards, run.lists.tiedFigures, run.lists.mateSquares);
    };
    bool held = confined();
    RetestWithWhiteKingGuarding(run, sq, available, [&] { held = confined(); });
    if (held)
        return;
    if (run.bManual) {
        run.lists.unresolved.AddUnique(static_cast<BYTE>(sq));
        return;
    }
    const BYTE pawn = FindWhitePawnPromotingBeside(run.b, sq);
    if (pawn == 0) {
        run.bFailed = true;
        return;
    }
    const int front = pawn + 8;
    TSquareList24 kept;
    for (const BYTE s : available)
        if (AreOnDiagonal(s, front))
            kept.AddUnique(s);
    available = kept;
}

// Rook: its squares and the line and flood tests of its free neighbours.
void AnalyseRook(TBlockadeRun& run, int sq, TSquareList24& available, bool& flooded)
{
    const int file = SquareFile(sq), rank = SquareRank(sq);
    auto test = [&] {
        return TestBlockadeSquareNeighbours(run.b, file, rank, available, run.lists.guards, run.lists.whiteGuards,
                                                  run.lists.mateSquares);
    };
    BYTE result = test();
    RetestWithWhiteKingGuarding(run, sq, available, [&] { result = test(); });
    flooded = result == 2;
    if (result == 0 || available.Count() > (flooded ? 3 : 2))
        FailOrLeaveOpen(run, sq);
}

void AnalyseQueen(TBlockadeRun& run, int sq, TSquareList24& available)
{
    available.AddUnique(static_cast<BYTE>(sq));
    if (!IsBlackQueenStillBlocked(run.b, SquareFile(sq), SquareRank(sq), available, run.lists.guards) ||
        available.Count() > 2)
        FailOrLeaveOpen(run, sq);
}

void AnalyseKnight(TBlockadeRun& run, int sq)
{
    const int file = SquareFile(sq), rank = SquareRank(sq);
    for (const auto& jump : kKnightJumpSteps) {
        const int f = file + jump[0], r = rank + jump[1];
        if (!OnBoard(f, r) || IsBlackPiece(run.b.m_aBoard[MakeSquare(f, r)]) || CanWhitePawnCaptureOnSquare(run.b, f, r))
            continue;
        FailOrLeaveOpen(run, sq);
        break;
    }
    if (run.bFailed)
        return;
    if (!AreKnightTargetsAllBlack(run.b, file, rank, 1))
        run.lists.unresolved.AddUnique(static_cast<BYTE>(sq));
}

// A figure with two squares swings as the pendulum; only one may.
void ApplyPendulumRule(TBlockadeRun& run, int sq, const TSquareList24& available, bool flooded)
{
    if (available.Count() == 1) {
        if (HasBlackFigureFreeNeighbour(run.b, sq))
            run.lists.unresolved.AddUnique(static_cast<BYTE>(sq));
        return;
    }
    if (available.Count() < 2)
        return;
    if (available.Count() > 2 && !flooded) {
        FailOrLeaveOpen(run, sq);
        return;
    }
    if (run.bManual) {
        if (sq != run.d.m_ucPendulumSquare2 && sq != run.d.m_ucPendulumSquare1)
            run.lists.unresolved.AddUnique(static_cast<BYTE>(sq));
        return;
    }
    if (run.d.m_ucPendulumSquare2 != NO_SQUARE) {
        run.bFailed = true;
        return;
    }
    run.d.m_ucPendulumSquare2 = static_cast<BYTE>(sq);
    run.d.m_ucPendulumSquare1 = available[1];
}

void AnalyseMan(TBlockadeRun& run, int sq)
{
    const BYTE man = run.b.m_aBoard[sq];
    if ((man & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN) {
        AnalysePawn(run, sq);
        return;
    }
    if (man == BLACK_KNIGHT) {
        AnalyseKnight(run, sq);
        return;
    }
    TSquareList24 available;
    bool flooded = false;
    if (man == BLACK_BISHOP)
        AnalyseBishop(run, sq, available);
    else if (man == BLACK_ROOK)
        AnalyseRook(run, sq, available, flooded);
    else if (man == BLACK_QUEEN)
        AnalyseQueen(run, sq, available);
    else
        return;
    if (!run.bFailed)
        ApplyPendulumRule(run, sq, available, flooded);
}

// Bishops come last: their confinement may rest on guards the others added.
void AnalyseBlackMen(TBlockadeRun& run)
{
    for (int pass = 0; pass < 2 && !run.bFailed; ++pass)
        for (int sq = 0; sq < 64 && !run.bFailed; ++sq) {
            const BYTE man = run.b.m_aBoard[sq];
            if (!IsBlackPiece(man) || man == BLACK_KING || (man == BLACK_BISHOP) != (pass == 1) ||
                run.lists.tiedFigures.Contains(static_cast<BYTE>(sq)))
                continue;
            AnalyseMan(run, sq);
        }
}

// A black figure defending the pendulum man's square must stay tied once the
// man has swung to its other square.
void CheckPendulumDefenders(TBlockadeRun& run)
{
    const BYTE from = run.d.m_ucPendulumSquare2, to = run.d.m_ucPendulumSquare1;
    if (to >= 64 || run.b.m_aBoard[to] != PIECE_EMPTY)
        return;
    BYTE defenders[kMaxAttackListEntries];
    const BYTE n = run.b.ListUnpinnedBlackAttackers(SquareFile(from), SquareRank(from), defenders);
    for (BYTE i = 0; i < n && !run.bFailed; ++i) {
        const int defender = defenders[i] & 63;
        if (!IsBlackOfficer(run.b.m_aBoard[defender]))
            continue;
        TRecordRestoreGuard restore(run.b);
        run.b.PutPiece(to, run.b.m_aBoard[from]);
        run.b.PutPiece(from, PIECE_EMPTY);
        if (!run.b.TryValidatePosition(false))
            continue;
        if (run.b.m_chWhiteKingChecker != NO_CHECKER || run.b.m_chBlackKingChecker != NO_CHECKER)
            continue;
        TSeaSnakeLists scratch;
        if (!IsTiedByMate(run.b, defender, scratch))
            run.bFailed = true;
    }
}

// The pawns that ran towards White's men must be held with the pendulum
// square left out.
void CheckPawnCandidates(TBlockadeRun& run)
{
    BYTE holder = NO_SQUARE;
    for (const BYTE pawn : run.pawnCandidates)
        if (!IsBlackPawnHeldByBlockade(run.b, SquareFile(pawn), SquareRank(pawn), run.lists.guards, run.lists.breakSquares,
                                             holder, run.d.m_ucPendulumSquare2, run.bDeep)) {
            run.bFailed = true;
            return;
        }
    run.d.m_bPawnsHeld = 1;
    run.d.m_ucPawnHoldSquare = holder;
    if (holder < 64)
        run.d.m_ucPawnHoldPiece = run.b.m_aBoard[holder];
}

} // namespace

TSeaSnakeDescriptor AnalyseBlackFigureBlockade(TChessboard& board, TSeaSnakeLists& lists, bool bDeep)
{
    if (board.m_pSearchContext == nullptr)
        return TSeaSnakeDescriptor{};
    if (!board.IsWhiteToMove()) {
        if (board.m_chBlackKingChecker != NO_CHECKER)
            return TSeaSnakeDescriptor{};
        TChessboard* passed = MakeBlackPassOnChildCopy(board);
        return passed == nullptr ? TSeaSnakeDescriptor{} : AnalyseBlackFigureBlockade(*passed, lists, true);
    }
    TSearchContext& X = *board.m_pSearchContext;
    TBlockadeRun run{board, lists, TSeaSnakeDescriptor{}, X.m_seaSnakeState.SeaSnakeManual() != 0, bDeep};
    if (run.bManual)
        run.d = X.m_seaSnakeState.SeaSnake();
    else if (board.CanBlackKingMove(board.m_byBlackKingFile, board.m_byBlackKingRank) && !HasFreePawnPairBesideBlackKing(board))
        return TSeaSnakeDescriptor{};
    CollectTiedFigures(run);
    AnalyseBlackMen(run);
    if (!run.bFailed && run.d.m_ucPendulumSquare2 < 64)
        CheckPendulumDefenders(run);
    if (!run.bFailed && run.pawnCandidates.Count() > 0 && run.d.m_ucPendulumSquare2 < 64)
        CheckPawnCandidates(run);
    // A failure ends the analysis at once: the context keeps the unresolved
    // figures it had.
    if (run.bFailed) {
        run.d.m_ucPendulumSquare2 = NO_SQUARE;
        return run.d;
    }
    X.m_seaSnakeState.StoreSeaSnakeUnresolvedFigures(lists.unresolved);
    return run.d;
}

namespace {

// A white man on the square defends it; a man of the guard list does not, as
// he is bound to the squares round the black king.
bool IsDefendedApartFromGuards(const TChessboard& b, int square, const TSquareList24& guards)
{
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = b.ListWhiteAttackersMarkPinned(SquareFile(square), SquareRank(square), attackers);
    for (BYTE i = 0; i < n; ++i)
        if (!guards.Contains(static_cast<BYTE>(attackers[i] & 63)))
            return true;
    return false;
}

// A white pawn on t diagonally in front of the walking black pawn: the pawn
// breaks through by taking it when no white man outside the guard list defends
// t. Defended, the capture still breaks through when it opens the file of t:
// with the white pawn lifted, a black pawn further up that file that is not
// held gets through. Otherwise the pawn is held there, and t is recorded.
bool BreaksThroughWhitePawn(TChessboard& b, int t, const TSquareList24& guards, TSquareList24& breakSquares,
                            BYTE excluded)
{
    if (!IsDefendedApartFromGuards(b, t, guards))
        return true;
    {
        const TPieceLiftGuard lifted(b, t);
        const int file = SquareFile(t);
        for (int above = SquareRank(t) + 1; above <= 6; ++above) {
            if (!IsBlackPawnByte(b.m_aBoard[MakeSquare(file, above)])) // a marked pawn is a black pawn too
                continue;
            TSquareList24 scratch;
            BYTE out = NO_SQUARE;
            if (!IsBlackPawnHeldByBlockade(b, file, above, guards, scratch, out, excluded, false))
                return true;
        }
    }
    breakSquares.AddUnique(static_cast<BYTE>(t));
    return false;
}

// A pawn pinned to its king along another line than the capture (from the
// square it has walked to) cannot take there.
bool IsPinnedOffDiagonal(const TChessboard& b, int pawn, int from, int target)
{
    const int king = b.BlackKingSquare();
    if (king < 0 || !AreAligned(pawn, king) || !b.IsPinnedToBlackKing(SquareFile(pawn), SquareRank(pawn)))
        return false;
    return LineStep(king, pawn) != LineStep(from, target) && LineStep(king, pawn) != -LineStep(from, target);
}

// The rook on sq stands on the pawn's file or on the first rank, nothing
// between it and the promotion square, and can hold that square.
bool CanRookHoldPromotion(TChessboard& b, int sq, int file, BYTE excluded)
{
    const int promotion = MakeSquare(file, 0);
    if (b.m_aBoard[sq] != WHITE_ROOK || !AreOnFileOrRank(sq, promotion))
        return false;
    if ((SquareFile(sq) != file && SquareRank(sq) != 0) || !IsPathClear(b.m_aBoard, sq, promotion))
        return false;
    return CanWhiteRookBlockadePromotionSquare(b, sq, promotion, excluded);
}

// The first white rook that holds the promotion square: in the order of the
// piece squares while they are valid (the descriptor's out square is that
// rook), else in square order.
BYTE FindRookHoldingPromotion(TChessboard& b, int file, BYTE excluded)
{
    if (b.m_bPieceSquaresValid) {
        for (int i = 0; i < b.m_nWhiteRooks && i < 2; ++i) {
            const int sq = b.m_aWhiteRookSquares[i];
            if (sq < 64 && CanRookHoldPromotion(b, sq, file, excluded))
                return static_cast<BYTE>(sq);
        }
        return NO_SQUARE;
    }
    for (int sq = 0; sq < 64; ++sq)
        if (CanRookHoldPromotion(b, sq, file, excluded))
            return static_cast<BYTE>(sq);
    return NO_SQUARE;
}

} // namespace

bool IsBlackPawnHeldByBlockade(TChessboard& board, int file, int rank, const TSquareList24& guards,
                               TSquareList24& breakSquares, BYTE& outSquare, BYTE excluded, bool bDeep)
{
    outSquare = NO_SQUARE;
    const int pawn = MakeSquare(file, rank);
    for (int r = rank; r >= 1; --r) {
        for (const int df : {-1, 1}) {
            const int f = file + df;
            if (!OnBoard(f, r - 1))
                continue;
            const BYTE man = board.m_aBoard[MakeSquare(f, r - 1)];
            if (!IsWhitePiece(man) || man == WHITE_KING)
                continue;
            if (IsPinnedOffDiagonal(board, pawn, MakeSquare(file, r), MakeSquare(f, r - 1)))
                continue;
            if (man != WHITE_PAWN)
                return false;
            if (!(bDeep && r == rank) &&
                BreaksThroughWhitePawn(board, MakeSquare(f, r - 1), guards, breakSquares, excluded))
                return false;
        }
        const int front = MakeSquare(file, r - 1);
        const BYTE ahead = board.m_aBoard[front];
        if (ahead == WHITE_PAWN) {
            breakSquares.AddUnique(static_cast<BYTE>(front));
            return true;
        }
        if (ahead != PIECE_EMPTY && ahead != WHITE_KING)
            return true;
    }
    if (board.m_aBoard[MakeSquare(file, 0)] != PIECE_EMPTY || excluded >= 64 || board.IsSquareAttackedByBlack(file, 0))
        return false;
    outSquare = FindRookHoldingPromotion(board, file, excluded);
    return outSquare != NO_SQUARE;
}

BYTE CollectWhiteGuardsOfBlackKingZone(TChessboard& board, TSquareList24& guards, const TMove& move)
{
    const int king = board.BlackKingSquare();
    if (board.m_pSearchContext == nullptr || king < 0 || !board.IsWhiteToMove() || board.m_shPliesLeft == 0)
        return 0;
    TChessboard* after = PrepareChildSlot(board);
    TMove played = move;
    if (!MakeWhiteMove(*after, played))
        return 0;
    BYTE flag = 1;
    for (int pass = 0; pass < 2; ++pass)
        AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
            if (IsBlackPiece(board.m_aBoard[MakeSquare(f, r)]))
                return false;
            BYTE attackers[kMaxAttackListEntries];
            const BYTE n = after->ListWhiteAttackersMarkPinnedWithXRays(f, r, attackers);
            if (n == 1) {
                guards.AddUnique(static_cast<BYTE>(attackers[0] & 63));
                return false;
            }
            int fresh = 0;
            BYTE newcomer = NO_SQUARE;
            for (BYTE i = 0; i < n; ++i)
                if (!guards.Contains(static_cast<BYTE>(attackers[i] & 63))) {
                    ++fresh;
                    newcomer = static_cast<BYTE>(attackers[i] & 63);
                }
            if (fresh == 1)
                guards.AddUnique(newcomer);
            else if (pass == 1)
                flag = 0;
            return false;
        });
    if (after->m_chBlackKingChecker == DOUBLE_CHECK)
        return flag;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = after->ListBlackAttackersMarkPinnedWithXRays(SquareFile(move.to), SquareRank(move.to), attackers);
    for (BYTE i = 0; i < n; ++i) {
        if ((attackers[i] & attackscan::kPinnedMark) == 0) // pinned, whether or not it attacks through another man
            continue;
        const int pinned = attackers[i] & 63;
        const int df = Sign(SquareFile(pinned) - SquareFile(king)), dr = Sign(SquareRank(pinned) - SquareRank(king));
        for (int f = SquareFile(pinned) + df, r = SquareRank(pinned) + dr; OnBoard(f, r); f += df, r += dr)
            if (after->m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY) {
                guards.AddUnique(static_cast<BYTE>(MakeSquare(f, r)));
                break;
            }
    }
    return flag;
}

bool HasBlackFigureFreeNeighbour(const TChessboard& board, int square)
{
    if (square < 0 || square >= 64)
        return false;
    const BYTE man = board.m_aBoard[square];
    auto free = [&](int f, int r) {
        return OnBoard(f, r) && (board.m_aBoard[MakeSquare(f, r)] == PIECE_EMPTY || IsWhitePiece(board.m_aBoard[MakeSquare(f, r)]));
    };
    const int file = SquareFile(square), rank = SquareRank(square);
    if (man == BLACK_KNIGHT) {
        for (const auto& j : kKnightJumpSteps)
            if (free(file + j[0], rank + j[1]))
                return true;
        return false;
    }
    if ((man & BLACK_BISHOP) == BLACK_BISHOP)
        for (const auto& s : kDiagonalNeighbourSteps)
            if (free(file + s[0], rank + s[1]))
                return true;
    if ((man & BLACK_ROOK) == BLACK_ROOK)
        for (const auto& s : kStraightNeighbourSteps)
            if (free(file + s[0], rank + s[1]))
                return true;
    return false;
}
