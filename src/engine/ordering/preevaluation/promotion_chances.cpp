// After a capture has thinned the board, the pre-evaluation asks once whether
// White still has a pawn that promotes at once or within two moves; when none
// has, kStatusNoPromotablePawn tells the node's subtree not to look for one.
#include <array>
#include <cstdlib>

#include "board/attacks.h"
#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/black_capture_test.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/black_attack_reach.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "board/pawn_races.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

// A gate on recent captures and thin material comes first, and the black king must have a move.
// The search then splits by side to move. With Black to move, the replies are played one by one
// and a forced promotion is asked for after each. With White to move, the seventh rank is tried
// first, then the sixth, or a wider test when White is in check. A promotion found leaves the node
// unmarked; otherwise the status is set, and the gate reads it so that the question is not asked
// again. Ranks count from 0 here.
constexpr int kSeventhRank = 6;
constexpr int kEighthRank = 7;
constexpr int kSixthRank = 5;

// The man the position's last move took, or PIECE_EMPTY.
BYTE ManTakenByLastMove(const TChessboard& p)
{
    // The taken man is read from the parent's board, where it still stands on the target square.
    // After an en passant capture that square was empty, so the answer is PIECE_EMPTY.
    return LastMoveCaptured(p) ? p.m_pParent->m_aBoard[p.m_LastMove.to] : static_cast<BYTE>(PIECE_EMPTY);
}

bool TookOfficerLately(const TChessboard& node)
{
    // Looks at the last two plies, so the parent must exist; the caller has tested that before it
    // asks.
    return IsOfficer(ManTakenByLastMove(node)) || IsOfficer(ManTakenByLastMove(*node.m_pParent));
}

// Thin boards after a capture, or an exchange of pieces that leaves no heavy ones.
bool IsPromotionChanceQuestionOpen(const TChessboard& node)
{
    if (HasStatus(node, kStatusNoPromotablePawn) || node.IsRoot() || node.m_pParent == nullptr)
        return false;
    // One of the last two plies must have been a capture, otherwise the material is no thinner
    // than when the question last made sense.
    if (!LastMoveCaptured(node) && !LastMoveCaptured(*node.m_pParent))
        return false;
    const int n = CountNonKingMen(node);
    if (n <= 5)
        return true;
    // From here on there are at least six men besides the kings. Ten still pass, since 10 + 2 is
    // 12, while eleven give 13 and fail.
    if (!TookOfficerLately(node) || n + 2 > 12)
        return false;
    if (n + 2 <= 7)
        return true;
    const bool bNoHeavy = node.m_nWhiteQueens + node.m_nWhiteRooks + node.m_nBlackQueens + node.m_nBlackRooks == 0;
    return bNoHeavy && node.m_nWhiteBishops + node.m_nWhiteKnights <= 2 &&
           node.m_nBlackBishops + node.m_nBlackKnights <= 2;
}

// A pinned pawn may still move along the line of its pin.
bool PassesPinTest(const TChessboard& node, int pawn, int target, bool bPinned)
{
    if (!bPinned)
        return true;
    // Cross product of the lines from the king to the pawn and to the target; equal products mean
    // one line. King e1 and pawn e7 give (0,6): the push to e8 is (0,7), 0 = 0, and passes, while
    // taking on d8 is (-1,7), 0 against -6, and fails.
    const int k = node.WhiteKingSquare();
    const int dx1 = SquareFile(pawn) - SquareFile(k), dy1 = SquareRank(pawn) - SquareRank(k);
    const int dx2 = SquareFile(target) - SquareFile(k), dy2 = SquareRank(target) - SquareRank(k);
    return dx1 * dy2 == dx2 * dy1;
}

bool IsPinnedPawn(const TChessboard& node, int pawn)
{
    return node.IsPinnedToWhiteKing(SquareFile(pawn), SquareRank(pawn));
}

