// Pawn races and pawn mobility (members of TChessboard, declared in
// board/chessboard.h): whether a white pawn promotes before Black can stop
// it, whether other black men reach its path, which black pawns can still
// move and whether the black pawn that just moved threatens a white piece.
// They read the search context's blocking and set-aside lists.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "board/legality.h"
#include "board/square_geometry.h"
#include "board/special_heuristics.h"
#include "engine/search/search_context.h"

namespace {

// Black's queens, rooks, bishops and knights not held by the blocking list.
int FreeBlackOfficers(TChessboard& b)
{
    // Subtracts the figures still blocked, so a walled-in rook does not count as a defender in the
    // quick race tests of PromotesInTime.
    const int free = b.m_nBlackQueens - b.CountStillBlockedBlackQueens() + b.m_nBlackRooks - b.CountStillBlockedBlackRooks() +
                     b.m_nBlackBishops - b.CountStillBlockedBlackBishops() + b.m_nBlackKnights -
                     b.CountStillBlockedBlackKnights();
    return static_cast<signed char>(free);
}

int WhiteOfficers(const TChessboard& b) { return b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nWhiteBishops + b.m_nWhiteKnights; }

bool IsBlackKingAboveWithinOneFile(const TChessboard& b, int f, int r)
{
    // Strictly above: a king on the pawn's own rank does not count as standing in front of it.
    return b.m_byBlackKingRank > r && std::abs(b.m_byBlackKingFile - f) <= 1;
}

int SquareColour(int s) { return (SquareFile(s) + SquareRank(s)) & 1; }

// Runs from cheap tests to costly ones: promotion on the next move, then races against few free
// officers, then material screens, and last the case where black pawns stand in the way.
// officerLimit matters only for the race tests; the screens after them use the full piece counts,
// blocked figures included.
bool PromotesInTime(TChessboard& b, int square, int officerLimit)
{
    if (square < 0 || square >= 64 || b.m_aBoard[square] != WHITE_PAWN)
        return false;
    const int f = SquareFile(square), r = SquareRank(square);
    const int p = b.m_shPliesLeft;
    // Rank index 6 is one step from promotion. A pawn that fails here is not rejected but goes on
    // to the general tests.
    if (r == 6) {
        if (b.m_aBoard[square + 8] == PIECE_EMPTY && !b.IsSquareAttackedByBlack(f, 7))
            return true;
        for (int side : {-1, 1})
            if (OnBoard(f + side, 7) && IsBlackPiece(b.m_aBoard[MakeSquare(f + side, 7)]) &&
                !b.IsSquareAttackedByBlack(f + side, 7))
                return true;
    }
    const bool stoppable = b.HasBlackPawnInFrontBand(f, r);
    if (FreeBlackOfficers(b) <= officerLimit && !stoppable) {
        // The king is already behind the pawn, so only the move count matters: White has (p + 1) /
        // 2 moves in p plies when he begins. From rank index 4 the pawn needs 3 moves, so p = 5 is
        // enough and p = 4 is not. Either answer is final.
        if (b.m_byBlackKingRank < r)
            return 7 - r <= (p + 1) / 2;
        const int w = b.WhiteKingSquare();
        // The white king must be close, the more so the fewer plies are left. With p = 7 the bound
        // is 8 / 3 = 2, so he must stand next to the pawn; below p = 5 the bound is 1 and no king
        // can meet it.
        if (WhiteOfficers(b) > 0 && w >= 0 && KingDistance(w, square) < ((p + 1) & ~1) / 3) {
            // A black king in front halves White's allowance: with p = 7 it is 2 steps instead of
            // 4. Failing this test only leads on to the stricter ones below.
            const int allowance = IsBlackKingAboveWithinOneFile(b, f, r) ? (p + 1) / 4 : (p + 1) / 2;
            if (7 - r <= allowance)
                return true;
        }
    }
    if (b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackBishops > 0 || b.m_nBlackKnights > 1)
        return false;
    const int h = std::min((p + 1) / 2, 127);
    // Lowest rank index from which the pawn still counts, allowing one step for two white moves.
    // With p = 9, h is 5 and t is 5; a black king in front raises the demand to 6.
    const int t = std::max(7 - h / 2, 0);
    if (r < t + (IsBlackKingAboveWithinOneFile(b, f, r) ? 1 : 0))
        return false;
    if (!stoppable)
        return true;
    // Black pawns may interfere from here on, so White needs two officers, Black no figure at all
    // (the single knight let through above now fails) and the pawn two ranks more than t.
    if (WhiteOfficers(b) < 2 || b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackBishops + b.m_nBlackKnights > 0 || r < t + 2)
        return false;
    if (f >= 2 && f <= 5 && b.CountBlackPawnsInPawnPath(f, r) <= 1)
        return true;
    const int heavyOrKnights = b.m_nWhiteQueens + b.m_nWhiteRooks + b.m_nWhiteKnights;
    if (heavyOrKnights >= 2)
        return true;
    if (heavyOrKnights != 1 || b.m_nWhiteBishops == 0)
        return false;
    if (b.m_nWhiteBishops >= 2 && b.HasWhiteBishopsOnBothColours())
        return true;
    // The stored square is only a first guess: the loop condition checks it against the board and
    // scans when no bishop stands there. The bishop >= 64 test must come first, as it keeps the
    // board index in range.
    int bishop = b.m_bPieceSquaresValid ? b.m_aWhiteBishopSquares[0] : NO_SQUARE;
    for (int s = 0; s < 64 && (bishop >= 64 || b.m_aBoard[bishop] != WHITE_BISHOP); ++s)
        if (b.m_aBoard[s] == WHITE_BISHOP)
            bishop = s;
    if (bishop >= 64)
        return false;
    // A black pawn the bishop cannot touch blocks the way.
    for (int rr = r; rr < 8; ++rr)
        for (int ff = std::max(f - 1, 0); ff <= std::min(f + 1, 7); ++ff) {
            // For example, a bishop on c1 has colour 0 and a black pawn on e6 colour 1, so the
            // bishop can never attack that pawn.
            const int s = MakeSquare(ff, rr);
            if (b.m_aBoard[s] == BLACK_PAWN && SquareColour(s) != SquareColour(bishop))
                return false;
        }
    return true;
}

// The pawn on s may leave its square now under the pin rule.
bool CanBlackPawnMoveNow(const TChessboard& b, int s)
{
    const int f = SquareFile(s), r = SquareRank(s);
    // Must precede the push square, which would be negative on the lowest rank.
    if (r == 0)
        return false;
    const TSearchContext* ctx = b.m_pSearchContext;
    const bool seaSnake = (b.m_dwSpecialHeuristics & SH_SEASNAKE) != 0 && ctx != nullptr;
    const int push = s - 8;
    // Only the single step is tried, since a double step needs the same square empty. A push onto
    // a pendulum square does not count as mobility, but captures below are not limited in this
    // way.
    if (b.m_aBoard[push] == PIECE_EMPTY && !IsBlackMoveBlockedByPin(b, s, push) &&
        !(seaSnake && (ctx->m_aSeaSnakePendulumSquares[0] == push || ctx->m_aSeaSnakePendulumSquares[1] == push)))
        return true;
    for (int side : {-1, 1}) {
        if (!OnBoard(f + side, r - 1))
            continue;
        const int c = MakeSquare(f + side, r - 1);
        if (IsWhitePiece(b.m_aBoard[c]) && !IsBlackMoveBlockedByPin(b, s, c))
            return true;
    }
    return false;
}

bool IsWhiteOfficer(BYTE man)
{
    const BYTE t = PieceType(man);
    return IsWhitePiece(man) && (t == TYPE_BISHOP || t == TYPE_ROOK || t == TYPE_QUEEN || t == TYPE_KNIGHT);
}

} // namespace

