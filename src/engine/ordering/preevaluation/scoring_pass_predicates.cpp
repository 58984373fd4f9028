// Position tests of the scoring pass of the white-move pre-evaluation.
#include "engine/ordering/preevaluation/scoring_pass_predicates.h"

#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/capture_safety.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/pawn_races.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/nodes/black_move_trials.h"
#include "engine/ordering/preevaluation/safe_promotion_scan.h"
#include "engine/ordering/pretests/scoring_pass_services.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"

namespace {

// Answers yes-or-no questions about a position, some by geometry and attack queries, others by
// playing moves into the next ply slot and asking again there. The figure test runs cheap filters
// before it plays a capture. CanBlackWinManWithin and DoesEveryWhiteReplyLoseMan call each other,
// alternating sides until the plies run out. The road test compares the position with its parent,
// so it needs the parent link and the last move intact. An attack-list entry holds its square in
// the low six bits, and the two marks below sit above them.
constexpr BYTE kAttackPinnedMark = 64;
constexpr BYTE kAttackXRayMark = 128;

// Another white man standing diagonally behind the pawn's square covers it;
// the capture must then come from that man.
bool IsCaptureFromTheOnlyCover(const TChessboard& x, const TMove& m)
{
    // The squares to - 9 and to - 7 lie one rank lower, one file to the left and right. The file
    // tests stop the index from wrapping to the far edge. With white men on both squares the
    // answer is false, since the capture can come from only one of them.
    const int to = m.to, tf = SquareFile(to);
    if (tf > 0 && to >= 9 && IsWhitePiece(x.m_aBoard[to - 9]) && m.from != to - 9)
        return false;
    if (tf < 7 && to >= 7 && IsWhitePiece(x.m_aBoard[to - 7]) && m.from != to - 7)
        return false;
    return true;
}

// The black pawn diagonally in front of the figure defends it unless it is
// pinned to its king along a line other than its own capture line.
bool IsDefendingPawnPinned(const TChessboard& x, int pawn, int figure, int side)
{
    const int bk = x.BlackKingSquare();
    if (bk < 0 || !AreAligned(pawn, bk))
        return false;
    const int pf = SquareFile(pawn), pr = SquareRank(pawn);
    const bool bFileEdge = (side < 0 && pf == 0) || (side > 0 && pf == 7);
    const bool bRankEdge = pr == 0 || pr == 7;
    // A pinning piece must stand beyond the pawn on the line from the king. From an edge square
    // that line stays on the board only if it runs along the edge: with a pawn on a5 and the king
    // on c7 it ends at a5, while with the king on a8 it goes on to a1.
    if (bFileEdge || bRankEdge) {
        const bool bKingOnEdge = BlackKingEdgeDistance(x) == 0;
        const bool bSameEdge = (bFileEdge && SquareFile(bk) == pf) || (bRankEdge && SquareRank(bk) == pr);
        if (!bKingOnEdge || !bSameEdge)
            return false;
    }
    // With all three on one diagonal the pawn captures along the pin line and still shields its
    // king, as with figure d4, pawn e5, king g7. A king on d6 fails the test, because d4 and d6
    // share a file.
    if (AreOnDiagonal(pawn, figure) && AreOnDiagonal(pawn, bk) && AreOnDiagonal(figure, bk))
        return false;
    return x.IsPinnedToBlackKing(pf, pr);
}

bool IsFigureDefendedByPawn(const TChessboard& x, int figure)
{
    const int ff = SquareFile(figure), fr = SquareRank(figure);
    // A defending black pawn stands one rank above the figure. From rank index 6 upwards that
    // would be the last rank or off the board, where no black pawn can stand.
    if (fr >= 6 || x.m_nBlackPawns == 0)
        return false;
    for (const int side : {-1, 1}) {
        const int f = ff + side;
        if (f < 0 || f > 7)
            continue;
        const int pawn = MakeSquare(f, fr + 1);
        if (IsBlackPawnByte(x.m_aBoard[pawn]) && !IsDefendingPawnPinned(x, pawn, figure, side))
            return true;
    }
    return false;
}

// The capture of the figure from `attacker`, played on the next ply slot,
// keeps the pawn on `pawn` in White's grasp and Black cannot save it.
bool DoesFigureCaptureHoldPawn(TChessboard& x, int attacker, int figure, int pawn)
{
    TMove capture{static_cast<BYTE>(attacker), static_cast<BYTE>(figure), 0, 0};
    // A pawn that captures on the last rank has to promote, so the move is given a queen.
    if (x.m_aBoard[attacker] == WHITE_PAWN && SquareRank(figure) == 7)
        capture.flags = TYPE_QUEEN;
    TChessboard* q = PrepareChildSlot(x);
    if (!MakeWhiteMove(*q, capture))
        return false;
    const int qbk = q->BlackKingSquare();
    BYTE found = NO_SQUARE;
    // The pawn counts as held when the black king is more than three steps away, or when an
    // unpinned white man attacks it after the capture. Black's attempt to rescue it is asked only
    // then.
    const bool bHeld = (qbk >= 0 && KingDistance(pawn, qbk) > 3) ||
                       q->FindUnpinnedWhiteAttacker(SquareFile(pawn), SquareRank(pawn), &found) != 0;
    return bHeld && !CanBlackRescueManOnSquare(*q, pawn);
}

// Walks the pawn's file upwards from `from` in the position before the
// capture: every obstacle, and every single black guard, must be the
// captured man on t0. False when something else stops the pawn or nothing was freed.
bool IsRoadFreedBehind(const TChessboard& before, int from, int t0)
{
    bool bFreed = false;
    const int file = SquareFile(from);
    for (int rank = SquareRank(from) + 1; rank <= 7; ++rank) {
        const int t = MakeSquare(file, rank);
        const BYTE man = before.m_aBoard[t];
        // Accepts an obstacle only if it stood on the capture square, and records that the capture
        // removed something. Without that record a road that was open all along would count as
        // freed.
        const auto obstacle = [&](int sq) {
            if (sq != t0)
                return false;
            bFreed = true;
            return true;
        };
        if ((IsBlackPiece(man) || man == WHITE_PAWN) && !obstacle(t))
            return false;
        if (file > 0 && IsBlackPawnByte(before.m_aBoard[t - 1]) && !obstacle(t - 1))
            return false;
        if (file < 7 && IsBlackPawnByte(before.m_aBoard[t + 1]) && !obstacle(t + 1))
            return false;
        // A single guard is accepted only if it was the captured man. For a pawn on e5 and a
        // knight taken on e7, e6 and e8 must be unguarded and e7 itself sets bFreed, so the answer
        // is true.
        BYTE attackers[kMaxAttackListEntries];
        const BYTE n = before.ListUnpinnedBlackAttackers(file, rank, attackers);
        if (n > 1 || (n == 1 && (attackers[0] & 63) != t0))
            return false;
        if (n == 1)
            bFreed = true;
    }
    return bFreed;
}

// After the capture the pawn on t0 has a clear way up: nothing on it, no
// black pawn beside it, no square Black attacks.
bool IsRoadClearAhead(const TChessboard& x, int t0)
{
    const int file = SquareFile(t0);
    for (int rank = SquareRank(t0) + 1; rank <= 7; ++rank) {
        const int t = MakeSquare(file, rank);
        const BYTE man = x.m_aBoard[t];
        if (IsBlackPiece(man) || man == WHITE_PAWN)
            return false;
        // On the a-file, t - 1 would be the h-file square of the rank below, so only the right
        // neighbour is read. The h-file is shielded the same way by file < 7.
        if (file == 0) {
            if (IsBlackPawnByte(x.m_aBoard[t + 1]))
                return false;
        } else if (IsBlackPawnByte(x.m_aBoard[t - 1]) || (file < 7 && IsBlackPawnByte(x.m_aBoard[t + 1]))) {
            return false;
        }
        if (x.IsSquareAttackedByBlack(file, rank))
            return false;
    }
    return true;
}

// Tries the eight neighbours and asks for white attacks only on squares that pass the caller's
// filter. The king stays on the board during the query, unlike in
// CanBlackKingStepOffEdgeOrCapture. Without a black king the answer is false.
template <class Accept>
bool HasFreeNeighbourOfBlackKing(const TChessboard& x, Accept&& accept)
{
    static constexpr int kOffsets[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
    const int bk = x.BlackKingSquare();
    if (bk < 0)
        return false;
    for (const auto& d : kOffsets) {
        const int f = SquareFile(bk) + d[0], r = SquareRank(bk) + d[1];
        if (OnBoard(f, r) && accept(f, r) && !x.IsSquareAttackedByWhite(f, r))
            return true;
    }
    return false;
}

// White's replies to a black move all leave Black able to win the man
// (followed when it moves) within the plies left; no reply counts as such.
bool DoesEveryWhiteReplyLoseMan(TChessboard& afterBlack, int square, int plies)
{
    TMove replies[kMaxMoves];
    const BYTE count = GenerateAllWhiteMovesInOrder(afterBlack, replies);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* next = PrepareChildSlot(afterBlack);
        TMove reply = replies[i];
        if (!MakeWhiteMove(*next, reply))
            continue;
        // If the reply moved the man itself, the question follows it to its new square; otherwise
        // it stays with the old one.
        const int t = replies[i].from == square ? replies[i].to : square;
        if (!CanBlackWinManWithin(*next, t, plies))
            return false;
    }
    return true;
}

} // namespace