// White in check: only taking a lone checker on the eighth rank diagonally in front promotes.
bool PromotesByTakingEighthRankChecker(TChessboard& node, int pawn)
{
    // A value outside 0 to 63 names no single checking square. A double check cannot be ended by
    // one pawn capture, so it fails here as well.
    const int c = node.m_chWhiteKingChecker;
    if (c < 0 || c >= 64 || SquareRank(c) != kEighthRank || std::abs(SquareFile(c) - SquareFile(pawn)) != 1)
        return false;
    // The pin has to be read while the pawn still stands on its square, before the guard lifts it.
    const bool bPinned = IsPinnedPawn(node, pawn);
    const TPieceLiftGuard lift(node, pawn);
    return !CanBlackTakeOnSquareOrEnPassant(node, c) && PassesPinTest(node, pawn, c, bPinned);
}

// A capture on the eighth rank that Black answers, but with too few men once
// the neighbouring seventh-rank pawn stops shielding the square.
bool PromotesByCaptureAgainstOneDefender(TChessboard& node, int target, int neighbour)
{
    // The caller's guard still holds its own pawn off the board, so this asks for a second pawn
    // that bears on the target. With pawns on f7 and d7 against a man on e8, one takes, a lone
    // defender retakes, and the other takes again and promotes.
    if (!CanWhitePawnCaptureOnSquare(node, SquareFile(target), SquareRank(target)))
        return false;
    BYTE attackers[16];
    if (neighbour >= 0 && node.m_aBoard[neighbour] == WHITE_PAWN) {
        const TPieceLiftGuard lift(node, neighbour);
        return node.ListUnpinnedBlackAttackersWithXRays(SquareFile(target), SquareRank(target), attackers) < 2;
    }
    return node.ListUnpinnedBlackAttackersWithXRays(SquareFile(target), SquareRank(target), attackers) < 2;
}

bool PromotesFromSeventh(TChessboard& node, int pawn)
{
    const int f = SquareFile(pawn);
    const bool bPinned = IsPinnedPawn(node, pawn);
    const TPieceLiftGuard lift(node, pawn);
    const int push = MakeSquare(f, kEighthRank);
    // The pawn is already lifted, so a black rook or queen behind it on the file counts as able to
    // take on the promotion square.
    if (node.m_aBoard[push] == PIECE_EMPTY && !CanBlackTakeOnSquareOrEnPassant(node, push) &&
        PassesPinTest(node, pawn, push, bPinned))
        return true;
    for (const int df : {-1, 1}) {
        if (f + df < 0 || f + df > 7)
            continue;
        const int target = MakeSquare(f + df, kEighthRank);
        if (!IsBlackPiece(node.m_aBoard[target]))
            continue;
        // When Black cannot retake, the pin alone decides, and the two-pawn test below is not
        // needed.
        if (!CanBlackTakeOnSquareOrEnPassant(node, target)) {
            if (PassesPinTest(node, pawn, target, bPinned))
                return true;
            continue;
        }
        // The neighbour stands on the far side of the target: for f7 taking on e8 it is d7. For b7
        // taking on a8 the file would be -1, so there is none.
        const int nf = f + 2 * df;
        const int neighbour = nf >= 0 && nf <= 7 ? MakeSquare(nf, kSeventhRank) : -1;
        if (PromotesByCaptureAgainstOneDefender(node, target, neighbour))
            return true;
    }
    return false;
}

