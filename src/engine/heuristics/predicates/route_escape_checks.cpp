// Route, attack and escape tests. Moves are tried on the position's next
// node; men lifted for a test are put back by scoped guards.
#include "engine/heuristics/predicates/route_escape_checks.h"

#include <cstdlib>

#include "board/attack_lists.h"
#include "board/pin_lines.h"
#include "board/move_list.h"
#include "board/movegen_partial.h"
#include "board/position_restore.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/probes/black_mobility_checks.h"
#include "engine/heuristics/predicates/route_filter_checks.h"
#include "engine/search/probes/capture_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

// Appends a move with order key 0 while the list has room.
void Append(TMove* out, BYTE& count, int from, int to, BYTE flags = 0)
{
    // Moves beyond the limit are dropped without notice, so a full list may be incomplete.
    if (count >= kMaxCountedMoves)
        return;
    TMove& move = out[count++];
    move.from = static_cast<BYTE>(from);
    move.to = static_cast<BYTE>(to);
    move.flags = flags;
    move.key = 0;
}

// The king is removed for the test because he would otherwise hide squares behind him from the
// checking line. With a rook on a1 checking the king on d1, e1 is attacked as well.
bool IsSquareAttackedByBlackWithWhiteKingLifted(const TChessboard& board, int square)
{
    return board.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(square), SquareRank(square), board.WhiteKingSquare());
}

// The white king steps to the second square when that is legal and Black then
// has no check White cannot answer by a capture.
bool IsKingStepOntoSquareSafe(TChessboard& board, int king, int square)
{
    // The cheap board tests come first; the step is only tried when a child slot exists, and
    // without one it is not reported as safe.
    if (IsSquareAttackedByBlackWithWhiteKingLifted(board, square) || IsWhitePiece(board.m_aBoard[square]) ||
        !HasChildSlot(board))
        return false;
    TChessboard* child = PrepareChildSlot(board);
    TMove step;
    step.from = static_cast<BYTE>(king);
    step.to = static_cast<BYTE>(square);
    return MakeWhiteMove(*child, step) && HasBlackUncapturableCheck(*child) == 0;
}

// The king moves that approach the second square from two steps away.
void AddKingApproaches(TChessboard& board, int king, int first, int second, TMove* out, BYTE& count)
{
    BYTE between[4];
    GetCommonNeighbourSquares(king, second, between);
    // Entry 0 of the array is the count and the squares follow from 1. A king on e1 heading for e3
    // has three such squares, d2, e2 and f2, which fill the four bytes.
    for (int j = 1; j <= between[0]; ++j) {
        const int square = between[j];
        if (IsWhitePiece(board.m_aBoard[square]) || IsSquareAttackedByBlackWithWhiteKingLifted(board, square))
            continue;
        // The king will have left his square and the man on the first square may be gone, so both
        // are lifted to let black lines through them reach the second square. The guards live
        // inside the loop body, so the board is whole again before the next square is tested.
        const TSquareLift liftFirst(board, first);
        const TSquareLift liftKing(board, king);
        const int blackKing = board.BlackKingSquare();
        // The attack test leaves out the black king, so his hold on the second square is checked
        // separately by distance.
        if (!board.IsSquareAttackedByBlackExceptKing(SquareFile(second), SquareRank(second)) &&
            (blackKing < 0 || KingDistance(blackKing, second) != 1))
            Append(out, count, king, square);
    }
}

