// The pendulum-man tests of the Sea snake white node.
#include "engine/heuristics/sea_snake/pendulum_capture_checks.h"

#include "board/attack_lists.h"
#include "board/attack_scan.h"
#include "board/move_list.h"
#include "board/piece_history.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"

namespace {

// Judges Black's pendulum man and the white moves around it from the board, the Sea snake
// descriptor and the list of kept white men, the last two read from the search context. Captures
// of the man start in GenerateCapturesOfPendulumMan, which locates him, lets
// CollectPendulumManCapturers filter the attackers and then keeps just their generated moves. Pawn
// captures that give check are proved by play instead: capture, evasion and White's return are
// made one after another in child slots. The remaining tests are pure geometry with pins
// considered. A search context must be attached wherever the descriptor or the kept men are read.
bool HasRookBit(BYTE man) { return (man & TYPE_ROOK) != 0; }
bool HasBishopBit(BYTE man) { return (man & TYPE_BISHOP) != 0; }

// --- IsCaptureOfPendulumManAcceptable ---

// A white rook on the black king's file or rank with one black man between
// them that moves neither as a rook nor as a queen: the rook may take on that
// line only.
bool IsRookCaptureAlongKingLine(const TChessboard& b, int pendulum, int rook)
{
    const int bk = b.BlackKingSquare();
    if (b.m_aBoard[rook] != WHITE_ROOK || bk < 0 || !AreOnFileOrRank(rook, bk))
        return false;
    // Since exactly one man may stand between, a pendulum man on the king's side of the rook is
    // that man himself. With rook e1, king e8 and a lone black bishop on e4, taking on e4 passes.
    const int between = FindOnlyManBetween(b.m_aBoard, rook, bk);
    if (between < 0 || !IsBlackPiece(b.m_aBoard[between]) || HasRookBit(b.m_aBoard[between]))
        return false;
    // The capture must stay on the line shared with the king: the same rook on e1 taking on a1
    // would leave the e-file and is refused.
    const bool bFile = SquareFile(rook) == SquareFile(bk);
    return bFile ? SquareFile(pendulum) == SquareFile(rook) : SquareRank(pendulum) == SquareRank(rook);
}

// --- CanPendulumManCheckWhiteKing ---

// The pendulum man can reach the corner square and check the king from it.
bool DoesCornerCount(const TChessboard& b, int pendulum, int corner, int king)
{
    // A white man on the corner does not rule it out, because the pendulum man could capture
    // there; a black man blocks it.
    if (corner == pendulum || corner == king || IsBlackPiece(b.m_aBoard[corner]))
        return false;
    return IsPathClear(b.m_aBoard, pendulum, corner) && IsPathClear(b.m_aBoard, corner, king) &&
           !attackscan::IsPinnedOffLine<false>(b, pendulum, corner);
}

// The squares where a diagonal of the man meets a diagonal of the king (same
// square colour assumed), -1 for one off the board.
void DiagonalMeetingSquares(int man, int king, int (&squares)[2])
{
    // With difference d = file - rank and sum s = file + rank, the meeting square is file (d + s)
    // / 2, rank (s - d) / 2. Equal square colours make both sums even, so the halves are exact.
    // Man c1 (2,0) and king g1 (6,0): d 2 and s 6 give (4,2), which is e3; d 6 and s 2 give rank
    // -2, hence -1.
    const int mf = SquareFile(man), mr = SquareRank(man), kf = SquareFile(king), kr = SquareRank(king);
    const int pairs[2][2] = {{mf - mr, kf + kr}, {kf - kr, mf + mr}}; // difference of one, sum of the other
    for (int i = 0; i < 2; ++i) {
        const int f = (pairs[i][0] + pairs[i][1]) / 2, r = (pairs[i][1] - pairs[i][0]) / 2;
        squares[i] = OnBoard(f, r) ? MakeSquare(f, r) : -1;
    }
}

// On one line with the king: only a single white man stands between them.
bool IsCheckDiscoveredByWhiteMan(const TChessboard& b, int pendulum, int king)
{
    // A negative result covers a line without a single blocker, so two men in between fail.
    // Whether the white man is able to move away is not asked.
    const int between = FindOnlyManBetween(b.m_aBoard, king, pendulum);
    return between >= 0 && IsWhitePiece(b.m_aBoard[between]) && !attackscan::IsPinnedOffLine<false>(b, pendulum, king);
}

// --- AddCheckingPawnCapturesWithReturn ---

BYTE GenerateAllWhiteMoves(const TChessboard& b, TMove* out)
{
    // In check only the evasions count as White's moves, so the scan over all men is skipped.
    if (b.m_chWhiteKingChecker != NO_CHECKER)
        return b.GenerateWhiteMovesOutOfCheck(out);
    int count = 0;
    // The scan stops as soon as a further man's moves might overrun the buffer; men on higher
    // squares are then left out.
    for (int s = 0; s < 64 && count <= kMaxMoves - kMaxMovesPerMan; ++s)
        if (IsWhitePiece(b.m_aBoard[s]))
            count += b.GenerateWhitePieceMoves(s, out + count);
    return static_cast<BYTE>(count);
}

BYTE CountLegalBlackEvasions(const TChessboard& b, TMove* buffer)
{
    // The generator runs while the arguments are evaluated, so the buffer is filled before the
    // filter reduces it to the legal moves.
    return b.FilterLegalBlackMoves(buffer, b.GenerateBlackMovesOutOfCheck(buffer));
}

// After the black evasion, White takes back towards the capture's origin with
// check, and Black's only answer is to undo the evasion.
bool DoesReturnForceEvasionBack(const TChessboard& afterEvasion, const TMove& capture, const TMove& evasion)
{
    TChessboard* back = PrepareChildSlot(afterEvasion);
    // The return reverses the capture. If g1 took g7 and Black answered h7-h8, White plays g7-g1
    // and the sole legal answer must be h8-h7. The capturing man is still on g7 because the caller
    // has already ruled out capturing evasions.
    TMove ret{capture.to, capture.from, 0, 0};
    if (!MakeWhiteMove(*back, ret) || back->m_chBlackKingChecker == NO_CHECKER)
        return false;
    TMove answers[kMaxMoves];
    const BYTE n = CountLegalBlackEvasions(*back, answers);
    // No legal answer at all, which is mate, also yields false here; exactly one is required.
    return n == 1 && answers[0].from == evasion.to && answers[0].to == evasion.from;
}

// Every evasion of the check is a quiet one that White's return check undoes.
bool IsCheckingCaptureWithReturn(const TChessboard& b, const TMove& capture)
{
    TChessboard* after = PrepareChildSlot(b);
    TMove played = capture;
    if (!MakeWhiteMove(*after, played) || after->m_chBlackKingChecker == NO_CHECKER)
        return false;
    TMove evasions[kMaxMoves];
    const BYTE n = after->GenerateBlackMovesOutOfCheck(evasions);
    const TMove* list = evasions;
    return IsUnrefuted(ForEachBlackReply(*after, list, n, [&](TChessboard& answered, TMove&, int i) {
        // The target square is read from the position before the reply; in the answered one the
        // black man already stands on it. A capturing evasion fails the whole candidate without
        // trying the return.
        const bool bCaptures = after->m_aBoard[evasions[i].to] != PIECE_EMPTY;
        return !bCaptures && DoesReturnForceEvasionBack(answered, capture, evasions[i]);
    }));
}

} // namespace