bool FindPromotionFromSeventh(TChessboard& node, bool bInCheck)
{
    for (int pawn = MakeSquare(0, kSeventhRank); pawn <= MakeSquare(7, kSeventhRank); ++pawn) {
        if (node.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        // In check a plain push is not considered; the pawn has to remove the checker.
        if (bInCheck ? PromotesByTakingEighthRankChecker(node, pawn) : PromotesFromSeventh(node, pawn))
            return true;
    }
    return false;
}

bool IsWhiteAttacking(const TChessboard& node, int square)
{
    return node.IsSquareAttackedByWhite(SquareFile(square), SquareRank(square));
}

bool IsBlackAttacking(const TChessboard& node, int square)
{
    return node.IsSquareAttackedByBlack(SquareFile(square), SquareRank(square));
}

bool HasBlackDefenderExceptKing(const TChessboard& node, int square)
{
    BYTE attacker = 0;
    return node.FindBlackAttackerExceptKingMarkPinned(SquareFile(square), SquareRank(square), &attacker);
}

// The black king beside the promotion file: the pawn walks in under White's guard.
bool PromotesPastBlackKing(TChessboard& node, int pawn)
{
    const int f = SquareFile(pawn);
    const int bk = node.BlackKingSquare();
    if (bk < 0 || SquareRank(bk) != kEighthRank || std::abs(SquareFile(bk) - f) != 1)
        return false;
    const int step = MakeSquare(f, kSeventhRank);
    const int queen = MakeSquare(f, kEighthRank);
    const bool bPinned = IsPinnedPawn(node, pawn);
    const TPieceLiftGuard lift(node, pawn);
    // White must cover both squares so that the king beside them cannot take the pawn, and no
    // other black man may guard either. With the king on g8 and the pawn on h6, the squares are h7
    // and h8.
    return IsWhiteAttacking(node, step) && IsWhiteAttacking(node, queen) && PassesPinTest(node, pawn, step, bPinned) &&
           !HasBlackDefenderExceptKing(node, step) && !HasBlackDefenderExceptKing(node, queen);
}

// The promotion squares the pawn may aim at, in the order they are tried; -1 ends the list.
std::array<int, 3> PromotionCandidates(const TChessboard& node, int pawn)
{
    std::array<int, 3> out{-1, -1, -1};
    int n = 0;
    const int f = SquareFile(pawn);
    for (const int df : {-1, 1}) {
        if (f + df < 0 || f + df > 7)
            continue;
        // A capture on the seventh rank changes the file, so the candidate is the square above the
        // captured man. For a pawn on e6 and a black man on d7 with d8 empty, it is d8.
        if (IsBlackPiece(node.m_aBoard[MakeSquare(f + df, kSeventhRank)]) &&
            node.m_aBoard[MakeSquare(f + df, kEighthRank)] == PIECE_EMPTY)
            out[n++] = MakeSquare(f + df, kEighthRank);
    }
    if (node.m_aBoard[MakeSquare(f, kSeventhRank)] == PIECE_EMPTY && node.m_aBoard[MakeSquare(f, kEighthRank)] == PIECE_EMPTY)
        out[n++] = MakeSquare(f, kEighthRank);
    return out;
}

// The pawn steps to the seventh rank below c, and Black can neither guard c,
// reach it in one move, nor check.
bool ReachesUnguardedPromotionSquare(TChessboard& node, int pawn, int c)
{
    // The landing square follows from the candidate: d8 is 59, so the pawn goes to d7, 51. The
    // same step serves pushes and captures.
    const int below = c - 8;
    if (IsBlackAttacking(node, below))
        return false;
    TChessboard* child = PrepareChildSlot(node);
    if (child == nullptr)
        return false;
    TMove move{static_cast<BYTE>(pawn), static_cast<BYTE>(below), 0, 0};
    // The candidates were not tested for a pin; a move refused here just drops the candidate.
    if (!MakeWhiteMove(*child, move))
        return false;
    // These are asked in the position after the step, with Black to move. A check would take away
    // the tempo White needs for promoting.
    return !IsBlackAttacking(*child, c) && !CanBlackAttackSquareInOneMove(*child, SquareFile(c), SquareRank(c)) &&
           !HasBlackCheckingMove(*child);
}

bool FindPromotionFromSixth(TChessboard& node)
{
    // A pawn on the sixth rank needs two white moves to promote, and one ply leaves room for a
    // single one.
    if (node.m_shPliesLeft == 1)
        return false;
    for (int pawn = MakeSquare(0, kSixthRank); pawn <= MakeSquare(7, kSixthRank); ++pawn) {
        if (node.m_aBoard[pawn] != WHITE_PAWN)
            continue;
        if (PromotesPastBlackKing(node, pawn))
            return true;
        for (const int c : PromotionCandidates(node, pawn))
            if (c >= 0 && ReachesUnguardedPromotionSquare(node, pawn, c))
                return true;
    }
    return false;
}

// Black to move after a pass: White keeps a forced promotion after every legal reply.
bool KeepsPromotionAfterEveryReply(TChessboard& node)
{
    if (node.m_nWhitePawns == 0)
        return false;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(node, replies);
    bool bLegal = false;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(node);
        if (child == nullptr)
            return true; // no room to look: leave the question open
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, replies[i]));
        // A refused reply is not legal and must not count for or against the promotion.
        if (made == BLACK_MOVE_REFUSED)
            continue;
        // One reply that cuts off, or after which the promotion is no longer forced, is enough to
        // refute the chance.
        if (IsMoveCutOff(made) || !CanWhiteForcePawnPromotion(*child))
            return false;
        bLegal = true;
    }
    // With no legal reply at all this is false, so an empty loop does not pass for success.
    return bLegal;
}

