/*
 * Judges who wins or keeps a man over the next move or two, in three kinds of question. Whether a
 * white man can win a black figure is read straight off the board, by walking its steps and
 * weighing the capture. Whether a check wins a black man, and whether a black man has a safe move,
 * are settled by playing moves on copies in the context's child slots. These two therefore need a
 * free slot below the position and answer false without one. The safe-move test is built for Black
 * to move; with White to move it is reached through a white pass or, in check, through White's
 * evasions.
 */
#include "engine/search/probes/piece_win_predicates.h"

#include "board/attacks.h"
#include "board/man_kinds.h"
#include "board/move_list.h"
#include "board/position_restore.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "board/capture_values.h"
#include "board/small_patterns.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// Neighbours of a square, file step outside, rank step inside.
constexpr int kKingNeighbourSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

// The white man on s may move in the direction (df, dr) as far as a pin to
// its own king goes: only a man on a line of its king, with the board going on
// behind it, moving across that line can be held.
bool IsFreeToMoveAlong(const TChessboard& b, int s, int df, int dr)
{
    const int king = b.WhiteKingSquare();
    if (king < 0 || king == s || !AreAligned(king, s))
        return true;
    const int kdf = Sign(SquareFile(s) - SquareFile(king)), kdr = Sign(SquareRank(s) - SquareRank(king));
    // With no square behind the man on this line, no pinning man can stand there: king e1 and man
    // h4 share a diagonal that ends at h4.
    if (!OnBoard(SquareFile(s) + kdf, SquareRank(s) + kdr))
        return true;
    // Moving along the line keeps the king covered, so a rook on e4 before a king on e1 may go up
    // or down the e-file even when pinned; only a step off the file needs the pin test.
    if ((df == kdf && dr == kdr) || (df == -kdf && dr == -kdr))
        return true;
    return !b.IsPinnedToWhiteKing(SquareFile(s), SquareRank(s));
}

// No unpinned black man but the king attacks the square, and the king is not next to it.
bool IsUndefendedByBlack(const TChessboard& b, int s)
{
    BYTE attacker = 0;
    const int king = b.BlackKingSquare();
    // A black king next to the square counts as a defender even if White covers it, so the test
    // errs towards "defended".
    return !b.FindUnpinnedBlackAttackerExceptKing(SquareFile(s), SquareRank(s), &attacker) &&
           (king < 0 || KingDistance(king, s) >= 2);
}

bool DoesCaptureWin(const TChessboard& b, int from, int target)
{
    // While this heuristic flag is set, captures by anything but a rook are not counted as wins.
    const BYTE mover = b.m_aBoard[from];
    if ((b.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) != 0 && PieceType(mover) != TYPE_ROOK)
        return false;
    // A cheaper man taking a dearer one wins even if it is retaken. An equal or downward trade,
    // such as rook takes rook, needs an undefended target.
    return PieceValue(mover) < PieceValue(b.m_aBoard[target]) || IsUndefendedByBlack(b, target);
}

bool CanWhiteKingWinFigure(const TChessboard& b, int s)
{
    // The king is lifted off first so that he does not shield the square he goes to: with a king
    // on d4 and a black rook on a4, e4 would otherwise look unattacked although the rook covers it
    // along the rank.
    const TChessboard lifted = CopyWithSquareEmptied(b, s);
    for (const auto& step : kKingNeighbourSteps) {
        const int f = SquareFile(s) + step[0], r = SquareRank(s) + step[1];
        if (OnBoard(f, r) && IsBlackOfficer(lifted.m_aBoard[MakeSquare(f, r)]) && !lifted.IsSquareAttackedByBlack(f, r))
            return true;
    }
    return false;
}

