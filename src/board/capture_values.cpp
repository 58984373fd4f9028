// Small exchange judgements without a search (members of TChessboard,
// declared in chessboard.h): a white officer en prise, the black man that just
// moved hanging, Black's best capture and promotion, and whether a promotion
// survives. A question about a position it may only read reads a square as
// empty instead of lifting its man.
#include <algorithm>

#include "board/attacks.h"
#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/capture_values.h"

namespace {

bool IsWhiteKingNextTo(const TChessboard& b, int square)
{
    const int k = b.WhiteKingSquare();
    // The negative test comes first, so a board without a white king answers false and
    // KingDistance never sees a negative square. The king standing on the square itself is
    // distance 0 and does not count as next to it.
    return k >= 0 && KingDistance(k, square) == 1;
}

// Attacker class against a white officer: 0 lower, 1 equal or higher.
bool IsEqualOrHigherClass(BYTE attacker, BYTE target)
{
    const BYTE a = PieceType(attacker);
    switch (PieceType(target)) {
    case TYPE_QUEEN: return a == TYPE_QUEEN;
    case TYPE_ROOK: return a == TYPE_ROOK || a == TYPE_QUEEN;
    // Bishop and knight count as one class here, so a knight attacking a bishop is an equal.
    // Against either of them that leaves the pawn as the lower attacker, since the caller deals
    // with the black king before it asks.
    default: return a == TYPE_BISHOP || a == TYPE_KNIGHT || a == TYPE_ROOK || a == TYPE_QUEEN;
    }
}

// One good attacker is enough. The black king wins the man if White does not attack the square, a
// lower class wins it even when it is defended, and an equal or higher class wins it only when no
// defence counts. Pinned black men are not in the list and so win nothing.
bool IsWonByBlack(const TChessboard& b, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = b.ListUnpinnedBlackAttackers(f, r, attackers);
    for (BYTE i = 0; i < n; ++i) {
        // The mask keeps the index within 0 to 63 whatever the higher bits of a list entry hold.
        const BYTE man = b.m_aBoard[attackers[i] & 63];
        if (man == BLACK_KING) {
            if (!b.IsSquareAttackedByWhite(f, r))
                return true;
        } else if (IsEqualOrHigherClass(man, b.m_aBoard[s])) {
            BYTE defenders[kMaxAttackListEntries];
            const BYTE d = b.ListUnpinnedWhiteAttackers(f, r, defenders);
            // A lone white king defends only against a single attacker. With two black attackers
            // the second one guards the square, so the king could not retake: n = 2 and d = 1 with
            // the king leaves the man undefended, while n = 1 leaves it defended.
            const bool defended = d > 1 || (d == 1 && (b.m_aBoard[defenders[0] & 63] != WHITE_KING || n < 2));
            if (!defended)
                return true;
        } else {
            return true;
        }
    }
    return false;
}

// The promotion of a pawn of the given colour onto its last rank: sound and
// the gain, or {0, 0}. The pawn is lifted for the attack questions.
template <bool bWhite>
void EvaluatePromotion(TChessboard& b, BYTE* out, int fromFile, int fromRank, int toFile, int toRank)
{
    out[0] = out[1] = 0;
    if (!OnBoard(fromFile, fromRank) || !OnBoard(toFile, toRank))
        return;
    const int from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    const signed char checker = bWhite ? b.m_chWhiteKingChecker : b.m_chBlackKingChecker;
    // While the own king is in check, only a promotion that takes the checker is rated. One that
    // would merely interpose keeps {0, 0}.
    if (checker != NO_CHECKER && checker != to)
        return;
    if (bWhite ? IsWhiteMoveBlockedByPin(b, from, to) : IsBlackMoveBlockedByPin(b, from, to))
        return;
    const BYTE pawn = b.m_aBoard[from];
    // With the pawn gone, lines through its old square are open: a white rook on e1 supports a
    // pawn going from e7 to e8. The pin test above has to run first, while the pawn still stands
    // on its square.
    b.m_aBoard[from] = PIECE_EMPTY;
    BYTE attacker = 0;
    const bool a = bWhite ? b.FindUnpinnedBlackAttackerExceptKing(toFile, toRank, &attacker)
                          : b.FindUnpinnedWhiteAttackerExceptKing(toFile, toRank, &attacker);
    const bool k = bWhite ? IsNextToBlackKing(b, to) : IsWhiteKingNextTo(b, to);
    const bool ownKingNext = bWhite ? IsWhiteKingNextTo(b, to) : IsNextToBlackKing(b, to);
    const bool guarded = bWhite ? b.IsSquareAttackedByWhite(toFile, toRank) : b.IsSquareAttackedByBlack(toFile, toRank);
    // The new man cannot be taken when no unpinned enemy man reaches it and the enemy king is
    // either not adjacent or kept off by a guard. That is worth the full 8.
    if (!a && !(k && !guarded)) {
        out[0] = 1;
        out[1] = 8;
    } else {
        BYTE defenders[kMaxAttackListEntries];
        const BYTE d = bWhite ? b.ListUnpinnedWhiteAttackersExceptKing(toFile, toRank, defenders)
                              : b.ListUnpinnedBlackAttackersExceptKing(toFile, toRank, defenders);
        const int attackerValue = a ? PieceValue(b.m_aBoard[attacker & 63]) : 0;
        // Exactly one kind of enemy taker, a man or the king. When a man takes and can be retaken,
        // the gain is its value less one for the pawn given up: an attacker worth 5 gives 4.
        if (a != k) {
            if (d > 0 || ownKingNext) {
                out[0] = 1;
                out[1] = static_cast<BYTE>(k ? 8 : attackerValue - 1);
            }
        } else if (d > 0) {
            int cheapest = 100;
            for (BYTE i = 0; i < d; ++i)
                cheapest = std::min(cheapest, PieceValue(b.m_aBoard[defenders[i] & 63]));
            // The retaking man is assumed lost in turn. An attacker worth 5 against a cheapest
            // defender worth 3 gives 5 - 3 - 1 = 1. The strict comparison keeps the result from
            // going below 0 before the cast to BYTE, and a difference of 1 is still sound with
            // gain 0.
            if (cheapest < attackerValue) {
                out[0] = 1;
                out[1] = static_cast<BYTE>(attackerValue - cheapest - 1);
            }
        }
    }
    // No return may be added between the lifting and this line, or the caller's board would lose
    // its pawn.
    b.m_aBoard[from] = pawn;
}

} // namespace