bool TChessboard::CanWhitePawnPromoteInTime(int square) { return PromotesInTime(*this, square, 0); }

bool TChessboard::CanWhitePawnPromoteSoon(int square) { return PromotesInTime(*this, square, 1); }

bool TChessboard::CanOtherBlackManReachPawnPath(int file, int rank, int excludedSquare) const
{
    if (!OnBoard(file, rank))
        return false;
    const TSearchContext* ctx = m_pSearchContext;
    for (int i = rank + 1; i < 8; ++i) {
        const int s = MakeSquare(file, i);
        // A black man directly in front of the pawn is not counted for standing there; farther up
        // the file he settles the answer.
        if (i > rank + 1 && IsBlackPiece(m_aBoard[s]))
            return true;
        BYTE attackers[kMaxAttackListEntries];
        // When White covers the square the black king could not take there, so he is left out of
        // the attackers.
        const BYTE n = IsSquareAttackedByWhite(file, i) ? ListUnpinnedBlackAttackersExceptKing(file, i, attackers)
                                                        : ListUnpinnedBlackAttackers(file, i, attackers);
        for (BYTE k = 0; k < n; ++k) {
            // The low six bits hold the square; the mask drops any marks above them.
            const BYTE a = attackers[k] & 63;
            if (a != excludedSquare && (ctx == nullptr || !ctx->m_aSetAsideBlackMen.Contains(a)))
                return true;
        }
    }
    return false;
}

