// Black reply and rook-capture tests of the white-move pre-evaluation.
#include "engine/ordering/pretests/black_reply_predicates.h"

#include "board/attack_lists.h"
#include "board/make_move.h"
#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/white_threat_lists.h"
#include "engine/ordering/preevaluation/sweeping_rook_target.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// The man's own move to d: does Black keep it guarded there against the
// capture White has?
bool IsMovedManGuarded(TChessboard& after, int d)
{
    const int f = SquareFile(d), r = SquareRank(d);
    const int whiteKing = after.WhiteKingSquare();
    const bool bNextToWhiteKing = whiteKing >= 0 && KingDistance(whiteKing, d) <= 1;
    const signed char checker = after.m_chWhiteKingChecker;
    if (checker != NO_CHECKER && checker != d) {
        // Only White's king can take on d; the man counts as guarded when Black guards d, not when it leaves d free to the king.
        if (!bNextToWhiteKing)
            return false;
        // Lifting the white king opens the lines that run through its square, so a black rook or
        // bishop behind it is seen as guarding d.
        const TPieceLiftGuard lift(after, whiteKing);
        return after.IsSquareAttackedByBlack(f, r);
    }
    BYTE list[kMaxAttackListEntries];
    const int others = after.ListUnpinnedWhiteAttackersExceptKing(f, r, list);
    // Without a white capture there is nothing to guard against, and the answer is false even if
    // black men cover d.
    if (others == 0 && !bNextToWhiteKing)
        return false;
    if (after.ListUnpinnedBlackAttackersExceptKing(f, r, list) > 0)
        return true;
    const int blackKing = after.BlackKingSquare();
    // The black king can take back only if no second white man covers the square. A lone rook
    // attacking d gives 1 and the man is guarded; a rook together with the white king gives 2 and
    // it is not.
    return blackKing >= 0 && KingDistance(blackKing, d) <= 1 && others + (bNextToWhiteKing ? 1 : 0) < 2;
}

// A move of the man that moved last (on the reply's destination), after a
// white pass, would bring it to bear on the square.
bool CanMovedManThreatenSquare(const TChessboard& after, int destination, int square)
{
    // The pass gives Black the move again, so that the man's next moves can be generated. If the
    // pass cannot be made, the answer is no threat.
    TChessboard* passed = MakeWhitePassOnChildCopy(after);
    if (passed == nullptr || !IsBlackPiece(passed->m_aBoard[destination]))
        return false;
    TMove moves[kMaxMovesPerMan];
    return passed->GenerateBlackPieceMovesAttackingSquare(destination, square, moves) > 0;
}

// ---- The rook capture of a black pawn ----

int FirstListedWhiteRook(const TChessboard& p)
{
    // The rook returned is entry 0 of the list whenever the lists are valid; IsRookCaptureMating
    // relies on this when it rewrites that entry.
    if (p.m_bPieceSquaresValid)
        return p.m_nWhiteRooks > 0 && p.m_aWhiteRookSquares[0] < 64 ? p.m_aWhiteRookSquares[0] : -1;
    for (int s = 0; s < 64; ++s)
        if (p.m_aBoard[s] == WHITE_ROOK)
            return s;
    return -1;
}

int FindBlackPawnAfter(const TChessboard& p, int after, int skipped)
{
    for (int s = after + 1; s < 64; ++s)
        if (s != skipped && IsBlackPawnByte(p.m_aBoard[s]))
            return s;
    return -1;
}

// A black pawn on the third rank beside the pawn's file may run.
bool IsSidePawnDangerous(const TChessboard& p, int pawnFile, int side, int lowest)
{
    if (side < 0 || side > 7 || !IsBlackPawnByte(p.m_aBoard[MakeSquare(side, 2)]) ||
        IsWhitePiece(p.m_aBoard[MakeSquare(side, 1)]))
        return false;
    if (IsAttackedByBlack(p, MakeSquare(side, 2)))
        return true;
    // The caller has already ruled out other pawns below the third rank, so this finds a second
    // black pawn on that rank beyond the lowest. The rook's own target counts here as well: with
    // pawns on c3 (18) and d3 (19), the search after 18 finds 19.
    const int next = FindBlackPawnAfter(p, lowest, -1);
    return next >= 0 && next < 24;
}

