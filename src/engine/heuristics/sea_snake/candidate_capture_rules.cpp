// The rule groups of the Sea snake candidates that answer what Black has just
// done and move White's pawns: promotions on the pendulum squares, the free
// pawn pair, a black promotion, captures of a man that arrived from a trigger
// square, the walking pawns' captures and pushes, and the captures of the
// pendulum man.
#include "board/attack_scan.h"
#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/pawn_bands.h"
#include "board/piece_history.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/heuristics/sea_snake/candidate_call.h"
#include "engine/heuristics/sea_snake/pendulum_capture_checks.h"
#include "engine/heuristics/sea_snake/sea_snake_steps.h"
#include "engine/heuristics/sea_snake/walking_pawn_checks.h"
#include "board/black_mobility.h"
#include "engine/ordering/evaluator/sacrifice_analysis.h"
#include "engine/ordering/white_moves/white_move_ordering.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"

namespace {

// Files and ranks count from 0 and a square is rank * 8 + file, so square 28 has file 4 and rank
// 3; adding 8 goes one rank up, and adding 7 or 9 goes to the upper diagonals.
constexpr int kLastRank = 7;
constexpr int kSeventhRank = 6;
// Room of the attacker lists of one square.
constexpr int kAttackerRoom = 64;

// The signed cast turns values from 128 up into negative ones, which fail the test, while 64 to
// 127 still pass. A caller that indexes the board must therefore check the upper bound itself, as
// AddPromotionOntoField does.
bool IsOnEighthRank(BYTE square) { return static_cast<signed char>(square) >= 56; }

// --- promotion fields ---

// Adds the unopposed queen promotion onto the field; true when it did.
bool AddPromotionOntoField(TSeaSnakeCandidateCall& call, BYTE field)
{
    const TChessboard& b = call.board;
    // The range test comes first because the rest of the condition indexes the board with field.
    // For field 60 the pawn must stand on 52, and 60 must be empty and free of black attacks;
    // promotions by capture are not considered here.
    if (field >= 64 || !IsOnEighthRank(field) || b.m_aBoard[field - 8] != WHITE_PAWN || b.m_aBoard[field] != PIECE_EMPTY ||
        b.IsSquareAttackedByBlack(SquareFile(field), SquareRank(field)))
        return false;
    return call.Append(TMove{static_cast<BYTE>(field - 8), field, TYPE_QUEEN, 0});
}

// --- captures on arrival ---

// The unpinned black attackers of the square: without the king where White
// attacks the square.
BYTE ListCountedBlackAttackers(const TChessboard& b, int square, BYTE* out)
{
    const int f = SquareFile(square), r = SquareRank(square);
    // A king may not capture on a guarded square, so he drops out of the count once White covers
    // it.
    return b.IsSquareAttackedByWhite(f, r) ? b.ListUnpinnedBlackAttackersExceptKing(f, r, out)
                                           : b.ListUnpinnedBlackAttackers(f, r, out);
}

// The set lives in the search context and is shared by the arrival tests here and
// IsWhitePawnPathContested, so a change to it shifts the verdict of both.
bool IsIgnoredAttacker(const TSeaSnakeCandidateCall& call, BYTE square)
{
    return call.context.m_seaSnakeState.SeaSnakeIgnoredAttackers().Contains(square);
}

// The pawn that took on target walks up its file unchallenged.
bool IsFileAboveFree(const TSeaSnakeCandidateCall& call, int target)
{
    const TChessboard& b = call.board;
    // For target 35 this looks at 43, 51 and 59. White men on the file do not block it, and for a
    // target on the last rank there is nothing to test and the answer is true.
    for (int sq = target + 8; sq < 64; sq += 8) {
        if (IsBlackPiece(b.m_aBoard[sq]))
            return false;
        BYTE attackers[kAttackerRoom];
        const BYTE n = ListCountedBlackAttackers(b, sq, attackers);
        // The man on target is the one being captured, so its own attack on the file does not
        // count.
        for (BYTE i = 0; i < n; ++i)
            if (!IsIgnoredAttacker(call, attackers[i]) && attackers[i] != target)
                return false;
    }
    return true;
}

// A blocked file still lets the capture through when a black man above the
// target is stuck where it stands.
bool IsBlockerAboveStuck(const TSeaSnakeCandidateCall& call, int target)
{
    const TChessboard& b = call.board;
    const int tf = SquareFile(target), tr = SquareRank(target);
    // On the a-file target + 7, and on the h-file target + 9, would wrap round to the other edge
    // of the board, hence the -1 that the range test drops.
    for (const int upper : {tf > 0 ? target + 7 : -1, tf < 7 ? target + 9 : -1})
        if (upper >= 0 && upper < 64 && call.context.m_seaSnakeState.SeaSnakeArrivalTriggers().Contains(static_cast<BYTE>(upper)) &&
            IsBlackPiece(b.m_aBoard[upper]))
            return true;
    // The neighbours tested next lie one rank up, and above the last rank there is none.
    if (tr >= kLastRank)
        return false;
    for (const int f : {tf - 1, tf + 1}) {
        if (f < 0 || f > 7)
            continue;
        const BYTE man = b.m_aBoard[MakeSquare(f, tr + 1)];
        if ((man == BLACK_KNIGHT && !CanBlackKnightMove(b, f, tr + 1)) ||
            (man == BLACK_ROOK && !CanBlackPieceStepOrthogonally(b, f, tr + 1)))
            return true;
    }
    return false;
}

// Every black attacker of the target is a pawn that a white pawn below it
// keeps busy on a free file.
bool DoAttackersOfArrivalPass(const TSeaSnakeCandidateCall& call, int target)
{
    const TChessboard& b = call.board;
    BYTE attackers[kAttackerRoom];
    // The king is listed here even where White covers the target. Being no pawn, he makes the test
    // fail unless his square is among the ignored ones.
    const BYTE n = b.ListUnpinnedBlackAttackers(SquareFile(target), SquareRank(target), attackers);
    for (BYTE i = 0; i < n; ++i) {
        const BYTE a = attackers[i];
        if (IsIgnoredAttacker(call, a))
            continue;
        if (!IsBlackPawnByte(b.m_aBoard[a]) || a < 8)
            return false;
        int whitePawn = -1;
        // With the black pawn on 44 and a white pawn on 36, the path test starts at 44 and
        // tolerates the black pawn there because it stands directly ahead. The target is handed
        // over so that the man being captured does not count as an attacker.
        if (b.m_aBoard[a - 8] == WHITE_PAWN)
            whitePawn = a - 8;
        else if (b.m_aBoard[a - 8] == PIECE_EMPTY && a >= 24 && b.m_aBoard[a - 16] == WHITE_PAWN)
            whitePawn = a - 16;
        if (whitePawn < 0 || IsWhitePawnPathContested(b, SquareFile(whitePawn), SquareRank(whitePawn), target))
            return false;
    }
    return true;
}

// Whether the capture makes the arrival square worth recording; stop tells
// the examination to end.
bool ShouldRecordArrivalCapture(const TSeaSnakeCandidateCall& call, const TMove& capture, bool& stop)
{
    const BYTE mover = call.board.m_aBoard[capture.from];
    stop = false;
    // An officer's capture or a promotion is recorded at once. A king's capture is not recorded
    // but lets the next capture be examined, and a pawn's capture has to pass both tests below.
    // stop turns true exactly when the result is true, so one run of the rule records at most one
    // arrival.
    if ((mover != WHITE_KING && mover != WHITE_PAWN) || IsPromotionMove(capture)) {
        stop = true;
        return true;
    }
    if (mover == WHITE_KING)
        return false;
    const int target = capture.to;
    if (!IsFileAboveFree(call, target) && !IsBlockerAboveStuck(call, target))
        return false;
    if (!DoAttackersOfArrivalPass(call, target))
        return false;
    stop = true;
    return true;
}

// The arrival list sits in the search context and outlives the node, while the flag sits on the
// board. A board without the flag therefore clears the list before its first entry, and the flag
// has to be tested before it is set, or old arrivals would stay in the list.
void RecordArrival(TSeaSnakeCandidateCall& call, BYTE square)
{
    if (!HasStatus(call.board, kStatusSeaSnakeArrivalsRecorded))
        call.context.m_seaSnakeState.ClearSeaSnakeArrivals();
    SetStatus(call.board, kStatusSeaSnakeArrivalsRecorded);
    call.context.m_seaSnakeState.RecordSeaSnakeArrival(square);
}

// --- walking pawns ---

void BuildWalkingPawnSet(TSeaSnakeCandidateCall& call)
{
    const TChessboard& b = call.board;
    for (const BYTE root : call.context.m_seaSnakeState.SeaSnakePawnRoots()) {
        // A root square still holding a white pawn is taken as it is; otherwise the man that
        // started there is traced to where it stands now. The test below drops a trace that leads
        // off the board or to a man that is no longer a pawn.
        const BYTE sq = b.m_aBoard[root] == WHITE_PAWN ? root : TracePieceFromRoot(b, root);
        if (sq < 64 && b.m_aBoard[sq] == WHITE_PAWN)
            call.walkingPawns.AddUnique(sq);
    }
    if (b.IsRoot() || !LastMovePutBlackPawn(b))
        return;
    const int d = b.m_LastMove.to;
    // These are the two squares from which a white pawn could take the black pawn that just moved:
    // for a pawn arriving on 36 they are 27 and 29. Such pawns join the walking set even when no
    // recorded root leads to them.
    for (const int df : {-1, 1}) {
        const int f = SquareFile(d) + df, r = SquareRank(d) - 1;
        if (!OnBoard(f, r))
            continue;
        const BYTE sq = static_cast<BYTE>(MakeSquare(f, r));
        if (b.m_aBoard[sq] == WHITE_PAWN && !call.walkingPawns.Contains(sq))
            AddPawnToWalkingSet(b, call.walkingPawns, f, r);
    }
}

// The pointer borrows from the set, so the caller has to keep its reference while the weights are
// in use. Without a set the checks receive a null pointer.
const signed char* Weights(const TKingFieldSetRef& set) { return set != nullptr ? set->weights : nullptr; }

// The capture of the pawn from (x, y) onto (tx, ty), queening on the last rank.
TMove PawnCapture(int x, int y, int tx, int ty)
{
    return TMove{static_cast<BYTE>(MakeSquare(x, y)), static_cast<BYTE>(MakeSquare(tx, ty)),
                 static_cast<BYTE>(ty == kLastRank ? TYPE_QUEEN : 0), 0};
}

bool IsEnPassantTarget(const TChessboard& b, int y, int tx, int ty)
{
    const BYTE beside = static_cast<BYTE>(MakeSquare(tx, y));
    const TMove& last = b.m_LastMove;
    // A white pawn on 36 capturing towards file 3 needs an empty 43 and a black pawn on 35 that
    // has just come from 51, which is 35 + 16. The parent test makes sure that the last move was
    // really played on the way to this position.
    return y == 4 && b.m_aBoard[MakeSquare(tx, ty)] == PIECE_EMPTY && IsBlackPawnByte(b.m_aBoard[beside]) &&
           b.m_pParent != nullptr && last.to == beside && last.from == beside + 16;
}

// A walking pawn's capture of a black pawn (or en passant).
void TryWalkingPawnCapture(TSeaSnakeCandidateCall& call, int x, int y, int tx, int ty, const TKingFieldSetRef& set)
{
    const TChessboard& b = call.board;
    const int from = MakeSquare(x, y), target = MakeSquare(tx, ty);
    // The tests run in this order so that a pinned or refused capture touches neither the list nor
    // the counters that ApplyWalkingPawnRules reads afterwards.
    if (attackscan::IsPinnedOffLine<true>(b, from, target))
        return;
    const BYTE c = ClassifyWalkingPawnCapture(b, x, y, tx, ty);
    if (c == kWalkingCaptureRefused)
        return;
    BYTE out = 0;
    if (IsPawnCaptureRefusedByPendulumCheck(b, x, y, tx, ty, call.S, out, Weights(set), call.snake.m_ucPendulumSquare1))
        return;
    // A capture that was not appended must not be counted, because flaggedCaptures is later
    // compared with the number of moves added to the list.
    if (!call.Append(PawnCapture(x, y, tx, ty)))
        return;
    // One capture that leaves out at 0 is enough to clear bWalk, and nothing sets it again until
    // the next run of ApplyWalkingPawnRules.
    if (out == 0)
        call.bWalk = 0;
    if (c & 0x80)
        ++call.flaggedCaptures;
}

// The capture of the man that just arrived next to the black king, when the
// square is then White's alone; a quick mate by it ends the call.
TCandidateAnswer TryCaptureBesideBlackKing(TSeaSnakeCandidateCall& call, int x, int y, int tx, int ty)
{
    TChessboard& b = call.board;
    const int from = MakeSquare(x, y), target = MakeSquare(tx, ty);
    const int bk = b.BlackKingSquare();
    // The king must stand one rank above the target on a neighbouring file, so the pawn gives
    // check after capturing: on 44 it attacks 51 and 53.
    if (b.IsRoot() || target != b.m_LastMove.to || bk < 0 || std::abs(SquareFile(bk) - tx) != 1 ||
        SquareRank(bk) != ty + 1 || attackscan::IsPinnedOffLine<true>(b, from, target))
        return std::nullopt;
    {
        // The pawn is lifted so that lines through its origin are open and its own guard of the
        // target does not count. The guard puts it back at the closing brace, before the mate
        // search needs the full position.
        const TPieceLiftGuard lifted(b, from);
        // The king is left out of the black attackers because White's cover of the square,
        // required by the second half, already forbids him to recapture.
        if (b.IsSquareAttackedByBlackExceptKing(tx, ty) || !b.IsSquareAttackedByWhiteScanningLines(tx, ty))
            return std::nullopt;
    }
    const TMove capture = PawnCapture(x, y, tx, ty);
    bool bMate = false;
    {
        // The Sea snake bit is masked out while the mate search runs, so the search does not use
        // this heuristic itself; the old mask returns at the closing brace.
        const THeuristicMaskGuard off(b, WithoutSeaSnake(b));
        bMate = LookForQuickerMateDepth9(b);
    }
    if (bMate)
        return call.MateWithMove(capture);
    // Without a quick mate the capture is still a candidate, and the empty answer lets the
    // collection go on.
    call.Append(capture);
    return std::nullopt;
}

// Two passes are made over the diagonals of each walking pawn. The first takes black pawns and
// hands officers to TryCaptureBesideBlackKing, whose mate ends the collection at once. The second
// runs when call.S is NO_SQUARE and takes an officer that has just moved and gives check.
TCandidateAnswer CollectWalkingPawnCaptures(TSeaSnakeCandidateCall& call, const TKingFieldSetRef& set)
{
    const TChessboard& b = call.board;
    for (const BYTE pawn : call.walkingPawns) {
        const int x = SquareFile(pawn), y = SquareRank(pawn);
        // A pawn needs a rank above it, otherwise the target squares would lie off the board.
        if (y >= kLastRank)
            continue;
        for (const int tx : {x - 1, x + 1}) {
            if (tx < 0 || tx > 7)
                continue;
            const int ty = y + 1;
            const BYTE man = b.m_aBoard[MakeSquare(tx, ty)];
            if (IsBlackPawnByte(man) || IsEnPassantTarget(b, y, tx, ty))
                TryWalkingPawnCapture(call, x, y, tx, ty, set);
            else if (IsBlackPiece(man) && man != BLACK_KING)
                if (TCandidateAnswer a = TryCaptureBesideBlackKing(call, x, y, tx, ty))
                    return a;
        }
        for (const int tx : {x - 1, x + 1}) {
            if (tx < 0 || tx > 7 || call.S != NO_SQUARE)
                continue;
            const int target = MakeSquare(tx, y + 1);
            if (IsBlackOfficer(b.m_aBoard[target]) && b.m_chWhiteKingChecker == target && b.m_LastMove.to == target &&
                !attackscan::IsPinnedOffLine<true>(b, pawn, target))
                call.Append(PawnCapture(x, y, tx, y + 1));
        }
    }
    return std::nullopt;
}

void AppendWalkingPawnPushes(TSeaSnakeCandidateCall& call, const TKingFieldSetRef& set)
{
    // The buffer holds the largest number of pushes per pawn for a full square list, so the
    // collector cannot run past its end.
    TMove pushes[kMaxPushesPerWalkingPawn * TSquareList24::kCapacity];
    const BYTE n = CollectWalkingPawnPushes(call.board, call.walkingPawns, call.S, pushes, Weights(set),
                                            call.snake.m_ucPendulumSquare1);
    call.AppendAll(pushes, n);
}

// --- captures of the pendulum man and pushes ---

TCandidateAnswer ApplyPendulumCaptureRule(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const int start = call.cursor;
    TMove captures[kMaxMovesOntoSquare];
    const BYTE n = GenerateCapturesOfPendulumMan(b, captures);
    if (n == 0)
        return std::nullopt;
    call.AppendAll(captures, n);
    // The board in call.P shows what stood on the arrival square. If it was a white officer, a
    // missing field set is created; otherwise a set is merely looked up and may be absent.
    const bool bFigureTaken = call.P != nullptr && IsWhiteOfficer(call.P->m_aBoard[b.m_LastMove.to]);
    const TKingFieldSetRef set = bFigureTaken ? call.GetOrCreateFieldSet(b) : call.FindFieldSet(b);
    if (set != nullptr) {
        const int king = b.WhiteKingSquare();
        // With a field set, king captures onto a square of weight 0 are dropped and other men's
        // captures stay. Without a set the list is left as it is.
        call.KeepFrom(start, [&](const TMove& m) { return m.from != king || set->weights[m.to] != 0; });
        if (call.cursor == start)
            return std::nullopt;
    }
    // The finder answers yes or no, and the mating move itself is read from the notes in the
    // search context, not from the candidate list.
    if (FindMateInTwoByCheckingMove(b))
        return call.MateWithMove(call.context.m_notedMoves.PatternMate());
    return call.Written();
}

// A black pawn diagonally above the push's origin could take there, and
// nothing of White's could stop it afterwards.
bool IsPushOriginLostToFreePawn(const TChessboard& b, const TMove& push)
{
    const int ox = SquareFile(push.from), oy = SquareRank(push.from);
    // A pawn leaving the seventh rank promotes, so its origin is not examined.
    if (oy >= kSeventhRank || b.m_nBlackPawns == 0)
        return false;
    for (const int ax : {ox - 1, ox + 1}) {
        if (ax < 0 || ax > 7)
            continue;
        const int a = MakeSquare(ax, oy + 1);
        if (!IsBlackPawnByte(b.m_aBoard[a]))
            continue;
        if (attackscan::IsPinnedOffLine<false>(b, a, push.from)) {
            if (ax < ox)
                continue; // the right one may still count
            return false;
        }
        // The test runs on a copy, so the node's own board stays untouched. The first black pawn
        // found unpinned settles the answer: if the left one is free to move, the right one is not
        // looked at.
        TChessboard probe = b;
        return !CanWhitePawnCaptureOnSquare(b, ox, oy) && CanNoWhitePieceStopBlackPawn(probe, ox, oy);
    }
    return false;
}

// The pushes answer the node when they lead to a mate or when a single one of them gives up its
// origin; in the second case the whole list is returned, not just that push. Otherwise they are
// set aside.
TCandidateAnswer ApplyPawnPushRule(TSeaSnakeCandidateCall& call, const TKingFieldSetRef& set)
{
    TChessboard& b = call.board;
    const int start = call.cursor;
    AppendWalkingPawnPushes(call, set);
    if (call.cursor == start)
        return std::nullopt;
    if (FindMateInTwoByCheckingMove(b))
        return call.MateWithMove(call.context.m_notedMoves.PatternMate());
    for (int i = start; i < call.cursor; ++i)
        if (IsPushOriginLostToFreePawn(b, call.moves[i]))
            return call.Written();
    // The pushes move to savedPushes and the cursor goes back, so the next rule starts from a
    // clean list. WalkTheKing picks them up again through IsPushShortcutOpen or AppendSavedPushes.
    call.savedPushes.AppendAll(call.moves + start, call.cursor - start);
    call.cursor = start;
    return std::nullopt;
}

} // namespace

