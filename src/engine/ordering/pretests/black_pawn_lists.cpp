// Pawn lists and the black king's distance to its pawns.
#include <cstdlib>

#include "board/attacks.h"
#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "board/legality.h"
#include "board/material_counts.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/white_safe_moves.h"
#include "engine/heuristics/predicates/predicate_steps.h"
#include "engine/heuristics/routes/black_king_route.h"
#include "engine/heuristics/promotion_races/black_pawn_race.h"
#include "engine/ordering/pretests/black_pawn_lists.h"

namespace {

// The king distance dominates and the sum of both differences breaks ties: a1 to c4 gives 16 * 3 +
// 5 = 53. The largest key on the board is 16 * 7 + 14 = 126, so 127 and 255 stay free to mean that
// nothing was measured.
BYTE DistanceKey(int a, int b)
{
    const int df = std::abs(SquareFile(a) - SquareFile(b)), dr = std::abs(SquareRank(a) - SquareRank(b));
    return static_cast<BYTE>(16 * std::max(df, dr) + df + dr);
}

// A white pawn beside the black pawn that has just made its double step can
// take it en passant without exposing its king (White to move).
bool CanWhiteTakeEnPassant(const TChessboard& b, int pawn)
{
    // En passant exists only directly after the double step, so the last move must have brought
    // this very pawn from two ranks higher. The capturing pawn lands on pawn + 8, the square that
    // was passed over.
    if (SquareRank(pawn) != 4 || b.m_pParent == nullptr || !b.IsWhiteToMove() || b.m_LastMove.from != pawn + 16 ||
        b.m_LastMove.to != pawn)
        return false;
    for (const int side : {-1, 1}) {
        const int f = SquareFile(pawn) + side;
        if (f < 0 || f > 7 || b.m_aBoard[MakeSquare(f, 4)] != WHITE_PAWN)
            continue;
        const TMove capture{static_cast<BYTE>(MakeSquare(f, 4)), static_cast<BYTE>(pawn + 8), 0, 0};
        // The exposure test plays the capture on the squares and takes it back.
        if (!b.DoesWhiteEnPassantExposeKing(capture))
            return true;
    }
    return false;
}

bool CanWhiteTakeAtOnceOrEnPassant(const TChessboard& b, int pawn)
{
    const int checker = b.m_chWhiteKingChecker;
    // While another man checks the white king, taking the pawn with a piece would leave that check
    // standing, so only a capture by the king is considered. If the pawn itself gives the check,
    // all ways of taking it remain open.
    if (checker != NO_CHECKER && checker != pawn)
        return predicatesteps::CanWhiteKingTakeSafely(b, pawn);
    BYTE attacker = 0;
    return predicatesteps::CanWhiteKingTakeSafely(b, pawn) || b.FindUnpinnedWhiteAttackerExceptKing(SquareFile(pawn), SquareRank(pawn), &attacker) ||
           CanWhiteTakeEnPassant(b, pawn);
}

bool IsPushUseful(TChessboard& b, int pawn)
{
    const int below = pawn - 8;
    if (b.m_aBoard[below] != PIECE_EMPTY || IsBlackMoveBlockedByPin(b, pawn, below))
        return false;
    // With the pawn off its square, lines running through it reach the square below, so a rook
    // behind the pawn counts for its side. The guard puts the pawn back when the function returns.
    const TPieceLiftGuard lift(b, pawn);
    const int f = SquareFile(below), r = SquareRank(below);
    return !b.IsSquareAttackedByWhiteScanningLines(f, r) || b.IsSquareAttackedByBlack(f, r);
}

bool CanCaptureWhiteMan(const TChessboard& b, int pawn, int side)
{
    const int f = SquareFile(pawn) + side, r = SquareRank(pawn) - 1;
    if (!OnBoard(f, r))
        return false;
    const int target = MakeSquare(f, r);
    return IsWhitePiece(b.m_aBoard[target]) && !IsBlackMoveBlockedByPin(b, pawn, target);
}

int FirstWhiteFigure(const TChessboard& b)
{
    for (int s = 0; s < 64; ++s)
        if (IsWhitePiece(b.m_aBoard[s]) && PieceType(b.m_aBoard[s]) >= TYPE_BISHOP)
            return s;
    return -1;
}

// Rates the routes by their average and their longest length. Since each measurement is given the
// same route buffer, the caller finds the last pawn's route there, not the longest one.
BYTE RateBlackKingRoutes(TChessboard& b, const TSquareList24& running, BYTE* route)
{
    if (b.m_nBlackQueens + b.m_nBlackRooks + b.m_nBlackBishops + b.m_nBlackKnights != 0 || WhiteOfficers(b) > 1)
        return kBlackKingNearPawns;
    const int king = b.BlackKingSquare();
    if (king < 0)
        return kBlackKingPawnsUndecided;
    int sum = 0, longest = 0, measured = 0;
    for (const BYTE pawn : running) {
        // An entry may no longer hold a pawn, for example when the white king was placed on its
        // square for a trial; such entries do not enter the average.
        if (pawn >= 64 || !IsBlackPawnByte(b.m_aBoard[pawn]))
            continue;
        const BYTE d = GetBlackKingRouteLength(b, king, pawn, route);
        // One pawn without a usable route makes the whole answer undecided, whatever the others
        // gave. Values of 128 and more are negative as signed char and count as no route too.
        if (d == kNoKingRoute || static_cast<signed char>(d) < 0)
            return kBlackKingPawnsUndecided;
        sum += d;
        longest = std::max<int>(longest, d);
        ++measured;
    }
    if (measured == 0)
        return kBlackKingPawnsUndecided;
    // The division rounds down: lengths 4, 5 and 8 give 17 / 3 = 5, which is far only because 8
    // exceeds 7, while 5 and 6 also give 5 but count as near.
    const int average = sum / measured;
    return average > 5 || (average > 4 && longest > 7) ? kBlackKingFarFromPawns : kBlackKingNearPawns;
}

} // namespace