bool IsCaptureOfPendulumManAcceptable(const TChessboard& board, int pendulum, int capturer)
{
    // Beside the black king the man is never an acceptable capture, whichever white man takes.
    const int bk = board.BlackKingSquare();
    if (bk >= 0 && KingDistance(pendulum, bk) == 1)
        return false;
    // A kept man skips the ordinary permission and can pass only by the rook line test at the end.
    // Other men come there too when pinned off the line; a white king facing a guarded square also
    // does, and fails since it is no rook.
    if (!board.m_pSearchContext->m_seaSnakeState.SeaSnakeKeptWhiteMen().Contains(static_cast<BYTE>(capturer))) {
        if (capturer == board.WhiteKingSquare()) {
            if (!board.IsSquareAttackedByBlack(SquareFile(pendulum), SquareRank(pendulum)))
                return true;
        } else if (!attackscan::IsPinnedOffLine<true>(board, capturer, pendulum)) {
            return true;
        }
    }
    return IsRookCaptureAlongKingLine(board, pendulum, capturer);
}

TSquareList24 CollectPendulumManCapturers(const TChessboard& board, int pendulum)
{
    BYTE attackers[kMaxAttackListEntries];
    // Marked attackers carry values of 64 and above, so the loop's range test drops them before
    // they could index the board.
    const BYTE n = board.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(pendulum), SquareRank(pendulum), attackers);
    TSquareList24 capturers;
    for (BYTE i = 0; i < n; ++i)
        if (attackers[i] < 64 && IsCaptureOfPendulumManAcceptable(board, pendulum, attackers[i]))
            capturers.AddUnique(attackers[i]);
    return capturers;
}

BYTE GenerateCapturesOfPendulumMan(const TChessboard& board, TMove* out)
{
    const TSeaSnakeDescriptor& d = SeaSnakeDescriptorOf(board);
    int pendulum = FindPendulumManSquare(board, d);
    if (pendulum == NO_SQUARE) {
        if (board.m_pParent == nullptr)
            return 0;
        // If the man is on neither field, the parent position tells whether Black's last move was
        // his. Having stood on c5 and moved c5-e3, he is looked for on e3; a last move by another
        // man gives no captures.
        const BYTE before = FindPendulumManSquare(*board.m_pParent, d);
        if (before == NO_SQUARE || before != board.m_LastMove.from)
            return 0;
        pendulum = board.m_LastMove.to;
    }
    // A check from another man has to be answered first, so captures are offered only out of check
    // or when the pendulum man himself is the checker.
    if (board.m_chWhiteKingChecker != NO_CHECKER && board.m_chWhiteKingChecker != pendulum)
        return 0;
    const TSquareList24 capturers = CollectPendulumManCapturers(board, pendulum);
    if (capturers.Count() == 0)
        return 0;
    // The piece lists may be used only while their valid flag is set; otherwise the board is
    // scanned.
    const BYTE moves = board.m_bPieceSquaresValid ? board.GenerateWhiteMovesToSquareFromPieceLists(out, pendulum)
                                                  : board.GenerateWhiteMovesToSquareByScan(out, pendulum);
    // Filtering in place works because the write index never passes the read index. Entries beyond
    // the returned count are leftovers.
    BYTE kept = 0;
    for (BYTE i = 0; i < moves; ++i)
        if (capturers.Contains(out[i].from))
            out[kept++] = out[i];
    return kept;
}