// The pawn-path test lives beside the Sea snake rules: it reads the search
// context's ignored attackers, which the board layer does not see.
bool IsWhitePawnPathContested(const TChessboard& board, int file, int rank, int ignoredSquare)
{
    // The board has to carry a search context, since the pointer is followed without a test.
    const TSquareList65& ignored = board.m_pSearchContext->m_seaSnakeState.SeaSnakeIgnoredAttackers();
    for (int r = rank + 1; r <= kLastRank; ++r) {
        const int sq = MakeSquare(file, r);
        // A black man directly ahead of the pawn is tolerated, since DoAttackersOfArrivalPass asks
        // about pawns that face one. For a pawn on 28 a black man on 36 passes and one on 44 does
        // not, but attacks are tested on both squares.
        if (r > rank + 1 && IsBlackPiece(board.m_aBoard[sq]))
            return true;
        BYTE attackers[kAttackerRoom];
        const BYTE n = ListCountedBlackAttackers(board, sq, attackers);
        for (BYTE i = 0; i < n; ++i)
            if (!ignored.Contains(attackers[i]) && attackers[i] != ignoredSquare)
                return true;
    }
    return false;
}

TCandidateAnswer ApplyPromotionFieldRule(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const TSeaSnakeDescriptor& d = call.snake;
    const BYTE f2 = d.m_ucPendulumSquare2, f1 = d.m_ucPendulumSquare1;
    // The rule stays out when neither field is on the eighth rank, when the white king is in
    // check, or when the pendulum piece still stands on one of its fields.
    if ((!IsOnEighthRank(f1) && !IsOnEighthRank(f2)) || b.m_chWhiteKingChecker != NO_CHECKER ||
        (f2 < 64 && b.m_aBoard[f2] == d.m_ucPendulumPiece) || (f1 < 64 && b.m_aBoard[f1] == d.m_ucPendulumPiece))
        return std::nullopt;
    const int start = call.cursor;
    // Field 2 goes first, so its promotion precedes that of field 1 in the list.
    for (const BYTE field : {f2, f1})
        if (AddPromotionOntoField(call, field))
            SwitchSeaSnakeOffForNode(b);
    if (call.cursor == start)
        return std::nullopt;
    // When Black has just promoted, the promotions found here are withdrawn and the node is left
    // to other rules, such as ApplyBlackPromotionRule.
    if (b.m_pParent != nullptr && IsPromotionMove(b.m_LastMove)) {
        call.cursor = start;
        return std::nullopt;
    }
    if (call.S != NO_SQUARE) {
        TMove arrivals[kMaxArrivalsOnSquare];
        call.AppendAll(arrivals, GenerateWhiteArrivalsOnSquare(b, call.S, arrivals));
    }
    SwitchSeaSnakeOffForNode(b);
    if (LookForQuickerMateDepth13(b))
        return TSeaSnakeCandidates{0, 1};
    return call.Written();
}