// Pawn settles the question in favour of the capture; MateTest leaves it to IsRookCaptureMating.
enum class TQuickAnswer { Pawn, MateTest };

// The side-pawn and between-square tests: the pawn is a target at once, or
// the mate test decides.
TQuickAnswer ApplyQuickTests(const TChessboard& p, int pawn)
{
    const int lowest = FindBlackPawnAfter(p, -1, pawn);
    // Another black pawn on the first two ranks is close to promoting, so the rook may leave for
    // the capture only if that mates.
    if (lowest >= 0 && lowest < 16)
        return TQuickAnswer::MateTest;
    const int pf = SquareFile(pawn), pr = SquareRank(pawn);
    for (const int side : {pf - 1, pf + 1})
        if (IsSidePawnDangerous(p, pf, side, lowest))
            return TQuickAnswer::MateTest;
    const int kf = p.m_byBlackKingFile;
    if (kf > 7 || kf == pf)
        return TQuickAnswer::Pawn;
    const int step = kf > pf ? 1 : -1;
    int occupied = 0, man = -1;
    // Only the files between pawn and king are compared, on the pawn's rank, whatever rank the
    // king is on. For a pawn on d6 and a king on g8 these are e6 and f6; when both are empty, the
    // pawn is a target at once.
    for (int f = pf + step; f != kf; f += step)
        if (p.m_aBoard[MakeSquare(f, pr)] != PIECE_EMPTY) {
            ++occupied;
            man = MakeSquare(f, pr);
        }
    if (occupied == 0 || (occupied == 1 && IsBlackPiece(p.m_aBoard[man]) && !IsAttackedByBlack(p, man)))
        return TQuickAnswer::Pawn;
    return CanBlackCaptureOnFirstRankBesidePawn(p, pf) ? TQuickAnswer::MateTest : TQuickAnswer::Pawn;
}

// The rook on the pawn's square checks: Black has no way out.
bool IsRookCheckDecisive(TChessboard& p, int pawn)
{
    TChessboard* q = &p;
    // The escape test needs Black to move, so with White to move it runs on a child copy after a
    // pass.
    if (p.IsWhiteToMove()) {
        q = MakeWhitePassOnChildCopy(p);
        if (q == nullptr)
            return false;
    }
    const signed char checker = q->m_chBlackKingChecker;
    // The rook was set on the pawn's square by hand, so no move has recorded it as the checker.
    // The field is set for the escape test and then put back, since q may be the caller's own
    // position.
    q->m_chBlackKingChecker = static_cast<signed char>(pawn);
    const bool bEscapes = q->CanBlackEscapeCheck();
    q->m_chBlackKingChecker = checker;
    return !bEscapes;
}

// One of White's checks and threats with the rook on the pawn's square
// forces a mate that Black cannot break: a check after which every black
// reply allows a mate in one, or a quiet move threatening a pattern mate.
bool IsThreatUnanswerable(TChessboard& q, TMove threat)
{
    const int t = threat.to;
    // The cheapest refutation comes first: if Black can take the man on its arrival square without
    // allowing a mate in one, the move need not be played at all.
    if (CanBlackCaptureOnSquareWithoutMateInOne(q, SquareFile(t), SquareRank(t)))
        return false;
    TChessboard* after = PrepareChildSlot(q);
    if (!MakeWhiteMove(*after, threat) || !DoAllBlackMovesAllowMateInOne(*after) ||
        CanBlackMeetThreatOnSquare(*after, t))
        return false;
    // A checking move has already proved itself through the replies tested above. A quiet one must
    // in addition threaten a pattern mate if Black passes.
    if (after->m_chBlackKingChecker == NO_CHECKER && !HasPatternMateAfterBlackPass(*after))
        return false;
    return !CanBlackReplyCoverMatingSquare(*after, after->m_pSearchContext->m_notedMoves.PatternMate().to, t);
}

