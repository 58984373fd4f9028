// Promotion tests of White's pawns.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/black_attack_reach.h"
#include "board/black_exits.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/predicates/material_activity_checks.h"
#include "engine/ordering/pretests/white_promotion_predicates.h"

namespace {

// Judges white pawns close to promotion from the position itself. HasWhitePawnSafeToPromote
// measures the black king's distance and asks IsPromotionSquareHeld only when he stands next to
// the promotion square. DoesWhiteKingMoveFreeSeventhRankPawn needs the parent position: it filters
// the pawns beside the king through IsFreeableCandidate, then hands the promotion square to
// IsPromotionSquareFreed. One query lifts a man from the board while HasWhitePawnPromotingInTime
// runs; the others only read.
constexpr int kSeventhRank = 6;
constexpr int kEighthRank = 7;
// An attack-list entry holds the square in its low six bits and the pinned mark in bit 6: 124 is a
// pinned man on square 60. Mask with kSquareBits before using an entry as a square.
constexpr BYTE kPinnedMark = 64;
constexpr BYTE kSquareBits = 63;

bool IsGuardedByWhite(const TChessboard& b, int square) { return b.IsSquareAttackedByWhite(SquareFile(square), SquareRank(square)); }

// The weight of the way ahead of a pawn: squares Black holds 4, a white man 1, a black man 2.
int WayAheadWeight(const TChessboard& b, int pawn)
{
    const int bk = b.BlackKingSquare();
    int weight = 0;
    for (int s = pawn + 8; s < 64; s += 8) {
        const int f = SquareFile(s), r = SquareRank(s);
        // The black king is left out of the first test because he holds a square only while White
        // does not cover it. The 4 is added once per square and the man on it comes on top, so a
        // guarded black man makes 6.
        if (b.IsSquareAttackedByBlackExceptKing(f, r) || (bk >= 0 && KingDistance(s, bk) <= 1 && !b.IsSquareAttackedByWhite(f, r)))
            weight += 4;
        const BYTE man = b.m_aBoard[s];
        weight += IsWhitePiece(man) ? 1 : IsBlackPiece(man) ? 2 : 0;
    }
    return weight;
}

// With the black king next to the promotion square: the pawn is guarded and
// the square is covered twice, or once by a free man that is guarded itself.
bool IsPromotionSquareHeld(const TChessboard& b, int pawn, int promotion)
{
    if (!IsGuardedByWhite(b, pawn))
        return false;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = b.ListWhiteAttackersMarkPinned(SquareFile(promotion), SquareRank(promotion), attackers);
    if (n >= 2)
        return true;
    return n == 1 && (attackers[0] & kPinnedMark) == 0 && IsGuardedByWhite(b, attackers[0] & kSquareBits);
}

// A seventh-rank white pawn beside the king's file that may step ahead: the
// square ahead holds no white man and no black man stands on the eighth rank
// beside it (a capture is not counted).
bool IsFreeableCandidate(const TChessboard& b, int pawnFile, int kingFile)
{
    if (pawnFile < 0 || pawnFile > 7 || b.m_aBoard[MakeSquare(pawnFile, kSeventhRank)] != WHITE_PAWN ||
        IsWhitePiece(b.m_aBoard[MakeSquare(pawnFile, kEighthRank)]))
        return false;
    // The file on the pawn's other side: king on e (4) and pawn on f (5) give 6; king on b (1) and
    // pawn on a (0) give -1, which is skipped.
    const int beyond = 2 * pawnFile - kingFile;
    if (beyond >= 0 && beyond <= 7 && IsBlackPiece(b.m_aBoard[MakeSquare(beyond, kEighthRank)]))
        return false;
    return !IsBlackPiece(b.m_aBoard[MakeSquare(kingFile, kEighthRank)]);
}

bool IsPromotionSquareFreed(const TChessboard& b, int promotion)
{
    const int f = SquareFile(promotion), r = SquareRank(promotion);
    if (IsBlackPiece(b.m_aBoard[promotion]))
        return !b.IsSquareAttackedByBlack(f, r) && !CanBlackAttackSquareInOneMove(b, f, r);
    BYTE attackers[kMaxAttackListEntries];
    // No free attacker fails here just as two do; the next step needs exactly one to leave out.
    if (b.ListUnpinnedBlackAttackersWithXRays(f, r, attackers) != 1)
        return false;
    TMove moves[kMaxMoves];
    return ListBlackMovesAttackingSquareExcept(b, f, r, moves, attackers[0] & kSquareBits) == 0;
}

} // namespace