BYTE FindWhitePieceEnPrise(const TChessboard& board)
{
    struct TKind {
        BYTE piece;
        BYTE count;
    };
    const TKind kinds[] = {{WHITE_QUEEN, board.m_nWhiteQueens},
                           {WHITE_ROOK, board.m_nWhiteRooks},
                           {WHITE_BISHOP, board.m_nWhiteBishops},
                           {WHITE_KNIGHT, board.m_nWhiteKnights}};
    // The order of the table decides the answer: a queen that can be won is reported before a rook
    // on a lower square, and within a kind the lowest square comes first. The counts serve to skip
    // a scan of the board for a kind White no longer has.
    for (const TKind& kind : kinds) {
        if (kind.count == 0)
            continue;
        for (int s = 0; s < 64; ++s)
            if (board.m_aBoard[s] == kind.piece && IsWonByBlack(board, s))
                return static_cast<BYTE>(s);
    }
    return NO_SQUARE;
}

// Tells whether White can win the black man on the last move's target square. It looks first at
// what that man has just captured, then at cheaper attackers, and last at whether anything defends
// it. The king is left out, as it cannot be won.
bool IsLastMovedBlackPieceEnPrise(const TChessboard& board)
{
    const int s = board.m_LastMove.to;
    if (s >= 64)
        return false;
    const BYTE moved = board.m_aBoard[s];
    if (!IsBlackPiece(moved) || moved == BLACK_KING)
        return false;
    const int value = PieceValue(moved);
    if (board.m_pParent != nullptr && !board.m_LastMove.IsNull()) {
        // The parent position still shows what stood on the square before the move. A man worth 3
        // that took one worth 3 or more has already paid for itself. After an en passant capture
        // the square was empty in the parent, so the pawn taken is not counted.
        const BYTE captured = board.m_pParent->m_aBoard[s];
        if (IsWhitePiece(captured) && PieceValue(captured) >= value)
            return false;
    }
    const int f = SquareFile(s), r = SquareRank(s);
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = board.ListUnpinnedWhiteAttackers(f, r, attackers);
    if (n == 0)
        return false;
    // A cheaper attacker wins the man even when it is defended, so this comes before any look at
    // the defenders.
    for (BYTE i = 0; i < n; ++i)
        if (PieceValue(board.m_aBoard[attackers[i] & 63]) < value)
            return true;
    BYTE found = 0;
    if (n == 1) {
        // The black king can retake only when there is a single attacker, since a second one would
        // guard the square against it. With n of 2 or more its nearness is therefore ignored.
        if (IsNextToBlackKing(board, s))
            return false;
        // When the only attacker is the white king, a pinned black defender is enough, because a
        // king may not step onto a square that even a pinned man attacks. Against other attackers
        // the last line asks for an unpinned defender.
        if (board.m_aBoard[attackers[0] & 63] == WHITE_KING)
            return !board.FindBlackAttackerExceptKingMarkPinned(f, r, &found);
    }
    return !board.FindUnpinnedBlackAttackerExceptKing(f, r, &found);
}