bool CanWinLoneBlackFigureInstead(TChessboard& x, const TMove& m)
{
    const int to = m.to, bk = x.BlackKingSquare();
    if (bk < 0 || KingDistance(to, bk) < 3 || BlackOfficers(x) != 1 || !IsCaptureFromTheOnlyCover(x, m))
        return false;
    int figure = -1;
    for (int s = 0; s < 64 && figure < 0; ++s)
        if (IsBlackOfficer(x.m_aBoard[s]))
            figure = s;
    if (figure < 0 || IsFigureDefendedByPawn(x, figure))
        return false;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = x.ListWhiteAttackersMarkPinnedWithXRays(SquareFile(figure), SquareRank(figure), attackers);
    // Beside its king the figure is protected by it, so the white king cannot take it and a sole
    // attacker would be recaptured. The count n includes marked entries, so a rook backed by an
    // x-ray piece behind it may still capture.
    const bool bNextToKing = KingDistance(figure, bk) <= 1;
    for (BYTE i = 0; i < n; ++i) {
        if ((attackers[i] & (kAttackPinnedMark | kAttackXRayMark)) != 0)
            continue;
        const int a = attackers[i] & 63;
        if (bNextToKing && (a == x.WhiteKingSquare() || n == 1))
            continue;
        if (DoesFigureCaptureHoldPawn(x, a, figure, to))
            return true;
    }
    return false;
}

