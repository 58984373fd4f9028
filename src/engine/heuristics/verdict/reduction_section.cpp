// The SH_ZUGZWANGTRIANGLES / SH_REDUCTIONTOGLOBREGPOS section: black pawns
// that cannot take part in the play round the black king are taken off, and
// the precalculated data of the reduced position says whether White can
// still mate in time. The reduction runs on a copy of the position.
#include "board/attacks.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "registers/global/global_register.h"
#include "registers/global/register_lookup.h"
#include "board/boxed_white_pieces.h"
#include "board/figure_enclosure.h"
#include "board/locked_positions.h"
#include "board/material_patterns.h"
#include "board/pinning_moves.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/global_register_entries.h"

namespace verdict {
namespace {

// Walking from the square away from `from`, the first man met is one of the
// two given men.
bool IsBackedAlongLine(const TChessboard& p, int from, int square, BYTE first, BYTE second)
{
    const int step = LineStep(from, square);
    if (step == 0)
        return false;
    for (int s = square + step; s >= 0 && s < 64 && KingDistance(s, s - step) == 1; s += step) {
        const BYTE man = p.m_aBoard[s];
        if (man != PIECE_EMPTY)
            return man == first || man == second;
    }
    return false;
}

bool IsAlongRank(int a, int b) { return SquareRank(a) == SquareRank(b); }

// A black pawn that stays: near the black king or on its file, on the king's
// rank (unless on an edge file with no white piece behind it), backed by a
// white line piece on the king's diagonal, or screening a black line piece
// from the white king.
bool DoesPawnTakePart(const TChessboard& p, int s)
{
    const int bk = p.BlackKingSquare(), wk = p.WhiteKingSquare();
    if (KingDistance(s, bk) <= 2 || SquareFile(s) == SquareFile(bk))
        return true;
    const bool bEdgeFile = SquareFile(s) == 0 || SquareFile(s) == 7;
    if (IsAlongRank(s, bk) && !bEdgeFile)
        return true;
    if (IsAlongRank(s, bk) && IsBackedAlongLine(p, bk, s, WHITE_ROOK, WHITE_QUEEN))
        return true;
    if (AreOnDiagonal(s, bk) && IsBackedAlongLine(p, bk, s, WHITE_BISHOP, WHITE_QUEEN))
        return true;
    if (wk >= 0 && AreOnDiagonal(s, wk) && IsBackedAlongLine(p, wk, s, BLACK_BISHOP, BLACK_QUEEN))
        return true;
    return wk >= 0 && AreOnFileOrRank(s, wk) && IsBackedAlongLine(p, wk, s, BLACK_ROOK, BLACK_QUEEN);
}

struct TReduction {
    TSquareList24 removed;
    bool bRemovedPawnCouldAdvance = false;
};

void TakeOffIdlePawns(TChessboard& p, TReduction& reduction)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnByte(p.m_aBoard[s]) || DoesPawnTakePart(p, s))
            continue;
        const bool bMayAdvance = p.m_aBoard[s] == BLACK_PAWN; // a marked pawn only captures
        p.m_aBoard[s] = PIECE_EMPTY;
        --p.m_nBlackPawns;
        reduction.removed.AddUnique(static_cast<BYTE>(s));
        const int below = s - 8;
        if (bMayAdvance && below >= 0 && p.m_aBoard[below] == PIECE_EMPTY && !reduction.removed.Contains(static_cast<BYTE>(below)))
            reduction.bRemovedPawnCouldAdvance = true;
    }
}

int CountMenBesidesKings(const TChessboard& p)
{
    int men = 0;
    for (const BYTE man : p.m_aBoard)
        men += man != PIECE_EMPTY && man != WHITE_KING && man != BLACK_KING;
    return men;
}

// The last move took a man or promoted.
bool WasCaptureOrPromotion(const TChessboard& p)
{
    const TMove& last = p.m_LastMove;
    return p.m_pParent != nullptr && last.to < 64 &&
           (p.m_pParent->m_aBoard[last.to] != PIECE_EMPTY || last.Promotion() != 0);
}

// With many men left the data only helps where the blockade holds for good,
// looked at the root or after a capture or promotion.
bool IsBlockadeSettled(TChessboard& p)
{
    if (!p.IsRoot() && !WasCaptureOrPromotion(p))
        return false;
    if (p.m_shPliesLeft > 7 && BlackOfficers(p) >= 2 && p.m_nWhiteQueens == 1) {
        int queen = 0;
        while (queen < 64 && p.m_aBoard[queen] != WHITE_QUEEN)
            ++queen;
        if (queen < 64) {
            p.m_aBoard[queen] = PIECE_EMPTY;
            --p.m_nWhiteQueens;
            TSquareList24 work;
            const bool bBlocked = AreBlackPiecesBlockedNow(p, work) && AreWhiteMenExceptQueenBlocked(p);
            p.m_aBoard[queen] = WHITE_QUEEN;
            ++p.m_nWhiteQueens;
            if (bBlocked)
                return true;
        }
    }
    return IsQueenOnlyBlockadePosition(p, true);
}

