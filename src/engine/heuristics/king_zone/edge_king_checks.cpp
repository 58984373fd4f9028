/*
 * Judges checks against the black king by how few ways Black has to answer them, and tests the
 * guard of a back-rank square. Candidate checks go through one of two filters, depending on
 * whether White is itself in check. Plain moves are judged on the current board, while moves whose
 * effect is harder to read there are made in a child slot and judged from Black's side. The
 * single-answer search builds on that list: it makes the one surviving check, then adds king
 * flights and interpositions. The flight squares travel through the search context, which parent
 * and child positions share.
 */
#include "engine/heuristics/king_zone/edge_king_checks.h"

#include "engine/heuristics/predicates/predicate_steps.h"
#include "board/attack_lists.h"
#include "board/attack_lists_marked.h"
#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "engine/heuristics/checks/discovered_checker.h"
#include "engine/heuristics/mate_patterns/sub_position_solver.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/probes/king_flight_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// Ranks count from 0, so 7 is rank 8 and 4 is rank 5.
constexpr int kEighthRank = 7;
constexpr int kFifthRank = 4;
// One past the last square, 63, so it cannot be mistaken for the square of a single checker.
constexpr int kDoubleCheck = 64;

// The black pawn on `square` has just double-stepped and a white pawn beside
// it can take it en passant without exposing its king.
bool CanWhiteTakeJustDoubleSteppedPawn(TChessboard& b, int square)
{
    // Any black pawn, marked or not: a marked pawn's double step can be taken en passant too.
    if (SquareRank(square) != kFifthRank || !IsBlackPawnByte(b.m_aBoard[square]) || !b.IsWhiteToMove() ||
        b.m_LastMove.to != square || b.m_LastMove.from != square + 16)
        return false;
    for (const int side : {-1, 1}) {
        const int f = SquareFile(square) + side;
        // The file test stops a wrap round the board edge: for a pawn on a5 (32), side -1 gives
        // 31, which is h4.
        if (f < 0 || f > 7 || b.m_aBoard[square + side] != WHITE_PAWN)
            continue;
        // The capturing pawn lands one rank above its victim: a pawn that went from e7 (52) to e5
        // (36) is taken by a pawn from 35 or 37 landing on e6 (44).
        const TMove capture{static_cast<BYTE>(square + side), static_cast<BYTE>(square + 8), 0, 0};
        if (!b.DoesWhiteEnPassantExposeKing(capture))
            return true;
    }
    return false;
}

// The black king can take on `square`: it stands next to it and White does
// not cover it.
bool CanBlackKingTakeOn(const TChessboard& s, int square)
{
    return IsNextTo(s.BlackKingSquare(), square) && !s.IsSquareAttackedByWhite(SquareFile(square), SquareRank(square));
}

bool IsPawnMoveOntoEmptySquare(const TChessboard& b, const TMove& m)
{
    // Holds for pushes and for en passant alike, since the en passant target is empty too; it must
    // be asked before the move is made.
    return b.m_aBoard[m.from] == WHITE_PAWN && b.m_aBoard[m.to] == PIECE_EMPTY;
}

bool IsWhiteCastling(const TChessboard& b, const TMove& m)
{
    return b.m_aBoard[m.from] == WHITE_KING && (m.to - m.from == 2 || m.from - m.to == 2);
}

// Black cannot remove the checking man(s) of the position after the move.
bool IsCheckUnanswerableByCapture(TChessboard& s, int to, int discovered)
{
    // Asked whichever man gives the check, because by taking the moved man the king may also step
    // off a discovered line.
    if (CanBlackKingTakeOn(s, to))
        return false;
    const int checker = s.m_chBlackKingChecker;
    // Against a double check no other black man can remove both checkers, so what remains is
    // whether the king can take the second one.
    if (checker == kDoubleCheck)
        return discovered < 0 || !CanBlackKingTakeOn(s, discovered);
    // A value off the board here means the move left no single checker to judge, so it does not
    // count as a check.
    if (checker < 0 || checker > 63 || CanBlackKingTakeOn(s, checker))
        return false;
    BYTE taker = 0;
    if (s.FindUnpinnedBlackAttackerExceptKing(SquareFile(checker), SquareRank(checker), &taker))
        return false;
    // An en passant capture lands behind the checking pawn, not on its square, so the attacker
    // look-up above does not cover it.
    return !CanBlackTakeEnPassant(s, checker);
}