bool DoesEveryBlackReplyAllowSeventhRankPromotion(TChessboard& x)
{
    // Each black reply is played out and scanned for a safe promotion pawn; a reply without one
    // settles the answer as false.
    return AreAllRepliesAnswered(x, [](TChessboard& reply) { return FindSafePromotionPawn(reply) != NO_SQUARE; });
}

bool DoesCaptureFreePawnRoad(const TChessboard& x)
{
    const TChessboard* before = x.m_pParent;
    if (before == nullptr)
        return false;
    const int t0 = x.m_LastMove.to;
    for (int c = 0; c < 64; ++c) {
        if (x.m_aBoard[c] != WHITE_PAWN)
            continue;
        // If the pawn on c made the capture, it stood on the origin square in the parent position,
        // so the walk there must start from that square.
        const int s = c == t0 ? x.m_LastMove.from : c;
        if (!IsRoadFreedBehind(*before, s, t0))
            continue;
        // A pawn that captured has changed files, so its new file needs its own test. After d5xe6
        // the walk on the d-file finds the black pawn on e6 beside d6 and counts it as freed; then
        // e7 and e8 must be clear too.
        if (c != t0 || IsRoadClearAhead(x, t0))
            return true;
    }
    return false;
}

bool CanBlackKingStepOffEdgeOrCapture(TChessboard& x)
{
    const int bk = x.BlackKingSquare();
    if (bk < 0)
        return false;
    const int kept = BlackKingEdgeDistance(x);
    // Lifting the king opens lines that pass through its square. With a rook on a8 checking a king
    // on e8, f8 then counts as covered, so the king cannot appear to escape along the line of the
    // check.
    const TPieceLiftGuard lift(x, bk);
    for (int dr = -1; dr <= 1; ++dr)
        for (int df = -1; df <= 1; ++df) {
            const int f = SquareFile(bk) + df, r = SquareRank(bk) + dr;
            if ((df == 0 && dr == 0) || !OnBoard(f, r) || x.IsSquareAttackedByWhiteScanningLines(f, r))
                continue;
            const BYTE man = x.m_aBoard[MakeSquare(f, r)];
            // The smaller of the two line distances is the square's distance from the edge. From
            // h8 (0), g7 gives 1 and succeeds, while g8 gives 0 and does not.
            if (man == PIECE_EMPTY && kept < std::min(kEdgeDistanceOfLine[f], kEdgeDistanceOfLine[r]))
                return true;
            if (IsWhitePiece(man))
                return true;
        }
    return false;
}