bool HasPromotionChance(TChessboard& node)
{
    if (!node.IsWhiteToMove())
        return KeepsPromotionAfterEveryReply(node);
    const bool bInCheck = node.m_chWhiteKingChecker != NO_CHECKER;
    if (FindPromotionFromSeventh(node, bInCheck))
        return true;
    return bInCheck ? HasUnstoppableWhitePawnPromotion(node) : FindPromotionFromSixth(node);
}

} // namespace

bool CanBlackTakeOnSquareOrEnPassant(TChessboard& position, int square)
{
    const int bk = position.BlackKingSquare();
    const int file = SquareFile(square), rank = SquareRank(square);
    const bool bKingNext = bk >= 0 && KingDistance(bk, square) == 1;
    const signed char checker = position.m_chBlackKingChecker;
    // Black is in check from another man or from two, so just the king may take. Its own square is
    // ignored because it can hide the checker's line: with a rook on e1 and the king on e7, e8
    // looks free until the king steps there.
    if (checker != NO_CHECKER && checker != square)
        return bKingNext && !position.IsSquareAttackedByWhiteIgnoringSquare(file, rank, bk);
    // Here Black is not in check, or the checker stands on the square itself, so capturing it
    // answers the check.
    if (bKingNext && !position.IsSquareAttackedByWhite(file, rank))
        return true;
    BYTE attacker = 0;
    if (position.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker))
        return true;
    // A pawn that has just stepped two squares may be taken en passant.
    const TMove& last = position.m_LastMove;
    // The double step is recognised by 16 squares between start and target, as in e2 (12) to e4
    // (28); rank index 3 is the fourth rank.
    if (position.m_aBoard[square] != WHITE_PAWN || rank != 3 || last.to != square || last.from != square - 16 ||
        (position.m_shPliesLeft & 1) != 0)
        return false;
    for (const int df : {-1, 1}) {
        if (file + df < 0 || file + df > 7 || !IsBlackPawnByte(position.m_aBoard[square + df]))
            continue;
        const TMove ep{static_cast<BYTE>(square + df), static_cast<BYTE>(square - 8), 0, 0};
        // The capturing pawn lands behind the white one, on e3 (20) for a pawn on e4. Two pawns
        // leave the rank at once, so an exposed black king is tested separately.
        if (!position.DoesBlackEnPassantExposeKing(ep))
            return true;
    }
    return false;
}

void TestPromotionChancesAfterCapture(TChessboard& node)
{
    if (!IsPromotionChanceQuestionOpen(node))
        return;
    const int bk = node.BlackKingSquare();
    // Without a black king move the question stays open and the status is left as it was.
    if (bk < 0 || node.CanBlackKingMove(SquareFile(bk), SquareRank(bk)) == 0)
        return;
    if (!HasPromotionChance(node))
        SetStatus(node, kStatusNoPromotablePawn);
}