// The captures of the checking man by the listed attackers whose jump or line
// from the checker's square reaches the second square.
void AddCapturesOfChecker(const TChessboard& board, int checker, int second, TMove* out, BYTE& count)
{
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = board.ListUnpinnedWhiteAttackersExceptKing(SquareFile(checker), SquareRank(checker), attackers);
    const int df = std::abs(SquareFile(checker) - SquareFile(second));
    const int dr = std::abs(SquareRank(checker) - SquareRank(second));
    // A product of 2 arises only from a 1 by 2 offset, which is a knight's jump. A checker on d5
    // and a second square on f6 give 2 * 1.
    const bool bJump = df * dr == 2;
    const bool bOpenLine = checker != second && AreAligned(checker, second) && IsPathClear(board.m_aBoard, checker, second);
    const bool bStraight = bOpenLine && AreOnFileOrRank(checker, second);
    const bool bDiagonal = bOpenLine && AreOnDiagonal(checker, second);
    // The geometry is measured from the checker's square because that is where the capturing man
    // will stand. A capture by a pawn is never added, as no branch accepts that type.
    for (BYTE i = 0; i < n; ++i) {
        const int from = attackers[i] & 63;
        const BYTE type = PieceType(board.m_aBoard[from]);
        const bool bReaches = (bJump && type == TYPE_KNIGHT) ||
                              (bStraight && (type == TYPE_ROOK || type == TYPE_QUEEN)) ||
                              (bDiagonal && (type == TYPE_BISHOP || type == TYPE_QUEEN));
        if (bReaches)
            Append(out, count, from, checker);
    }
}

// The checking reply onto the excluded move's target keeps Black going.
bool DoesCheckOnExcludedTargetEscape(TChessboard& reply)
{
    // The plies left choose the probe: with one or none the reply counts as an escape at once,
    // with exactly three the mate in one is tested, and at other depths the wider short-mate probe
    // runs.
    if (reply.m_shPliesLeft <= 1)
        return true;
    if (reply.m_shPliesLeft == 3)
        return HasBlackPieceMoveAvoidingMateInOne(reply);
    return HasBlackPieceMoveEscapingShortMate(reply);
}

// The step from the man's square to the target stays on the man's pin line,
// or the man is not pinned to the black king.
bool IsBlackStepAllowedByPin(const TChessboard& board, int from, int to)
{
    const int king = board.BlackKingSquare();
    // The king himself, a man off the king's lines and an unpinned man may go anywhere. The
    // alignment test comes before the pin test and spares it for men who cannot be pinned.
    if (king < 0 || king == from || !AreAligned(king, from) || !board.IsPinnedToBlackKing(SquareFile(from), SquareRank(from)))
        return true;
    // Equal steps from the king mean the man stays on the same side of him on the same line. With
    // the king on e8 and the pinned man on e5, e4 and e6 are allowed and d5 is not.
    return to != king && AreAligned(king, to) && LineStep(king, to) == LineStep(king, from);
}

// The king of the capturing side sees the double step's start square along a
// rank or a diagonal, and beyond it stands an enemy slider of that line.
bool DoesDoubleStepUncoverCheck(const TChessboard& board, int start, int king, BYTE rankMask, BYTE diagonalMask)
{
    if (king < 0 || king == start)
        return false;
    // The king's file is left out because a pawn stepping straight ahead stays on it and opens
    // nothing there.
    const bool bRank = SquareRank(king) == SquareRank(start);
    if (!(bRank || AreOnDiagonal(king, start)) || !IsPathClear(board.m_aBoard, king, start))
        return false;
    const int fileStep = Sign(SquareFile(start) - SquareFile(king));
    const int rankStep = Sign(SquareRank(start) - SquareRank(king));
    const BYTE mask = bRank ? rankMask : diagonalMask;
    // The walk begins one square past the start, so the pawn itself is never taken for the man
    // behind it. The first man met decides: he must carry all bits of the mask, and anyone else
    // shuts the line.
    for (int f = SquareFile(start) + fileStep, r = SquareRank(start) + rankStep; OnBoard(f, r); f += fileStep, r += rankStep) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (man != PIECE_EMPTY)
            return (man & mask) == mask;
    }
    return false;
}

} // namespace