void CollectRunningBlackPawns(const TChessboard& board, TSquareList24& running, BYTE* captureFlags, TSquareList24& other)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnByte(board.m_aBoard[s]))
            continue;
        BYTE flag = 0;
        if (SearchBlackPawnRaceWithFlag(board, SquareFile(s), SquareRank(s), &flag) == kBlackPawnRuns) {
            BYTE mark = kRunningPawnNotTakeable;
            if (CanWhiteTakeAtOnceOrEnPassant(board, s))
                mark = CanWhiteCaptureOnSquare(board, SquareFile(s), SquareRank(s)) ? kRunningPawnTakeableSafely
                                                                                    : kRunningPawnTakeable;
            // The flag must be written before the pawn is added, while the count is still the
            // index the pawn will get. With two pawns listed, the third pawn's flag goes to index
            // 2.
            if (captureFlags != nullptr && running.Count() < TSquareList24::kCapacity)
                captureFlags[running.Count()] = mark;
            running.AddUnique(static_cast<BYTE>(s));
        } else if (flag != 0) {
            other.AddUnique(static_cast<BYTE>(s));
        }
    }
}

void ClassifyBlackPawnsByRace(const TChessboard& board, TSquareList24& running, TSquareList24& other)
{
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnByte(board.m_aBoard[s]))
            continue;
        // Starting from zero for each pawn keeps the flag of one race from sending the next pawn
        // to the other list.
        BYTE flag = 0;
        if (SearchBlackPawnRaceWithFlag(board, SquareFile(s), SquareRank(s), &flag) == kBlackPawnRuns)
            running.AddUnique(static_cast<BYTE>(s));
        else if (flag != 0)
            other.AddUnique(static_cast<BYTE>(s));
    }
}

BYTE CollectLooseBlackPawns(const TChessboard& board, TSquareList65& list, BYTE* blackKingKey)
{
    BYTE result = 127;
    const int bk = board.BlackKingSquare(), wk = board.WhiteKingSquare();
    for (int s = 0; s < 64; ++s) {
        if (!IsBlackPawnByte(board.m_aBoard[s]))
            continue;
        // A guard of a pawn on the seventh rank would have to stand on the eighth, where no pawn
        // can be, so the test is left out there.
        if (SquareRank(s) < 6 && IsGuardedByBlackPawn(board, s))
            continue;
        if (bk >= 0 && KingDistance(s, bk) < 2)
            continue;
        list.AddUnique(static_cast<BYTE>(s));
        const BYTE key = wk >= 0 ? DistanceKey(s, wk) : BYTE{127};
        // The strict comparison keeps the lowest square among equal keys. If no pawn is listed or
        // there is no white king, nothing is below 127 and blackKingKey stays unwritten, so the
        // caller has to initialise it.
        if (key < result) {
            result = key;
            if (blackKingKey != nullptr)
                *blackKingKey = bk >= 0 ? DistanceKey(s, bk) : BYTE{127};
        }
    }
    return result;
}

