// Black bishop and knight replies: a bishop that stops where White takes it
// for nothing, that takes the key diagonal, that newly bears on a white man
// or that covers the flight squares of a cornered white knight; a knight that
// centralises, comes nearer its king or hits White's line pieces.
#include <algorithm>

#include "board/capture_safety.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/reply_predicates/line_piece_predicates.h"
#include "engine/ordering/reply_steps/reply_man_steps.h"
#include "problems/chess_problem.h"

namespace ordering {
namespace {

constexpr int kCentre[8] = {3, 2, 1, 0, 0, 1, 2, 3};

// A white knight in a corner and the two ends of the diagonal that covers
// both its flight squares.
struct TCorneredKnight {
    BYTE corner;
    BYTE ends[2];
};
constexpr TCorneredKnight kCorneredKnights[] = {
    {0, {3, 24}},    // a1: d1, a4
    {7, {4, 31}},    // h1: e1, h4
    {56, {32, 59}},  // a8: a5, d8
    {63, {60, 39}},  // h8: e8, h5
};

int CentreScore(int file, int rank) { return std::max(kCentre[file], kCentre[rank]); }

// The bishop stops where White attacks it and Black does not guard it.
bool RateLooseBishop(const TChessboard& position, TOrderingCall& call)
{
    if (HasStatus(position, kStatusChosenByMaterial) || call.bShortHorizon || call.bDiscoveredCheck)
        return false;
    const TChessboard& reply = *call.replyPosition;
    if (!reply.IsSquareAttackedByWhite(call.toFile, call.toRank) ||
        reply.IsSquareAttackedByBlack(call.toFile, call.toRank))
        return false;
    if (call.unblockAdjustment < 0)
        AddFineScore(call, 1);
    else
        AddCoarseScore(call, 2);
    return true;
}

// SH_KEYDIAGONAL: the bishop goes onto the problem's key diagonal. A problem
// without a key diagonal has none to go onto.
void RateKeyDiagonal(const TChessboard& position, TOrderingCall& call)
{
    const TChessProblem* problem = position.m_pProblem;
    if (!HasHeuristic(position, SH_KEYDIAGONAL) || problem == nullptr || problem->m_shKeyDiagonal == -1)
        return;
    const auto diagonal = static_cast<WORD>(problem->m_shKeyDiagonal);
    if (IsSquareOnDiagonalOfMove(position, 0, call.reply.to, diagonal))
        AddCoarseScore(call, -3);
}

// Opposite-coloured bishops: a capture, or a diagonal that newly meets a
// white man (more when it is a blocked white pawn).
void RateOppositeBishops(const TChessboard& position, TOrderingCall& call)
{
    if (!HasStatus(position, kStatusOppositeBishops))
        return;
    if (call.capturedType != 0) {
        AddCoarseScore(call, -2);
        return;
    }
    const BYTE a = FindWhitePieceOnDiagonalsPassingBlack(*call.replyPosition, call.reply.to);
    if (a == NO_SQUARE || FindWhitePieceOnDiagonalsPassingBlack(position, call.reply.from) != NO_SQUARE)
        return;
    AddCoarseScore(call, -1);
    if (position.m_aBoard[a] == WHITE_PAWN && a + 8 < 64 && position.m_aBoard[a + 8] != PIECE_EMPTY)
        AddCoarseScore(call, -2);
}

// The squares of White's knights in the position, from the piece lists while
// they hold them all, else by a scan from a1 upwards.
int WhiteKnightSquares(const TChessboard& position, BYTE (&squares)[10])
{
    int n = 0;
    if (position.m_bPieceSquaresValid && position.m_nWhiteKnights <= 2) {
        for (; n < position.m_nWhiteKnights; ++n)
            squares[n] = position.m_aWhiteKnightSquares[n];
        return n;
    }
    for (int s = 0; s < 64 && n < position.m_nWhiteKnights && n < 10; ++s)
        if (position.m_aBoard[s] == WHITE_KNIGHT)
            squares[n++] = static_cast<BYTE>(s);
    return n;
}

// How many of White's knights stand on each corner of kCorneredKnights, read
// at the first bishop reply of the cycle.
void NoteCorneredKnights(const TChessboard& position, TOrderingCall& call)
{
    call.bCorneredKnights = true;
    call.corneredKnightsMask = 0;
    BYTE knights[10];
    const int n = WhiteKnightSquares(position, knights);
    for (int r = 0; r < 4; ++r) {
        call.corneredKnights[r] = 0;
        for (int i = 0; i < n; ++i)
            if (knights[i] == kCorneredKnights[r].corner)
                ++call.corneredKnights[r];
        if (call.corneredKnights[r] != 0)
            call.corneredKnightsMask = static_cast<BYTE>(call.corneredKnightsMask | 1 << r);
    }
}

// A bishop that comes to (or leaves) a diagonal covering both flight squares
// of a cornered white knight.
void RateCorneredKnights(const TChessboard& position, TOrderingCall& call)
{
    if (position.m_nWhiteKnights == 0)
        return;
    if (!call.bCorneredKnights)
        NoteCorneredKnights(position, call);
    if (call.corneredKnightsMask == 0)
        return;
    for (int r = 0; r < 4; ++r) {
        const int knightsThere = call.corneredKnights[r];
        for (const BYTE end : kCorneredKnights[r].ends) {
            if (call.reply.to == end)
                AddCoarseScore(call, -2 * knightsThere);
            if (call.reply.from == end)
                AddCoarseScore(call, 2 * knightsThere);
        }
    }
}

} // namespace

template <bool bReduced>
void RateBishopReply(const TChessboard& position, TOrderingCall& call)
{
    bool bLoose = false;
    if constexpr (!bReduced)
        bLoose = RateLooseBishop(position, call);
    if (!bLoose)
        RateKeyDiagonal(position, call);
    RateOppositeBishops(position, call);
    RateCorneredKnights(position, call);
}

template <bool bReduced>
void RateKnightReply(const TChessboard& position, TOrderingCall& call)
{
    const TChessboard& reply = *call.replyPosition;
    bool bCentre = call.capturedType <= TYPE_PAWN && reply.m_chWhiteKingChecker == NO_CHECKER;
    if constexpr (!bReduced)
        bCentre = bCentre && !call.bOriginEnPrise;
    if (bCentre) {
        AddFineScore(call, CentreScore(call.toFile, call.toRank) - CentreScore(call.fromFile, call.fromRank));
        if (HasStatus(position, kStatusChosenByMaterial)) {
            const int king = position.BlackKingSquare();
            AddFineScore(call, -(KingDistance(call.reply.from, king) - KingDistance(call.reply.to, king)) / 2);
        }
    }
    if (call.whiteFigures > 2 || call.blackFigures < 2)
        return;
    for (const auto& step : kKnightJumpSteps) {
        const int f = call.toFile + step[0], r = call.toRank + step[1];
        if (!OnBoard(f, r))
            continue;
        const BYTE man = reply.m_aBoard[MakeSquare(f, r)];
        if (man == WHITE_BISHOP || man == WHITE_ROOK || man == WHITE_QUEEN)
            AddFineScore(call, -1);
    }
}

template void RateBishopReply<false>(const TChessboard&, TOrderingCall&);
template void RateBishopReply<true>(const TChessboard&, TOrderingCall&);
template void RateKnightReply<false>(const TChessboard&, TOrderingCall&);
template void RateKnightReply<true>(const TChessboard&, TOrderingCall&);

} // namespace ordering