BYTE FindMostAdvancedWhitePawn(const TChessboard& board)
{
    if (board.m_nWhitePawns == 0)
        return NO_SQUARE;
    int pawns[64];
    int n = 0;
    for (int s = 0; s < 64; ++s)
        if (board.m_aBoard[s] == WHITE_PAWN)
            pawns[n++] = s;
    if (n == 0)
        return NO_SQUARE;
    const int last = pawns[n - 1];
    if (n == 1 || SquareRank(pawns[n - 2]) != SquareRank(last))
        return static_cast<BYTE>(last);
    int candidate = last;
    int weight = WayAheadWeight(board, last);
    for (int i = n - 2; i >= 0 && SquareRank(pawns[i]) == SquareRank(last); --i) {
        const int w = WayAheadWeight(board, pawns[i]);
        // Strictly less, because the walk goes down the files: with c6 and f6 weighing 4 each, f6
        // stays.
        if (w < weight) {
            candidate = pawns[i];
            weight = w;
        }
    }
    return static_cast<BYTE>(candidate);
}

bool HasWhitePawnSafeToPromote(const TChessboard& board)
{
    const int bk = board.BlackKingSquare();
    for (int f = 0; f < 8; ++f) {
        const int pawn = MakeSquare(f, kSeventhRank), promotion = MakeSquare(f, kEighthRank);
        if (board.m_aBoard[pawn] != WHITE_PAWN || board.m_aBoard[promotion] != PIECE_EMPTY)
            continue;
        const int d = bk >= 0 ? KingDistance(promotion, bk) : 8;
        if (d >= 3)
            return true;
        if (d == 1 && IsPromotionSquareHeld(board, pawn, promotion))
            return true;
        // A black king on g8 is two squares from both e8 and a pawn on e7, so the pawn needs no
        // guard. On e6 he is next to the pawn, and it does.
        if (d == 2 && (KingDistance(bk, pawn) >= 2 || IsGuardedByWhite(board, pawn)))
            return true;
    }
    return false;
}

bool HasWhitePawnPromotingInTimeWithoutMan(TChessboard& board, int square)
{
    if (square < 0 || square >= 64)
        return HasWhitePawnPromotingInTime(board);
    // Keep this a named local: the man has to stay off the board until the return value is
    // computed.
    const TPieceLiftGuard lift(board, square);
    return HasWhitePawnPromotingInTime(board);
}

bool DoesWhiteKingMoveFreeSeventhRankPawn(const TChessboard& board)
{
    const int wk = board.WhiteKingSquare();
    if (wk < 0 || SquareRank(wk) < kSeventhRank || board.m_pParent == nullptr)
        return false;
    const int before = board.m_pParent->WhiteKingSquare();
    const int kf = SquareFile(wk);
    for (const int pawnFile : {kf - 1, kf + 1}) {
        if (!IsFreeableCandidate(board, pawnFile, kf))
            continue;
        const int promotion = MakeSquare(pawnFile, kEighthRank);
        // A king that already touched the promotion square is passed over, and so is one that did
        // not move. Beside a pawn on e7, d6 to d7 passes with an old distance of 2 to e8; d8 to d7
        // fails with 1.
        if (before >= 0 && KingDistance(before, promotion) < 2)
            continue;
        if (IsPromotionSquareFreed(board, promotion))
            return true;
    }
    return false;
}