BYTE GetCheapestWhiteAttackerCode(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return 0;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = board.ListUnpinnedWhiteAttackersExceptKing(file, rank, attackers);
    BYTE best = 0;
    for (BYTE i = 0; i < n; ++i) {
        const BYTE man = board.m_aBoard[attackers[i] & 63];
        // An empty choice is tested first, so PieceValue is not asked about byte 0. The strict
        // comparison keeps the first listed of equally cheap men.
        if (best == 0 || PieceValue(man) < PieceValue(best))
            best = man;
    }
    return best;
}

// Returns the full value of the best white man Black can take, without deducting what a recapture
// would cost: a defended man worth 3 counts 3 even if a queen has to take it. Without a black king
// the answer is 0. Black to move in check is handled apart, since then only king captures and
// captures of the checker are possible.
BYTE GetBestBlackCaptureValue(const TChessboard& board)
{
    const int k = board.BlackKingSquare();
    if (k < 0)
        return 0;
    const int kf = SquareFile(k), kr = SquareRank(k);
    const signed char checker = board.m_chBlackKingChecker;
    if (!board.IsWhiteToMove() && checker != NO_CHECKER) {
        int best = 0;
        // The king's own square reads as empty: it shadows no line behind it.
        AnyNeighbour(kf, kr, [&](int f, int r) {
            const BYTE man = board.m_aBoard[MakeSquare(f, r)];
            if (IsWhitePiece(man) && !board.IsSquareAttackedByWhiteWithSquareEmptied(f, r, k))
                best = std::max(best, PieceValue(man));
            return false;
        });
        // Against a double check only the king may move, so its own captures are the whole answer.
        // The range tests also keep any value that is not a square from being used as an index
        // below.
        if (checker == DOUBLE_CHECK || checker < 0 || checker >= 64)
            return static_cast<BYTE>(best);
        const BYTE checkerMan = board.m_aBoard[checker];
        const int checkerValue = PieceValue(checkerMan);
        // Capturing the checker could add no more than its own value, so the attacker searches are
        // skipped when the king already takes as much.
        if (best >= checkerValue)
            return static_cast<BYTE>(best);
        const int cf = SquareFile(checker), cr = SquareRank(checker);
        BYTE found = 0;
        if ((KingDistance(k, checker) == 1 && !board.IsSquareAttackedByWhite(cf, cr)) ||
            board.FindUnpinnedBlackAttackerExceptKing(cf, cr, &found))
            return static_cast<BYTE>(checkerValue);
        // A pawn that just double-stepped may be taken en passant.
        if (checkerMan == WHITE_PAWN && cr == 3 && board.m_LastMove.to == checker && board.m_LastMove.from == checker - 16) {
            for (int side : {-1, 1}) {
                const int pf = cf + side;
                // Wide pawn test: a marked pawn takes en passant too.
                if (!OnBoard(pf, cr) || !IsBlackPawnByte(board.m_aBoard[MakeSquare(pf, cr)]))
                    continue;
                // The capturing pawn lands behind the checker. After e2 to e4 (12 to 28), a black
                // pawn on d4 (27) goes to e3, which is 28 - 8 = 20. The exposure test is needed
                // because two pawns leave their squares at once and may open a line to the black
                // king.
                TMove ep{static_cast<BYTE>(MakeSquare(pf, cr)), static_cast<BYTE>(checker - 8), 0, 0};
                if (board.DoesBlackEnPassantExposeKing(ep) == 0)
                    return static_cast<BYTE>(checkerValue);
            }
        }
        return static_cast<BYTE>(best);
    }
    // A checker can still be set here only when White is to move, as the branch above returned for
    // Black.
    const bool inCheck = checker != NO_CHECKER;
    int best = 0;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        const BYTE type = PieceType(man);
        // Pawns are left out of this scan, so 0 can also mean that only pawns can be taken. In the
        // check branch above, pawns do count.
        if (!IsWhitePiece(man) || type == TYPE_KING || type == TYPE_PAWN)
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        bool counts;
        if (!inCheck || checker == s) {
            BYTE found = 0;
            counts = (KingDistance(k, s) == 1 && !board.IsSquareAttackedByWhite(f, r)) ||
                     board.FindUnpinnedBlackAttackerExceptKing(f, r, &found);
        } else {
            // With a check from another square, no other black man may capture this one; only the
            // king can, by stepping out of the check. Its own square is ignored in the attack test
            // so that it does not hide a slider's line behind it.
            counts = false;
            if (KingDistance(k, s) == 1)
                counts = !board.IsSquareAttackedByWhiteIgnoringSquare(f, r, k);
        }
        if (counts)
            best = std::max(best, PieceValue(man));
    }
    return static_cast<BYTE>(best);
}