// The white moves that may stalemate Black: onto the free black men, or
// across their lines to the king; every move when no black man is free.
int CollectStalemateCandidates(const TChessboard& p, TMove* out)
{
    int free[16];
    int nFree = 0;
    if (BlackOfficers(p) != 0)
        for (int s = 0; s < 64 && nFree < 16; ++s) {
            const BYTE man = p.m_aBoard[s];
            if (!IsBlackPiece(man) || man == BLACK_KING)
                continue;
            if (p.IsBlackPieceFrozenByPin(SquareFile(s), SquareRank(s)) != 0 ||
                IsBlackPieceImmobile(p, SquareFile(s), SquareRank(s)))
                continue;
            free[nFree++] = s;
        }
    if (nFree == 0)
        return GenerateAllWhiteMovesInOrder(p, out);
    int count = 0;
    if (BlackOfficers(p) == 1) {
        count = p.GenerateLegalWhiteMovesOntoSquare(free[0], out);
    } else {
        count = AppendWhiteCapturesInOrder(p, out, count);
    }
    const int bk = p.BlackKingSquare();
    int lineMan = -1;
    for (int i = 0; i < nFree; ++i) {
        const int s = free[i];
        const BYTE kind = PieceType(p.m_aBoard[s]);
        const bool bStraight = AreOnFileOrRank(s, bk) && (kind & TYPE_ROOK) == 0 &&
                               p.m_nWhiteRooks + p.m_nWhiteQueens != 0;
        const bool bDiagonal = AreOnDiagonal(s, bk) && (kind & TYPE_BISHOP) == 0 &&
                               p.m_nWhiteBishops + p.m_nWhiteQueens != 0;
        if (bStraight || bDiagonal)
            lineMan = s;
    }
    if (lineMan >= 0) {
        TMove line[kMaxMoves];
        const int f = SquareFile(lineMan), r = SquareRank(lineMan);
        const int n = p.m_bPieceSquaresValid ? CollectWhitePinningMovesFromPieceLists(p, line, f, r)
                                             : CollectWhitePinningMovesByScan(p, line, f, r);
        for (int i = 0; i < n && count < kMaxMoves; ++i)
            out[count++] = line[i];
    }
    return count;
}

} // namespace

bool IsBlackPawnNextToBlackKing(const TChessboard& position)
{
    const int bk = position.BlackKingSquare();
    for (int s = 0; s < 64; ++s)
        if (IsBlackPawnByte(position.m_aBoard[s]) && KingDistance(s, bk) == 1)
            return true;
    return false;
}

// Below the root, the reply took a man that the data of the reduced position
// hold fixed: its square is in the stay list and not among the capturable
// squares of the second list.
bool DoesCaptureTakeFixedMan(const TChessboard& p)
{
    if (p.IsRoot() || p.m_pParent == nullptr || p.m_LastMove.to >= 64 ||
        p.m_pParent->m_aBoard[p.m_LastMove.to] == PIECE_EMPTY)
        return false;
    // The same test as the register lookups of the search and the solve make
    // before they use data of a position with fixed men.
    const TSingleQueenMateState& lists = p.m_pSearchContext->m_singleQueenState;
    const BYTE to = p.m_LastMove.to;
    return lists.StayList().Contains(to) && !lists.SecondList().Contains(to);
}

bool CanWhiteStalemateInOne(TChessboard& position)
{
    TMove candidates[kMaxMoves];
    const int count = CollectStalemateCandidates(position, candidates);
    for (int i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        if (!MakeWhiteMove(*child, candidates[i]) || child->m_chBlackKingChecker != NO_CHECKER)
            continue;
        TMove replies[kMaxMoves + 1];
        const int generated = GenerateBlackReplies(*child, replies);
        if (child->FilterLegalBlackMoves(replies, static_cast<BYTE>(generated)) == 0)
            return true;
    }
    return false;
}

bool IsMateImpossibleByReducedPosition(TChessboard& p)
{
    if (p.m_nWhitePawns != 0 || p.m_nBlackPawns == 0 || p.m_nWhiteKnights == WhiteOfficers(p))
        return false;
    TReduction reduction;
    TakeOffIdlePawns(p, reduction);
    if (reduction.removed.Count() == 0)
        return false;
    const int men = CountMenBesidesKings(p);
    auto giveUp = [&p] {
        ClearStatus(p, kStatusGlobalRegister);
        return false;
    };
    if (men == 0)
        return giveUp();
    if (men > 5) {
        if ((p.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) == 0 && !IsBlockadeSettled(p))
            return giveUp();
        if (!p.IsRoot() && (p.m_nWhiteQueens == 0 || DoesCaptureTakeFixedMan(p)))
            return giveUp();
    }
    TGlobalRegister* reg = GetGlobalRegisterForPosition(p);
    if (reg == nullptr)
        return giveUp();
    const TGlobalRegisterUse use(reg);
    SetStatus(p, kStatusGlobalRegister);
    if (!HasNoCastlingOrEnPassant(p))
        return false;
    const auto v = static_cast<std::int16_t>(reg->IsMateByIndex(p));
    if (v != 0 && v <= p.m_shPliesLeft + 2)
        return false;
    return !(reduction.bRemovedPawnCouldAdvance && CanWhiteStalemateInOne(p));
}

TStepOutcome JudgeReduction(TChessboard& position)
{
    if (WhiteOfficers(position) + BlackOfficers(position) > 4 || position.m_nWhiteKnights > 1 ||
        IsBlackPawnNextToBlackKing(position))
        return TStepOutcome::Pass();
    // The reduction takes men off: it works on a copy, whose moves go to the
    // position's own child slots.
    TChessboard reduced = position;
    return IsMateImpossibleByReducedPosition(reduced) ? TStepOutcome::Fires(kDoubtful, 0) : TStepOutcome::Pass();
}

} // namespace verdict