bool CanPendulumManCheckWhiteKing(const TChessboard& board, int pendulum)
{
    if (pendulum < 0 || pendulum >= 64)
        return false;
    const BYTE man = board.m_aBoard[pendulum];
    const int king = board.WhiteKingSquare();
    if ((!HasRookBit(man) && !HasBishopBit(man)) || king < 0)
        return false;
    // A man with the rook bit is decided entirely in this branch. Off the king's lines there are
    // two corners: for a rook on a5 and a king on e1 they are a1 and e5.
    if (HasRookBit(man)) {
        if (AreOnFileOrRank(pendulum, king))
            return IsCheckDiscoveredByWhiteMan(board, pendulum, king);
        return DoesCornerCount(board, pendulum, MakeSquare(SquareFile(pendulum), SquareRank(king)), king) ||
               DoesCornerCount(board, pendulum, MakeSquare(SquareFile(king), SquareRank(pendulum)), king);
    }
    // Besides ruling out a bishop that can never reach the king's colour, this guarantees the even
    // sums that DiagonalMeetingSquares halves.
    if (SquareColour(pendulum) != SquareColour(king))
        return false;
    if (AreOnDiagonal(pendulum, king))
        return IsCheckDiscoveredByWhiteMan(board, pendulum, king);
    int meetings[2];
    DiagonalMeetingSquares(pendulum, king, meetings);
    for (const int corner : meetings)
        if (corner >= 0 && DoesCornerCount(board, pendulum, corner, king))
            return true;
    return false;
}

BYTE AddCheckingPawnCapturesWithReturn(const TChessboard& board, BYTE count, TMove* moves)
{
    TMove all[kMaxMoves];
    const BYTE n = GenerateAllWhiteMoves(board, all);
    // Appending ends once the count reaches kMaxMoves - 1, so the last entry of a full-sized list
    // stays free.
    for (BYTE i = 0; i < n && count < kMaxMoves - 1; ++i) {
        const TMove& m = all[i];
        const BYTE mover = board.m_aBoard[m.from];
        if (mover == WHITE_KING || mover == WHITE_PAWN || !IsBlackPawnByte(board.m_aBoard[m.to]))
            continue;
        if (IsCheckingCaptureWithReturn(board, m))
            moves[count++] = m;
    }
    return count;
}

bool IsPendulumField1SafeWithoutPendulumMan(const TChessboard& board)
{
    const BYTE field1 = SeaSnakeDescriptorOf(board).m_ucPendulumSquare1;
    if (field1 >= 64)
        return false;
    const BYTE pendulum = FindPendulumManSquare(board, SeaSnakeDescriptorOf(board));
    // On field 1 the man does not attack his own square, and lifting him opens no line that ends
    // there, so the board can be asked as it is.
    if (pendulum == NO_SQUARE || pendulum == field1)
        return !board.IsSquareAttackedByBlack(SquareFile(field1), SquareRank(field1));
    // The man is taken off a copy. This removes his own attack but also opens lines for black men
    // behind him, whose attack on field 1 then counts.
    TChessboard lifted = board;
    lifted.PutPiece(pendulum, PIECE_EMPTY);
    return !lifted.IsSquareAttackedByBlack(SquareFile(field1), SquareRank(field1));
}

bool CanWhitePieceMoveTo(const TChessboard& board, int from, int to)
{
    if (from == to || IsWhitePiece(board.m_aBoard[to]))
        return false;
    const BYTE man = board.m_aBoard[from];
    bool bLine = false;
    switch (man) {
    case WHITE_BISHOP: bLine = AreOnDiagonal(from, to); break;
    case WHITE_ROOK: bLine = AreOnFileOrRank(from, to); break;
    case WHITE_QUEEN: bLine = AreAligned(from, to); break;
    case WHITE_KNIGHT: {
        const int df = SquareFile(to) - SquareFile(from), dr = SquareRank(to) - SquareRank(from);
        // Only steps of 1 and 2 give a squared length of 5. A pinned knight can never stay on the
        // pin line, so any pin refuses it, whereas the line pieces below may still slide along
        // theirs.
        const bool bJump = (df * df + dr * dr) == 5;
        return bJump && board.IsWhitePieceFrozenByPin(SquareFile(from), SquareRank(from)) == 0;
    }
    default: return false;
    }
    return bLine && IsPathClear(board.m_aBoard, from, to) && !attackscan::IsPinnedOffLine<true>(board, from, to);
}