// Moves are written in a fixed order: king to the first square, king to or towards the second,
// captures of the checker, then unmasking king steps. Nothing removes duplicates: with the king on
// e1, first e2 and second e3, the step to e2 can be listed twice.
BYTE GenerateWhiteRouteMovesOutOfCheck(TChessboard& board, int first, int second, TMove* out)
{
    const int king = board.WhiteKingSquare();
    if (king < 0 || first < 0 || first >= 64 || second < 0 || second >= 64)
        return 0;
    BYTE count = 0;
    if (KingDistance(king, first) == 1 && !IsSquareAttackedByBlackWithWhiteKingLifted(board, first))
        Append(out, count, king, first);
    // A king already on the second square or more than two steps from it adds nothing here.
    const int toSecond = KingDistance(king, second);
    if (toSecond == 1) {
        if (IsKingStepOntoSquareSafe(board, king, second))
            Append(out, count, king, second);
    } else if (toSecond == 2) {
        AddKingApproaches(board, king, first, second, out, count);
    }
    const int checker = board.m_chWhiteKingChecker;
    // Only a value from 0 to 63 names a single man who could be captured; other states skip this
    // part.
    if (checker >= 0 && checker < 64)
        AddCapturesOfChecker(board, checker, second, out, count);
    // The unmasking steps go into a buffer of their own because that lister writes from index 0;
    // Append then adds them behind the earlier moves and keeps to the limit.
    TMove steps[kMaxMoves];
    const BYTE n = ListWhiteKingMovesUnmaskingLine(board, SquareFile(second), SquareRank(second), steps);
    for (BYTE i = 0; i < n; ++i)
        Append(out, count, steps[i].from, steps[i].to, steps[i].flags);
    return count;
}

bool HasBlackReplyEscapingShortMateExcept(TChessboard& board, int excludedFrom, int excludedTo)
{
    // Without plies left White mates no more.
    if (!HasChildSlot(board))
        return true;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    for (int i = 0; i < count; ++i) {
        // Only from and to are compared, so if the excluded move is a promotion, every choice of
        // piece on that step is skipped.
        if (replies[i].from == excludedFrom && replies[i].to == excludedTo)
            continue;
        TChessboard* reply = PrepareChildSlot(board);
        TMove played = replies[i];
        // The outcome has three cases: a refused move is no reply at all, a cut-off counts as an
        // escape without any mate test, and anything else goes through the mate tests below.
        const BYTE made = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, played));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (IsMoveCutOff(made))
            return true;
        if (IsMateInOne(*reply))
            continue;
        // The order keeps the costly test for last: a reply that allows no mate in one and gives
        // no check is accepted at once, and only checking replies are examined for a mate in two.
        if (reply->m_chWhiteKingChecker == NO_CHECKER)
            return true;
        if (IsMateInTwoAfterReply(*reply))
            continue;
        // The excluded move was skipped above, so a match here means another man checking from the
        // same target square. He needs the extra test, while a check given elsewhere is already an
        // escape.
        if (replies[i].to != excludedTo || DoesCheckOnExcludedTargetEscape(*reply))
            return true;
    }
    // This is also the answer when Black has no reply left besides the excluded one.
    return false;
}

BYTE GenerateWhiteQueenPromotions(const TChessboard& board, TMove* out, int pawn)
{
    // Ranks count from 0, so 6 is the seventh. This also guarantees that the square ahead lies on
    // the board.
    if (pawn < 0 || pawn >= 64 || SquareRank(pawn) != 6 || board.m_aBoard[pawn] != WHITE_PAWN)
        return 0;
    const int checker = board.m_chWhiteKingChecker;
    const int king = board.WhiteKingSquare();
    BYTE count = 0;
    const int ahead = pawn + 8;
    // A push can answer a check only by stepping between king and checker, since it captures
    // nothing. One move cannot block a double check, so that case fails.
    const bool bPushAnswersCheck =
        checker == NO_CHECKER || (checker != DOUBLE_CHECK && king >= 0 && IsSquareBetween(ahead, king, checker));
    if (board.m_aBoard[ahead] == PIECE_EMPTY && bPushAnswersCheck && IsManFreeAlongLine(board, pawn, 0, 1))
        Append(out, count, pawn, ahead, TYPE_QUEEN);
    // In check a capture must take the checker itself: an occupied target cannot lie on an open
    // checking line, so capturing there would block nothing. The file test stops wrapping: for a
    // pawn on a7 (48), ahead is 56 and 56 - 1 would be h7.
    for (const int side : {-1, 1}) {
        const int file = SquareFile(pawn) + side;
        if (file < 0 || file > 7)
            continue;
        const int target = ahead + side;
        const BYTE man = board.m_aBoard[target];
        if (IsBlackPiece(man) && man != BLACK_KING && (checker == NO_CHECKER || checker == target) &&
            IsManFreeAlongLine(board, pawn, side, 1))
            Append(out, count, pawn, target, TYPE_QUEEN);
    }
    return count;
}

