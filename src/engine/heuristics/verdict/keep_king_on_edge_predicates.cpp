// The predicates the keep-king-on-the-edge section asks of a position with White
// to move: whether a white pawn on the seventh rank promotes unhindered (the
// rule the edge sections and the advanced-pawn relaxation share), whether a
// black defender can be removed, a forced check line, and whether a black
// pawn push is one White can cope with. Each leaves the position as it was;
// trial moves are played on the context's child slots.
#include <cstdlib>

#include "board/attacks.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/search/scheduler_requests.h"
#include "engine/heuristics/mate_patterns/register_backed_mates.h"
#include "engine/heuristics/predicates/predicate_helpers.h"
#include "engine/heuristics/verdict/verdict_steps.h"
#include "engine/search/search_context.h"
#include "board/capture_safety.h"
#include "engine/ordering/pretests/white_king_route_steps.h"
#include "engine/heuristics/king_zone/edge_king_checks.h"
#include "engine/heuristics/verdict/keep_king_on_edge_predicates.h"
#include "board/black_pawn_stoppers.h"
#include "engine/search/short_mates/forced_promotion.h"
#include "engine/search/probes/king_flight_probes.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"

namespace {

constexpr int kSeventhRank = 6;
constexpr int kEighthRank = 7;

// The queen promotions of the pawn on `from` that Black cannot take at once,
// made on a child: one that checks, or after which White mates in one when
// Black passes.
bool DoesSafeQueenPromotionThreaten(TChessboard& p, int from)
{
    const int f = SquareFile(from);
    for (const int df : {0, -1, 1}) {
        if (!OnBoard(f + df, kEighthRank))
            continue;
        const int to = from + 8 + df;
        const BYTE there = p.m_aBoard[to];
        if (df == 0 ? there != PIECE_EMPTY : !IsBlackPiece(there) || there == BLACK_KING)
            continue;
        if (CanBlackCaptureOnSquareIgnoringSquare(p, SquareFile(to), kEighthRank, from))
            continue;
        TChessboard* after = PrepareChildSlot(p);
        TMove promotion{static_cast<BYTE>(from), static_cast<BYTE>(to), TYPE_QUEEN, 0};
        if (!MakeWhiteMove(*after, promotion))
            continue;
        if (after->m_chBlackKingChecker != NO_CHECKER || IsMateInOneAfterBlackPass(*after))
            return true;
    }
    return false;
}

// The black pawn on `guard` may take on `target`: it is not pinned to its
// king in a way the capture leaves.
bool IsBlackPawnFreeToCapture(const TChessboard& p, int guard, int target)
{
    return IsBlackPawnByte(p.m_aBoard[guard]) && !IsBlackMoveBlockedByPin(p, guard, target);
}

// The first of the black pawns diagonally behind (f, r) that may take there.
bool HasFreeBlackPawnCapturer(const TChessboard& p, int f, int r)
{
    if (r + 1 > kEighthRank)
        return false;
    const int target = MakeSquare(f, r);
    for (const int df : {-1, 1})
        if (OnBoard(f + df, r + 1) && IsBlackPawnFreeToCapture(p, MakeSquare(f + df, r + 1), target))
            return true;
    return false;
}

bool HasWhitePawnAttacking(const TChessboard& p, int f, int r)
{
    for (const int df : {-1, 1})
        if (OnBoard(f + df, r - 1) && p.m_aBoard[MakeSquare(f + df, r - 1)] == WHITE_PAWN)
            return true;
    return false;
}

// The white king reaches the pawn's queening square in time over squares
// no black man other than the king attacks.
bool CanWhiteKingCatchPawn(const TChessboard& p, int f, int b)
{
    const int wk = p.WhiteKingSquare();
    const int d = std::max(std::abs(SquareFile(wk) - f), SquareRank(wk));
    if (d > b + 1)
        return false;
    BYTE passable[64];
    const int bk = p.BlackKingSquare();
    for (int s = 0; s < 64; ++s) {
        const BYTE man = p.m_aBoard[s];
        const bool ownMan = IsWhitePiece(man) && man != WHITE_KING;
        const bool attacked = s != bk && p.IsSquareAttackedByBlackExceptKing(SquareFile(s), SquareRank(s));
        passable[s] = !ownMan && !attacked;
    }
    return CountWhiteKingStepsToSquare(p, SquareFile(wk), SquareRank(wk), f, 0, passable) <= b + 1;
}

enum class TPawnWalk { True, Ended };

// The walk down the pushed pawn's path: a capture of it, a man in its way
// that Black cannot clear, or the white king in time answer true.
TPawnWalk WalkBlackPawnPath(const TChessboard& p, int f, int b)
{
    for (int r = b; r >= 0; --r) {
        if (r > 0 && HasWhitePawnAttacking(p, f, r)) {
            if (!HasFreeBlackPawnCapturer(p, f, r))
                return TPawnWalk::True;
            return TPawnWalk::Ended;
        }
        if (r < b) {
            const BYTE man = p.m_aBoard[MakeSquare(f, r)];
            if (IsBlackPawnByte(man))
                return TPawnWalk::True;
            if (IsWhitePiece(man) && !HasFreeBlackPawnCapturer(p, f, r))
                return TPawnWalk::True;
        }
    }
    return CanWhiteKingCatchPawn(p, f, b) ? TPawnWalk::True : TPawnWalk::Ended;
}

} // namespace