// White not in check: the checking move's man cannot be taken.
bool IsUncapturableCheck(TChessboard& b, const TMove& m)
{
    const int discovered = FindDiscoveredWhiteChecker(b, m);
    // A direct check comes from the man on the target square, so one look at that square is
    // enough. After a discovery or castling another man may be the checker, and a pawn push can
    // allow en passant, so those moves are made first.
    if (discovered < 0 && !IsPawnMoveOntoEmptySquare(b, m) && !IsWhiteCastling(b, m)) {
        if (IsWhiteMoveBlockedByPin(b, m.from, m.to))
            return false;
        // The origin square is ignored because the mover has left it, which may open a line for a
        // black capturer.
        return !CanBlackCaptureOnSquareIgnoringSquare(b, SquareFile(m.to), SquareRank(m.to), m.from);
    }
    TChessboard* s = PrepareChildSlot(b);
    TMove move = m;
    return MakeWhiteMove(*s, move) && IsCheckUnanswerableByCapture(*s, m.to, discovered);
}

// The man on `to` checks the black king by its own move geometry.
bool DoesMovedManCheckBlackKing(const TChessboard& b, BYTE man, const TMove& m)
{
    const int king = b.BlackKingSquare(), to = m.to;
    const int df = SquareFile(king) - SquareFile(to), dr = SquareRank(king) - SquareRank(to);
    switch (PieceType(man)) {
    case TYPE_PAWN: return m.Promotion() == 0 && dr == 1 && (df == 1 || df == -1);
    // A product of 2 or -2 arises only from offsets of one and two: a knight on f6 against a king
    // on e8 has df -1 and dr 2.
    case TYPE_KNIGHT: return df * dr == 2 || df * dr == -2;
    case TYPE_BISHOP: return AreOnDiagonal(to, king) && IsPathClear(b.m_aBoard, to, king, m.from);
    case TYPE_ROOK: return AreOnFileOrRank(to, king) && IsPathClear(b.m_aBoard, to, king, m.from);
    case TYPE_QUEEN: return AreAligned(to, king) && IsPathClear(b.m_aBoard, to, king, m.from);
    default: return false;
    }
}

// White in check: the evasion checks with a man Black cannot take.
bool IsUncapturableCheckingEvasion(TChessboard& b, const TMove& m)
{
    const BYTE man = b.m_aBoard[m.from];
    // A pawn that changes file onto an empty square is capturing en passant. Two squares are
    // vacated at once, so discovery needs its own test.
    const bool bEnPassant = man == WHITE_PAWN && SquareFile(m.from) != SquareFile(m.to) && b.m_aBoard[m.to] == PIECE_EMPTY;
    const bool bDiscovers = bEnPassant ? b.DoesWhitePawnMoveDiscoverCheck(m) : FindDiscoveredWhiteChecker(b, m) >= 0;
    if (bDiscovers) {
        TChessboard* s = PrepareChildSlot(b);
        TMove move = m;
        return MakeWhiteMove(*s, move) && !CanBlackKingTakeOn(*s, m.to);
    }
    // A king gives no check itself, so its moves count only through the discovery handled above.
    if (PieceType(man) == TYPE_KING)
        return false;
    if (CanBlackCaptureOnSquareIgnoringSquare(b, SquareFile(m.to), SquareRank(m.to), m.from))
        return false;
    return DoesMovedManCheckBlackKing(b, man, m);
}

// The black men that can step onto the squares strictly between the checker
// and the king.
int CountInterposers(const TChessboard& b, int checker, int king)
{
    int count = 0;
    // Both squares must share a line, or the walk would not arrive at the king. From a8 (56) to e8
    // (60) the step is 1 and the squares visited are 57, 58 and 59; a neighbouring checker gives
    // none. A man able to reach two of them counts twice.
    const int step = LineStep(checker, king);
    for (int s = checker + step; s != king; s += step) {
        BYTE pairs[2 * kMaxAttackListEntries];
        count += b.ListUnpinnedBlackMoversToSquare(SquareFile(s), SquareRank(s), pairs);
    }
    return count;
}

bool IsSliderChecker(const TChessboard& b, int checker)
{
    const BYTE type = PieceType(b.m_aBoard[checker]);
    return type == TYPE_BISHOP || type == TYPE_ROOK || type == TYPE_QUEEN;
}

} // namespace

bool IsBackRankSquareFreeOfBlackGuard(TChessboard& board, int file)
{
    if (file < 0 || file > 7)
        return false;
    BYTE guards[kMaxMarkedAttackEntries];
    const BYTE n = board.ListUnpinnedBlackAttackersExceptKingWithXRays(file, kEighthRank, guards);
    if (n == 0)
        return true;
    // X-rays count, so with two rooks doubled on the file, taking the front one would still leave
    // the rear one guarding.
    if (n > 1)
        return false;
    const int c = guards[0] & 63;
    const int checker = board.m_chWhiteKingChecker;
    // While another man gives check, capturing the guard with anything but the king would leave
    // that check standing.
    if (checker != NO_CHECKER && checker != c)
        return predicatesteps::CanWhiteKingTakeSafely(board, c);
    if (predicatesteps::CanWhiteKingTakeSafely(board, c))
        return true;
    BYTE taker = 0;
    if (board.FindUnpinnedWhiteAttackerExceptKing(SquareFile(c), SquareRank(c), &taker))
        return true;
    return CanWhiteTakeJustDoubleSteppedPawn(board, c);
}

