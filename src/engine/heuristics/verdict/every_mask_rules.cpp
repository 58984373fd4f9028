// The rules that hold whatever heuristics are switched on: from the material
// and the men around the black king, no mate can come in the plies left
// (answer 2), or it is too unlikely to search (answer 1). Each firing rule
// records its negative number as the reason.
#include <algorithm>
#include <cstring>

#include "board/attacks.h"
#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "board/capture_safety.h"
#include "board/pawn_races.h"
#include "board/small_patterns.h"
#include "engine/search/probes/king_zone_counters.h"

namespace verdict {
namespace {

// The box of half-width `half` around the black king, clipped to the board.
struct TBox {
    // Both ends belong to the box, so the loops below run up to and including fileTo and rankTo.
    int fileFrom, fileTo, rankFrom, rankTo;
};

// For a king on h8 and half 2 the box covers files 5 to 7 and ranks 5 to 7, nine squares instead
// of 25.
TBox BoxAroundBlackKing(const TChessboard& p, int half)
{
    const int f = p.m_byBlackKingFile, r = p.m_byBlackKingRank;
    return {std::max(f - half, 0), std::min(f + half, 7), std::max(r - half, 0), std::min(r + half, 7)};
}

// Rank by rank, so that each row of the box is read in one run.
template <class TTest>
int CountInRuleBox(const TChessboard& p, const TBox& box, TTest test)
{
    // The king's own square lies inside the box, so a test that must not count him has to reject
    // him itself.
    int count = 0;
    for (int rank = box.rankFrom; rank <= box.rankTo; ++rank) {
        const BYTE* row = p.m_aBoard + MakeSquare(0, rank);
        for (int file = box.fileFrom; file <= box.fileTo; ++file)
            count += test(row[file]) ? 1 : 0;
    }
    return count;
}

template <class TTest>
bool AnyInBox(const TChessboard& p, const TBox& box, TTest test)
{
    for (int rank = box.rankFrom; rank <= box.rankTo; ++rank) {
        const BYTE* row = p.m_aBoard + MakeSquare(0, rank);
        for (int file = box.fileFrom; file <= box.fileTo; ++file)
            if (test(row[file]))
                return true;
    }
    return false;
}

bool IsBlackOfficerOrKnight(BYTE man) { return IsBlackManNotKing(man) && !IsBlackPawnByte(man); }

// Terms of the rules, White to move.
struct TTerms {
    // White moves first, so an odd ply goes to him: 5 plies give m = 3 and h = 2, while 4 plies
    // give 2 and 2.
    int m;    // White's moves left
    int h;    // Black's moves left
    // This runs from 0 on the edge to 3 on the four centre squares, which limits the rules that
    // compare it with m.
    int edge; // the black king's distance from the edge
    int kingDistance;
    bool bFarPromotion; // a white pawn within m ranks of promoting
};

// Both kings must be on the board, since their squares are used without a check here;
// ApplyEveryMaskRules sees to that first.
TTerms WorkOutTerms(const TChessboard& p)
{
    TTerms t{};
    t.m = (p.m_shPliesLeft + 1) / 2;
    t.h = p.m_shPliesLeft / 2;
    t.edge = KingEdgeDistance(p.m_byBlackKingFile, p.m_byBlackKingRank);
    t.kingDistance = KingDistance(p.WhiteKingSquare(), p.BlackKingSquare());
    t.bFarPromotion = HasWhitePawnWithinRanksOfPromotion(p, t.m);
    return t;
}

// G3 marks a position already handled by the lone-rook rule, for which the minor-piece rules are
// skipped.
enum class TGroup { G2, G3 };

// A lone rook at most: the black king too far in for king and rook.
bool ApplyLoneRookReachRule(const TChessboard& p, const TTerms& t, TStepOutcome& out)
{
    // Black men near the king could take flight squares from him, so one in the box stops the
    // rule. With 5 plies (m = 3), a king two steps from the edge and kings 2 apart, 2 + 2 * 1 = 4
    // exceeds 3 and the rule fires.
    if (!HasBlackManAroundBlackKing(p, t.h + 1) && CountWhitePawnsAroundBlackKing(p, t.m + 1) <= 1 &&
        t.kingDistance + 2 * (t.edge - 1) > t.m) {
        out = TStepOutcome::Fires(kRefuted, -2);
        return true;
    }
    return false;
}

// No white queen or rook: a single minor piece, the bishops, the knights.
bool ApplyMinorPieceRules(const TChessboard& p, const TTerms& t, TStepOutcome& out)
{
    // White pawns, if there are any, must be out of reach, or a promotion could add the missing
    // force.
    if (p.m_nWhiteBishops + p.m_nWhiteKnights == 1 && p.m_shPliesLeft >= 2 &&
        !(p.m_nWhitePawns != 0 && !AreWhitePawnsOutOfReach(p))) {
        const bool bPawnsNearKing = p.m_nBlackPawns != 0 && CountBlackPawnsInKingBox(p, t.h) != 0;
        // One minor piece cannot mate unless black men hem in their own king, so with no pawn near
        // and no other man beside him the position counts as refuted.
        if (!bPawnsNearKing && (BlackOfficers(p) == 0 || CountBlackNonPawnMenNextToBlackKing(p) == 0)) {
            out = TStepOutcome::Fires(kRefuted, -3);
            return true;
        }
        const int flights = CountBlackKingFlightSquaresLifted(p);
        if (t.edge != 0 && flights > 4) {
            out = TStepOutcome::Fires(kDoubtful, -4);
            return true;
        }
        // Black officers that can still step away may unblock the king or interfere, so here three
        // flight squares are enough, where the rule above asks for five.
        if (BlackOfficers(p) > 0 && !AreBlackPiecesLocallyBlocked(p) && !IsBlackKingInCorner(p) && flights > 2) {
            out = TStepOutcome::Fires(kDoubtful, -5);
            return true;
        }
    }
    // The edge distance is at most 3, so this rule can fire only while m is 3 or less. With 5
    // plies it needs a king on one of the four centre squares.
    if (p.m_nWhiteBishops <= 2 && p.m_nWhiteKnights <= 1 && t.edge >= t.m && !HasBlackManAroundBlackKing(p, t.h + 1) &&
        CountWhitePawnsAroundBlackKing(p, t.m + 1) == 0 && !t.bFarPromotion) {
        out = TStepOutcome::Fires(kRefuted, -6);
        return true;
    }
    // Two knights cannot force mate against a bare king, so at most one black man may stand close
    // enough to help. With 3 plies (m = 2) the kings must be at least 4 apart.
    if (p.m_nWhiteBishops == 0 && p.m_nWhiteKnights == 2 && CountWhitePawnsAroundBlackKing(p, t.m + 1) == 0 &&
        !t.bFarPromotion && CountBlackPiecesAdjacentToBlackKing(p) + CountBlackPawnsWithinTwoOfBlackKing(p) <= 1 &&
        t.kingDistance > t.m + 1) {
        out = TStepOutcome::Fires(kRefuted, -9);
        return true;
    }
    return false;
}

// No white pawn and no rook: bishop and knight, two bishops, two minor
// pieces against a rook, or a queen against a free black queen.
bool ApplyPawnlessRules(const TChessboard& p, const TTerms& t, TStepOutcome& out)
{
    if (p.m_nWhiteQueens == 0) {
        // With 5 plies (m = 3), a king one step from the edge and kings 3 apart give 3 + 1 = 4,
        // which exceeds 3, so the rule fires.
        if (p.m_nWhiteKnights == 1 && p.m_nWhiteBishops == 1 && t.edge >= 1 && CountBlackMenNextToBlackKing(p) <= 1 &&
            t.kingDistance + t.edge > t.m) {
            out = TStepOutcome::Fires(kRefuted, -10);
            return true;
        }
        if (p.m_nWhiteBishops == 2 && p.m_nWhiteKnights == 0 && p.m_nBlackPawns <= 1 && t.edge >= t.m) {
            out = TStepOutcome::Fires(kDoubtful, -11);
            return true;
        }
        if (p.m_nWhiteBishops + p.m_nWhiteKnights == 2 && p.m_nBlackRooks >= 1 && t.edge != 0 &&
            p.m_nBlackPawns <= 1 && CountBlackMenNextToBlackKing(p) == 0 && TestFirstBlackRookSquares(p)) {
            out = TStepOutcome::Fires(kDoubtful, -12);
            return true;
        }
        return false;
    }
    if (p.m_nWhiteQueens != 1 || p.m_nWhiteBishops != 0 || p.m_nWhiteKnights != 0 || p.m_nBlackQueens == 0 ||
        t.kingDistance < 4)
        return false;
    // With several black queens the first in square order is the one examined.
    int queen = 0;
    while (queen < 64 && p.m_aBoard[queen] != BLACK_QUEEN)
        ++queen;
    if (queen == 64)
        return false;
    const int king = p.BlackKingSquare();
    const int flights = CountBlackKingFlightSquaresLifted(p);
    // A queen beside her king asks for at least three flight squares. Farther off, it takes four,
    // and she must not be aligned with him.
    if (KingDistance(queen, king) <= 1) {
        if (flights <= 2)
            return false;
    } else if (flights < 4 || AreAligned(queen, king)) {
        return false;
    }
    if (!IsBlackQueenTrapped(p, queen) && !p.IsSquareAttackedByWhite(SquareFile(queen), SquareRank(queen))) {
        out = TStepOutcome::Fires(kDoubtful, -13);
        return true;
    }
    return false;
}

} // namespace

// The rules run in a fixed order and the first to fire decides both answer and reason, so
// reordering them can change the result. The helpers write out only when they return true.
TStepOutcome ApplyEveryMaskRules(TChessboard& position)
{
    const TChessboard& p = position;
    if (p.BlackKingSquare() < 0 || p.WhiteKingSquare() < 0)
        return TStepOutcome::Pass();
    const TTerms terms = WorkOutTerms(p);
    TStepOutcome out;
    TGroup next = TGroup::G2;
    if (p.m_nWhiteQueens == 0 && p.m_nWhiteRooks <= 1 && p.m_nWhiteBishops == 0 && p.m_nWhiteKnights == 0 &&
        !terms.bFarPromotion) {
        if (ApplyLoneRookReachRule(p, terms, out))
            return out;
        next = TGroup::G3;
    }
    if (next == TGroup::G2 && p.m_nWhiteQueens == 0 && p.m_nWhiteRooks == 0 && ApplyMinorPieceRules(p, terms, out))
        return out;
    // This is tried for both groups, after the rules above have failed to fire.
    if (p.m_nWhitePawns == 0 && p.m_nWhiteRooks == 0 && ApplyPawnlessRules(p, terms, out))
        return out;
    return TStepOutcome::Pass();
}

bool HasWhitePawnWithinRanksOfPromotion(const TChessboard& p, int moves)
{
    // For moves = 2 the scan covers squares 40 to 55, the sixth and seventh ranks, from which a
    // pawn needs two pushes or one. With 0 moves the range is empty, and from 7 moves on it starts
    // at square 0.
    const int from = std::max(56 - 8 * moves, 0);
    return from <= 55 && std::memchr(p.m_aBoard + from, WHITE_PAWN, static_cast<std::size_t>(56 - from)) != nullptr;
}

bool HasBlackManAroundBlackKing(const TChessboard& p, int r)
{
    // The box is one wider than r. The rules pass h + 1, so with 3 plies (h = 1) it reaches three
    // squares from the king.
    return AnyInBox(p, BoxAroundBlackKing(p, r + 1), IsBlackManNotKing);
}

int CountBlackPawnsInKingBox(const TChessboard& p, int r)
{
    if (p.m_nBlackPawns == 0)
        return 0;
    return CountInRuleBox(p, BoxAroundBlackKing(p, r + 1), [](BYTE man) { return IsBlackPawnByte(man); });
}

int CountWhitePawnsAroundBlackKing(const TChessboard& p, int r)
{
    if (p.m_nWhitePawns == 0)
        return 0;
    TBox box = BoxAroundBlackKing(p, r + 1);
    // A pawn on its starting rank can reach rank index 3 in one two-step push, so a box that
    // begins at index 2 is extended to take it in.
    if (box.rankFrom == 2)
        box.rankFrom = 1;
    return CountInRuleBox(p, box, [](BYTE man) { return man == WHITE_PAWN; });
}

int CountBlackNonPawnMenNextToBlackKing(const TChessboard& p)
{
    if (BlackOfficers(p) == 0)
        return 0;
    return CountInRuleBox(p, BoxAroundBlackKing(p, 1), IsBlackOfficerOrKnight);
}

int CountBlackPawnsWithinTwoOfBlackKing(const TChessboard& p)
{
    if (p.m_nBlackPawns == 0)
        return 0;
    return CountInRuleBox(p, BoxAroundBlackKing(p, 2), [](BYTE man) { return IsBlackPawnByte(man); });
}

// One open neighbouring square or jump for any officer makes the answer false; pins are not
// considered. With no black officers on the board the answer is true.
bool AreBlackPiecesLocallyBlocked(const TChessboard& p)
{
    static constexpr int kKnightJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (int s = 0; s < 64; ++s) {
        const BYTE man = p.m_aBoard[s];
        if (!IsBlackOfficerOrKnight(man))
            continue;
        const int f = SquareFile(s), r = SquareRank(s);
        auto isHemmed = [&](int df, int dr) {
            // The board edge and Black's own men hem a piece in. A white man does not, since it
            // can be taken, and the black king's square also counts as open.
            return !OnBoard(f + df, r + dr) || IsBlackManNotKing(p.m_aBoard[MakeSquare(f + df, r + dr)]);
        };
        const BYTE type = PieceType(man);
        if (type == TYPE_KNIGHT) {
            for (const auto& jump : kKnightJumps)
                if (!isHemmed(jump[0], jump[1]))
                    return false;
            continue;
        }
        for (int df = -1; df <= 1; ++df)
            for (int dr = -1; dr <= 1; ++dr) {
                if (df == 0 && dr == 0)
                    continue;
                const bool bDiagonal = df != 0 && dr != 0;
                const bool bMovesThatWay = bDiagonal ? (type & TYPE_BISHOP) == TYPE_BISHOP : (type & TYPE_ROOK) == TYPE_ROOK;
                if (bMovesThatWay && !isHemmed(df, dr))
                    return false;
            }
    }
    return true;
}

bool IsBlackQueenTrapped(const TChessboard& p, int queen)
{
    // The queen is lifted from a copy so that she does not count as the protector of the square
    // she moves to.
    TChessboard lifted = p;
    lifted.m_aBoard[queen] = PIECE_EMPTY;
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            for (int f = SquareFile(queen) + df, r = SquareRank(queen) + dr; OnBoard(f, r); f += df, r += dr) {
                const BYTE man = p.m_aBoard[MakeSquare(f, r)];
                if (IsBlackPiece(man))
                    break;
                // A pawn that can take her makes the square lost even if it is protected; against
                // other attackers, black protection saves it.
                const bool bLost = CanWhitePawnCaptureOnSquare(p, f, r) ||
                                   (p.IsSquareAttackedByWhite(f, r) && !lifted.IsSquareAttackedByBlack(f, r));
                if (!bLost)
                    return false;
                // She may take a white man but cannot go beyond him, so the line ends there.
                if (man != PIECE_EMPTY)
                    break;
            }
        }
    // A queen with no square to go to also ends up here and counts as trapped.
    return true;
}

} // namespace verdict