bool CanBlackWinManWithin(TChessboard& x, int square, int plies)
{
    const int file = SquareFile(square), rank = SquareRank(square);
    // The last ply is judged without playing a move. The king may take an unguarded neighbour even
    // when in check; another man counts only when Black is not in check and the man is not pinned.
    if (plies <= 1) {
        const int bk = x.BlackKingSquare();
        if (bk >= 0 && KingDistance(bk, square) == 1 && !x.IsSquareAttackedByWhite(file, rank))
            return true;
        BYTE attacker = NO_SQUARE;
        return x.m_chBlackKingChecker == NO_CHECKER && x.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
    }
    TMove moves[kMaxMoves + 1];
    const int count = GenerateBlackReplies(x, moves);
    // An immediate capture settles the question as soon as the move is not refused, without
    // looking at a recapture.
    for (int i = 0; i < count; ++i) {
        if (moves[i].to != square)
            continue;
        TChessboard* after = PrepareChildSlot(x);
        TMove played = moves[i];
        if (SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, played)) != BLACK_MOVE_REFUSED)
            return true;
    }
    // The callback returns false when every white reply loses the man, and one such black move
    // refutes the walk, hence the negation. With plies = 3 the nested question is asked with 1,
    // which ends the recursion.
    return !IsUnrefuted(ForEachBlackReply(x, moves, count, [&](TChessboard& after) {
        return !DoesEveryWhiteReplyLoseMan(after, square, plies - 2);
    }));
}

bool IsInFrontOfUncatchableWhitePawn(TChessboard& x, int file, int rank)
{
    for (int r = rank - 1; r >= 1; --r) {
        const BYTE man = x.m_aBoard[MakeSquare(file, r)];
        if (man == PIECE_EMPTY)
            continue;
        // The first man met decides, so a figure standing between the square and a white pawn
        // makes the answer false.
        return man == WHITE_PAWN && IsPassedWhitePawnOutsideKingSquare(x, file, r);
    }
    return false;
}

bool HasBlackKingFreeInnerSquare(const TChessboard& x)
{
    return HasFreeNeighbourOfBlackKing(x, [](int f, int r) { return f >= 1 && f <= 6 && r >= 1 && r <= 6; });
}

bool HasBlackKingFreeCentreSquare(const TChessboard& x)
{
    return HasFreeNeighbourOfBlackKing(x, [](int f, int r) { return kEdgeDistanceOfLine[f] >= 2 && kEdgeDistanceOfLine[r] >= 2; });
}

bool DoesPieceAttackSquareThrough(TChessboard& x, int target, int pieceSquare, int emptied)
{
    const BYTE saved = x.m_aBoard[emptied];
    // Only the board byte changes, not the piece counts or square lists, and it must be restored
    // before returning because the caller's position is used directly.
    x.m_aBoard[emptied] = PIECE_EMPTY;
    const bool bAttacks = DoesPieceAttackSquare(x, target, pieceSquare);
    x.m_aBoard[emptied] = saved;
    return bAttacks;
}