BYTE ListUncapturableChecksUpToTwo(TChessboard& board, TMove* out)
{
    TMove candidates[kMaxMoves];
    const bool bInCheck = board.m_chWhiteKingChecker != NO_CHECKER;
    // Moves out of check need not give check, so the filter for that case also tests whether the
    // black king is attacked.
    const BYTE count = bInCheck ? board.GenerateWhiteMovesOutOfCheck(candidates) : board.GenerateWhiteCheckingMoves(candidates);
    BYTE listed = 0;
    // Two entries are enough to tell a unique check from several, so the remaining candidates are
    // not examined.
    for (BYTE i = 0; i < count && listed < 2; ++i) {
        const bool bListed = bInCheck ? IsUncapturableCheckingEvasion(board, candidates[i]) : IsUncapturableCheck(board, candidates[i]);
        if (bListed)
            out[listed++] = candidates[i];
    }
    return listed;
}

bool FindCheckWithSingleAnswer(TChessboard& board, TMove& out)
{
    TMove checks[2];
    if (ListUncapturableChecksUpToTwo(board, checks) != 1)
        return false;
    TChessboard* after = PrepareChildSlot(board);
    TMove check = checks[0];
    if (!MakeWhiteMove(*after, check))
        return false;
    const int king = after->BlackKingSquare();
    if (king < 0)
        return false;
    // With the king lifted, a slider's line runs on through its square, so the square behind it is
    // not mistaken for a flight. The king must be back before the board is used further.
    after->m_aBoard[king] = PIECE_EMPTY;
    const BYTE flights = CollectBlackKingFlightSquares(*after);
    after->m_aBoard[king] = BLACK_KING;
    if (flights > 1)
        return false;
    // Looks at the position before the check: a sole flight onto a square where a white man stood
    // then disqualifies the check.
    if (flights == 1 && IsWhitePiece(board.m_aBoard[board.m_pSearchContext->m_blackKingFlights.Flight(0) & 63]))
        return false;
    int answers = flights;
    const int checker = after->m_chBlackKingChecker;
    // A double check (64) falls outside this range, rightly so, as one interposition cannot block
    // two checkers. Knights and pawns leave nothing to step between.
    if (checker >= 0 && checker < 64 && IsSliderChecker(*after, checker))
        answers += CountInterposers(*after, checker, king);
    // One flight with no interposer passes, as does no flight with one interposer; one of each
    // makes 2 and fails. Zero answers pass too, so a mating check is accepted.
    if (answers > 1)
        return false;
    out = checks[0];
    return true;
}

BYTE ListBlackInterpositions(const TChessboard& board, int checker, int king, TMove* out)
{
    static constexpr BYTE kPromotions[4] = {TYPE_QUEEN, TYPE_ROOK, TYPE_BISHOP, TYPE_KNIGHT};
    const int step = LineStep(checker, king);
    // Without a common line a zero step would keep the loop below from ending.
    if (step == 0)
        return 0;
    BYTE n = 0;
    for (int s = checker + step; s != king; s += step) {
        BYTE pairs[2 * kMaxAttackListEntries];
        const BYTE movers = board.ListUnpinnedBlackMoversToSquare(SquareFile(s), SquareRank(s), pairs);
        for (BYTE i = 0; i < movers; ++i) {
            const BYTE from = static_cast<BYTE>(MakeSquare(pairs[2 * i], pairs[2 * i + 1]));
            // One pawn can fill four entries: against a rook on a1 and a king on e1, a pawn on b2
            // stepping to b1 does. No bound is checked, so the caller's buffer must have room for
            // them all.
            if (IsBlackPawnByte(board.m_aBoard[from]) && SquareRank(s) == 0) { // a marked pawn promotes too
                for (const BYTE promotion : kPromotions)
                    out[n++] = TMove{from, static_cast<BYTE>(s), promotion, 0};
            } else {
                out[n++] = TMove{from, static_cast<BYTE>(s), 0, 0};
            }
        }
    }
    return n;
}

bool DoAllBlackRepliesAllowMateWithinTwo(TChessboard& board)
{
    return AreAllRepliesAnswered(board, [](TChessboard& after) {
        // One ply left has room just for White's mating move; with none left the reply counts as
        // unanswered.
        if (after.m_shPliesLeft <= 1)
            return after.m_shPliesLeft == 1 && IsMateInOne(after);
        // Three plies are what a mate in two takes: White's move, Black's reply and the mating
        // move.
        return IsMateInTwo(*MakeCappedCopy(after, 3));
    });
}