// No defence is looked at here, unlike for the other men: a pawn taking a figure counts as a win
// even if it is retaken. Only the pin to the white king can forbid it.
bool CanWhitePawnWinFigure(const TChessboard& b, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    if (r >= 7)
        return false;
    for (const int df : {-1, 1})
        if (OnBoard(f + df, r + 1) && IsBlackOfficer(b.m_aBoard[MakeSquare(f + df, r + 1)]) &&
            IsFreeToMoveAlong(b, s, df, 1))
            return true;
    return false;
}

template <int N>
bool CanSliderWinFigure(const TChessboard& b, int s, const int (&steps)[N][2])
{
    for (const auto& step : steps) {
        // The pin is tested for each direction, so a pinned slider can still win a figure standing
        // on the pin line.
        if (!IsFreeToMoveAlong(b, s, step[0], step[1]))
            continue;
        for (int f = SquareFile(s) + step[0], r = SquareRank(s) + step[1]; OnBoard(f, r); f += step[0], r += step[1]) {
            const int q = MakeSquare(f, r);
            if (b.m_aBoard[q] == PIECE_EMPTY)
                continue;
            if (IsBlackOfficer(b.m_aBoard[q]) && DoesCaptureWin(b, s, q))
                return true;
            // The first man met ends the ray whatever its colour, so a figure behind another man
            // is not counted.
            break;
        }
    }
    return false;
}

bool CanWhiteKnightWinFigure(const TChessboard& b, int s)
{
    for (const auto& jump : kKnightJumpSteps) {
        const int f = SquareFile(s) + jump[0], r = SquareRank(s) + jump[1];
        if (OnBoard(f, r) && IsBlackOfficer(b.m_aBoard[MakeSquare(f, r)]) && DoesCaptureWin(b, s, MakeSquare(f, r)))
            return true;
    }
    return false;
}

// White can no longer hold the black man on s after the reply.
bool DoesReplySaveMan(const TChessboard& afterCheck, const TChessboard& afterReply, const TMove& reply, int s)
{
    if (IsWhitePiece(afterCheck.m_aBoard[reply.to]))
        return true;
    // En passant takes a white pawn too (a marked pawn still takes this way).
    if (IsBlackPawnByte(afterCheck.m_aBoard[reply.from]) && SquareFile(reply.from) != SquareFile(reply.to) &&
        afterCheck.m_aBoard[reply.to] == PIECE_EMPTY)
        return true;
    // Moving away saves the man by this test only if Black covers its new square; merely leaving s
    // is not enough.
    if (reply.from == s && afterReply.IsSquareAttackedByBlack(SquareFile(reply.to), SquareRank(reply.to)))
        return true;
    if (afterReply.IsSquareAttackedByBlackExceptKing(SquareFile(s), SquareRank(s)))
        return true;
    // The king's guard is weaker than that of other men: it counts only when he stands next to s
    // and White no longer attacks s.
    const int king = afterReply.BlackKingSquare();
    return king >= 0 && KingDistance(king, s) == 1 && !afterReply.IsSquareAttackedByWhite(SquareFile(s), SquareRank(s));
}

} // namespace

bool CanWhitePieceWinBlackFigure(TChessboard& board, int square)
{
    if (square < 0 || square > 63)
        return false;
    // The whole byte is compared, so an empty square, a black man or any other code gives false.
    switch (board.m_aBoard[square]) {
    case WHITE_KING: return CanWhiteKingWinFigure(board, square);
    case WHITE_PAWN: return CanWhitePawnWinFigure(board, square);
    case WHITE_BISHOP: return CanSliderWinFigure(board, square, kDiagonalNeighbourSteps);
    case WHITE_ROOK: return CanSliderWinFigure(board, square, kStraightNeighbourSteps);
    case WHITE_QUEEN: return CanSliderWinFigure(board, square, kKingNeighbourSteps);
    case WHITE_KNIGHT: return CanWhiteKnightWinFigure(board, square);
    default: return false;
    }
}