BYTE TChessboard::CountMobileBlackPawns(int excludedSquare) const
{
    BYTE count = 0;
    for (int s = 8; s < 64; ++s)
        if (s != excludedSquare && m_aBoard[s] == BLACK_PAWN && CanBlackPawnMoveNow(*this, s))
            ++count;
    return count;
}

bool TChessboard::DoesMovedBlackPawnThreatenWhitePiece() const
{
    const int t = m_LastMove.to;
    if (t >= 64 || m_aBoard[t] != BLACK_PAWN)
        return false;
    const int f = SquareFile(t), r = SquareRank(t);
    for (int side : {-1, 1})
        if (OnBoard(f + side, r - 1) && IsWhiteOfficer(m_aBoard[MakeSquare(f + side, r - 1)]))
            return true;
    // From here the threat after one more push is examined. It needs an empty square below and a
    // rank beneath that one to attack.
    if (r < 2 || m_aBoard[t - 8] != PIECE_EMPTY)
        return false;
    const int below = t - 8;
    const int w = WhiteKingSquare();
    if (w >= 0 && !IsSquareAttackedByBlack(f, r - 1)) {
        const int d = KingDistance(w, below);
        // The pushed pawn would stand uncovered next to the white king, who could take it.
        if (d <= 1)
            return false;
        if (d == 2) {
            // Element 0 holds the count. Two squares at king distance 2 share at most three
            // neighbours, so four bytes are enough.
            BYTE common[4];
            GetCommonNeighbourSquares(w, below, common);
            for (int i = 1; i <= common[0]; ++i) {
                BYTE found = 0;
                if (FindBlackAttackerMarkPinned(SquareFile(common[i]), SquareRank(common[i]), &found) == 0) {
                    // The white king can step beside the pawn's next square unhindered. The threat
                    // is then dropped if Black has another mobile pawn; otherwise it is still
                    // examined. The pawn count does not depend on the step chosen, so one free
                    // step is enough.
                    if (CountMobileBlackPawns(t) != 0)
                        return false;
                    break;
                }
            }
        }
    }
    // For a pawn that came to d5 with d4 empty, these are c3 and e3, attacked from d4; the first
    // loop looked at c4 and e4.
    for (int side : {-1, 1})
        if (OnBoard(f + side, r - 2) && IsWhiteOfficer(m_aBoard[MakeSquare(f + side, r - 2)]))
            return true;
    return false;
}