bool HasUnanswerableFollowUp(TChessboard& p)
{
    TChessboard* q = &p;
    // White needs the move to carry out a threat. The child slot is checked on q afterwards,
    // because a pass has already used one level.
    if (!p.IsWhiteToMove()) {
        q = MakeBlackPassOnChildCopy(p);
        if (q == nullptr)
            return false;
    }
    if (!HasChildSlot(*q))
        return false;
    TMove threats[kMaxMoves];
    const BYTE count = CollectWhiteChecksAndThreats(*q, 0, threats);
    for (BYTE i = 0; i < count; ++i)
        if (IsThreatUnanswerable(*q, threats[i]))
            return true;
    return false;
}

bool IsRookCaptureMating(TChessboard& p, int pawn)
{
    // Both continuations may pass for one side, which makes no sense while the side to move is in
    // check, and a checked white king may not allow the rook capture at all.
    if ((!p.IsWhiteToMove() && p.m_chBlackKingChecker != NO_CHECKER) || p.m_chWhiteKingChecker != NO_CHECKER)
        return false;
    const int rook = FirstListedWhiteRook(p);
    if (rook < 0 || p.m_pSearchContext == nullptr)
        return false;
    // The capture is made directly on the squares, without a move and without adjusting the
    // counts, so the full copy is what brings the position back. Every path after the edit must
    // reach that assignment.
    const TChessboard saved = p;
    p.m_aBoard[rook] = PIECE_EMPTY;
    p.m_aBoard[pawn] = WHITE_ROOK;
    if (p.m_bPieceSquaresValid)
        p.m_aWhiteRookSquares[0] = static_cast<BYTE>(pawn);
    const int king = p.BlackKingSquare();
    const bool bChecks = king >= 0 && AreOnFileOrRank(pawn, king) && IsPathClear(p.m_aBoard, pawn, king);
    const bool bMating = bChecks ? IsRookCheckDecisive(p, pawn) : HasUnanswerableFollowUp(p);
    p = saved;
    return bMating;
}

} // namespace

BYTE HasBlackNonPawnMove(TChessboard& board)
{
    if (board.IsWhiteToMove()) {
        // The pass hands the move to Black, so the call repeats once on the copy and then takes
        // the main path.
        TChessboard* passed = MakeWhitePassOnChildCopy(board);
        return passed == nullptr ? 0 : HasBlackNonPawnMove(*passed);
    }
    // A pass is recognised by equal from and to squares. If White was in check before it, the
    // checking man can be taken to have a move without generating any.
    const bool bAfterPass = board.m_LastMove.from == board.m_LastMove.to && board.m_pParent != nullptr;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (!IsBlackPiece(man) || PieceType(man) == TYPE_PAWN)
            continue;
        // The checker byte of a double check (64) is no square: both checkers then need a legal move.
        if (bAfterPass && board.m_pParent->m_chWhiteKingChecker == s)
            return 1;
        TMove moves[kMaxMovesPerMan];
        if (board.FilterLegalBlackMoves(moves, board.GenerateBlackPieceMoves(s, moves)) > 0)
            return 1;
    }
    return 0;
}

bool HasBlackReplyGuardingMan(TChessboard& board, int square)
{
    if (!HasChildSlot(board) || board.IsWhiteToMove() || square < 0 || square > 63)
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    // The callback answers true for a reply that leaves the man unguarded, so the walk stays
    // unrefuted only if no reply helps. The negation turns this into the existence of a guarding
    // reply.
    return !IsUnrefuted(ForEachBlackReply(board, replies, count, [square](TChessboard& after, TMove& reply) {
        // If the man itself moves, its old square no longer matters and it is judged where it
        // lands.
        if (reply.from == square)
            return !IsMovedManGuarded(after, reply.to);
        BYTE attacker = 0;
        return !after.FindUnpinnedBlackAttacker(SquareFile(square), SquareRank(square), &attacker);
    }));
}