// Takes the best result over the black pawns one step from promotion. A capture scores the man
// taken plus the rating of the new man, so taking a man worth 5 and staying out of reach gives 5 +
// 8 = 13. The board is not const because each rating lifts the pawn for a while.
BYTE GetBestBlackPromotionValue(TChessboard& board)
{
    int best = 0;
    for (int s = 8; s < 16; ++s) {
        // Every black pawn, marked or not: a marked one still promotes by a capture.
        if (!IsBlackPawnByte(board.m_aBoard[s]))
            continue;
        const int f = SquareFile(s);
        int pawnBest = 0;
        for (int side : {-1, 1}) {
            if (!OnBoard(f + side, 0) || !IsWhitePiece(board.m_aBoard[f + side]))
                continue;
            BYTE record[2];
            RateBlackPromotionSquare(board, record, f, 1, f + side, 0);
            if (record[0])
                pawnBest = std::max(pawnBest, PieceValue(board.m_aBoard[f + side]) + record[1]);
        }
        // A marked pawn takes but has no push: make-move refuses it.
        if (board.m_aBoard[s] == BLACK_PAWN && board.m_aBoard[f] == PIECE_EMPTY && pawnBest < 8) {
            BYTE record[2];
            RateBlackPromotionSquare(board, record, f, 1, f, 0);
            if (record[0])
                pawnBest = std::max(pawnBest, static_cast<int>(record[1]));
        }
        best = std::max(best, pawnBest);
    }
    return static_cast<BYTE>(best);
}

void EvaluateWhitePromotion(TChessboard& board, BYTE* out, int fromFile, int fromRank, int toFile, int toRank)
{
    EvaluatePromotion<true>(board, out, fromFile, fromRank, toFile, toRank);
}

namespace {

int CheapestListedValue(const TChessboard& b, const BYTE* squares, BYTE count)
{
    // An empty list gives 100, so callers have to check the count wherever that number would
    // mislead.
    int cheapest = 100;
    for (BYTE i = 0; i < count; ++i)
        cheapest = std::min(cheapest, PieceValue(b.m_aBoard[squares[i] & 63]));
    return cheapest;
}

// out = {keeps, value} with the black pawn already lifted from its square.
void RateLiftedBlackPromotion(TChessboard& b, BYTE* out, int toFile, int toRank)
{
    const int to = MakeSquare(toFile, toRank);
    BYTE attacker = 0;
    const bool c = b.FindUnpinnedWhiteAttackerExceptKing(toFile, toRank, &attacker);
    const bool k = IsWhiteKingNextTo(b, to);
    out[0] = 1;
    out[1] = 8;
    if (!c && !(k && !b.IsSquareAttackedByBlack(toFile, toRank)))
        return;
    BYTE defenders[kMaxAttackListEntries];
    const BYTE d = b.ListUnpinnedBlackAttackersExceptKing(toFile, toRank, defenders);
    out[0] = out[1] = 0;
    if (c != k) {
        if (d > 0 || IsNextToBlackKing(b, to)) {
            out[0] = 1;
            out[1] = static_cast<BYTE>(k ? 8 : PieceValue(b.m_aBoard[attacker & 63]) - 1);
        }
        return;
    }
    // The white king guards the square against the black king, so without another defender the new
    // man is simply lost and {0, 0} stands.
    if (d == 0)
        return;
    BYTE attackers[kMaxAttackListEntries];
    const BYTE n = b.ListUnpinnedWhiteAttackersExceptKing(toFile, toRank, attackers);
    // Both sides are measured by their cheapest man. With v = 5 and w = 3 the gain is 1; with v
    // and w equal, the promotion stays at {0, 0}.
    const int v = CheapestListedValue(b, attackers, n), w = CheapestListedValue(b, defenders, d);
    if (w < v) {
        out[0] = 1;
        out[1] = static_cast<BYTE>(v - w - 1);
    }
}

// The black pawn may move from (fromFile, fromRank) to (toFile, toRank) as far
// as a check from elsewhere and a pin allow.
bool IsBlackPromotionAllowed(const TChessboard& b, int fromFile, int fromRank, int toFile, int toRank)
{
    if (!OnBoard(fromFile, fromRank) || !OnBoard(toFile, toRank))
        return false;
    const int from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    if (b.m_chBlackKingChecker != NO_CHECKER && b.m_chBlackKingChecker != to)
        return false;
    return !IsBlackMoveBlockedByPin(b, from, to);
}

} // namespace