bool HasFreeSquareAroundBlackManPath(const TChessboard& board, int first, int second)
{
    if (first < 0 || first >= 64 || second < 0 || second >= 64 || first == second)
        return false;
    // This is the index offset of one king step towards the second square. From e4 (28) to e7 (52)
    // it is 8, so e5 is left out; from c1 to f4 it is 9, which leaves out d2.
    const int towardsSecond = Sign(SquareRank(second) - SquareRank(first)) * 8 + Sign(SquareFile(second) - SquareFile(first));
    const bool bFirstFree = AnyNeighbour(SquareFile(first), SquareRank(first), [&](int f, int r) {
        const int square = MakeSquare(f, r);
        return square != first + towardsSecond && !IsBlackPiece(board.m_aBoard[square]) &&
               IsBlackStepAllowedByPin(board, first, square);
    });
    if (bFirstFree)
        return true;
    const int backTowardsFirst = -Sign(SquareRank(second) - SquareRank(first)) * 8 - Sign(SquareFile(second) - SquareFile(first));
    // The pin is still judged from the first square, because the man stands there on the board
    // although the squares searched lie around the second. White's attacks are not considered, and
    // squares held by white men count as free.
    return AnyNeighbour(SquareFile(second), SquareRank(second), [&](int f, int r) {
        const int square = MakeSquare(f, r);
        return square != second + backTowardsFirst && !IsBlackPiece(board.m_aBoard[square]) &&
               IsBlackStepAllowedByPin(board, first, square);
    });
}

// The position must be the one before the double step, because the side to move is taken as the
// side making it and the other side as the capturing one.
BYTE ListEnPassantCapturers(const TChessboard& board, const TMove& doubleStep, BYTE* out)
{
    const int start = doubleStep.from, arrival = doubleStep.to;
    // Squares 16 apart are two ranks apart on one file, which tells the double step from a pawn's
    // other moves.
    if (start >= 64 || arrival >= 64 || std::abs(arrival - start) != 16)
        return 0;
    const bool bWhiteStep = board.IsWhiteToMove();
    const int king = bWhiteStep ? board.BlackKingSquare() : board.WhiteKingSquare();
    const bool bUncovers = bWhiteStep ? DoesDoubleStepUncoverCheck(board, start, king, 0x48, 0x44)
                                      : DoesDoubleStepUncoverCheck(board, start, king, 0x88, 0x84);
    if (bUncovers)
        return 0;
    BYTE count = 0;
    // After e2-e4 the arrival square is 28 and the candidates are d4 (27) and f4 (29). The file
    // test matters at the edge: beside a4 (24), index 23 would be h3.
    for (const int side : {-1, 1}) {
        const int file = SquareFile(arrival) + side;
        if (file < 0 || file > 7)
            continue;
        const BYTE man = board.m_aBoard[arrival + side];
        // Any black pawn, marked or not: a pawn barred from advancing still takes en passant.
        const bool bCapturer = bWhiteStep ? PieceType(man) == TYPE_PAWN && IsBlackPiece(man) : man == WHITE_PAWN;
        if (bCapturer)
            out[count++] = static_cast<BYTE>(arrival + side);
    }
    return count;
}