bool HasSafeCaptureOfBlackPieceWithThreat(TChessboard& board)
{
    if (!HasChildSlot(board))
        return false;
    TMove moves[kMaxMoves];
    const BYTE n = GenerateAllWhiteMovesInOrder(board, moves);
    for (BYTE i = 0; i < n; ++i) {
        const int d = moves[i].to;
        const BYTE victim = board.m_aBoard[d];
        if (!IsBlackPiece(victim) || PieceType(victim) == TYPE_KING || PieceType(victim) == TYPE_PAWN)
            continue;
        TChessboard* after = PrepareChildSlot(board);
        TMove move = moves[i];
        if (!MakeWhiteMove(*after, move))
            continue;
        const int checker = after->m_chBlackKingChecker;
        const int k = after->BlackKingSquare();
        const bool bNextToKing = k >= 0 && KingDistance(k, d) <= 1;
        const int df = SquareFile(d), dr = SquareRank(d);
        // With no check, or with the capturing man giving it, Black may take back on d. The king
        // can do so only if White does not cover d, any other man only if it is not pinned.
        if (checker == NO_CHECKER || checker == d) {
            BYTE attacker = 0;
            if ((bNextToKing && !after->IsSquareAttackedByWhite(df, dr)) ||
                after->FindUnpinnedBlackAttackerExceptKing(df, dr, &attacker))
                continue;
        } else if (bNextToKing) {
            // In a discovered check only the king's capture on d is examined. It is lifted so that
            // white lines through its square still count as cover; the guard ends with this block,
            // before the mate test needs the king again.
            const TPieceLiftGuard lift(*after, k);
            if (!after->IsSquareAttackedByWhiteScanningLines(df, dr))
                continue;
        }
        // A check is threat enough, and testing it first means that Black is not made to pass
        // while in check.
        if (checker != NO_CHECKER || IsMateInOneAfterBlackPass(*after))
            return true;
    }
    return false;
}

bool HasPatternMateAfterBlackPass(TChessboard& board)
{
    if (!HasChildSlot(board))
        return false;
    TChessboard* node = PrepareChildSlot(board);
    // A black king already in check skips the pass, and the pattern search runs on the position as
    // it stands.
    if (node->m_chBlackKingChecker == NO_CHECKER && MakeBlackNullMoveInPlace(*node) == BLACK_MOVE_REFUSED)
        return false;
    return FindMateInOneByPattern(*node);
}

bool CanBlackReplyCoverMatingSquare(TChessboard& board, int matingSquare, int movedManSquare)
{
    if (!HasChildSlot(board) || board.IsWhiteToMove() || matingSquare < 0 || matingSquare > 63)
        return false;
    const int mf = SquareFile(matingSquare), mr = SquareRank(matingSquare);
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    for (int i = 0; i < count; ++i) {
        // Captures of the man that just moved are left out here; IsThreatUnanswerable judges them
        // separately before it calls this. A null reply is kept even if its square happens to
        // match.
        if (replies[i].to == movedManSquare && !replies[i].IsNull())
            continue;
        TChessboard* after = PrepareChildSlot(board);
        TMove reply = replies[i];
        const BYTE made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        // A reply that ends in a cut counts as an answer for Black without looking at the mating
        // square.
        if (IsMoveCutOff(made))
            return true;
        BYTE attacker = 0;
        // The king's own attack on the mating square does not count as cover. The second test
        // catches a reply that only prepares to attack it with the man just moved.
        if (after->FindUnpinnedBlackAttackerExceptKing(mf, mr, &attacker) ||
            CanMovedManThreatenSquare(*after, replies[i].to, matingSquare))
            return true;
    }
    return false;
}

BYTE FindBlackPawnForRookCaptureWithMate(TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return 0;
    const int file = SquareFile(square);
    int pawn = -1;
    // The search stops at the first man above the square, so a pawn hidden behind another man is
    // not found. Since it starts at least one rank up, the pawn's square is 8 or more and 0 can
    // mean that there is none.
    for (int r = SquareRank(square) + 1; r <= 6 && pawn < 0; ++r)
        if (board.m_aBoard[MakeSquare(file, r)] != PIECE_EMPTY)
            pawn = MakeSquare(file, r);
    if (pawn < 0 || !IsBlackPawnByte(board.m_aBoard[pawn]) || board.m_nWhiteRooks == 0 || IsAttackedByBlack(board, pawn))
        return 0;
    if (ApplyQuickTests(board, pawn) == TQuickAnswer::Pawn)
        return static_cast<BYTE>(pawn);
    return IsRookCaptureMating(board, pawn) ? static_cast<BYTE>(pawn) : 0;
}