TCandidateAnswer ApplyFreePawnPairRule(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    // The null test has to come first because the last condition dereferences call.P. The pair is
    // looked for on that board, before the black king made his move.
    if (call.P == nullptr || b.m_aBoard[b.m_LastMove.to] != BLACK_KING || !call.snake.m_bFreePawnPair ||
        !HasFreePawnPairBesideBlackKing(*call.P))
        return std::nullopt;
    SwitchSeaSnakeOffForNode(b);
    call.AppendAllWhiteMoves();
    const TWhiteMoveOrder order = SortWhiteMoves(b, call.cursor, call.moves, false);
    // The full move list is sorted, but just the first nToTry moves are offered.
    return TSeaSnakeCandidates{static_cast<BYTE>(order.nToTry), static_cast<BYTE>(order.nTablebaseWins > 0 ? 1 : 0)};
}

// Once Black has promoted, this rule answers on every path: with a mate, with the king's capture
// alone, with what the list already holds if there is no allowance, or with the white moves to the
// promotion square.
TCandidateAnswer ApplyBlackPromotionRule(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const TMove& last = b.m_LastMove;
    if (!IsPromotionMove(last))
        return std::nullopt;
    if (FindMateAfterBlackPromotion(b))
        return call.MateWithMove(call.context.m_notedMoves.PatternMate());
    const int king = b.WhiteKingSquare();
    // The king takes the new piece if he stands next to it and no black man guards it; other
    // captures are then not generated.
    if (king >= 0 && KingDistance(king, last.to) == 1 && !b.IsSquareAttackedByBlack(SquareFile(last.to), SquareRank(last.to))) {
        call.Append(TMove{static_cast<BYTE>(king), last.to, 0, 0});
        return call.Written();
    }
    if (call.context.m_seaSnakeState.SeaSnakePromotionAllowance() == 0)
        return call.Written();
    call.AppendWhiteMovesToSquare(last.to);
    return call.Written();
}