BYTE CollectUnprotectedWhitePawns(const TChessboard& board, TSquareList65& list)
{
    int result = -1;
    const int wk = board.WhiteKingSquare();
    for (int s = 0; s < 64; ++s) {
        if (board.m_aBoard[s] != WHITE_PAWN || CanWhitePawnCaptureOnSquare(board, SquareFile(s), SquareRank(s)))
            continue;
        list.AddUnique(static_cast<BYTE>(s));
        if (wk >= 0)
            result = std::max<int>(result, DistanceKey(s, wk));
    }
    // The start value -1 becomes 255 here, which is also the answer when pawns were listed but
    // there is no white king to measure from.
    return static_cast<BYTE>(result);
}

bool HasBlackPawnUsefulMove(TChessboard& board)
{
    // Starting at square 8 keeps the square below the pawn on the board.
    for (int s = 8; s < 64; ++s)
        if (IsBlackPawnByte(board.m_aBoard[s]) &&
            (IsPushUseful(board, s) || CanCaptureWhiteMan(board, s, -1) || CanCaptureWhiteMan(board, s, 1)))
            return true;
    return false;
}

BYTE IsBlackKingFarFromListedPawns(TChessboard& board, const TSquareList24& running, BYTE* route)
{
    if (WhiteOfficers(board) == 1) {
        const int figure = FirstWhiteFigure(board);
        if (figure >= 0) {
            // The lone figure neither blocks nor guards squares on the king's way while the routes
            // are measured. The result is computed before the guard puts it back.
            const TPieceLiftGuard lift(board, figure);
            return RateBlackKingRoutes(board, running, route);
        }
    }
    return RateBlackKingRoutes(board, running, route);
}

bool IsBlackKingFarFromPawnsAfterWhiteKingStep(TChessboard& board, const TSquareList24& running, const BYTE* route)
{
    const int wk = board.WhiteKingSquare(), bk = board.BlackKingSquare();
    // At a king distance of exactly 2 the two squares share one to three neighbours: e1 and e3
    // share d2, e2 and f2. With the count in entry 0, four bytes are enough.
    if (route == nullptr || wk < 0 || bk < 0 || route[0] >= 64 || route[1] >= 64 || KingDistance(wk, route[1]) != 2)
        return false;
    BYTE common[4];
    GetCommonNeighbourSquares(wk, route[1], common);
    for (int i = 1; i <= common[0]; ++i) {
        const int n = common[i];
        if (PieceType(board.m_aBoard[n]) == TYPE_KING || board.IsSquareAttackedByBlack(SquareFile(n), SquareRank(n)))
            continue;
        BYTE answer = 0;
        {
            // The kings move and a man may be lifted: the whole record comes back.
            const TRecordRestoreGuard restore(board);
            // The old king square is emptied before the new one is filled, so the black king
            // survives even when it already stands on the start of the route.
            board.PutPiece(bk, PIECE_EMPTY);
            board.PutPiece(route[0], BLACK_KING);
            board.PutPiece(wk, PIECE_EMPTY);
            if (board.m_aBoard[n] != PIECE_EMPTY) {
                const BYTE man = board.m_aBoard[n];
                board.m_aBoard[n] = PIECE_EMPTY;
                LowerCountOfLiftedMan(board, n, man);
            }
            board.PutPiece(n, WHITE_KING);
            // No buffer is passed because the start square in route is needed again for the next
            // candidate square.
            answer = IsBlackKingFarFromListedPawns(board, running, nullptr);
        }
        // An undecided answer counts as success too, since only 0 means that the king is near.
        if (answer != 0)
            return true;
    }
    return false;
}