bool IsDoubtfulKeepKingOnTheEdgeA(TChessboard& board)
{
    if (board.m_nWhitePawns == 0)
        return false;
    for (int from = MakeSquare(0, kSeventhRank); from < MakeSquare(0, kEighthRank); ++from)
        if (board.m_aBoard[from] == WHITE_PAWN && CanWhitePawnPromoteSafelyFrom(board, from) &&
            DoesSafeQueenPromotionThreaten(board, from))
            return true;
    return false;
}

bool IsDoubtfulKeepKingOnTheEdgeB(TChessboard& board, int file, int /*rank*/, int square)
{
    if (square < 0 || square >= 64 || board.m_aBoard[square] == PIECE_EMPTY)
        return IsBackRankSquareFreeOfBlackGuard(board, file);
    const BYTE man = board.m_aBoard[square];
    board.m_aBoard[square] = PIECE_EMPTY;
    const bool removable = IsBackRankSquareFreeOfBlackGuard(board, file);
    board.m_aBoard[square] = man;
    return removable;
}

bool IsDoubtfulKeepKingOnTheEdgeC(TChessboard& board)
{
    TMove check;
    if (!FindCheckWithSingleAnswer(board, check))
        return false;
    TChessboard* afterCheck = PrepareChildSlot(board);
    if (!MakeWhiteMove(*afterCheck, check))
        return false;
    const int king = afterCheck->BlackKingSquare();
    BYTE flights = 0;
    {
        afterCheck->m_aBoard[king] = PIECE_EMPTY;
        flights = CollectBlackKingFlightSquares(*afterCheck);
        afterCheck->m_aBoard[king] = BLACK_KING;
    }
    TMove reply{};
    int replies = 0;
    if (flights == 0) {
        const int checker = afterCheck->m_chBlackKingChecker;
        if (checker >= 0 && checker < 64 && PieceType(afterCheck->m_aBoard[checker]) != TYPE_KNIGHT &&
            PieceType(afterCheck->m_aBoard[checker]) != TYPE_PAWN) {
            TMove blocks[kMaxMoves];
            replies = ListBlackInterpositions(*afterCheck, checker, king, blocks);
            reply = blocks[0];
        }
    } else {
        replies = flights;
        reply = TMove{static_cast<BYTE>(king), board.m_pSearchContext->m_blackKingFlights.Flight(0), 0, 0};
    }
    if (replies != 1)
        return false;
    TChessboard* afterReply = PrepareChildSlot(*afterCheck);
    if (SettleOwedBlackMoveCuts(*afterReply, MakeBlackMove(*afterReply, reply)) == BLACK_MOVE_REFUSED)
        return false;
    if (CountBlackKingFlightSquaresLifted(*afterReply) >= 2)
        return false;
    if (afterReply->m_shPliesLeft == 1)
        return IsMateInOne(*afterReply);
    if (afterReply->m_shPliesLeft <= 3)
        return IsMateInTwoByCheckOrKingApproach(*afterReply);
    TChessboard* copy = board.m_pSearchContext->ChildSlot(afterReply->m_shPliesLeft);
    *copy = *afterReply;
    copy->m_shPliesLeft = 3;
    return IsMateInTwoByCheckOrKingApproach(*copy);
}

bool IsDoubtfulKeepKingOnTheEdgeD(TChessboard& board)
{
    const int from = board.m_LastMove.from, to = board.m_LastMove.to;
    const int f = SquareFile(to), b = SquareRank(to);
    if (!IsBlackPawnByte(board.m_aBoard[to]) || SquareFile(from) != f)
        return false;
    if (WalkBlackPawnPath(board, f, b) == TPawnWalk::True)
        return true;
    const bool reachable =
        (f > 0 && CanWhiteManReachPawnPath(board, f - 1, b)) || (f < 7 && CanWhiteManReachPawnPath(board, f + 1, b));
    if (!reachable)
        return false;
    if (IsMateInOne(board))
        return true;
    if (board.m_shPliesLeft <= 1 || CountBlackKingFlightSquaresLifted(board) >= 2)
        return false;
    TMove checks[kMaxMoves];
    const BYTE count = board.GenerateWhiteCheckingMoves(checks);
    // A stop ends the look between checks with "no", which becomes no answer:
    // the thread is unwinding, its search nodes (which note the stop) answer
    // interrupted, a forced-mate node 0 (which proves nothing) at its next poll.
    for (BYTE i = 0; i < count && !IsSubSearchCalledOff(board); ++i) {
        TChessboard* after = PrepareChildSlot(board);
        TMove check = checks[i];
        if (MakeWhiteMove(*after, check) && DoAllBlackRepliesAllowMateWithinTwo(*after))
            return true;
    }
    return false;
}