TCandidateAnswer ApplyCapturesOnArrivalRule(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    if (!call.context.m_seaSnakeState.SeaSnakeArrivalTriggers().Contains(b.m_LastMove.from))
        return std::nullopt;
    const int start = call.cursor;
    call.AppendWhiteMovesToSquare(b.m_LastMove.to);
    // If nothing can take the man that arrived, the heuristic is switched off for the node and
    // White's full move list is returned.
    if (call.cursor == start) {
        SwitchSeaSnakeOffForNode(b);
        call.AppendAllWhiteMoves();
        return call.Written();
    }
    // This loop decides about recording the arrival and does not filter: every capture collected
    // above stays in the answer.
    for (int i = start; i < call.cursor; ++i) {
        bool stop = false;
        if (ShouldRecordArrivalCapture(call, call.moves[i], stop))
            RecordArrival(call, b.m_LastMove.to);
        if (stop)
            break;
    }
    return call.Written();
}

TCandidateAnswer ApplyWalkingPawnRules(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    if (call.context.m_seaSnakeState.SeaSnakePawnRoots().Count() == 0)
        return std::nullopt;
    BuildWalkingPawnSet(call);
    const TKingFieldSetRef set = call.FindFieldSet(b);
    // Both fields are written by TryWalkingPawnCapture and must be reset before the captures are
    // collected.
    call.bWalk = 1;
    call.flaggedCaptures = 0;
    const int start = call.cursor;
    if (TCandidateAnswer a = CollectWalkingPawnCaptures(call, set))
        return a;
    if (call.cursor > start) {
        if (FindMateInTwoByCheckingMove(b))
            return call.MateWithMove(call.context.m_notedMoves.PatternMate());
        // Sorting happens before pushes and king moves are added, so the pawn captures stay at the
        // head of the list.
        if (call.cursor - start >= 2)
            OrderWhitePawnCaptures(b, call.moves + start, static_cast<BYTE>(call.cursor - start));
        if (call.bWalk || call.flaggedCaptures > 0) {
            AppendWalkingPawnPushes(call, set);
            TMove king[kMaxMovesPerMan];
            call.AppendAll(king, b.GenerateWhiteKingMoves(b.m_byWhiteKingFile, b.m_byWhiteKingRank, king));
        }
        // Flagged captures do not settle the node on their own. One flagged capture with three
        // king moves gives 4 > 1 and is returned; two flagged captures with nothing else give 2 >
        // 2, which fails, so they are saved and WalkTheKing appends them later.
        if (call.cursor - start > call.flaggedCaptures) {
            // No pushes or king moves were added above in this case, so the king's captures
            // complete the list without repeating any.
            if (!call.bWalk && call.flaggedCaptures == 0) {
                TMove king[kMaxMovesPerMan];
                call.AppendAll(king, b.GenerateWhiteKingCaptures(b.m_byWhiteKingFile, b.m_byWhiteKingRank, king));
            }
            return call.Written();
        }
        call.savedCaptures.AppendAll(call.moves + start, call.cursor - start);
        call.cursor = start;
    } else if (TCandidateAnswer a = ApplyPendulumCaptureRule(call)) {
        return a;
    }
    return ApplyPawnPushRule(call, set);
}

TCandidateAnswer ApplyFreeMenCaptureRule(TSeaSnakeCandidateCall& call)
{
    TChessboard& b = call.board;
    const BYTE S = call.S;
    // A check from a man on another square cannot be met by capturing on S, so the rule then
    // passes.
    if (S >= 64 || (b.m_chWhiteKingChecker != NO_CHECKER && b.m_chWhiteKingChecker != S))
        return std::nullopt;
    const TSquareList24 capturers = CollectPendulumManCapturers(b, S);
    if (capturers.Count() == 0)
        return std::nullopt;
    const int start = call.cursor;
    call.AppendWhiteMovesToSquare(S);
    TSquareList24 work;
    // A move stays if its man is among the capturers, and the king must also pass the Sea snake
    // test for the square he would enter. If nothing survives, the cursor is back at start and
    // other rules may try.
    call.KeepFrom(start, [&](const TMove& m) {
        return capturers.Contains(m.from) &&
               (b.m_aBoard[m.from] != WHITE_KING ||
                TestWhiteKingSquareForSeaSnake(b, SquareFile(S), SquareRank(S), call.snake, work));
    });
    if (call.cursor > start)
        return call.Written();
    return std::nullopt;
}
