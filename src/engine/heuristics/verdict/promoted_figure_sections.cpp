// The SH_DONTLETPROMOTEDQUEENMOVE and SH_DONTLETPROMOTEDFIGUREMOVE sections: a
// black man that arose from a promotion should not be let loose, so its move
// is doubtful unless White answers at once with a quick mate, a line opened
// onto the black king's last flight square, or a new queen of its own.
#include <algorithm>
#include <cstdlib>

#include "board/check_info.h"
#include "board/material_counts.h"
#include "board/move_list.h"
#include "board/movegen_partial.h"
#include "board/position_flags.h"
#include "board/position_restore.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "board/black_king_box.h"
#include "engine/heuristics/predicates/queen_rook_mobility.h"
#include "engine/heuristics/verdict/forced_line_searches.h"
#include "engine/heuristics/verdict/immediate_promotion.h"
#include "engine/heuristics/verdict/promoted_figure_sections.h"
#include "engine/heuristics/verdict/small_verdict_predicates.h"
#include "engine/ordering/white_moves/white_checking_move_test.h"
#include "engine/search/probes/king_flight_probes.h"
#include "engine/search/probes/king_surroundings.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/short_mates/register_probing_mates.h"

namespace {

using verdict::TStepOutcome;

bool IsBlackPawnMan(BYTE man) { return (man & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN; }

// The strict option, or bit SH_SWEEPINGWHITEROOK of the mask the solve started with.
bool IsStrict(const TChessboard& p)
{
    const TSearchContext& context = *p.m_pSearchContext;
    return context.m_heuristicParams.PromotedStrict() != 0 || (context.m_solveFlags.SolveStartMask() & SH_SWEEPINGWHITEROOK) != 0;
}

bool IsRootPromotionForced(const TChessboard& p) { return p.m_pSearchContext->m_choiceState.RootPromotionForced() != 0; }

bool DidLastWhiteMoveQueen(const TChessboard& p)
{
    return p.m_pParent != nullptr && p.m_pParent->m_LastMove.Promotion() == TYPE_QUEEN;
}

// The moved man stands where White takes it, unless it has just taken a
// white rook or queen from a position without check and its king cannot
// take it back safely.
bool IsMovedManAttacked(const TChessboard& p)
{
    const int to = p.m_LastMove.to;
    if (!p.IsSquareAttackedByWhite(SquareFile(to), SquareRank(to)))
        return false;
    const BYTE captured = p.m_pParent->m_aBoard[to];
    const bool bExcused = (captured & WHITE_ROOK) == WHITE_ROOK && IsWhitePiece(captured) &&
                          p.m_pParent->m_chBlackKingChecker == NO_CHECKER && IsLastMovedBlackPieceProtectedFromKing(p);
    return !bExcused;
}

// The black king has room: two flight squares or more, or a single one that
// White cannot cover by opening a line, and White did not just queen.
bool DoesFlightTestFire(TChessboard& p)
{
    const int king = p.BlackKingSquare();
    const int kf = SquareFile(king), kr = SquareRank(king);
    if ((kf == 0 || kf == 7) && (kr == 0 || kr == 7))
        return false;
    if (DidLastWhiteMoveQueen(p))
        return false;
    BYTE flights = 0;
    {
        const TSquareLift lifted(p, king);
        flights = CollectBlackKingFlightSquares(p);
    }
    if (flights >= 2)
        return true;
    return flights == 1 && !CanWhiteUncoverLineToSquare(p, p.m_pSearchContext->m_blackKingFlights.Flight(0));
}

// A mate within three moves among the narrow candidates (or at once with a
// single ply left); deeper positions are asked on a copy cut to five plies.
bool ProbeShortMate(TChessboard& p)
{
    const WORD plies = p.m_shPliesLeft;
    if (plies == 1)
        return IsMateInOne(p);
    TChessboard* probe = &p;
    if (plies > 5) {
        probe = p.m_pSearchContext->ChildSlot(plies);
        *probe = p;
        probe->m_shPliesLeft = 5;
    }
    return IsWhiteInCheck(p) ? HasMateInThreeNarrowWithRegisterProbe(*probe)
                             : HasMateInThreeNarrowFromCandidates(*probe);
}

TStepOutcome FiresWith(DWORD reason) { return TStepOutcome::Fires(verdict::kDoubtful, static_cast<std::int32_t>(reason)); }

TStepOutcome JudgeQueenStrict(TChessboard& p, TMove* reply)
{
    if (IsMovedManAttacked(p)) {
        if (reply != nullptr)
            reply->flags |= verdict::kReplyExamineMark;
        return TStepOutcome::Pass();
    }
    if (IsMateInOne(p))
        return TStepOutcome::Pass();
    if (DoesFlightTestFire(p) || !ProbeShortMate(p))
        return FiresWith(SH_DONTLETPROMOTEDQUEENMOVE);
    return TStepOutcome::Pass();
}

// Against a king on the edge, just after White queened: a quick mate by the
// new queen, or any mate by safe checks.
TStepOutcome JudgeQueenFallback(TChessboard& p)
{
    if (!IsWhiteInCheck(p) && BlackKingEdgeDistance(p) == 0 && DidWhitePromoteQueenRecently(p)) {
        const int pieces = WhiteOfficers(p);
        const bool bFewPieces =
            (pieces >= 1 && pieces <= 3) || (pieces == 4 && p.m_nWhiteRooks + p.m_nWhiteQueens == 1);
        if (bFewPieces && HasMovableWhiteQueen(p) &&
            (p.m_pSearchContext->m_nesting.DeepeningNesting() != 0 || LookForQuickerMateDepth11(p)))
            return TStepOutcome::Pass();
    }
    return HasMateBySafeChecks(p) ? TStepOutcome::Pass() : FiresWith(SH_DONTLETPROMOTEDQUEENMOVE);
}

TStepOutcome JudgeQueenLenient(TChessboard& p)
{
    // The root's immobility search met more than one black figure shut in.
    if (BlackOfficers(p) <= 1 && p.m_pSearchContext->m_immobilityState.ImmobileFigureCount() > 1)
        return TStepOutcome::Pass();
    if (IsMovedManAttacked(p))
        return TStepOutcome::Pass();
    if (WhiteOfficers(p) < 3 && !IsRootPromotionForced(p) && IsWhiteQueenAssured(p) &&
        IsBlackKingConfinedForQueenRace(p))
        return TStepOutcome::Pass();
    if (IsMateInOne(p))
        return TStepOutcome::Pass();
    if (!DoesFlightTestFire(p) && ProbeShortMate(p))
        return TStepOutcome::Pass();
    return JudgeQueenFallback(p);
}

TStepOutcome JudgePromotedQueen(TChessboard& p, TMove* reply)
{
    return IsStrict(p) ? JudgeQueenStrict(p, reply) : JudgeQueenLenient(p);
}

TStepOutcome JudgePromotedOtherFigure(TChessboard& p, TMove* reply)
{
    const int to = p.m_LastMove.to;
    const BYTE captured = p.m_pParent->m_aBoard[to];
    if (PieceType(captured) < TYPE_BISHOP && p.IsSquareAttackedByWhite(SquareFile(to), SquareRank(to))) {
        if (IsStrict(p) && reply != nullptr)
            reply->flags |= verdict::kReplyExamineMark;
        return TStepOutcome::Pass();
    }
    if (!IsRootPromotionForced(p) && IsWhiteQueenAssured(p))
        return TStepOutcome::Pass();
    return IsMateInOne(p) ? TStepOutcome::Good() : FiresWith(SH_DONTLETPROMOTEDFIGUREMOVE);
}

// The moved man is far enough from its king to matter, or White has too
// little to worry about one near it.
bool IsAwayFromKing(const TChessboard& p)
{
    return KingDistance(p.m_LastMove.to, p.BlackKingSquare()) >= 2 || WhiteOfficers(p) <= 1;
}

int ProblemStartBlackQueens(const TChessboard& p)
{
    const TChessboard* start = p.m_pProblem != nullptr ? p.m_pProblem->GetStartPosition() : nullptr;
    return start != nullptr ? start->m_nBlackQueens : 0;
}

// The walk is from the white line piece on `from` towards the square, for
// the line's direction as signs.
bool IsSliderOfLine(BYTE man, int df, int dr)
{
    const BYTE kind = df == 0 || dr == 0 ? WHITE_ROOK : WHITE_BISHOP;
    return IsWhitePiece(man) && (man & kind) == kind;
}

} // namespace

namespace verdict {

TStepOutcome JudgePromotedQueenMove(TChessboard& position, TMove* reply)
{
    const TChessboard* parent = position.m_pParent;
    const int to = position.m_LastMove.to;
    if (parent == nullptr || position.m_aBoard[to] != BLACK_QUEEN ||
        IsBlackPawnMan(parent->m_aBoard[position.m_LastMove.from]))
        return TStepOutcome::Pass();
    if (ProblemStartBlackQueens(position) != 0 && !IsBlackPieceFromPromotion(position, to))
        return TStepOutcome::Pass();
    if (!IsAwayFromKing(position))
        return TStepOutcome::Pass();
    return JudgePromotedQueen(position, reply);
}

TStepOutcome JudgePromotedFigureMove(TChessboard& position, TMove* reply)
{
    const TChessboard* parent = position.m_pParent;
    if (parent == nullptr)
        return TStepOutcome::Pass();
    const BYTE mover = parent->m_aBoard[position.m_LastMove.from];
    const int to = position.m_LastMove.to;
    if (mover == BLACK_KING || IsBlackPawnMan(mover) || !IsPromotedBlackPieceWithinLimit(position, to) ||
        !IsAwayFromKing(position))
        return TStepOutcome::Pass();
    if (position.m_aBoard[to] == BLACK_QUEEN)
        return JudgePromotedQueen(position, reply);
    return JudgePromotedOtherFigure(position, reply);
}

} // namespace verdict

bool IsBlackKingConfinedForQueenRace(TChessboard& board)
{
    const int officers = board.m_nWhiteKnights + board.m_nWhiteBishops + board.m_nWhiteRooks;
    const bool bQueenRace =
        board.m_nBlackQueens != 0 && board.m_nBlackPawns != 0 &&
        ((board.m_nWhiteQueens == 1 && board.m_nWhitePawns == 0 && officers <= board.m_nBlackRooks + board.m_nBlackQueens - 1) ||
         (board.m_nWhitePawns == 1 && WhiteOfficers(board) == 0));
    if (!bQueenRace)
        return true;
    BYTE flights = 0;
    {
        const TSquareLift lifted(board, board.BlackKingSquare());
        flights = CountBlackKingFlightSquares(board);
    }
    if (flights >= 3)
        return false;
    if (flights == 2)
        return KingDistance(board.WhiteKingSquare(), board.BlackKingSquare()) <= 3 && !IsWhiteInCheck(board);
    if (flights == 1)
        return !IsWhiteInCheck(board);
    return true;
}

bool CanWhiteUncoverLineToSquare(TChessboard& board, int square)
{
    const int qf = SquareFile(square), qr = SquareRank(square);
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            // The first man from the square outwards, then the line piece behind it.
            int between = -1;
            for (int f = qf + df, r = qr + dr; OnBoard(f, r); f += df, r += dr) {
                const BYTE man = board.m_aBoard[MakeSquare(f, r)];
                if (man == PIECE_EMPTY)
                    continue;
                if (between < 0) {
                    between = MakeSquare(f, r);
                    continue;
                }
                if (IsSliderOfLine(man, df, dr) && IsWhitePiece(board.m_aBoard[between]) &&
                    CanWhiteManLeaveLine(board, SquareFile(between), SquareRank(between), df, dr))
                    return true;
                break;
            }
        }
    return false;
}

bool DidWhitePromoteQueenRecently(const TChessboard& board, BYTE)
{
    if (board.m_nWhiteQueens == 0 || IsRootPromotionForced(board))
        return false;
    const TChessboard* x = board.m_pParent;
    for (int i = 0; i < 3 && x != nullptr; ++i) {
        if (x->m_LastMove.Promotion() == TYPE_QUEEN)
            return true;
        x = x->m_pParent != nullptr ? x->m_pParent->m_pParent : nullptr;
    }
    return false;
}