// The move m must give check, which is not tested here: Black's answers are taken from the
// generator of moves out of check. The check wins the man if White attacks it afterwards, the
// checking man cannot be taken, and no reply saves the man.
bool DoesCheckWinBlackManOnSquare(TChessboard& position, int square, const TMove& m)
{
    if (!HasChildSlot(position) || square < 0 || square > 63)
        return false;
    TChessboard* afterCheck = PrepareChildSlot(position);
    TMove check = m;
    if (!MakeWhiteMove(*afterCheck, check))
        return false;
    const int sf = SquareFile(square), sr = SquareRank(square);
    if (!afterCheck->IsSquareAttackedByWhite(sf, sr))
        return false;
    const int tf = SquareFile(m.to), tr = SquareRank(m.to);
    const int king = afterCheck->BlackKingSquare();
    // A black man other than the king attacking the checker's square is enough to refuse, while
    // the king can take only if White does not cover that square.
    if (afterCheck->IsSquareAttackedByBlackExceptKing(tf, tr) ||
        (king >= 0 && KingDistance(king, m.to) == 1 && !afterCheck->IsSquareAttackedByWhite(tf, tr)))
        return false;
    if (!HasChildSlot(*afterCheck))
        return false; // the replies cannot be tried: no win is claimed without looking at them
    TMove replies[kMaxMoves];
    const BYTE count = afterCheck->GenerateBlackMovesOutOfCheck(replies);
    const TMove* list = replies;
    // The callback returns true for a reply that fails to save the man, so one saving reply makes
    // the result false. The index pairs each child with its own move in the list.
    return IsUnrefuted(ForEachBlackReply(*afterCheck, list, count, [&](TChessboard& afterReply, TMove&, int i) {
        return !DoesReplySaveMan(*afterCheck, afterReply, replies[i], square);
    }));
}

bool HasBlackManSafeMoveBlackToMove(TChessboard& position, int square, TPawnLoss pawns)
{
    if (!HasChildSlot(position) || square < 0 || square > 63 || !IsBlackPiece(position.m_aBoard[square]))
        return false;
    // An exempt pawn may be lost by its move, but that move must still not allow a mate in one or
    // leave a capturable queen.
    const bool bPawn = PieceType(position.m_aBoard[square]) == TYPE_PAWN && pawns == TPawnLoss::Exempt;
    TMove moves[kMaxMovesPerMan];
    const BYTE count = position.GenerateBlackPieceMoves(square, moves);
    // A move that stands and is not lost (a cut-off one saves the man as well).
    return !IsUnrefuted(ForEachBlackReply(position, moves, count, [bPawn](TChessboard& child) {
        return (!bPawn && (IsLastMovedPieceCapturable(child) || IsLastMovedBlackPieceEnPrise(child))) ||
               IsCapturableBlackQueenOnLastFromDiagonal(child) || IsMateInOne(child);
    }));
}

bool HasBlackManSafeMove(TChessboard& position, int square, TPawnLoss pawns)
{
    if (!position.IsWhiteToMove())
        return HasBlackManSafeMoveBlackToMove(position, square, pawns);
    // Out of check, White is made to pass so that Black's moves can be tried from the same
    // placement.
    if (position.m_chWhiteKingChecker == NO_CHECKER) {
        TChessboard* pass = MakeWhitePassOnChildCopy(position);
        return pass != nullptr && HasBlackManSafeMoveBlackToMove(*pass, square, pawns);
    }
    // In check White cannot pass, so each evasion is played instead, and the man must have a safe
    // move after all of them. An evasion landing on its square takes it.
    if (!HasChildSlot(position))
        return false;
    TMove evasions[kMaxMoves];
    const BYTE count = position.GenerateWhiteMovesOutOfCheck(evasions);
    // No evasion takes the man or leaves it without a safe move.
    return ForEachWhiteMove(position, evasions, count, [&](TChessboard& child, TMove& evasion) {
        return evasion.to == square || !HasBlackManSafeMoveBlackToMove(child, square, pawns);
    }) != TWhiteWalkOutcome::Found;
}