void RateBlackPromotionSquare(TChessboard& board, BYTE* out, int fromFile, int fromRank, int toFile, int toRank)
{
    out[0] = out[1] = 0;
    if (!IsBlackPromotionAllowed(board, fromFile, fromRank, toFile, toRank))
        return;
    // The guard needs its name: an unnamed temporary would end with this statement, before the
    // rating has run.
    const TPieceLiftGuard lift(board, MakeSquare(fromFile, fromRank));
    RateLiftedBlackPromotion(board, out, toFile, toRank);
}

// Stricter than RateBlackPromotionSquare, as no exchange is weighed: the result is {1, 8} or {0,
// 0}. Any unpinned white attacker besides the king rules the promotion out even if Black could
// retake, and an adjacent white king does so unless Black guards the square.
void EvaluateBlackPromotionSafety(TChessboard& board, BYTE* out, int fromFile, int fromRank, int toFile, int toRank)
{
    out[0] = out[1] = 0;
    if (!IsBlackPromotionAllowed(board, fromFile, fromRank, toFile, toRank))
        return;
    const int from = MakeSquare(fromFile, fromRank), to = MakeSquare(toFile, toRank);
    const BYTE pawn = board.m_aBoard[from];
    board.m_aBoard[from] = PIECE_EMPTY;
    BYTE attacker = 0;
    if (!board.FindUnpinnedWhiteAttackerExceptKing(toFile, toRank, &attacker)) {
        if (!IsWhiteKingNextTo(board, to) || board.IsSquareAttackedByBlack(toFile, toRank)) {
            out[0] = 1;
            out[1] = 8;
        }
    }
    board.m_aBoard[from] = pawn;
}


BYTE GetBestBlackPromotionGain(TChessboard& board)
{
    int best = 0;
    for (int s = 8; s < 16; ++s) {
        if (!IsBlackPiece(board.m_aBoard[s]) || PieceType(board.m_aBoard[s]) != TYPE_PAWN)
            continue;
        const int f = SquareFile(s);
        int pawnBest = 0;
        for (const int df : {-1, 1}) {
            const int tf = f + df;
            if (tf < 0 || tf > 7)
                continue;
            const BYTE target = board.m_aBoard[MakeSquare(tf, 0)];
            // The white king is never taken: a position where it could be is no position.
            if (!IsWhitePiece(target) || PieceType(target) == TYPE_KING)
                continue;
            BYTE record[2] = {0, 0};
            EvaluateBlackPromotionSafety(board, record, f, 1, tf, 0);
            if (record[0] == 1)
                pawnBest = std::max(pawnBest, 8 + PieceValue(target));
        }
        // A sound capture already scores at least 8, so the push, worth exactly 8, is tried only
        // when no capture was sound. A pawn carrying the no-push mark is left with its captures.
        if (pawnBest < 8 && board.m_aBoard[f] == PIECE_EMPTY && (board.m_aBoard[s] & BLACK_PAWN_NO_PUSH) == 0) {
            BYTE record[2] = {0, 0};
            EvaluateBlackPromotionSafety(board, record, f, 1, f, 0);
            if (record[0] == 1)
                pawnBest = 8;
        }
        best = std::max(best, pawnBest);
    }
    return static_cast<BYTE>(best);
}
