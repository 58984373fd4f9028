#include "board/attacks.h"
#include "board/move_marks.h"
#include "engine/search/nodes/post_move_heuristics.h"

#include <algorithm>
#include <cstdlib>

#include "board/man_kinds.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/black_king_box.h"
#include "board/black_mobility.h"
#include "board/pawn_races.h"
#include "board/piece_history.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"

namespace {

// The square lies on the black king's edge file or edge rank.
bool IsOnKingEdgeLine(int square, int bf, int br)
{
    return ((bf == 0 || bf == 7) && SquareFile(square) == bf) || ((br == 0 || br == 7) && SquareRank(square) == br);
}

int LowestBlackPawn(const TChessboard& p)
{
    for (int sq = 0; sq < 64; ++sq)
        if (IsBlackPawnByte(p.m_aBoard[sq])) // any black pawn, marked or not, stands in the rook's way
            return sq;
    return -1;
}

// White's move as every heuristic sees it. The child is not const: some
// probes lift a man or use the next ply slot for a moment, and the lift and
// the mark below change it for good.
struct TPostMove {
    TChessboard& child;
    const TChessboard& parent;
    const TSearchContext& ctx;
    int from;
    int to;
    BYTE captured;
    BYTE mover;
    int bk;
    int bf;
    int br;
    bool bQuicker;
    bool bBlackInCheck;
    TPostMoveCaller caller;
};

TPostMove SeeWhiteMove(TChessboard& child, const TChessboard& parent, TPostMoveCaller caller)
{
    const int to = child.m_LastMove.to;
    return TPostMove{child,
                     parent,
                     *child.m_pSearchContext,
                     child.m_LastMove.from,
                     to,
                     parent.m_aBoard[to],
                     child.m_aBoard[to],
                     child.BlackKingSquare(),
                     child.m_byBlackKingFile,
                     child.m_byBlackKingRank,
                     child.m_pSearchContext->m_quickerMateState.QuickerMateNesting() != 0,
                     child.m_chBlackKingChecker != NO_CHECKER,
                     caller};
}

// What one heuristic says of White's move: only a cut ends the tests.
enum class TVerdict : BYTE {
    Open, // no objection: the later heuristics decide
    Cut,  // the move is cut
};

// --- the sweeping white rook ---

bool IsSweepingRookWatched(const TPostMove& m)
{
    const TChessboard& y = m.child;
    return (y.m_dwSpecialHeuristics & SH_SWEEPINGWHITEROOK) && (BlackOfficers(y) != 0 || WhiteOfficers(y) == 0);
}

// The rook move is the sweep itself: it clears the king's edge lines, checks or pins.
bool IsClearingRookMove(const TPostMove& m)
{
    if (m.bQuicker && !IsOnKingEdgeLine(m.from, m.bf, m.br))
        return true;
    if (m.from >= 8 && !IsOnKingEdgeLine(m.from, m.bf, m.br) && IsOnKingEdgeLine(m.to, m.bf, m.br))
        return true;
    return m.bBlackInCheck || m.child.IsFirstBlackPieceTowardKingFilePinned(m.to);
}

// A quiet rook move that leaves a black pawn at or below the rook's rank.
bool LeavesBlackPawnBehind(const TPostMove& m)
{
    TChessboard& y = m.child;
    if (m.captured != PIECE_EMPTY)
        return false;
    if (SquareRank(m.to) == m.br && !IsLastMovedWhitePieceEnPrise(y) && m.bQuicker &&
        (y.m_chBlackKingChecker == m.to || IsMateInOneAfterBlackPass(y)))
        return false;
    const int pawn = LowestBlackPawn(y);
    return pawn >= 0 && SquareRank(pawn) <= SquareRank(m.to);
}

// The rook can be taken, or stands unguarded next to the black king.
bool IsRookExposed(const TPostMove& m)
{
    const TChessboard& y = m.child;
    BYTE attacker = 0;
    if (y.FindUnpinnedBlackAttackerExceptKing(SquareFile(m.to), SquareRank(m.to), &attacker))
        return true;
    return m.bk >= 0 && KingDistance(m.bk, m.to) == 1 && !y.IsSquareAttackedByWhite(SquareFile(m.to), SquareRank(m.to));
}

// The rook took a pawn while the lowest black pawn stands on Black's second
// rank: White must then mate at once against a black pass.
bool FailsMateAfterPawnCapture(const TPostMove& m)
{
    TChessboard& y = m.child;
    if (!IsBlackPawnByte(m.captured)) // a marked pawn taken is a pawn taken
        return false;
    const int pawn = LowestBlackPawn(y);
    if (pawn < 0 || SquareRank(pawn) != 1 || y.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TChessboard* pass = PrepareChildSlot(y);
    return !MakeBlackNullMoveInPlace(*pass) || IsMateInOne(*pass) == 0;
}

bool CutsSweepingRookMove(const TPostMove& m)
{
    if (m.mover != WHITE_ROOK || m.to < 8 || IsClearingRookMove(m))
        return false;
    return LeavesBlackPawnBehind(m) || IsRookExposed(m) || FailsMateAfterPawnCapture(m);
}

// Black can take nothing back on the square of White's capture.
bool IsCaptureSquareHeld(const TPostMove& m)
{
    const TChessboard& y = m.child;
    const bool bNextToKing = m.bk >= 0 && KingDistance(m.bk, m.to) == 1;
    if (m.bBlackInCheck && y.m_chBlackKingChecker != m.to)
        return !bNextToKing || y.IsSquareAttackedByWhiteIgnoringSquare(SquareFile(m.to), SquareRank(m.to), m.bk);
    BYTE attacker = 0;
    return (!bNextToKing || y.IsSquareAttackedByWhite(SquareFile(m.to), SquareRank(m.to))) &&
           !y.FindUnpinnedBlackAttackerExceptKing(SquareFile(m.to), SquareRank(m.to), &attacker);
}

// Changes the child: a black officer taken on a held square, with the black
// king free to move, lifts SH_SWEEPINGWHITEROOK from the child's mask for
// the rest of the line.
void LiftSweepingRookAfterOfficerCapture(const TPostMove& m)
{
    const TChessboard& P = m.parent;
    if (m.captured == PIECE_EMPTY || !IsOfficer(m.captured))
        return;
    // The man did not come to t by Black's promotion. The refutation and
    // root-filter nodes also keep the heuristic, inside the white-move
    // pre-evaluation, for a man that Black's last move brought to t.
    const bool bOutsidePreEvaluation = m.caller == TPostMoveCaller::WhiteNode || m.ctx.m_preEvaluationState.PreEvaluationNesting() == 0;
    const bool bArrivedFree = P.m_pParent != nullptr &&
                              (P.m_LastMove.to != m.to || (P.m_LastMove.Promotion() == 0 && bOutsidePreEvaluation));
    if (m.to < 8 && !bArrivedFree)
        return;
    if (m.child.CanBlackKingMove(m.bf, m.br) && IsCaptureSquareHeld(m))
        m.child.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_SWEEPINGWHITEROOK);
}

// --- the black king stays surrounded ---

// The white material that sets how much room the black king may keep.
struct TSurroundingMaterial {
    int queens;
    int officers;
    int kingsNear;      // kings less than four steps apart count like one more white officer
    bool bManyQueens;
    bool bRookException;
    bool bQueenException;
    int promotedQueen;
    int officerCaptured;
};

TSurroundingMaterial AssessSurroundingMaterial(const TPostMove& m)
{
    const TChessboard& y = m.child;
    const TChessboard& P = m.parent;
    TSurroundingMaterial w{};
    w.queens = y.m_nWhiteQueens;
    w.officers = WhiteOfficers(y);
    w.kingsNear = std::max(std::abs(int(y.m_byWhiteKingFile) - int(y.m_byBlackKingFile)),
                           std::abs(int(y.m_byWhiteKingRank) - int(y.m_byBlackKingRank))) < 4 ? 1 : 0;
    w.bManyQueens = w.queens >= 2 || HasStatus(y, kStatusBareBlackKing);
    bool bQueenOrHighPawn = w.queens != 0;
    for (int sq = 48; sq < 64 && !bQueenOrHighPawn; ++sq)
        bQueenOrHighPawn = y.m_aBoard[sq] == WHITE_PAWN;
    w.bRookException = y.m_nWhiteRooks != 0 && BlackKingEdgeDistance(y) == 0 && bQueenOrHighPawn;
    w.promotedQueen = y.m_LastMove.Promotion() == TYPE_QUEEN ? 1 : 0;
    w.officerCaptured = IsOfficer(m.captured) && IsBlackPiece(m.captured) ? 1 : 0;
    w.bQueenException = w.queens != 0 && y.m_nBlackQueens == 0 &&
                        (PieceType(m.captured) == TYPE_QUEEN ||
                         (P.m_chWhiteKingChecker != NO_CHECKER && P.m_pParent != nullptr && P.m_pParent->m_pParent != nullptr &&
                          PieceType(P.m_pParent->m_pParent->m_aBoard[P.m_pParent->m_LastMove.to]) == TYPE_QUEEN));
    return w;
}

// With enough heavy material near, the room around the king is counted; otherwise its flight squares.
bool HasTooMuchRoom(const TPostMove& m, const TSurroundingMaterial& w, int limit)
{
    const TChessboard& y = m.child;
    if ((w.queens != 0 || y.m_nWhiteRooks != 0) && w.kingsNear + w.officers > 2)
        return HasMoreFreeFieldsAroundBlackKingThan(y, limit);
    return HasMoreBlackKingFreeSquaresThan(y, limit);
}

// A white rook can step safely onto a square of the black king's rank or
// file from which nothing stands between it and the king.
bool CanRookJoinKingLine(const TPostMove& m, int rook)
{
    const TChessboard& y = m.child;
    const int meets[2] = {MakeSquare(SquareFile(rook), m.br), MakeSquare(m.bf, SquareRank(rook))};
    for (const int x : meets) {
        if (IsWhitePiece(y.m_aBoard[x]) || x == rook)
            continue;
        const int step1 = (SquareFile(x) > SquareFile(rook)) - (SquareFile(x) < SquareFile(rook)) +
                          8 * ((SquareRank(x) > SquareRank(rook)) - (SquareRank(x) < SquareRank(rook)));
        bool bClear = true;
        for (int s = rook + step1; s != x && bClear; s += step1)
            bClear = y.m_aBoard[s] == PIECE_EMPTY;
        if (bClear && x != m.bk) {
            const int step2 = (m.bf > SquareFile(x)) - (m.bf < SquareFile(x)) + 8 * ((m.br > SquareRank(x)) - (m.br < SquareRank(x)));
            for (int s = x + step2; s != m.bk && bClear; s += step2)
                bClear = y.m_aBoard[s] == PIECE_EMPTY;
        }
        if (bClear && !y.IsSquareAttackedByBlack(SquareFile(x), SquareRank(x)))
            return true;
    }
    return false;
}

bool CanAnyRookJoinKingLine(const TPostMove& m)
{
    for (int sq = 0; sq < 64; ++sq)
        if (m.child.m_aBoard[sq] == WHITE_ROOK && CanRookJoinKingLine(m, sq))
            return true;
    return false;
}

// Black not in check: the free fields around the king against the limit.
TVerdict CountFreeFieldsAgainstLimit(const TPostMove& m, const TSurroundingMaterial& w, int limit)
{
    const TChessboard& y = m.child;
    const BYTE q = FreeFieldCountMode(y);
    const int c = CountFreeFieldsAroundBlackKing(y, limit, q);
    if (c <= limit || w.bQueenException)
        return TVerdict::Open;
    // One field too many, a king one step off the edge and a rook ready to close its line.
    if (limit < 3 && c - limit < 2 && y.m_nWhiteRooks != 0 && BlackKingEdgeDistance(y) == 1 && CanAnyRookJoinKingLine(m) &&
        !HasFreeCentralFieldNextToBlackKing(y))
        return TVerdict::Open;
    TChessboard lifted = m.parent;
    if (m.bk >= 0)
        lifted.m_aBoard[m.bk] = PIECE_EMPTY;
    const bool bKeep = c < CountBlackKingFlightSquares(lifted) ||
                       (w.queens != 0 && BlackKingEdgeDistance(y) <= 1 && TestBlackPiecesAroundBlackKing(y) &&
                        CountFreeFieldsAroundBlackKingByList(y, limit, q) <= limit);
    return bKeep ? TVerdict::Open : TVerdict::Cut;
}

TVerdict TestSurroundedWithoutCheck(const TPostMove& m, const TSurroundingMaterial& w)
{
    const TChessboard& y = m.child;
    const int n = ((y.m_dwSpecialHeuristics & SH_SAVEQUEENROOK) && w.officers == 1) ? 3 : 2;
    int allowed = w.bRookException ? n + 1 : n;
    if (w.bManyQueens)
        allowed = (w.queens > 2 && w.officers < 5) ? n + 2 : n + 1;
    int limit = allowed + w.promotedQueen + w.officerCaptured;
    if (HasStatus(y, kStatusNoPromotablePawn))
        return HasTooMuchRoom(m, w, limit) ? TVerdict::Cut : TVerdict::Open;
    if (BlackOfficers(y) == 0 && w.officers > 2) {
        ++limit;
        if (IsBlackPawnByte(m.captured)) // a marked pawn taken is a pawn taken
            ++limit;
    }
    return CountFreeFieldsAgainstLimit(m, w, limit);
}

// A queen check straight after a queen promotion, or a queen check with enough men beside it.
bool IsQueenCheckExcused(const TPostMove& m, const TSurroundingMaterial& w)
{
    const TChessboard& y = m.child;
    const int checker = y.m_chBlackKingChecker;
    const bool bQueenChecks = checker >= 0 && checker < 64 && y.m_aBoard[checker] == WHITE_QUEEN;
    if (!bQueenChecks)
        return false;
    const TChessboard* before = m.parent.m_pParent;
    if (checker == m.to && SquareRank(m.from) == 7 && before != nullptr && before->m_LastMove.Promotion() == TYPE_QUEEN)
        return true;
    return (BlackKingEdgeDistance(y) == 0 ? 1 : 0) + w.officers >= 4;
}

TVerdict TestSurroundedInCheck(const TPostMove& m, const TSurroundingMaterial& w)
{
    const TChessboard& y = m.child;
    int allowed = w.bRookException ? 4 : 3;
    if (w.bManyQueens)
        allowed = (w.queens > 2 && w.officers < 5) ? 5 : 4;
    const int limit = allowed + w.promotedQueen + w.officerCaptured;
    if (HasStatus(y, kStatusNoPromotablePawn))
        return HasTooMuchRoom(m, w, limit) ? TVerdict::Cut : TVerdict::Open;
    const int c = CountFreeFieldsAroundBlackKing(y, limit, 254);
    if (c <= limit || w.bQueenException || IsQueenCheckExcused(m, w))
        return TVerdict::Open;
    return TVerdict::Cut;
}

TVerdict TestKingStaysSurrounded(const TPostMove& m)
{
    const TChessboard& y = m.child;
    if (m.ctx.m_heuristicParams.SurroundedStrict() && HasMoreFreeFieldsAroundBlackKingThan(y, 2))
        return TVerdict::Cut;
    if (y.m_chBlackKingChecker == DOUBLE_CHECK)
        return TVerdict::Open;
    const TSurroundingMaterial w = AssessSurroundingMaterial(m);
    return m.bBlackInCheck ? TestSurroundedInCheck(m, w) : TestSurroundedWithoutCheck(m, w);
}

// --- a bishop keeps to the black king's diagonals ---

bool CutsBishopLeavingDiagonal(const TPostMove& m)
{
    constexpr DWORD kBoth = SH_KEEPKINGONTHEEDGE | SH_DONTLEAVEMAINDIAGONAL;
    if ((m.child.m_dwSpecialHeuristics & kBoth) != kBoth || !m.ctx.m_heuristicParams.EdgeStrict() || m.mover != WHITE_BISHOP || m.bk < 0)
        return false;
    const bool bFromDiagonal = std::abs(SquareRank(m.from) - m.br) == std::abs(SquareFile(m.from) - m.bf);
    const bool bToDiagonal = std::abs(SquareRank(m.to) - m.br) == std::abs(SquareFile(m.to) - m.bf);
    return bFromDiagonal && !bToDiagonal;
}

// --- Black's last move carries the verdict mark ---

bool HasBlockingFigureLeft(const TPostMove& m)
{
    const TChessboard& y = m.child;
    for (int i = 0; i < m.ctx.m_unblockState.BlockingFigureCount() && i < 8; ++i)
        if (y.m_aBlockingFigureSquares[i] != NO_SQUARE && y.m_aBlockingFigureSquares[i] != m.ctx.m_unblockState.BlockingFigureSquares()[i])
            return true;
    return false;
}

// A promoted black man moved on Black's marked move (White did not take it there).
DWORD CutPromotedManMove(const TPostMove& m)
{
    const TChessboard& y = m.child;
    const TChessboard& P = m.parent;
    const int square = P.m_LastMove.to;
    const BYTE blackMover = P.m_aBoard[square];
    const TChessProblem* problem = y.m_pProblem;
    const bool bNoStartQueen =
        problem == nullptr || problem->m_pStartPosition == nullptr || problem->m_pStartPosition->m_nBlackQueens == 0;
    if ((y.m_dwSpecialHeuristics & SH_DONTLETPROMOTEDQUEENMOVE) && blackMover == BLACK_QUEEN && P.m_LastMove.Promotion() == 0 &&
        (bNoStartQueen || IsBlackPieceFromPromotion(P, square)))
        return SH_DONTLETPROMOTEDQUEENMOVE;
    if ((y.m_dwSpecialHeuristics & SH_DONTLETPROMOTEDFIGUREMOVE) && IsBlackPiece(blackMover) &&
        PieceType(blackMover) != TYPE_KING && PieceType(blackMover) != TYPE_PAWN && IsBlackPieceFromPromotion(P, square))
        return SH_DONTLETPROMOTEDFIGUREMOVE;
    return 0;
}

// The SH_ bit of the heuristic that cuts White's move after Black's marked move; 0 none.
DWORD CutAfterMarkedBlackMove(const TPostMove& m)
{
    if (!m.ctx.m_heuristicParams.PromotedStrict())
        return 0;
    const TChessboard& y = m.child;
    if ((y.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) && HasBlockingFigureLeft(m))
        return SH_DONTLETFIGUREUNBLOCK;
    if (PromotionCount(y) == 0 || m.to == m.parent.m_LastMove.to)
        return 0;
    return CutPromotedManMove(m);
}

// Changes the child: under SH_DONTLOSEANYFIGURES, Black's marked move that
// took a white officer sets the lost-figure bit of the child's position bits.
void MarkLostFigure(const TPostMove& m)
{
    const TChessboard& P = m.parent;
    if (!(m.child.m_dwSpecialHeuristics & SH_DONTLOSEANYFIGURES) || P.m_pParent == nullptr)
        return;
    const BYTE taken = P.m_pParent->m_aBoard[P.m_LastMove.to];
    if (IsWhitePiece(taken) && IsOfficer(taken))
        SetMark(m.child, kMarkLostFigure);
}

// The surrounded-king test stands aside in a FindForcedMate pass while the
// context's automatic verification holds.
bool IsSurroundedKingWatched(const TChessboard& y)
{
    if (!(y.m_dwSpecialHeuristics & SH_ASSERTBLACKKINGSURROUNDED))
        return false;
    return !(y.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) || y.m_pSearchContext->m_forcedMateState.AutomaticVerification() == 0;
}

// bDeferredDue: the tests Black's marked move left to White's node are due.
bool ApplyPostMoveTests(TChessboard& board, const TChessboard& parent, bool bDeferredDue, DWORD* pReason, TPostMoveCaller caller)
{
    const TPostMove m = SeeWhiteMove(board, parent, caller);
    auto cut = [pReason](DWORD heuristic) {
        if (pReason != nullptr)
            *pReason = heuristic;
        return true;
    };
    if (IsSweepingRookWatched(m)) {
        if (CutsSweepingRookMove(m))
            return cut(SH_SWEEPINGWHITEROOK);
        LiftSweepingRookAfterOfficerCapture(m);
    }
    if (IsSurroundedKingWatched(board) && TestKingStaysSurrounded(m) == TVerdict::Cut)
        return cut(SH_ASSERTBLACKKINGSURROUNDED);
    if (CutsBishopLeavingDiagonal(m))
        return cut(SH_DONTLEAVEMAINDIAGONAL);
    if (bDeferredDue) {
        if (const DWORD heuristic = CutAfterMarkedBlackMove(m))
            return cut(heuristic);
        MarkLostFigure(m);
    }
    return false;
}

} // namespace

BYTE FreeFieldCountMode(const TChessboard& child)
{
    // A rook counts like one queen; with one such heavy piece, a pawn that promotes safely brings the second.
    const int heavy = child.m_nWhiteQueens + (child.m_nWhiteRooks != 0 ? 1 : 0);
    return (heavy >= 2 || (heavy == 1 && CanWhitePawnPromoteSafely(child))) ? 1 : 0;
}

bool ApplyPostMoveHeuristics(TChessboard& board, const TChessboard& parent, DWORD* pReason, TPostMoveCaller caller)
{
    return ApplyPostMoveTests(board, parent, (parent.m_LastMove.flags & kReplyExamineMark) != 0, pReason, caller);
}

bool ApplyFirstMovePreTests(TChessboard& board, const TChessboard& root, DWORD* pReason, TPostMoveCaller caller)
{
    // A root reached by Black's move (a later position) has no verdict mark on it: the move itself counts.
    return ApplyPostMoveTests(board, root, root.m_pParent != nullptr, pReason, caller);
}
